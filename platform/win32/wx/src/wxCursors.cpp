/*
 * Maps Win32 system cursor handles to wxWidgets stock cursors by comparing the handle with
 * LoadCursorW(nullptr, id) for each known id.
 */
#include "wxCursors.h"

#include <win32/winuser.h>

namespace win32::wx {

namespace {

struct CursorPair {
    LPCWSTR system;
    wxStockCursor stock;
};

// IDC_UPARROW has no stock counterpart here and shows as the plain arrow.
const CursorPair CURSORS[] = {
    {IDC_ARROW, wxCURSOR_ARROW},          {IDC_IBEAM, wxCURSOR_IBEAM},     {IDC_WAIT, wxCURSOR_WAIT},
    {IDC_CROSS, wxCURSOR_CROSS},          {IDC_UPARROW, wxCURSOR_ARROW},   {IDC_SIZENWSE, wxCURSOR_SIZENWSE},
    {IDC_SIZENESW, wxCURSOR_SIZENESW},    {IDC_SIZEWE, wxCURSOR_SIZEWE},   {IDC_SIZENS, wxCURSOR_SIZENS},
    {IDC_SIZEALL, wxCURSOR_SIZING},       {IDC_NO, wxCURSOR_NO_ENTRY},     {IDC_HAND, wxCURSOR_HAND},
    {IDC_APPSTARTING, wxCURSOR_ARROWWAIT}, {IDC_HELP, wxCURSOR_QUESTION_ARROW},
};

} // namespace

wxStockCursor stockCursorOf(HCURSOR cursor) {
    for (const CursorPair& pair : CURSORS) {
        // The first matching pair wins; a handle matching none falls through to the arrow below.
        if (LoadCursorW(nullptr, pair.system) == cursor) return pair.stock;
    }
    return wxCURSOR_ARROW;
}

wxCursor wxCursorOf(HCURSOR cursor) { return wxCursor(stockCursorOf(cursor)); }

} // namespace win32::wx
