/*
 * Draws a peer's client area from the shared retained canvas and feeds the toolkit's mouse and
 * keyboard events into the core as injected input. Paint events clip to the damaged region and
 * clear it to black. They then blit the canvas pixels under the canvas mutex, shifted by where the
 * client area sits inside the window. A key down is held in m_pendingKey until its first char
 * event, the next key event or a queued call. The core then gets each key down together with the
 * text it produced.
 */
#include "CPeerCanvas.h"

#include <cairo.h>

#include <vector>

#include <win32/win32core.h>
#include <win32/winuser.h>

#include "RetainedCanvas.h"
#include "wxKeyState.h"

#include <wx/dcclient.h>
#include <wx/region.h>

namespace win32::wx {

namespace {

// Where the window's client area lies on its canvas.
POINT clientOffsetOnCanvas(HWND window) {
    // Example: a window rect whose left edge is 100 and a client origin at screen x 108 give an x
    // offset of 8; if either call fails the offset is zero.
    RECT frame{0, 0, 0, 0};
    POINT client{0, 0};
    if (!::GetWindowRect(window, &frame) || !::ClientToScreen(window, &client)) return POINT{0, 0};
    return POINT{client.x - frame.left, client.y - frame.top};
}

struct ButtonEvent {
    wxEventType type;
    win32core::MouseButton button;
    bool down;
};

// A double click reaches the core as a press: the core tells double clicks
// itself.
const std::vector<ButtonEvent>& buttonEvents() {
    // Built once on first use; onMouse walks it to turn a toolkit event type into a core button
    // and direction.
    static const std::vector<ButtonEvent> events = {
        {wxEVT_LEFT_DOWN, win32core::MouseButton::Left, true},
        {wxEVT_LEFT_DCLICK, win32core::MouseButton::Left, true},
        {wxEVT_LEFT_UP, win32core::MouseButton::Left, false},
        {wxEVT_RIGHT_DOWN, win32core::MouseButton::Right, true},
        {wxEVT_RIGHT_DCLICK, win32core::MouseButton::Right, true},
        {wxEVT_RIGHT_UP, win32core::MouseButton::Right, false},
        {wxEVT_MIDDLE_DOWN, win32core::MouseButton::Middle, true},
        {wxEVT_MIDDLE_DCLICK, win32core::MouseButton::Middle, true},
        {wxEVT_MIDDLE_UP, win32core::MouseButton::Middle, false},
    };
    return events;
}

} // namespace

CPeerCanvas::CPeerCanvas(wxWindow* parent, HWND window, std::shared_ptr<RetainedCanvas> canvas)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE),
      m_window(window), m_canvas(std::move(canvas)) {
    // The paint style keeps the toolkit from erasing the background, since onPaint covers every
    // damaged pixel itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPeerCanvas::onPaint, this);
    // The button types bound here must stay in step with buttonEvents, or onMouse drops the event
    // without a word.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK,
                             wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_DCLICK, wxEVT_MIDDLE_UP, wxEVT_MOTION}) {
        Bind(type, &CPeerCanvas::onMouse, this);
    }
    Bind(wxEVT_MOUSEWHEEL, &CPeerCanvas::onMouse, this);
    Bind(wxEVT_KEY_DOWN, &CPeerCanvas::onKey, this);
    Bind(wxEVT_KEY_UP, &CPeerCanvas::onKey, this);
    Bind(wxEVT_CHAR, &CPeerCanvas::onChar, this);
}

void CPeerCanvas::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    auto* context = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    // Without a Cairo context behind the paint DC nothing is drawn.
    if (!context) return;
    const POINT offset = clientOffsetOnCanvas(m_window);
    cairo_save(context);
    // All damaged rectangles form one path, so the clip limits both the black fill and the blit to
    // the update region.
    for (wxRegionIterator damaged(GetUpdateRegion()); damaged; ++damaged) {
        const wxRect rect = damaged.GetRect();
        cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
    }
    cairo_clip(context);
    // SOURCE replaces pixels instead of blending, so the fill clears what was there and the RGB24
    // blit needs no alpha.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(context, 0, 0, 0);
    cairo_paint(context);
    {
        std::lock_guard<std::mutex> guard(m_canvas->lock);
        win32::gdi::Canvas& pixels = m_canvas->pixels;
        // A canvas with nothing painted yet leaves the area black.
        if (!pixels.pixels.empty()) {
            // The surface borrows the pixel memory, so it is destroyed before the lock is
            // released; the stride assumes four bytes per pixel and no row padding.
            cairo_surface_t* surface =
                cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.pixels.data()),
                                                    CAIRO_FORMAT_RGB24, pixels.width, pixels.height, pixels.width * 4);
            // The canvas covers the whole window, decoration included; shifting by minus the
            // client offset puts its client part at the canvas origin.
            cairo_set_source_surface(context, surface, -offset.x, -offset.y);
            cairo_paint(context);
            cairo_surface_destroy(surface);
        }
    }
    cairo_restore(context);
}

POINT CPeerCanvas::screenPointOf(const wxPoint& point) const {
    POINT screen{point.x, point.y};
    ::ClientToScreen(m_window, &screen);
    return screen;
}

void CPeerCanvas::onMouse(wxMouseEvent& event) {
    const POINT screen = screenPointOf(event.GetPosition());
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION) {
        win32core::injectMouseMove(screen);
        return;
    }
    if (type == wxEVT_MOUSEWHEEL) {
        // Scales rotation into WHEEL_DELTA units: a rotation of 2 with a wheel delta of 1 gives 2
        // * WHEEL_DELTA. A non-positive wheel delta gives 0 instead of a division.
        const int delta = event.GetWheelDelta() > 0 ? event.GetWheelRotation() * WHEEL_DELTA / event.GetWheelDelta() : 0;
        win32core::injectMouseWheel(screen, delta, event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL);
        return;
    }
    for (const ButtonEvent& button : buttonEvents()) {
        if (button.type != type) continue;
        // A press focuses the canvas so that later key events reach it.
        if (button.down && !HasFocus()) SetFocus();
        win32core::injectMouseButton(screen, button.button, button.down);
        return;
    }
}

void CPeerCanvas::onKey(wxKeyEvent& event) {
    // A key down still pending is sent first, so keys reach the core in the order they came.
    flushKeyDown();
    const int32_t virtualKey = virtualKeyOfWxKeyCode(event.GetKeyCode());
    // Keys with no virtual-key mapping are left entirely to the toolkit.
    if (virtualKey == 0) {
        event.Skip();
        return;
    }
    if (event.GetEventType() == wxEVT_KEY_UP) {
        win32core::injectKey(static_cast<UINT>(virtualKey), false);
        return;
    }
    // Skipped, so that the toolkit goes on to make the key's char events;
    // a key that makes none is delivered once the toolkit is done with it.
    m_pendingKey = static_cast<UINT>(virtualKey);
    m_pendingCharacters.clear();
    event.Skip();
    CallAfter(&CPeerCanvas::flushKeyDown);
}

void CPeerCanvas::onChar(wxKeyEvent& event) {
    const wxChar character = event.GetUnicodeKey();
    std::u16string units;
    // Characters above U+FFFF become a surrogate pair: U+1F600 gives 0xD83D then 0xDE00. Values
    // beyond 0x10FFFF give no units.
    if (character != WXK_NONE && character != 0) {
        const auto codePoint = static_cast<char32_t>(character);
        if (codePoint < 0x10000) {
            units.push_back(static_cast<char16_t>(codePoint));
        } else if (codePoint <= 0x10FFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        }
    }
    // With no key waiting, as for a second char of one key or text from an input method, the
    // characters go to the core on their own.
    if (m_pendingKey == 0) {
        if (!units.empty()) win32core::injectCharacters(units);
        return;
    }
    m_pendingCharacters += units;
    // Only the first char event after a key down joins it; the flush clears m_pendingKey, so later
    // ones take the path above.
    flushKeyDown();
}

void CPeerCanvas::flushKeyDown() {
    // Runs from onKey, onChar and the queued call; whichever comes first sends the key, and the
    // others find nothing pending.
    if (m_pendingKey == 0) return;
    const UINT key = m_pendingKey;
    m_pendingKey = 0;
    win32core::injectKeyDown(key, m_pendingCharacters);
    m_pendingCharacters.clear();
}

} // namespace win32::wx
