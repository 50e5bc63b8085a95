/*
 * Wraps a GDI font handle and deletes it on destruction only when it is owned. Ascent, descent and
 * external leading are read once, on first request, by selecting the font into a temporary memory
 * DC.
 */
#include "peru/gui/win32/CFont.h"

#include <win32/wingdi.h>

namespace peru::gui::win32 {

CFont::CFont(HFONT font, bool owned) : m_font(font), m_owned(owned) {}

CFont::~CFont() {
    if (m_owned && m_font) DeleteObject(m_font);
}

void CFont::readMetrics() {
    // The flag is set before the GDI calls, so a failed DC or metrics read is not retried; the
    // getters then return the fields' initial values.
    if (m_measured) return;
    m_measured = true;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HGDIOBJ previous = SelectObject(dc, m_font);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) {
        m_ascent = metrics.tmAscent;
        m_descent = metrics.tmDescent;
        m_externalLeading = metrics.tmExternalLeading;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
}

int CFont::getAscent() {
    readMetrics();
    return m_ascent;
}

int CFont::getDescent() {
    readMetrics();
    return m_descent;
}

int CFont::getExternalLeading() {
    readMetrics();
    return m_externalLeading;
}

}  // namespace peru::gui::win32
