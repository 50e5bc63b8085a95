#pragma once
// The framework's drawing interface over a Win32 device context: fonts,
// colour and opacity, clipping, origin, text and images through the GDI
// calls. Translucent text and fills are drawn on a scratch copy of the area
// and blended back; images are blended with their alpha.

#include <vector>

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/gui/win32/IWin32DCDraw.h"

namespace peru::gui::win32 {

class CDCDrawBase : public CObject, public virtual IWin32DCDraw {
public:
    CDCDrawBase();
    ~CDCDrawBase() override;
    CDCDrawBase(const CDCDrawBase&) = delete;
    CDCDrawBase& operator=(const CDCDrawBase&) = delete;

    // Draws on the context from now on; an owned context is deleted with
    // this drawing.
    void attach(HDC dc, bool owned);

    HDC getDC() override { return m_dc; }

    void setFont(IFont* font) override;
    P<IFont> getFont() override;
    void pushClip(const CRect& rect) override;
    void popClip() override;
    CRect getClipRect() override;
    P<IDrawState> saveState() override;
    void restoreState(IDrawState* state) override;
    void translateOrigin(const CPoint& offset) override;
    CSize getTextExtent(const String& text) override;
    void drawText(const CPoint& position, const String& text) override;
    void drawTextAligned(const CRect& rect, const String& text, double hAlign, double vAlign,
                         bool clip) override;
    bool drawImage(const CPoint& position, IImage* image, const CRect* part, bool flag) override;
    bool drawImageScaled(const CRect& target, IImage* image, const CRect* part,
                         bool flag) override;
    void setColor(uint32_t color) override { m_color = color; }
    void setOpacity(double opacity) override;
    double getOpacity() override { return m_opacity; }
    void fillRect(const CRect& rect) override;

protected:
    // Called after GDI drew into the rectangle (logical coordinates); the
    // DIB drawing makes those pixels opaque again.
    virtual void endDirect(const CRect& bounds) { (void)bounds; }
    const CPoint& origin() const { return m_origin; }

private:
    template <class Draw>
    void drawTranslucent(const CRect& bounds, Draw draw);
    void applyOrigin();
    void selectCurrentFont();

    HDC m_dc = nullptr;
    bool m_owned = false;
    P<IFont> m_font;
    uint32_t m_color = 0;
    double m_opacity = 1.0;
    CPoint m_origin;
    std::vector<int> m_clipSaves;
};

}  // namespace peru::gui::win32
