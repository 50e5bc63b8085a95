#pragma once
// A drawing target of the platform's drawing layer. The GUI core relies on
// the text, clipping, origin and image operations below.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/CPoint.h"
#include "peru/gui/CRect.h"
#include "peru/gui/CSize.h"
#include "peru/gui/IDrawState.h"
#include "peru/gui/IFont.h"
#include "peru/gui/IImage.h"

namespace peru::gui {

class IDraw : public virtual IBase {
public:
    virtual void setFont(IFont* font) = 0;
    virtual P<IFont> getFont() = 0;
    // Intersects the clipping area with the rectangle; popClip restores the
    // area before the last push and does nothing when none is pushed.
    virtual void pushClip(const CRect& rect) = 0;
    virtual void popClip() = 0;
    // The current clipping rectangle relative to the drawing origin.
    virtual CRect getClipRect() = 0;
    // The clipping area and origin, to be put back with restoreState.
    virtual P<IDrawState> saveState() = 0;
    virtual void restoreState(IDrawState* state) = 0;
    // Moves the drawing origin by the point.
    virtual void translateOrigin(const CPoint& offset) = 0;
    virtual CSize getTextExtent(const String& text) = 0;
    virtual void drawText(const CPoint& position, const String& text) = 0;
    // Alignment factors: 0 left or top, 0.5 centre, 1 right or bottom.
    virtual void drawTextAligned(const CRect& rect, const String& text, double hAlign,
                                 double vAlign, bool clip) = 0;
    // The image, or its part, at its own size with its top-left at position.
    virtual bool drawImage(const CPoint& position, IImage* image, const CRect* part,
                           bool flag) = 0;
    virtual bool drawImageScaled(const CRect& target, IImage* image, const CRect* part,
                                 bool flag) = 0;
    // Colour and opacity of what is drawn later, for the targets that paint
    // in colour (device-context drawings); others keep the defaults and fill
    // nothing. color: red in bits 0-7, green 8-15, blue 16-23.
    virtual void setColor(uint32_t color) { (void)color; }
    // 0.0 to 1.0, applied to everything drawn later.
    virtual void setOpacity(double opacity) { (void)opacity; }
    virtual double getOpacity() { return 1.0; }
    // Fills the rectangle with the current colour.
    virtual void fillRect(const CRect& rect) { (void)rect; }
};

}  // namespace peru::gui
