#pragma once
// A framework font over a GDI font handle; owned handles are deleted with it.

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/gui/IFont.h"

namespace peru::gui::win32 {

class CFont : public CObject, public virtual IFont {
public:
    // owned: DeleteObject on destruction (never for stock fonts).
    CFont(HFONT font, bool owned);
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    HFONT getHandle() const { return m_font; }

    int getAscent() override;
    int getDescent() override;
    int getExternalLeading() override;

private:
    void readMetrics();

    HFONT m_font;
    bool m_owned;
    bool m_measured = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_externalLeading = 0;
};

}  // namespace peru::gui::win32
