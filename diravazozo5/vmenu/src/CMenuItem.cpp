/*
 * Implements a plain menu entry and, through mainKind, the main entries of the column.
 * computeSizes and prepare cache icon, arrow and text sizes that paint reads later; measureHeight
 * recomputes the sizes itself, so it also works before prepare. The kind picks the settings
 * indices: margins 1 or 5, arrow size 5 or 3, fixed icon size 4 or 2. Pictures are requested with
 * four state flags, disabled, hot, pressed and fourthState. click reports the command to the app
 * and refresh pulls the disabled state back from it.
 */
#include "diravazozo5/vmenu/CMenuItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "diravazozo5/drawingFunctions.h"
#include "diravazozo5/statistics.h"
#include "diravazozo5/vmenu/CMenuBase.h"
#include "peru/stringConv.h"
#include "textMeasure.h"

namespace diravazozo5::vmenu {

namespace {

// Null texts become empty strings, so later hasText checks need no null test.
peru::String copied(const char16_t* text) { return peru::stringFromWChar(text ? text : u""); }

// Font rows for title, description and the count on the highlight badge.
constexpr int TITLE_ROW = 0;
constexpr int DESCRIPTION_ROW = 1;
constexpr int BADGE_ROW = 4;

}  // namespace

CMenuItem::CMenuItem(CMenuBase* owner_, IVMenuApp* app_, const char16_t* title_, const char16_t* description_,
                     IMainMenuImage* icon_, IMainMenuImage* arrowImage_, IMainMenuImage* backgroundImage_, int id_,
                     const char16_t* name_)
    : CMenuItem(false, owner_, app_, title_, description_, icon_, arrowImage_, backgroundImage_, id_, name_) {}

CMenuItem::CMenuItem(bool mainKind_, CMenuBase* owner_, IVMenuApp* app_, const char16_t* title_,
                     const char16_t* description_, IMainMenuImage* icon_, IMainMenuImage* arrowImage_,
                     IMainMenuImage* backgroundImage_, int id_, const char16_t* name_)
    : CMenuItemBase(app_, id_),
      icon(icon_),
      arrowImage(arrowImage_),
      backgroundImage(backgroundImage_),
      owner(owner_),
      title(copied(title_)),
      description(copied(description_)),
      name(copied(name_)),
      mainKind(mainKind_) {}

peru::P<peru::gui::IImage> CMenuItem::arrowForState(int width, int height) {
    if (!arrowImage) return nullptr;
    return arrowImage->getImage(width, height, disabled, hot, pressed, fourthState());
}

peru::P<peru::gui::IImage> CMenuItem::iconForState(int width, int height) {
    if (!icon) return nullptr;
    return icon->getImage(width, height, disabled, hot, pressed, fourthState());
}

peru::P<peru::gui::IImage> CMenuItem::backgroundForState(int width, int height) {
    if (!backgroundImage) return nullptr;
    // A plain entry shows its background picture only when its window has a background image; a
    // main entry always does.
    if (!mainKind && !owner->hasBackgroundImage()) return nullptr;
    return backgroundImage->getImage(width, height, disabled, hot, pressed, fourthState());
}

void CMenuItem::computeSizes() {
    // Reset first, so a missing image leaves a size of 0 and that part is neither reserved nor
    // drawn.
    arrowWidth = arrowHeight = iconWidth = iconHeight = 0;
    if (arrowImage) {
        const Size arrow = app->getSize(mainKind ? 5 : 3);
        arrowWidth = arrow.width;
        arrowHeight = arrow.height;
    }
    if (!icon) return;
    // When setting int 10 is nonzero, every icon gets the fixed size from settings instead of its
    // picture's own size.
    if (app->getInt(10) != 0) {
        const Size fixed = app->getSize(mainKind ? 4 : 2);
        iconWidth = fixed.width;
        iconHeight = fixed.height;
        return;
    }
    // If no picture comes back for -1 by -1, the icon stays 0 by 0.
    if (peru::P<peru::gui::IImage> picture = icon->getImage(-1, -1, false, false, false, false)) {
        iconWidth = picture->getSize().width;
        iconHeight = picture->getSize().height;
    }
}

// Both margins use m.left: width 200, left 10, gap 4, icon 24, arrow 8 give 200 - 20 - 28 - 12 =
// 140.
int CMenuItem::availableTextWidth(int width) const {
    const Margins m = app->getMargins(mainKind ? 1 : 5);
    const int gap = app->getInt(0);
    int available = width - 2 * m.left;
    if (iconWidth != 0) available -= gap + iconWidth;
    if (arrowWidth > 0) available -= gap + arrowWidth;
    return available;
}

void CMenuItem::prepare() {
    computeSizes();
    textWidth = availableTextWidth(rect.width);
    // An entry without any text keeps both heights at 0.
    titleHeight = textHeight = 0;
    if (!hasText(title) && !hasText(description)) return;
    titleHeight = measureWrapped(app->getFont(TITLE_ROW, false, false, false).get(), title, textWidth).height;
    // textHeight covers title and description together; paint splits it using titleHeight.
    textHeight = titleHeight +
                 measureWrapped(app->getFont(DESCRIPTION_ROW, false, false, false).get(), description, textWidth)
                     .height;
}

void CMenuItem::setRect(int x, int y, int width, int height) { CMenuItemBase::setRect(x, y, width, height); }

int CMenuItem::measureHeight(int width, int* outWidth) {
    computeSizes();
    const Margins m = app->getMargins(mainKind ? 1 : 5);
    const int gap = app->getInt(0);
    const int available = availableTextWidth(width);
    TextBlock titleBlock, descriptionBlock;
    if (hasText(title) || hasText(description)) {
        titleBlock = measureWrapped(app->getFont(TITLE_ROW, false, false, false).get(), title, available);
        descriptionBlock =
            measureWrapped(app->getFont(DESCRIPTION_ROW, false, false, false).get(), description, available);
    }
    const int textBlock = titleBlock.height + descriptionBlock.height;
    if (outWidth) {
        // The wider of title and description plus both margins, plus icon and arrow with their
        // gaps.
        int need = std::max(titleBlock.width, descriptionBlock.width) + 2 * m.left;
        if (iconWidth != 0) need += iconWidth + gap;
        if (arrowWidth > 0) need += arrowWidth + gap;
        *outWidth = need;
    }
    // Text block, icon or arrow, whichever is tallest, plus m.top on each side: 34, 24 and 8 with
    // top 6 give 46.
    return std::max({textBlock, iconHeight, arrowHeight}) + 2 * m.top;
}

void CMenuItem::paint(peru::gui::IDraw* draw) {
    const Margins m = app->getMargins(mainKind ? 1 : 5);
    const int gap = app->getInt(0);
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    peru::P<peru::gui::IImage> back = backgroundForState(w, h);
    // Without a picture a hot entry is filled with the owner's hover colour; otherwise nothing is
    // drawn and the window's background shows.
    if (back) {
        drawImage(draw, rect, back.get(), backgroundImage->getMargins());
    } else if (hot) {
        peru::P<peru::gui::IDrawState> state = draw->saveState();
        draw->setColor(owner->getHoverColour());
        draw->fillRect(rect);
        draw->restoreState(state.get());
    }
    int iconTop = 0;
    peru::P<peru::gui::IImage> iconPicture;
    if (iconWidth > 0) {
        peru::P<peru::gui::IDrawState> state = draw->saveState();
        // Centred in the inner height: h 46, top 6, icon 24 give (46 - 12 - 24) / 2 + 6 = 11.
        iconTop = (h - 2 * m.top - iconHeight) / 2 + m.top;
        iconPicture = iconForState(iconWidth, iconHeight);
        if (iconPicture)
            draw->drawImageScaled(peru::CRect(x + m.left, y + iconTop, iconWidth, iconHeight), iconPicture.get(),
                                  nullptr, true);
        draw->restoreState(state.get());
    }
    // The badge needs a positive count, a highlight image and a drawn icon; it sits in the icon's
    // bottom-right corner.
    if (getHighlightCount() > 0 && highlightImage && iconPicture) {
        const Size badge = app->getSize(1);
        const int bx = x + m.left + iconWidth - badge.width;
        const int by = y + iconTop + iconHeight - badge.height;
        peru::P<peru::gui::IDrawState> state = draw->saveState();
        if (peru::P<peru::gui::IImage> picture = highlightImage->getImage(badge.width, badge.height))
            draw->drawImageScaled(peru::CRect(bx, by, badge.width, badge.height), picture.get(), nullptr, true);
        peru::P<IFontInfo> font = app->getFont(BADGE_ROW, hot, false, false);
        draw->setColor(font->getColor());
        draw->setFont(font->getFont().get());
        const peru::String count = peru::stringFromCP(std::to_string(getHighlightCount()).c_str());
        const peru::gui::CSize extent = draw->getTextExtent(count);
        // floor(v + 0.5) rounds the centring offset: badge 16 and text 7 give 4.5, drawn at 5.
        draw->drawText(peru::gui::CPoint(bx + int(std::floor((badge.width - extent.width) * 0.5 + 0.5)),
                                         by + int(std::floor((badge.height - extent.height) * 0.5 + 0.5))),
                       count);
        draw->restoreState(state.get());
    }
    if (arrowWidth > 0) {
        // Relative to the entry's left edge, right-aligned inside the m.left margin on the right.
        const int arrowLeft = w - m.left - arrowWidth;
        const int arrowTop = (h - 2 * m.top - arrowHeight) / 2 + m.top;
        if (peru::P<peru::gui::IImage> arrow = arrowForState(arrowWidth, arrowHeight))
            draw->drawImageScaled(peru::CRect(x + arrowLeft, y + arrowTop, arrowWidth, arrowHeight), arrow.get(),
                                  nullptr, true);
    }
    const int textX = x + m.left + (iconWidth != 0 ? iconWidth + gap : 0);
    // Title and description are centred as one block; a title alone is centred by its own height.
    int textTop = y - textHeight / 2 + h / 2;
    if (hasText(title)) {
        peru::P<peru::gui::IDrawState> state = draw->saveState();
        peru::P<IFontInfo> font = app->getFont(TITLE_ROW, hot, false, disabled);
        if (!hasText(description)) textTop = y - titleHeight / 2 + h / 2;
        drawWrapped(draw, font.get(), peru::CRect(textX, textTop, textWidth, titleHeight), title);
        draw->restoreState(state.get());
    }
    if (hasText(description)) {
        peru::P<peru::gui::IDrawState> state = draw->saveState();
        peru::P<IFontInfo> font = app->getFont(DESCRIPTION_ROW, hot, false, disabled);
        // The description takes the rest of the block below the title.
        drawWrapped(draw, font.get(), peru::CRect(textX, textTop + titleHeight, textWidth, textHeight - titleHeight),
                    description);
        draw->restoreState(state.get());
    }
}

void CMenuItem::click(int, int) {
    if (!app) return;
    // Disabled entries still report, with flag 2; flag 4 marks an entry with a panel, and a
    // nonempty name is counted in the statistics first.
    int flags = disabled ? 2 : 0;
    if (hasSubMenu()) flags |= 4;
    if (hasText(name)) stats_add(name, 1);
    app->executeCommand(id, flags);
}

bool CMenuItem::refresh() {
    if (!app) return false;
    const bool nowDisabled = app->isCommandDisabled(id);
    // Reports true only when the state changed, so refreshItems repaints only then.
    if (nowDisabled == disabled) return false;
    setDisabled(nowDisabled);
    return true;
}

// A plain entry has no children, so only its own id matches.
peru::P<IMenuItemBase> CMenuItem::findItem(int wanted) {
    if (wanted == id) return this;
    return nullptr;
}

}  // namespace diravazozo5::vmenu
