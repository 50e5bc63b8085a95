/*
 * Represents a main-menu tile that can own a CSubMenu panel and paints itself in a bar. Lookups,
 * layout, refresh, highlight totals, visibility and opening are forwarded to the panel, and a null
 * check on each call means a tile without a panel answers with null, false or zero. paint picks
 * the tile's look from the hover flag and an edgeState code. Codes up to 2 draw a fixed look, and
 * higher codes cross-fade two looks over t; the caption and the highlight badge are then drawn on
 * top.
 */
#include "diravazozo5/hmenu/CMainMenuItem.h"

#include "diravazozo5/hmenu/CSubMenu.h"
#include "diravazozo5/hmenu/tileFades.h"
#include "drawingState.h"
#include "hmenuText.h"
#include "itemDrawing.h"
#include "settingIndexes.h"

namespace diravazozo5::hmenu {

namespace {

// The caption length from which the tile uses its smaller font.
constexpr int LONG_CAPTION = 26;
// Scale passed to getScaledFont once a caption reaches LONG_CAPTION characters, so a 30-character
// caption uses the 0.7 variant of the title font.
constexpr double LONG_CAPTION_FACTOR = 0.7;
// Factor handed to caption and badge drawing for edgeState 1 and 2; for the badge it multiplies
// the opacity, so the badge shows at a tenth of its usual strength.
constexpr double EDGE_TEXT_FACTOR = 0.1;

// Asks the image for the rect's size with the given hover and selected flags, always passing false
// for the other two flags; returns null when there is no image.
peru::P<peru::gui::IImage> lookOf(IMainMenuImage* image, const peru::gui::CRect& rect, bool selected, bool hover) {
    if (!image) return nullptr;
    return image->getImage(rect.width, rect.height, false, hover, selected, false);
}

// Draws nothing when there is no image or it yields no picture, so callers can pass optional looks
// without checking them.
void drawLook(peru::gui::IDraw* draw, IMainMenuImage* image, const peru::gui::CRect& rect, bool selected, bool hover) {
    peru::P<peru::gui::IImage> picture = lookOf(image, rect, selected, hover);
    if (picture) draw->drawImageScaled(rect, picture, nullptr, true);
}

} // namespace

CMainMenuItem::CMainMenuItem(IHMenuApp* app, CSubMenu* panel, const peru::String& text,
                             const peru::String& description, IMainMenuImage* image, IMainMenuImage* leftEdgeImage,
                             IMainMenuImage* leftEdgeOverlay, IMainMenuImage* rightEdgeImage,
                             IMainMenuImage* rightEdgeOverlay, int commandId)
    : CMenuItemBase(app, commandId), m_panel(panel), m_image(image), m_leftEdgeImage(leftEdgeImage),
      m_rightEdgeImage(rightEdgeImage), m_leftEdgeOverlay(leftEdgeOverlay), m_rightEdgeOverlay(rightEdgeOverlay),
      m_text(text), m_description(description), m_thirdText("") {}

CMainMenuItem::~CMainMenuItem() = default;

// The tile's own id wins; otherwise the search continues into the panel's entries, and null comes
// back when neither matches.
peru::P<IMenuItemBase> CMainMenuItem::findItem(int id) {
    if (id == m_id) return peru::P<IMenuItemBase>(this);
    if (!m_panel) return nullptr;
    return m_panel->findItem(id);
}

peru::P<ISubMenu> CMainMenuItem::getSubMenu() { return peru::P<ISubMenu>(m_panel.get()); }

void CMainMenuItem::hideSubMenu() {
    if (m_panel) m_panel->hidePanel();
}

void CMainMenuItem::prepare() {
    if (m_panel) m_panel->updateLayout();
}

bool CMainMenuItem::refresh() { return m_panel && m_panel->refreshItems(); }

int CMainMenuItem::getHighlightCount() { return m_panel ? m_panel->getHighlightTotal() : 0; }

bool CMainMenuItem::isPanelVisible() { return m_panel && m_panel->isWindowVisible(); }

// Does nothing without a panel or while it is already shown, so repeated calls don't restart the
// fade; the fade length comes from the INT_OPEN_DURATION setting.
void CMainMenuItem::openPanel(const peru::gui::CRect& rect) {
    if (!m_panel || m_panel->isWindowVisible()) return;
    m_panel->openAnimated(rect, m_app->getInt(INT_OPEN_DURATION));
}

// Moves only a visible panel; a hidden one keeps its bounds until openPanel sets new ones.
void CMainMenuItem::placePanel(const peru::gui::CRect& rect) {
    if (m_panel && m_panel->isWindowVisible()) m_panel->setBounds(rect.x, rect.y, rect.width, rect.height);
}

void CMainMenuItem::highlightPanel() {
    if (m_panel) m_panel->startHighlight();
}

void CMainMenuItem::paint(peru::gui::IDraw* draw, const peru::gui::CRect& clip,
                          const peru::gui::CRect& tileRect, double t, int edgeState) {
    // Skips tiles lying wholly left or right of the clip; only the horizontal extent is tested.
    if (tileRect.x > clip.x + clip.width || tileRect.x + tileRect.width < clip.x) return;
    // The rects nest: the image rect is the tile minus MARGINS_TILE, and both the overlay and
    // caption rects are inset from the image rect.
    const Margins overlayMargins = m_app->getMargins(MARGINS_TILE_OVERLAY);
    const peru::gui::CRect imageRect = inset(tileRect, m_app->getMargins(MARGINS_TILE));
    const peru::gui::CRect overlayRect = inset(imageRect, overlayMargins);
    const peru::gui::CRect textRect = inset(imageRect, m_app->getMargins(MARGINS_TILE_TITLE));
    // Hover takes precedence over any edge state; the main image is drawn in its hover look, with
    // the selected flag taken from m_open.
    if (m_hovered) {
        drawLook(draw, m_image, imageRect, m_open, true);
    } else if (edgeState <= 2) {
        paintLook(draw, imageRect, overlayRect, edgeState);
    } else {
        paintCrossFade(draw, imageRect, overlayMargins, t, edgeState);
    }
    paintCaption(draw, textRect, edgeState);
    const Margins badge = m_app->getMargins(MARGINS_TILE_BADGE);
    const Size badgeSize = m_app->getSize(SIZE_TILE_BADGE);
    peru::P<IFontInfo> badgeFont = m_app->getFont(FONT_TILE_BADGE, false, false, false);
    // The badge sits at the badge margins' top-left offset inside the image rect, is sized by
    // SIZE_TILE_BADGE, and is dimmed by EDGE_TEXT_FACTOR on edge states 1 and 2.
    paintHighlight(draw,
                   peru::gui::CRect(imageRect.x + badge.left, imageRect.y + badge.top, badgeSize.width,
                                    badgeSize.height),
                   badgeFont, edgeState == 1 || edgeState == 2 ? EDGE_TEXT_FACTOR : 1.0);
}

// States 1 and 2 use the left- or right-edge image when one exists and add the matching overlay;
// any other state draws the plain image with no overlay.
void CMainMenuItem::paintLook(peru::gui::IDraw* draw, const peru::gui::CRect& imageRect,
                              const peru::gui::CRect& overlayRect, int edgeState) {
    IMainMenuImage* look = m_image;
    IMainMenuImage* overlay = nullptr;
    if (edgeState == 1) {
        if (m_leftEdgeImage) look = m_leftEdgeImage;
        overlay = m_leftEdgeOverlay;
    } else if (edgeState == 2) {
        if (m_rightEdgeImage) look = m_rightEdgeImage;
        overlay = m_rightEdgeOverlay;
    }
    drawLook(draw, look, imageRect, m_open, false);
    if (overlay) drawLook(draw, overlay, overlayRect, m_open, false);
}

void CMainMenuItem::paintCrossFade(peru::gui::IDraw* draw, const peru::gui::CRect& imageRect,
                                   const Margins& overlayMargins, double t, int edgeState) {
    // A: the base look is the left-edge one; B, D: the target is the right-
    // or left-edge look; C: the target is drawn in the hover look.
    bool a = false, b = false, c = false, d = false;
    // Only these codes set flags; any other code leaves all four false, which fades the plain
    // image into itself.
    switch (edgeState) {
    case 3:
    case 7: c = true; break;
    case 4: a = inFadeZone(t, false, true); c = true; break;
    case 8: a = inFadeZone(t, true, false); c = true; break;
    case 5: d = inFadeZone(t, true, false); break;
    case 6: b = inFadeZone(t, true, false); break;
    case 9: d = inFadeZone(t, false, true); break;
    case 10: b = inFadeZone(t, false, true); break;
    case 11: a = b = true; break;
    default: break;
    }
    // The left-edge image becomes the base only when A is set and that image exists, while the
    // base overlay depends on A alone.
    IMainMenuImage* baseLook = a && m_leftEdgeImage ? m_leftEdgeImage.get() : m_image.get();
    IMainMenuImage* baseOverlay = a ? m_leftEdgeOverlay.get() : nullptr;
    IMainMenuImage* targetLook = m_image;
    IMainMenuImage* targetOverlay = nullptr;
    if (d && m_leftEdgeImage) {
        targetLook = m_leftEdgeImage;
    } else if (b && m_rightEdgeImage) {
        targetLook = m_rightEdgeImage;
    }
    if (d) {
        targetOverlay = m_leftEdgeOverlay;
    } else if (b) {
        targetOverlay = m_rightEdgeOverlay;
    }
    // State 11 uses the middle-shaped fade; the other codes use the edge-shaped fade, with its two
    // flags chosen by whether the code is 7 or more.
    const double fade = edgeState == 11 ? fadeAtMiddle(t, true, false) : fadeAtEdges(t, edgeState >= 7, edgeState < 7);

    // The window already holds the bar's background under the tile, so the
    // two looks are blended onto it directly: the same pixels as composing
    // them over a copy of that background first, without two more copies.
    const peru::gui::CRect overlayRect = inset(imageRect, overlayMargins);
    // Both layers scale the opacity saved when state was created: with a saved opacity of 1 and a
    // fade of 0.25, the base draws at 0.75 and the target at 0.25.
    DrawingState state(draw);
    state.setOpacity(state.savedOpacity() * (1.0 - fade));
    drawLook(draw, baseLook, imageRect, m_open, false);
    if (baseOverlay) drawLook(draw, baseOverlay, overlayRect, m_open, false);
    state.setOpacity(state.savedOpacity() * fade);
    // Only the target's main image can take the hover look, which C turns on for codes 3, 4, 7 and
    // 8.
    drawLook(draw, targetLook, imageRect, m_open, c);
    if (targetOverlay) drawLook(draw, targetOverlay, overlayRect, m_open, false);
}

void CMainMenuItem::paintCaption(peru::gui::IDraw* draw, const peru::gui::CRect& textRect, int edgeState) {
    // An empty caption draws nothing.
    if (isEmpty(m_text)) return;
    // The three flags are open-and-not-hovered, hovered, and disabled.
    peru::P<IFontInfo> font = m_app->getFont(FONT_TILE_TITLE, m_open && !m_hovered, m_hovered, m_disabled);
    peru::P<peru::gui::IFont> realFont =
        m_text->getLength() < LONG_CAPTION ? font->getFont() : font->getScaledFont(LONG_CAPTION_FACTOR);
    drawWrappedText(draw, font, textRect, m_text, edgeState == 1 || edgeState == 2 ? EDGE_TEXT_FACTOR : 1.0, realFont);
}

} // namespace diravazozo5::hmenu
