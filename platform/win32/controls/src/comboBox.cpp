// The "ComboBox" class as a model: a list of texts with item data and one
// selection, what the drive lists and option pages send. The selection
// field is painted; the drop-down list (its popup and the native peer) comes
// with the pages that need it.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/win32core.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controlSupport.h"

namespace win32controls {

namespace {

// One list entry: its text and the value kept for CB_SETITEMDATA and CB_GETITEMDATA, which is zero
// until set.
struct Item {
    std::u16string text;
    LPARAM data = 0;
};

// Per-window state, attached at WM_NCCREATE and deleted at WM_NCDESTROY. selection is -1 when
// nothing is selected and otherwise an index into items, which insert, CB_DELETESTRING and
// CB_RESETCONTENT keep valid. font stays null until WM_SETFONT, and a null font draws with the
// system font.
struct ComboState {
    HFONT font = nullptr;
    std::vector<Item> items;
    int selection = -1;
    bool focused = false;
};

// Reads a null-terminated UTF-16 string from a message's lParam; a null pointer gives an empty
// string.
std::u16string textOf(LPARAM text) {
    const auto* characters = reinterpret_cast<const char16_t*>(text);
    return characters ? std::u16string(characters) : std::u16string();
}

// Lowers only the ASCII letters A to Z, so "Disk C" and "disk c" compare equal while every other
// character keeps its case. Sorting, type-ahead and CB_FINDSTRINGEXACT all compare through it.
std::u16string folded(const std::u16string& text) {
    std::u16string lower = text;
    for (char16_t& c : lower) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return lower;
}

// WPARAM is unsigned, so -1 (as sent to CB_SETCURSEL to clear the selection) wraps to a huge value
// and fails like any index past the end.
bool validIndex(const ComboState& state, WPARAM index) { return index < state.items.size(); }

// The selection field is as high as the font plus its 3D border; the height
// a template gives includes the list and is not used until it drops down.
void fitHeight(HWND combo, HFONT font) {
    HDC dc = GetDC(combo);
    selectFont(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(combo, dc);
    RECT window;
    GetWindowRect(combo, &window);
    // The width is kept from the window rectangle and only the height changes: tmHeight plus 8
    // pixels for the border, so a 13-pixel font gives 21. A null font measures the system font
    // through selectFont, which WM_CREATE relies on.
    SetWindowPos(combo, nullptr, 0, 0, window.right - window.left, metrics.tmHeight + 8,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Adds an item and answers its index, or CB_ERR for a null text or a position past the end;
// position -1 appends. With sorted set the position is ignored and the item goes after every item
// whose folded text is not greater, which keeps the order only if the list is already in folded
// order.
LRESULT insert(HWND combo, ComboState& state, WPARAM position, LPARAM text, bool sorted) {
    if (!text) return CB_ERR;
    Item item{textOf(text), 0};
    size_t index = position == static_cast<WPARAM>(-1) ? state.items.size() : position;
    if (sorted) {
        const std::u16string key = folded(item.text);
        index = static_cast<size_t>(std::upper_bound(state.items.begin(), state.items.end(), key,
                                                     [](const std::u16string& k, const Item& i) { return k < folded(i.text); }) -
                                    state.items.begin());
    }
    // With three items, position 3 appends, while position 4 fails here before anything changes.
    if (index > state.items.size()) return CB_ERR;
    state.items.insert(state.items.begin() + static_cast<long>(index), item);
    // Keeps the same item selected: with selection 2, inserting at 1 moves it to 3, and inserting
    // after it leaves it alone.
    if (state.selection >= static_cast<int>(index)) ++state.selection;
    InvalidateRect(combo, nullptr, TRUE);
    return static_cast<LRESULT>(index);
}

// Moves the selection for keys and type-ahead. The index is clamped to the list, so stepping past
// either end stays on the end item, and an unchanged selection neither repaints nor sends
// CBN_SELCHANGE.
void select(HWND combo, ComboState& state, int index, bool notify) {
    index = std::clamp(index, 0, static_cast<int>(state.items.size()) - 1);
    if (state.items.empty() || index == state.selection) return;
    state.selection = index;
    InvalidateRect(combo, nullptr, TRUE);
    if (notify) notifyParent(combo, CBN_SELCHANGE);
}

// The next item whose text starts with the character, after the selection.
int itemStartingWith(const ComboState& state, char16_t character) {
    // The typed character is folded the same way as the item texts it is compared with.
    const char16_t wanted = folded(std::u16string(1, character))[0];
    const int count = static_cast<int>(state.items.size());
    for (int step = 1; step <= count; ++step) {
        // Starts one past the selection and wraps, so with 3 items and selection 1 the order is 2,
        // 0, 1, and the selected item is tried last. With no selection (-1) the search starts at
        // 0. An empty list skips the loop, so the modulo never divides by zero.
        const int index = (state.selection + step + count) % count;
        const std::u16string& text = state.items[static_cast<size_t>(index)].text;
        if (!text.empty() && folded(text.substr(0, 1))[0] == wanted) return index;
    }
    return -1;
}

void paint(HWND combo, const ComboState& state) {
    const ControlPaint painting(combo, state.font);
    HDC dc = painting.dc();
    RECT client = painting.client();
    const bool enabled = IsWindowEnabled(combo) != FALSE;
    // Asked before anything is drawn, so the parent's WM_CTLCOLOREDIT handler can set the DC's
    // text colour; that colour stays unless focus or disabling overrides it below.
    HBRUSH field = parentBrush(combo, dc, WM_CTLCOLOREDIT);
    // BF_ADJUST shrinks client to the inside of the border, so the button and text rectangles
    // below lie within it.
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    const int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    RECT button{client.right - buttonWidth, client.top, client.right, client.bottom};
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    const int middleX = (button.left + button.right) / 2;
    const int middleY = (button.top + button.bottom) / 2;
    // A downward triangle 8 pixels wide and 4 high around the button's centre, filled with the
    // brush selected next and drawn without an outline.
    const POINT arrow[] = {{middleX - 4, middleY - 2}, {middleX + 4, middleY - 2}, {middleX, middleY + 2}};
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    Polygon(dc, arrow, 3);
    RECT text{client.left, client.top, button.left, client.bottom};
    // A disabled field shows the face colour instead of the parent's brush.
    FillRect(dc, &text, enabled ? field : GetSysColorBrush(COLOR_3DFACE));
    // The one-pixel inset leaves a margin around the highlight and the focus rectangle.
    InflateRect(&text, -1, -1);
    if (state.focused && enabled) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (state.selection >= 0) {
        RECT label = text;
        label.left += 2;
        SetBkMode(dc, TRANSPARENT);
        // Only the selected text is drawn. TRANSPARENT lets the fill show through, DT_NOPREFIX
        // shows & literally, and DT_END_ELLIPSIS cuts long text with an ellipsis.
        DrawTextW(dc, state.items[static_cast<size_t>(state.selection)].text.c_str(), -1, &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (state.focused) DrawFocusRect(dc, &text);
}

// Copies the text and its terminator without knowing the buffer size, so the buffer must hold
// CB_GETLBTEXTLEN plus one characters. Answers the length without the terminator, or CB_ERR for a
// bad index or a null buffer.
LRESULT copyItemText(const ComboState& state, WPARAM index, LPARAM buffer) {
    if (!validIndex(state, index) || !buffer) return CB_ERR;
    const std::u16string& text = state.items[index].text;
    auto* out = reinterpret_cast<char16_t*>(buffer);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT keyDown(HWND combo, ComboState& state, WPARAM key) {
    // From no selection, Down selects item 0, and Up also lands on 0 through the max. Keys in this
    // switch select through select, which notifies the parent; the answer is always 0.
    const int last = static_cast<int>(state.items.size()) - 1;
    switch (key) {
    case VK_DOWN:
    case VK_RIGHT: select(combo, state, state.selection + 1, true); break;
    case VK_UP:
    case VK_LEFT: select(combo, state, std::max(state.selection - 1, 0), true); break;
    case VK_HOME:
    case VK_PRIOR: select(combo, state, 0, true); break;
    case VK_END:
    case VK_NEXT: select(combo, state, last, true); break;
    default: break;
    }
    return 0;
}

LRESULT CALLBACK comboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    // State is attached on the first message where it can be. Messages before that, and any after
    // WM_NCDESTROY, go straight to DefWindowProcW.
    if (message == WM_NCCREATE) attachState<ComboState>(combo);
    ComboState* state = stateOf<ComboState>(combo);
    if (!state) return DefWindowProcW(combo, message, wParam, lParam);
    // CBS_SORT is read on every message, but only CB_ADDSTRING uses it.
    const bool sorted = (GetWindowLongPtrW(combo, GWL_STYLE) & CBS_SORT) != 0;
    LRESULT result = 0;
    if (commonControlMessage(combo, state->font, message, wParam, lParam, result)) {
        // A new font also refits the field's height to that font.
        if (message == WM_SETFONT) fitHeight(combo, state->font);
        return result;
    }
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The low two style bits hold the combo type. Other types and owner-drawn styles are
        // logged, then handled as a plain drop-down list.
        if ((create->style & 0x3) != CBS_DROPDOWNLIST) win32core::logNotImplemented("combo boxes other than CBS_DROPDOWNLIST");
        if (create->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) win32core::logNotImplemented("owner-drawn combo boxes");
        fitHeight(combo, nullptr);
        return 0;
    }
    case WM_NCDESTROY: detachState<ComboState>(combo); return DefWindowProcW(combo, message, wParam, lParam);
    case WM_PAINT: paint(combo, *state); return 0;
    // Makes IsDialogMessageW leave arrows and characters to this control, so they reach keyDown
    // and WM_CHAR instead of moving the dialog focus or pressing mnemonics.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;

    case WM_GETTEXTLENGTH:
        return state->selection >= 0 ? static_cast<LRESULT>(state->items[static_cast<size_t>(state->selection)].text.size()) : 0;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char16_t*>(lParam);
        if (!out || wParam == 0) return 0;
        const std::u16string text = state->selection >= 0 ? state->items[static_cast<size_t>(state->selection)].text : u"";
        // wParam is the buffer size including the terminator: "Drive A" in a 5-character buffer
        // copies "Driv" and answers 4.
        const size_t count = std::min(text.size(), static_cast<size_t>(wParam - 1));
        std::copy_n(text.begin(), count, out);
        out[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(combo, nullptr, TRUE);
        // The parent is told CBN_SETFOCUS or CBN_KILLFOCUS after the repaint is queued.
        notifyParent(combo, state->focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        // A click only takes the focus; the list does not open.
        SetFocus(combo);
        win32core::logNotImplemented("COMBOBOX drop-down list");
        return 0;
    case WM_KEYDOWN: return keyDown(combo, *state, wParam);
    case WM_CHAR: {
        // Type-ahead: a character selects the next item starting with it and notifies the parent.
        const int index = itemStartingWith(*state, static_cast<char16_t>(wParam));
        if (index >= 0) select(combo, *state, index, true);
        return 0;
    }
    // Only adding sorts; CB_INSERTSTRING keeps the given position even with CBS_SORT.
    case CB_ADDSTRING: return insert(combo, *state, static_cast<WPARAM>(-1), lParam, sorted);
    case CB_INSERTSTRING: return insert(combo, *state, wParam, lParam, false);
    case CB_DELETESTRING:
        if (!validIndex(*state, wParam)) return CB_ERR;
        state->items.erase(state->items.begin() + static_cast<long>(wParam));
        // Deleting the selected item leaves nothing selected. Deleting an item before it moves the
        // selection down so it stays on the same item. The answer is the remaining count.
        if (state->selection == static_cast<int>(wParam)) {
            state->selection = -1;
        } else if (state->selection > static_cast<int>(wParam)) {
            --state->selection;
        }
        InvalidateRect(combo, nullptr, TRUE);
        return static_cast<LRESULT>(state->items.size());
    case CB_RESETCONTENT:
        state->items.clear();
        state->selection = -1;
        InvalidateRect(combo, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT: return static_cast<LRESULT>(state->items.size());
    case CB_GETCURSEL: return state->selection;
    case CB_SETCURSEL:
        // An index out of range clears the selection and answers CB_ERR.
        if (!validIndex(*state, wParam)) {
            state->selection = -1;
            InvalidateRect(combo, nullptr, TRUE);
            return CB_ERR;
        }
        // Unlike the keyboard, CB_SETCURSEL sends no CBN_SELCHANGE.
        state->selection = static_cast<int>(wParam);
        InvalidateRect(combo, nullptr, TRUE);
        return state->selection;
    case CB_GETITEMDATA: return validIndex(*state, wParam) ? state->items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!validIndex(*state, wParam)) return CB_ERR;
        state->items[wParam].data = lParam;
        return CB_OKAY;
    case CB_GETLBTEXT: return copyItemText(*state, wParam, lParam);
    case CB_GETLBTEXTLEN: return validIndex(*state, wParam) ? static_cast<LRESULT>(state->items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRINGEXACT: {
        const std::u16string wanted = folded(textOf(lParam));
        const size_t count = state->items.size();
        // The search starts after wParam and wraps back to it, while -1 or any out-of-range index
        // searches from 0. With 4 items and wParam 2 the order is 3, 0, 1, 2. An empty list skips
        // the loop and answers CB_ERR.
        const size_t start = validIndex(*state, wParam) ? wParam + 1 : 0;
        for (size_t step = 0; step < count; ++step) {
            const size_t index = (start + step) % count;
            if (folded(state->items[index].text) == wanted) return static_cast<LRESULT>(index);
        }
        return CB_ERR;
    }
    // The list never drops down, so the answer is always FALSE.
    case CB_GETDROPPEDSTATE: return FALSE;
    case CB_SHOWDROPDOWN: win32core::logNotImplemented("CB_SHOWDROPDOWN"); return TRUE;
    default: return DefWindowProcW(combo, message, wParam, lParam);
    }
}

} // namespace

// The window procedure to register for the combo box class.
WNDPROC comboBoxProcedure() { return &comboProc; }

} // namespace win32controls
