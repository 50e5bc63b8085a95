/*
 * Each group indexes its own table, so the same number recurs across groups. Index 0 is the gap
 * integer, the bar margins, the tile badge size, the tile title font and the settings key text.
 * Only the named indexes are listed, so numbers are skipped inside groups: integers 1, 5 and 10,
 * margin row 4, size rows 4 and 5, and font rows 1 and 6 have no constant here. Tables are looked
 * up by these values, so changing one points a reader at a different row of the provider's table.
 */
#pragma once
// The indexes of the settings provider's tables that the horizontal menu
// reads (integers, margins, sizes, font rows and texts).

namespace diravazozo5::hmenu {

inline constexpr int INT_GAP = 0;
inline constexpr int INT_ROTATION_DURATION = 2;
inline constexpr int INT_OPEN_DURATION = 3;
inline constexpr int INT_SCROLL_DURATION = 4;
inline constexpr int INT_DESCRIPTION_FADE = 6;
inline constexpr int INT_MOST_USED_ENABLED = 7;
inline constexpr int INT_DESCRIPTION_SHOWN = 8;
inline constexpr int INT_REVERSED = 9;
inline constexpr int INT_HIGHLIGHT_DURATION = 11;

inline constexpr int MARGINS_BAR = 0;
inline constexpr int MARGINS_TILE = 1;
inline constexpr int MARGINS_TILE_OVERLAY = 2;
inline constexpr int MARGINS_TILE_TITLE = 3;
inline constexpr int MARGINS_ENTRY = 5;
inline constexpr int MARGINS_HEADER = 6;
inline constexpr int MARGINS_HEADER_TEXT = 7;
inline constexpr int MARGINS_NAV_PREVIOUS = 8;
inline constexpr int MARGINS_NAV_NEXT = 9;
inline constexpr int MARGINS_DESCRIPTION = 10;
inline constexpr int MARGINS_DESCRIPTION_TITLE = 11;
inline constexpr int MARGINS_DESCRIPTION_TEXT = 12;
inline constexpr int MARGINS_TILE_BADGE = 13;
inline constexpr int MARGINS_ENTRY_BADGE = 14;
inline constexpr int MARGINS_ENTRY_ICON = 15;
inline constexpr int MARGINS_ENTRY_TOGGLE = 16;
inline constexpr int MARGINS_ENTRY_TEXT = 17;

inline constexpr int SIZE_TILE_BADGE = 0;
inline constexpr int SIZE_ENTRY_BADGE = 1;
inline constexpr int SIZE_ENTRY_ICON = 2;
inline constexpr int SIZE_ENTRY_TOGGLE = 3;
inline constexpr int SIZE_NAV_ICON = 6;

inline constexpr int FONT_TILE_TITLE = 0;
inline constexpr int FONT_HEADER = 2;
inline constexpr int FONT_TILE_BADGE = 3;
inline constexpr int FONT_ENTRY_BADGE = 4;
inline constexpr int FONT_ENTRY_TITLE = 5;
inline constexpr int FONT_DESCRIPTION_TITLE = 7;
inline constexpr int FONT_DESCRIPTION_TEXT = 8;

inline constexpr int TEXT_SETTINGS_KEY = 0;
inline constexpr int TEXT_MOST_USED_TITLE = 1;
inline constexpr int TEXT_FAVORITES_TITLE = 2;

} // namespace diravazozo5::hmenu
