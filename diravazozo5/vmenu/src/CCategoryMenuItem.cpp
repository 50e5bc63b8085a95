/*
 * Draws a category header: a title centred between two copies of an optional side image, using
 * margins index 6 and font row 2. prepare measures the wrapped title for the entry's current rect
 * width and caches the text size and the side width that splits the spare width evenly; paint
 * draws from those cached values, so they reflect rect.width as it was when prepare last ran.
 * measureHeight measures afresh for any width and changes no state.
 */
#include "diravazozo5/vmenu/CCategoryMenuItem.h"

#include <algorithm>

#include "diravazozo5/drawingFunctions.h"
#include "peru/stringConv.h"
#include "textMeasure.h"

namespace diravazozo5::vmenu {

namespace {

// Settings indices used only by category headers.
constexpr int MARGIN_INDEX = 6;
constexpr int FONT_ROW = 2;

}  // namespace

CCategoryMenuItem::CCategoryMenuItem(IVMenuApp* app_, const char16_t* title_, IMainMenuImage* image_, int id_,
                                     const char16_t* name_)
    : CMenuItemBase(app_, id_),
      image(image_),
      title(peru::stringFromWChar(title_ ? title_ : u"")),
      name(peru::stringFromWChar(name_ ? name_ : u"")),
      imageWidth(image_ ? image_->getWidth() : 0),
      imageHeight(image_ ? image_->getHeight() : 0) {
    // Until prepare runs, each side is as wide as the image.
    sideWidth = imageWidth;
}

// Both margins use m.left, and room for two images and two gaps is reserved: width 200, left 10,
// image 16, gap 4 gives 200 - 20 - 40 = 140.
int CCategoryMenuItem::availableWidth(int width) {
    const Margins m = app->getMargins(MARGIN_INDEX);
    int available = width - 2 * m.left;
    if (imageWidth != 0) available -= 2 * (imageWidth + app->getInt(0));
    return available;
}

void CCategoryMenuItem::setRect(int x, int y, int width, int height) { CMenuItemBase::setRect(x, y, width, height); }

void CCategoryMenuItem::prepare() {
    const Margins m = app->getMargins(MARGIN_INDEX);
    const int gap = app->getInt(0);
    const TextBlock text = measureWrapped(app->getFont(FONT_ROW, false, false, false).get(), title,
                                         availableWidth(rect.width));
    textHeight = text.height;
    textWidth = text.width;
    // Spare width split over both sides, never negative: rect 200, left 10, gap 4, text 100 gives
    // (200 - 28 - 100) / 2 = 36.
    sideWidth = std::max(0, (rect.width - 2 * (m.left + gap) - textWidth) / 2);
}

int CCategoryMenuItem::measureHeight(int width, int* outWidth) {
    const Margins m = app->getMargins(MARGIN_INDEX);
    const TextBlock text =
        measureWrapped(app->getFont(FONT_ROW, false, false, false).get(), title, availableWidth(width));
    // The width needed is the text plus both margins, plus two images and two gaps when there is
    // an image.
    if (outWidth) {
        *outWidth = text.width + 2 * m.left;
        if (imageWidth != 0) *outWidth += 2 * imageWidth + 2 * app->getInt(0);
    }
    // The taller of text and image decides, plus m.top above and below.
    return std::max(text.height, imageHeight) + 2 * m.top;
}

peru::P<IMenuItemBase> CCategoryMenuItem::findItem(int wanted) {
    if (wanted == id) return this;
    return nullptr;
}

void CCategoryMenuItem::paint(peru::gui::IDraw* draw) {
    const Margins m = app->getMargins(MARGIN_INDEX);
    const int gap = app->getInt(0);
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const int left = x + m.left;
    int textLeft = left;
    // A computed side width of 0 means the text fills the row, so no image is drawn.
    if (image && sideWidth > 0) {
        const int imageTop = y + m.top + (h - 2 * m.top - imageHeight) / 2;
        // Without a title, a single picture is stretched over the whole inner width.
        if (!hasText(title)) {
            peru::P<peru::gui::IImage> picture = image->getImage(w - 2 * m.left, imageHeight, false, hot, false, false);
            drawImage(draw, peru::CRect(left, imageTop, w - 2 * m.left, imageHeight), picture.get(),
                      image->getMargins());
        } else {
            peru::P<peru::gui::IImage> picture = image->getImage(sideWidth, imageHeight, false, hot, false, false);
            drawImage(draw, peru::CRect(left, imageTop, sideWidth, imageHeight), picture.get(), image->getMargins());
            // The second copy sits after the text and a gap, so the text is flanked symmetrically.
            drawImage(draw, peru::CRect(left + sideWidth + gap + textWidth + gap, imageTop, sideWidth, imageHeight),
                      picture.get(), image->getMargins());
            textLeft = left + sideWidth + gap;
        }
    }
    if (!hasText(title)) return;
    // The font set by drawWrapped is undone by restoreState, so later entries start from the same
    // state.
    peru::P<peru::gui::IDrawState> state = draw->saveState();
    drawWrapped(draw, app->getFont(FONT_ROW, false, false, false).get(),
                peru::CRect(textLeft, y + h / 2 - textHeight / 2, textWidth, textHeight), title);
    draw->restoreState(state.get());
}

}  // namespace diravazozo5::vmenu
