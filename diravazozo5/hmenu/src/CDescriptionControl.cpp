/*
 * Shows the title and description of a menu item in a panel and cross-fades from the old texts to
 * new ones. showItem stores the new texts as the next pair, sizes the layout for both pairs and
 * starts a timer whose ticks only invalidate the window; each paint derives the fade fraction from
 * the tick count. When the fade has run its duration, paint stops the timer and makes the next
 * pair current. Texts are laid out only once place has given the control bounds wider than 49
 * pixels.
 */
#include "diravazozo5/hmenu/CDescriptionControl.h"

#include <win32/winbase.h>
#include <win32/winuser.h>

#include <algorithm>

#include "diravazozo5/drawingFunctions.h"
#include "diravazozo5/hmenu/animation.h"
#include "drawingState.h"
#include "hmenuText.h"
#include "itemDrawing.h"
#include "masterPart.h"
#include "settingIndexes.h"

namespace diravazozo5::hmenu {

namespace {

// The larger wrapped block of two texts (an empty one is not measured).
TextBlock largerBlock(IFontInfo* font, const peru::String& first, const peru::String& second, int width) {
    // Height and width are maxed separately, so the block fits both texts during a fade even when
    // one is taller and the other wider; two empty texts leave the result as constructed.
    TextBlock result;
    for (const peru::String* text : {&first, &second}) {
        if (isEmpty(*text)) continue;
        const TextBlock block = measureWrapped(font, *text, width);
        result.height = std::max(result.height, block.height);
        result.width = std::max(result.width, block.width);
    }
    return result;
}

bool hasText(const peru::String& text) { return !isEmpty(text); }

} // namespace

CDescriptionControl::CDescriptionControl(IHMenuApp* app, IWindow* parentWindow, HWND parent,
                                         IMainMenuImage* background, int controlId, DWORD style)
    : CWindow(parentWindow->getInstance(), parent, 0, style, controlId, 0), m_app(app), m_background(background),
      m_title(""), m_description(""), m_nextTitle(""), m_nextDescription("") {}

CDescriptionControl::~CDescriptionControl() = default;

void CDescriptionControl::showItem(IMenuItemBase* item) {
    // A null item fades the panel to empty texts.
    const peru::String newTitle = item ? item->getTitle() : peru::String("");
    const peru::String newDescription = item ? item->getDescription() : peru::String("");
    // Only the current pair is compared, so asking for the texts already shown starts nothing,
    // while a call during a fade restarts it towards the new pair from the still current old
    // texts.
    if (newTitle == m_title && newDescription == m_description) return;
    m_nextTitle = newTitle;
    m_nextDescription = newDescription;
    layoutTexts();
    // The setting is clamped to 50 ... 5000 ms; e.g. 20 becomes 50 and 9000 becomes 5000.
    m_fadeDuration = static_cast<uint64_t>(clampDuration(m_app->getInt(INT_DESCRIPTION_FADE), 50, 5000));
    m_fading = 1;
    m_fadeStart = GetTickCount64();
    // Ticks only invalidate, and progress comes from the tick count, so late or missed ticks do
    // not stretch the fade.
    m_timerId = SetTimer(getHandle(), FADE_TIMER, m_timerInterval, nullptr);
}

void CDescriptionControl::place(int x, int y, int width, int height) {
    m_bounds = peru::gui::CRect(x, y, width, height);
    MoveWindow(getHandle(), x, y, width, height, TRUE);
    // The texts are wrapped again for the new width before the window is shown.
    layoutTexts();
    showWindow();
}

void CDescriptionControl::layoutTexts() {
    // Bounds 49 pixels wide or less keep the previous text sizes, as before place has run.
    if (m_bounds.width <= 49) return;
    // Sizes start at zero so that an empty pair takes no height.
    m_titleHeight = m_titleWidth = m_descriptionHeight = m_descriptionWidth = 0;
    const Margins control = m_app->getMargins(MARGINS_DESCRIPTION);
    const Margins title = m_app->getMargins(MARGINS_DESCRIPTION_TITLE);
    const Margins text = m_app->getMargins(MARGINS_DESCRIPTION_TEXT);
    const int available = m_bounds.width - control.left - control.right;
    if (hasText(m_title) || hasText(m_nextTitle)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_DESCRIPTION_TITLE, false, false, false);
        const TextBlock block = largerBlock(font, m_title, m_nextTitle, available - title.left - title.right);
        m_titleHeight = block.height;
        m_titleWidth = block.width;
    }
    if (hasText(m_description) || hasText(m_nextDescription)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_DESCRIPTION_TEXT, false, false, false);
        const TextBlock block = largerBlock(font, m_description, m_nextDescription, available - text.left - text.right);
        m_descriptionHeight = block.height;
        m_descriptionWidth = block.width;
    }
}

// Only the current pair is measured, not a pending one, and every margin is added even for an
// empty text, so a panel with no texts still reports the sum of all vertical margins.
int CDescriptionControl::measureHeight(int width, int* outWidth) {
    const Margins control = m_app->getMargins(MARGINS_DESCRIPTION);
    const Margins title = m_app->getMargins(MARGINS_DESCRIPTION_TITLE);
    const Margins text = m_app->getMargins(MARGINS_DESCRIPTION_TEXT);
    const int available = width - control.left - control.right;
    TextBlock titleBlock;
    TextBlock textBlock;
    if (hasText(m_title)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_DESCRIPTION_TITLE, false, false, false);
        titleBlock = measureWrapped(font, m_title, available - title.left - title.right);
    }
    if (hasText(m_description)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_DESCRIPTION_TEXT, false, false, false);
        textBlock = measureWrapped(font, m_description, available - text.left - text.right);
    }
    // The reported width is the wider block plus the control's horizontal margins.
    if (outWidth) *outWidth = std::max(titleBlock.width, textBlock.width) + control.left + control.right;
    return titleBlock.height + textBlock.height + control.top + control.bottom + title.top + title.bottom + text.top +
           text.bottom;
}

peru::P<peru::gui::IImage> CDescriptionControl::getBackgroundBitmap(int width, int height) {
    if (!m_background) return nullptr;
    return m_background->getImage(width, height, false, false, false, false);
}

void CDescriptionControl::paint(HDC /*hdc*/, peru::gui::IDraw* draw) {
    // Outside a fade these defaults draw the current texts at full opacity.
    CrossFade fade;
    if (m_fading) {
        const uint64_t elapsed = GetTickCount64() - m_fadeStart;
        // Example: with a duration of 500, 125 ms elapsed gives t = 0.25; at 600 ms the fade ends.
        if (elapsed <= m_fadeDuration) {
            fade = crossFadeAt(static_cast<double>(elapsed) / static_cast<double>(m_fadeDuration));
        } else {
            // The fade ends before drawing, so this paint already shows the new pair at full
            // opacity with the default fade values.
            m_fading = 0;
            KillTimer(getHandle(), m_timerId);
            m_title = m_nextTitle;
            m_description = m_nextDescription;
        }
    }
    // The master background goes first, then the panel's own image stretched over the client area
    // with its margins.
    paintMasterPart(m_app->getMasterBackground(), draw, getHandle());
    RECT client;
    GetClientRect(getHandle(), &client);
    peru::P<peru::gui::IImage> background = getBackgroundBitmap(client.right, client.bottom);
    if (background) drawImage(draw, peru::gui::CRect(0, 0, client.right, client.bottom), background,
                              m_background->getMargins());
    const bool fading = m_fading != 0;
    // Returning after the backgrounds still paints an empty panel.
    if (!hasText(m_title) && !hasText(m_description) && !(fading && (hasText(m_nextTitle) || hasText(m_nextDescription))))
        return;
    const Margins control = m_app->getMargins(MARGINS_DESCRIPTION);
    const Margins title = m_app->getMargins(MARGINS_DESCRIPTION_TITLE);
    const Margins text = m_app->getMargins(MARGINS_DESCRIPTION_TEXT);
    peru::P<IFontInfo> titleFont = m_app->getFont(FONT_DESCRIPTION_TITLE, false, false, false);
    // Both rectangles use the sizes computed for both pairs, so old and new texts sit in the same
    // place.
    const peru::gui::CRect titleRect(control.left + title.left, control.top + title.top, m_titleWidth, m_titleHeight);
    // The old title is drawn only in the first half and the new one only in the second, so the two
    // titles never overlap.
    if (hasText(m_title) && fade.firstHalf) drawWrappedText(draw, titleFont, titleRect, m_title, fade.outAlpha);
    if (hasText(m_nextTitle) && fading && !fade.firstHalf)
        drawWrappedText(draw, titleFont, titleRect, m_nextTitle, fade.inAlpha);
    peru::P<IFontInfo> textFont = m_app->getFont(FONT_DESCRIPTION_TEXT, false, false, false);
    const peru::gui::CRect textRect(control.left + text.left,
                                    control.top + title.top + m_titleHeight + title.bottom + text.top,
                                    m_descriptionWidth, m_descriptionHeight);
    // Unlike the titles, both descriptions are drawn for the whole fade, each with its own
    // opacity.
    if (hasText(m_description)) drawWrappedText(draw, textFont, textRect, m_description, fade.outAlpha);
    if (hasText(m_nextDescription) && fading) drawWrappedText(draw, textFont, textRect, m_nextDescription, fade.inAlpha);
}

// Any timer id just triggers a repaint.
void CDescriptionControl::onTimer(UINT_PTR /*timerId*/) { invalidate(); }

void CDescriptionControl::getRect(RECT& rect) {
    // Bounds are stored as position and size; e.g. 10, 20, 300, 80 become left 10, top 20, right
    // 310, bottom 100.
    rect = RECT{m_bounds.x, m_bounds.y, m_bounds.x + m_bounds.width, m_bounds.y + m_bounds.height};
}

} // namespace diravazozo5::hmenu
