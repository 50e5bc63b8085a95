/*
 * A sub-menu panel row that shows a wrapped caption with an optional trailing image after it, over
 * a stretched background. The constructor caches the trailing image's size. measureHeight reports
 * the size the row needs. prepare wraps the caption into the row's current width and stores the
 * text size, and paint draws with those stored sizes, so prepare has to run after the row gets its
 * rectangle and before it is painted. findItem answers only for the row's own id.
 */
#include "diravazozo5/hmenu/CCategoryMenuItem.h"

#include <algorithm>

#include "diravazozo5/drawingFunctions.h"
#include "hmenuText.h"
#include "itemDrawing.h"
#include "settingIndexes.h"

namespace diravazozo5::hmenu {

CCategoryMenuItem::CCategoryMenuItem(IHMenuApp* app, const peru::String& caption, IMainMenuImage* trailingImage,
                                     IMainMenuImage* background, int /*kind*/, int id, const peru::String& secondText)
    : CSubMenuItemMoving(app, id), m_trailingImage(trailingImage), m_background(background), m_caption(caption),
      m_secondText(secondText) {
    // Without a trailing image the cached size fields are left untouched, and every later step
    // skips the image.
    if (!m_trailingImage) return;
    m_trailingWidth = m_trailingImage->getWidth();
    m_trailingHeight = m_trailingImage->getHeight();
}

peru::P<peru::gui::IImage> CCategoryMenuItem::getIconBitmap() {
    if (!m_trailingImage) return nullptr;
    return m_trailingImage->getImage(m_trailingWidth, m_trailingHeight, false, false, false, false);
}

peru::P<peru::gui::IImage> CCategoryMenuItem::getBackgroundBitmap(int width, int height) {
    if (!m_background) return nullptr;
    return m_background->getImage(width, height, false, false, false, false);
}

int CCategoryMenuItem::measureHeight(int width, int* outWidth) {
    if (!m_app) return 0;
    const Margins header = m_app->getMargins(MARGINS_HEADER);
    const Margins text = m_app->getMargins(MARGINS_HEADER_TEXT);
    int height = 0;
    // The wrap width leaves room for the image and the gap; e.g. width 300, image 24 wide, gap 8,
    // header margins 10 and 10, text margins 4 and 4 give a wrap width of 300 - 32 - 8 - 20 = 240.
    int available = width;
    if (m_trailingImage) {
        available -= m_trailingWidth + m_app->getInt(INT_GAP);
        // With no caption the image alone sets the height; a caption block taller than it, with
        // its text margins, takes over below.
        height = m_trailingHeight;
    }
    int usedWidth = 0;
    if (!isEmpty(m_caption)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_HEADER, false, false, false);
        const TextBlock block =
            measureWrapped(font, m_caption, available - text.left - text.right - header.left - header.right);
        height = std::max(height, block.height + text.top + text.bottom);
        usedWidth = block.width;
    }
    // The text margins count only when the caption used width, and the image width is added
    // without the gap.
    if (outWidth) {
        *outWidth = header.left + header.right + (usedWidth > 0 ? usedWidth + text.left + text.right : 0);
        if (m_trailingImage) *outWidth += m_trailingWidth;
    }
    // The header's vertical margins are added once, around whichever of image and text is taller.
    return height + header.top + header.bottom;
}

void CCategoryMenuItem::prepare() {
    m_textHeight = m_textWidth = 0;
    if (!m_app || isEmpty(m_caption)) return;
    const Margins header = m_app->getMargins(MARGINS_HEADER);
    const Margins text = m_app->getMargins(MARGINS_HEADER_TEXT);
    const int innerWidth = m_slide.width - header.left - header.right;
    peru::P<IFontInfo> font = m_app->getFont(FONT_HEADER, false, false, false);
    // This wrap width subtracts the image width but no gap, so it can be wider than the one
    // measureHeight used for the same row.
    const TextBlock block = measureWrapped(font, m_caption, innerWidth - m_trailingWidth - text.left - text.right);
    m_textHeight = block.height;
    m_textWidth = block.width;
}

peru::P<IMenuItemBase> CCategoryMenuItem::findItem(int id) {
    // Only the row's own id matches; nothing else is searched.
    if (id != m_id) return nullptr;
    return peru::P<IMenuItemBase>(this);
}

void CCategoryMenuItem::paint(peru::gui::IDraw* draw) {
    if (!m_app) return;
    const peru::gui::CRect inner = inset(getRect(), m_app->getMargins(MARGINS_HEADER));
    const Margins text = m_app->getMargins(MARGINS_HEADER_TEXT);
    const peru::gui::CRect textArea = inset(inner, text);
    peru::P<peru::gui::IImage> background = getBackgroundBitmap(inner.width, inner.height);
    if (background) drawImage(draw, inner, background, m_background->getMargins());
    if (!isEmpty(m_caption)) {
        peru::P<IFontInfo> font = m_app->getFont(FONT_HEADER, false, false, false);
        // The caption is centred vertically in the text area with the size stored by prepare,
        // which is stale if the row was resized without a new prepare.
        drawWrappedText(draw, font,
                        peru::gui::CRect(textArea.x, textArea.y + (textArea.height - m_textHeight) / 2, m_textWidth,
                                         m_textHeight),
                        m_caption, 1.0);
    }
    if (!m_trailingImage) return;
    // The image starts after the caption and its right text margin, or at the text area's left
    // edge when the caption measured nothing; it is centred vertically in the inner rectangle.
    const int x = textArea.x + m_textWidth + (m_textWidth > 0 ? text.right : 0);
    peru::P<peru::gui::IImage> trailing = getIconBitmap();
    if (!trailing) return;
    draw->drawImageScaled(
        peru::gui::CRect(x, inner.y + (inner.height - m_trailingHeight) / 2, inner.width - x, m_trailingHeight),
        trailing, nullptr, true);
}

} // namespace diravazozo5::hmenu
