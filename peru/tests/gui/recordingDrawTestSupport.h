/*
 * Text draws and clip pushes and pops become lines of the log, image draws are kept as ImageCall
 * or ScaledCall records, and getTextExtent measures with the current CTestFont. Clip rectangles
 * are never applied: getClipRect answers an empty rectangle, state saving answers null, and
 * translation does nothing, so tests see the calls and their order rather than any effect. The
 * answer field sets what both image draws return, and failOnExtent makes measuring throw.
 */
#pragma once
// A drawing target that records what it is asked to draw, with fonts whose
// characters all have one width, so that text extents are predictable.

#include <stdexcept>
#include <string>
#include <vector>

#include "peru/CObject.h"
#include "peru/gui/IDraw.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {

// Metrics are public fields, so tests and getTextExtent read them directly; charWidth is used only
// by CRecordingDraw.
class CTestFont : public CObject, public virtual IFont {
public:
    CTestFont(std::string name_, int charWidth_, int ascent_, int descent_, int leading_)
        : name(std::move(name_)), charWidth(charWidth_), ascent(ascent_), descent(descent_),
          leading(leading_) {}
    int getAscent() override { return ascent; }
    int getDescent() override { return descent; }
    int getExternalLeading() override { return leading; }

    std::string name;
    int charWidth, ascent, descent, leading;
};

inline P<CTestFont> testFont(const char* name, int charWidth, int ascent, int descent, int leading) {
    return createObject<CTestFont>(__FILE__, __LINE__, name, charWidth, ascent, descent, leading);
}

class CRecordingDraw : public CObject, public virtual IDraw {
public:
    // The part is an empty CRect when none was given, so hasPart is what tells a null part from an
    // empty one. The image pointer is kept without a reference.
    struct ImageCall {
        CPoint position;
        IImage* image;
        bool hasPart;
        CRect part;
        bool flag;
    };
    // Neither the image nor the flag is kept, and a missing part shows as an empty CRect.
    struct ScaledCall {
        CRect target;
        CRect part;
    };

    void setFont(IFont* font) override { m_font = font; }
    P<IFont> getFont() override { return m_font; }
    void pushClip(const CRect& rect) override { log.push_back("push " + show(rect)); }
    void popClip() override { log.push_back("pop"); }
    CRect getClipRect() override { return CRect(); }
    P<IDrawState> saveState() override { return nullptr; }
    void restoreState(IDrawState*) override {}
    void translateOrigin(const CPoint&) override {}
    // Every character is the current font's width; an empty text is as high
    // as a line.
    CSize getTextExtent(const String& text) override {
        auto* font = dynamic_cast<CTestFont*>(m_font.get());
        // Throwing here lets tests reach the paths where measuring text fails.
        if (failOnExtent) throw std::runtime_error("extent failed");
        // With a font 7 wide, ascent 10 and descent 3, "abc" measures 21 × 13. Without a
        // CTestFont, each character is one unit and the height is 1.
        return font ? CSize(text->getLength() * font->charWidth, font->ascent + font->descent)
                    : CSize(text->getLength(), 1);
    }
    void drawText(const CPoint& position, const String& text) override {
        log.push_back("text " + fontName() + " " + std::to_string(position.x) + "," +
                      std::to_string(position.y) + " '" + utf8Of(text) + "'");
    }
    void drawTextAligned(const CRect& rect, const String& text, double hAlign, double vAlign,
                         bool clip) override {
        // Alignments are cut to three characters, so 0.5 shows as "0.5" and 1.0 as "1.0".
        log.push_back("aligned " + fontName() + " " + show(rect) + " '" + utf8Of(text) + "' " +
                      std::to_string(hAlign).substr(0, 3) + " " +
                      std::to_string(vAlign).substr(0, 3) + (clip ? " clip" : ""));
    }
    bool drawImage(const CPoint& position, IImage* image, const CRect* part, bool flag) override {
        images.push_back({position, image, part != nullptr, part ? *part : CRect(), flag});
        return answer;
    }
    bool drawImageScaled(const CRect& target, IImage*, const CRect* part, bool) override {
        scaled.push_back({target, part ? *part : CRect()});
        return answer;
    }

    // Gives x,y,width,height, for example "1,2,30,40".
    static std::string show(const CRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
               "," + std::to_string(r.height);
    }
    std::string fontName() {
        auto* font = dynamic_cast<CTestFont*>(m_font.get());
        // "none" also covers a font that is not a CTestFont.
        return font ? font->name : "none";
    }

    std::vector<ImageCall> images;
    std::vector<ScaledCall> scaled;
    std::vector<std::string> log;
    bool answer = true;
    bool failOnExtent = false;

private:
    P<IFont> m_font;
};

}  // namespace peru::gui::test
