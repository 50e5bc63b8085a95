#pragma once
// One category tile of the horizontal menu: a square with an image and a
// caption that owns the category's sub-menu panel. The menu moves the tiles
// around the carousel; the tile opens and places its panel, answers searches
// by command id and paints itself in one of twelve edge states, cross-fading
// between its looks while the carousel turns.

#include "diravazozo5/IMainMenuItem.h"
#include "diravazozo5/hmenu/CMenuItemBase.h"
#include "peru/String.h"
#include "peru/gui/IImage.h"

namespace diravazozo5::hmenu {

class CSubMenu;

class CMainMenuItem : public CMenuItemBase, public virtual IMainMenuItem {
public:
    // Edge states of paint: 0 plain, 1 left edge, 2 right edge, 3 to 11
    // while the carousel turns.
    CMainMenuItem(IHMenuApp* app, CSubMenu* panel, const peru::String& text, const peru::String& description,
                  IMainMenuImage* image, IMainMenuImage* leftEdgeImage, IMainMenuImage* leftEdgeOverlay,
                  IMainMenuImage* rightEdgeImage, IMainMenuImage* rightEdgeOverlay, int commandId);
    ~CMainMenuItem() override;

    peru::P<IMenuItemBase> findItem(int id) override;
    peru::P<ISubMenu> getSubMenu() override;
    void hideSubMenu() override;
    bool showSubMenu() override { return true; }
    bool hasSubMenu() override { return true; }
    void setHot(bool on) override { m_hovered = on; }
    void setPressed(bool on) override { m_open = on; }
    void prepare() override;
    bool refresh() override;
    int getHighlightCount() override;
    peru::gui::CRect getRect() override { return peru::gui::CRect(); }
    void setRect(int, int, int, int) override {}
    int measureHeight(int, int*) override { return 0; }
    void click(int, int) override {}
    void paint(peru::gui::IDraw*) override {}
    peru::String getTitle() override { return m_text; }
    peru::String getDescription() override { return m_description; }
    peru::String getName() override { return m_thirdText; }

    CSubMenu* getPanel() const { return m_panel; }
    bool isPanelVisible();
    bool isOpen() const { return m_open; }
    bool isHovered() const { return m_hovered; }
    void openPanel(const peru::gui::CRect& rect);
    void placePanel(const peru::gui::CRect& rect);
    void highlightPanel();
    // Paints the tile at tileRect over the bar's background already drawn;
    // nothing when the tile lies wholly left or right of clip.
    void paint(peru::gui::IDraw* draw, const peru::gui::CRect& clip,
               const peru::gui::CRect& tileRect, double t, int edgeState);

private:
    struct Looks;
    void paintLook(peru::gui::IDraw* draw, const peru::gui::CRect& imageRect, const peru::gui::CRect& overlayRect,
                   int edgeState);
    void paintCrossFade(peru::gui::IDraw* draw, const peru::gui::CRect& imageRect, const Margins& overlayMargins,
                        double t, int edgeState);
    void paintCaption(peru::gui::IDraw* draw, const peru::gui::CRect& textRect, int edgeState);

    peru::P<CSubMenu> m_panel;
    bool m_hovered = false;
    bool m_open = false;
    peru::P<IMainMenuImage> m_image;
    peru::P<IMainMenuImage> m_leftEdgeImage;
    peru::P<IMainMenuImage> m_rightEdgeImage;
    peru::P<IMainMenuImage> m_leftEdgeOverlay;
    peru::P<IMainMenuImage> m_rightEdgeOverlay;
    peru::String m_text;
    peru::String m_description;
    peru::String m_thirdText;
};

} // namespace diravazozo5::hmenu
