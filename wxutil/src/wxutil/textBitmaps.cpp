// The text bitmaps of the bitmap helpers: a colour bitmap with the text, and
// a mask bitmap with the same text in white on black whose red channel
// becomes the alpha of the result.

#include <algorithm>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

#include "wxutil/bitmapHelpers.h"

namespace wxutil {

namespace {

// A mask pixel counts as text from half brightness on.
constexpr unsigned char MASK_THRESHOLD = 128;
// The outline is drawn at offsets 0 to 2 * HALO_SIZE with the text at HALO_SIZE, so outlined
// bitmaps grow by 2 * HALO_SIZE in each dimension.
constexpr int HALO_SIZE = 1;
// Space on each side of the shadow text; it is larger than SHADOW_BLUR_RADIUS, leaving room for
// what the blur spreads out.
constexpr int SHADOW_MARGIN = 5;
constexpr int SHADOW_BLUR_RADIUS = 2;

// width and height cover the whole multi-line block; lineHeight is the step from one line to the
// next.
struct TextExtent {
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord lineHeight = 0;
};

// A memory DC needs a selected bitmap before it can measure, so a 1x1 scratch bitmap stands in;
// the extent depends only on font and text.
TextExtent measureText(const wxFont& font, const wxString& text) {
    wxBitmap scratch(1, 1, 32);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    TextExtent extent;
    dc.GetMultiLineTextExtent(text, &extent.width, &extent.height, &extent.lineHeight);
    return extent;
}

std::vector<wxString> nonEmptyLines(const wxString& text) {
    std::vector<wxString> lines;
    // Since "\n" is whitespace, the tokenizer's default mode skips empty tokens, so "a\n\nb"
    // yields two lines, not three.
    wxStringTokenizer tokenizer(text, "\n");
    while (tokenizer.HasMoreTokens()) lines.push_back(tokenizer.GetNextToken());
    return lines;
}

// Pen and brush are both black, so the border matches the fill and the mask starts as fully
// transparent.
void fillBlack(wxMemoryDC& dc, int width, int height) {
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, width, height);
}

// Draws every line at the offset, line k lineHeight further down.
void drawLines(wxMemoryDC& dc, const std::vector<wxString>& lines, int x, int y, wxCoord lineHeight) {
    for (size_t k = 0; k < lines.size(); ++k) dc.DrawText(lines[k], x, y + static_cast<int>(k) * lineHeight);
}

// The nine positions of the halo around the text at (1, 1), then the text.
void drawOutlined(wxMemoryDC& dc, const std::vector<wxString>& lines, wxCoord lineHeight, const wxColour& halo,
                  const wxColour& text) {
    dc.SetTextForeground(halo);
    // With HALO_SIZE 1 both offsets run 0..2, giving nine draws including the centre; the text
    // drawn afterwards covers the centre copy.
    for (int dx = 0; dx <= 2 * HALO_SIZE; ++dx) {
        for (int dy = 0; dy <= 2 * HALO_SIZE; ++dy) drawLines(dc, lines, dx, dy, lineHeight);
    }
    dc.SetTextForeground(text);
    drawLines(dc, lines, HALO_SIZE, HALO_SIZE, lineHeight);
}

// The colour image with the alpha of the mask: two-valued, at most maxAlpha.
wxBitmap* combineWithMask(const wxBitmap& colour, const wxBitmap& mask, unsigned char maxAlpha) {
    wxImage image = colour.ConvertToImage();
    const wxImage maskImage = mask.ConvertToImage();
    // A 24-bit bitmap converts without alpha, so a channel is created here before being written.
    if (!image.HasAlpha()) image.InitAlpha();
    const unsigned char* maskPixels = maskImage.GetData();
    unsigned char* alpha = image.GetAlpha();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    // Only the mask's red byte is read, so a red of 200 gives maxAlpha and 100 gives 0; both
    // images have the same size, so one count serves both.
    for (size_t i = 0; i < count; ++i) alpha[i] = maskPixels[3 * i] >= MASK_THRESHOLD ? maxAlpha : 0;
    // The caller owns the returned bitmap.
    return new wxBitmap(image);
}

} // namespace

wxFont makeNonAntialiasedFont(const wxFont& font) {
    // Returns the font unchanged.
    return font;
}

wxBitmap* createOutlinedTextBitmap(const wxFont& font, unsigned char maxAlpha, const wxString& text) {
    // Default colours: opaque black text inside an opaque light-grey (200, 200, 200) halo.
    return createOutlinedTextBitmap(font, maxAlpha, text, wxColour(0, 0, 0, 255), wxColour(200, 200, 200, 255));
}

wxBitmap* createOutlinedTextBitmap(const wxFont& font, unsigned char maxAlpha, const wxString& text,
                                   const wxColour& textColour, const wxColour& haloColour) {
    const wxFont hard = makeNonAntialiasedFont(font);
    const TextExtent extent = measureText(hard, text);
    const std::vector<wxString> lines = nonEmptyLines(text);
    // A 50x14 text extent with HALO_SIZE 1 gives a 52x16 bitmap.
    const int width = extent.width + 2 * HALO_SIZE;
    const int height = extent.height + 2 * HALO_SIZE;

    // The colour bitmap is never filled; its background gets alpha 0 from the mask, so whatever it
    // holds there does not show.
    wxBitmap colour(width, height, 24);
    wxBitmap mask(width, height, 24);
    {
        wxMemoryDC dc(mask);
        // The fill reaches past the bitmap edges; the DC clips it to the bitmap.
        fillBlack(dc, extent.width + 10, extent.height + 10);
        dc.SetFont(hard);
        // Halo and text are both white in the mask, so the whole outline becomes opaque at
        // maxAlpha.
        drawOutlined(dc, lines, extent.lineHeight, *wxWHITE, *wxWHITE);
    }
    {
        wxMemoryDC dc(colour);
        dc.SetFont(hard);
        drawOutlined(dc, lines, extent.lineHeight, haloColour, textColour);
    }
    return combineWithMask(colour, mask, maxAlpha);
}

wxBitmap* createTextBitmap(const wxFont& font, const wxColour& colour, unsigned char maxAlpha, const wxString& text) {
    const wxFont hard = makeNonAntialiasedFont(font);
    const TextExtent extent = measureText(hard, text);
    // Text that measures to zero width or height gives nullptr, which callers must handle; the
    // outlined variant always adds the halo size and has no such case.
    if (extent.width < 1 || extent.height < 1) return nullptr;
    const std::vector<wxString> lines = nonEmptyLines(text);

    wxBitmap textBitmap(extent.width, extent.height, 24);
    wxBitmap mask(extent.width, extent.height, 24);
    {
        wxMemoryDC dc(mask);
        fillBlack(dc, extent.width, extent.height);
        dc.SetFont(hard);
        dc.SetTextForeground(*wxWHITE);
        // Same offset as the colour pass below, so mask and colour pixels line up.
        drawLines(dc, lines, HALO_SIZE, HALO_SIZE, extent.lineHeight);
    }
    {
        wxMemoryDC dc(textBitmap);
        dc.SetFont(hard);
        dc.SetTextForeground(colour);
        drawLines(dc, lines, HALO_SIZE, HALO_SIZE, extent.lineHeight);
    }
    return combineWithMask(textBitmap, mask, maxAlpha);
}

// The mask is drawn in white: drawn in the text colour, text without red
// would come out fully transparent.
void createTextAndShadowBitmaps(const wxFont& font, const wxString& text, const wxColour& textColour,
                                const wxColour& shadowColour, double shadowStrength, wxBitmap** textBitmap,
                                wxBitmap** shadowBitmap) {
    // Unlike the other two functions, this one uses the font as given.
    const TextExtent extent = measureText(font, text);
    const int width = extent.width + 2 * SHADOW_MARGIN;
    const int height = extent.height + 2 * SHADOW_MARGIN;
    wxBitmap colour(width, height, 24);
    wxBitmap mask(width, height, 24);
    {
        wxMemoryDC dc(colour);
        dc.SetFont(font);
        dc.SetTextForeground(textColour);
        dc.DrawText(text, SHADOW_MARGIN, SHADOW_MARGIN);
    }
    {
        wxMemoryDC dc(mask);
        fillBlack(dc, width, height);
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(text, SHADOW_MARGIN, SHADOW_MARGIN);
    }
    wxImage textImage = colour.ConvertToImage();
    const wxImage maskImage = mask.ConvertToImage();
    if (!textImage.HasAlpha()) textImage.InitAlpha();
    const size_t count = static_cast<size_t>(width) * height;
    // The mask's red byte is copied without the threshold, so antialiased edges keep partial
    // alpha, unlike combineWithMask.
    for (size_t i = 0; i < count; ++i) textImage.GetAlpha()[i] = maskImage.GetData()[3 * i];
    // Each out-pointer may be null to skip that result; the shadow is built either way, and the
    // caller owns every bitmap handed back.
    if (textBitmap) *textBitmap = new wxBitmap(textImage);

    // The shadow is blurred from the finished text image, alpha included, so it takes the text's
    // shape spread by the radius.
    wxImage shadow = textImage.Blur(SHADOW_BLUR_RADIUS);
    unsigned char* pixels = shadow.GetData();
    unsigned char* alpha = shadow.GetAlpha();
    for (size_t i = 0; i < count; ++i) {
        // Fully transparent pixels keep their colour; only visible ones are recoloured and
        // rescaled.
        if (alpha[i] == 0) continue;
        pixels[3 * i] = shadowColour.Red();
        pixels[3 * i + 1] = shadowColour.Green();
        pixels[3 * i + 2] = shadowColour.Blue();
        // Alpha is scaled and capped at 255: 200 at strength 1.5 gives 300, capped to 255, and at
        // 0.5 gives 100.
        alpha[i] = static_cast<unsigned char>(std::min(255, static_cast<int>(alpha[i] * shadowStrength)));
    }
    if (shadowBitmap) *shadowBitmap = new wxBitmap(shadow);
}

} // namespace wxutil
