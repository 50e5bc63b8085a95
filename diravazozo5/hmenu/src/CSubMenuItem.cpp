/*
 * Implements a submenu entry row with an optional icon on the left, an optional favourite toggle
 * on the right and wrapped title text between them. takeSizes reads the icon and toggle sizes from
 * the app, prepare turns the row rect into icon, toggle and text rects, and paint recentres them
 * vertically on the current rect. Hover and clicks are split at m_toggleLeft: left of it runs the
 * command, and at or past it toggles the favourite.
 */
#include "diravazozo5/hmenu/CSubMenuItem.h"

#include <algorithm>

#include "diravazozo5/drawingFunctions.h"
#include "diravazozo5/statistics.h"
#include "hmenuText.h"
#include "itemDrawing.h"
#include "settingIndexes.h"

namespace diravazozo5::hmenu {

CSubMenuItem::CSubMenuItem(IHMenuApp* app, const peru::String& title, const peru::String& description,
                           IMainMenuImage* icon, IMainMenuImage* favoriteToggleImage, IMainMenuImage* background,
                           int /*kind*/, int id, const peru::String& name)
    : CSubMenuItemMoving(app, id), m_icon(icon), m_favoriteToggleImage(favoriteToggleImage), m_background(background),
      m_title(title), m_description(description), m_name(name) {
    // A missing image or app leaves the matching size at 0, which the layout code reads as an
    // absent part.
    takeSizes();
}

void CSubMenuItem::takeSizes() {
    const Size iconSize = m_icon && m_app ? m_app->getSize(SIZE_ENTRY_ICON) : Size();
    const Size toggleSize =
        m_favoriteToggleImage && m_app ? m_app->getSize(SIZE_ENTRY_TOGGLE) : Size();
    m_iconWidth = iconSize.width;
    m_iconHeight = iconSize.height;
    m_toggleWidth = toggleSize.width;
    m_toggleHeight = toggleSize.height;
}

bool CSubMenuItem::updateHover(bool hot, int x, int /*y*/) {
    // The toggle counts as hot only when the row is hot and x is at or past the toggle's left
    // edge; the result reports whether either flag changed.
    const bool toggleHot = x >= m_toggleLeft && hot;
    const bool changed = hot != m_hot || toggleHot != m_toggleHot;
    m_hot = hot;
    m_toggleHot = toggleHot;
    return changed;
}

void CSubMenuItem::setHot(bool on) {
    m_hot = on;
    m_toggleHot = false;
}

namespace {
peru::P<peru::gui::IImage> bitmapOf(IMainMenuImage* image, int width, int height, bool disabled, bool hover,
                                     bool selected) {
    if (!image) return nullptr;
    return image->getImage(width, height, disabled, hover, selected, false);
}
} // namespace

peru::P<peru::gui::IImage> CSubMenuItem::getToggleBitmap(int width, int height) {
    // A favourite shows the selected look, except while its toggle is hovered, when the hover look
    // replaces it.
    return bitmapOf(m_favoriteToggleImage, width, height, m_disabled, m_toggleHot, m_favorite && !m_toggleHot);
}

peru::P<peru::gui::IImage> CSubMenuItem::getIconBitmap(int width, int height) {
    return bitmapOf(m_icon, width, height, m_disabled, m_hot, false);
}

peru::P<peru::gui::IImage> CSubMenuItem::getBackgroundBitmap(int width, int height) {
    return bitmapOf(m_background, width, height, m_disabled, m_hot, false);
}

void CSubMenuItem::prepare() {
    takeSizes();
    if (!m_app) return;
    const Margins entry = m_app->getMargins(MARGINS_ENTRY);
    const Margins icon = m_app->getMargins(MARGINS_ENTRY_ICON);
    const Margins toggle = m_app->getMargins(MARGINS_ENTRY_TOGGLE);
    const Margins text = m_app->getMargins(MARGINS_ENTRY_TEXT);
    // For example, an inner width of 200 with a 16-pixel icon and icon margins 4+4 leaves 176; a
    // 16-pixel toggle with margins 2+2 leaves 156; text margins 3+3 then give m_textWidth 150.
    const peru::gui::CRect inner = inset(getRect(), entry);
    int textSpace = inner.width;
    if (m_iconWidth > 0) {
        textSpace -= m_iconWidth + icon.left + icon.right;
        m_iconRect = peru::gui::CRect(inner.x + icon.left, inner.y + (inner.height - m_iconHeight) / 2, m_iconWidth,
                                      m_iconHeight);
    }
    if (m_toggleWidth > 0) {
        textSpace -= m_toggleWidth + toggle.left + toggle.right;
        // The toggle is right-aligned in the inner rect, inset by its right margin, and centred
        // vertically; its x becomes the boundary that updateHover and click test against.
        m_toggleRect = peru::gui::CRect(inner.x + inner.width - m_toggleWidth - toggle.right,
                                        inner.y + (inner.height - m_toggleHeight) / 2, m_toggleWidth, m_toggleHeight);
        m_toggleLeft = m_toggleRect.x;
    }
    m_textWidth = textSpace - text.left - text.right;
    // The text starts after the icon rect and the icon's right margin, plus the text's left
    // margin.
    m_textLeft = m_iconRect.x + m_iconRect.width + icon.right + text.left;
    m_textHeight = 0;
    if (isEmpty(m_title)) return;
    peru::P<IFontInfo> font = m_app->getFont(FONT_ENTRY_TITLE, false, false, false);
    // The height is measured with the title font in its plain state, wrapping at m_textWidth.
    m_textHeight = measureWrapped(font, m_title, m_textWidth).height;
}

// Makes the same width deductions as prepare and wraps the title at the width that remains. The
// height is the tallest of the text block plus text margins, the icon and the toggle, plus the
// entry margins: 30-pixel text with margins 2+2 beside a 16-pixel icon, with entry margins 4+4,
// gives 42. When outWidth is given, it receives the wrapped text width plus the entry margins and
// the icon and toggle widths with their margins.
int CSubMenuItem::measureHeight(int width, int* outWidth) {
    takeSizes();
    if (!m_app) return 0;
    const Margins entry = m_app->getMargins(MARGINS_ENTRY);
    const Margins icon = m_app->getMargins(MARGINS_ENTRY_ICON);
    const Margins toggle = m_app->getMargins(MARGINS_ENTRY_TOGGLE);
    const Margins text = m_app->getMargins(MARGINS_ENTRY_TEXT);
    int available = width - entry.left - entry.right;
    if (m_iconWidth > 0) available -= m_iconWidth + icon.left + icon.right;
    if (m_toggleWidth > 0) available -= m_toggleWidth + toggle.left + toggle.right;
    int textHeight = 0;
    int usedWidth = 0;
    if (!isEmpty(m_title)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_ENTRY_TITLE, false, false, false);
        const TextBlock block = measureWrapped(font, m_title, available - text.left - text.right);
        textHeight = block.height + text.top + text.bottom;
        usedWidth = block.width;
    }
    if (outWidth) {
        *outWidth = entry.left + std::max(usedWidth, 0) + entry.right;
        if (m_toggleWidth > 0) *outWidth += m_toggleWidth + toggle.left + toggle.right;
        if (m_iconWidth > 0) *outWidth += m_iconWidth + icon.left + icon.right;
    }
    return std::max({textHeight, m_iconHeight, m_toggleHeight}) + entry.top + entry.bottom;
}

void CSubMenuItem::click(int x, int /*y*/) {
    if (!m_app) return;
    // Left of the toggle, the click adds one use under m_name when the entry is named, then runs
    // the command, passing 2 for a disabled entry and 0 otherwise.
    if (x < m_toggleLeft) {
        if (!isEmpty(m_name)) stats_add(m_name, 1);
        m_app->executeCommand(m_id, m_disabled ? 2 : 0);
        return;
    }
    // On the toggle, an entry that is not a favourite is reported through favouritesChanged, and a
    // favourite one through postFavouriteToggle with false.
    if (!m_favorite) {
        m_app->favouritesChanged(this);
    } else {
        m_app->postFavouriteToggle(this, false);
    }
}

// Returns true only when the app's disabled state for the id differs from the cached one, which
// lets the panel repaint once.
bool CSubMenuItem::refresh() {
    if (!m_app) return false;
    const bool disabled = m_app->isCommandDisabled(m_id);
    const bool changed = disabled != m_disabled;
    m_disabled = disabled;
    return changed;
}

peru::P<IMenuItemBase> CSubMenuItem::findItem(int id) {
    if (id != m_id) return nullptr;
    return peru::P<IMenuItemBase>(this);
}

void CSubMenuItem::paint(peru::gui::IDraw* draw) {
    if (!m_app) return;
    const peru::gui::CRect rect = getRect();
    const peru::gui::CRect inner = inset(rect, m_app->getMargins(MARGINS_ENTRY));
    peru::P<peru::gui::IImage> background = getBackgroundBitmap(rect.width, rect.height);
    // The background fills the whole row rather than the inner rect and is drawn with its image's
    // margins.
    if (background) drawImage(draw, rect, background, m_background->getMargins());
    if (m_iconWidth > 0) {
        // Only y is recomputed here; x and size stay as prepare set them, so vertical moves of the
        // rect show up without another prepare.
        m_iconRect.y = inner.y + (inner.height - m_iconHeight) / 2;
        peru::P<peru::gui::IImage> icon = getIconBitmap(m_iconRect.width, m_iconRect.height);
        if (icon) draw->drawImageScaled(m_iconRect, icon, nullptr, true);
    }
    if (m_toggleWidth > 0) {
        m_toggleRect.y = inner.y + (inner.height - m_toggleHeight) / 2;
        peru::P<peru::gui::IImage> toggle = getToggleBitmap(m_toggleRect.width, m_toggleRect.height);
        if (toggle) draw->drawImageScaled(m_toggleRect, toggle, nullptr, true);
    }
    if (!isEmpty(m_title)) {
        // The title font follows the hot and disabled states, and the text is centred vertically
        // using the height cached by prepare.
        peru::P<IFontInfo> font = m_app->getFont(FONT_ENTRY_TITLE, m_hot, false, m_disabled);
        const peru::gui::CRect textRect(m_textLeft, inner.y + (inner.height - m_textHeight) / 2, m_textWidth,
                                        m_textHeight);
        drawWrappedText(draw, font, textRect, m_title, 1.0);
    }
    const Margins badge = m_app->getMargins(MARGINS_ENTRY_BADGE);
    const Size badgeSize = m_app->getSize(SIZE_ENTRY_BADGE);
    peru::P<IFontInfo> badgeFont = m_app->getFont(FONT_ENTRY_BADGE, false, false, false);
    paintHighlight(draw, peru::gui::CRect(inner.x + badge.left, inner.y + badge.top, badgeSize.width, badgeSize.height),
                   badgeFont, 1.0);
}

} // namespace diravazozo5::hmenu
