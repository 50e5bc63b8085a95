#pragma once
// The panel of one main entry of the vertical menu: a child window of the
// panel parent, placed right of the column at its entry's height. It opens
// with a slide-in from the left and rising opacity over 700 ms (timer 19,
// 20 ms) and closes at once; its clicks go through the main menu, which
// then closes it.

#include <cstdint>

#include "diravazozo5/ISubMenu.h"
#include "diravazozo5/vmenu/CMenuBase.h"

namespace diravazozo5::vmenu {

class CVerticalMainMenu;

class CSubMenu : public CMenuBase, public virtual ISubMenu {
public:
    static constexpr UINT_PTR SLIDE_TIMER_ID = 19;

    CSubMenu(int id, IVMenuApp* app, IWindow* parentWindow, CMenuBase* colourSource, CVerticalMainMenu* mainMenu,
             HWND parentHandle, DWORD style, int mostDerived);

    virtual void onTick();
    // The content's offset for the slide at t (0 ... 1): W/2 to W.
    virtual int slideOffset(double t);
    // The content's opacity at t: t squared.
    virtual double slideOpacity(double t);

    // Shows the panel with its top-left at the screen point and starts the
    // slide.
    void showAt(int screenX, int screenY);
    bool isSliding() const { return animationState == 1; }

    // CMenuBase / CWindow
    void setBounds(int x, int y, int width, int height) override;
    void paint(HDC hdc, peru::gui::IDraw* draw) override;
    void onMouseLeave(int x, int y) override;
    void onTimer(UINT_PTR timerId) override;
    void getRect(RECT& rect) override;
    void activateItem(IMenuItemBase* item, int x, int y) override;
    void layoutItems() override;
    void setBackground(IMainMenuImage* image) override { CMenuBase::setBackground(image); }
    int getHighlightTotal() override { return CMenuBase::getHighlightTotal(); }
    void clearItems() override { CMenuBase::clearItems(); }
    bool refreshItems() override { return CMenuBase::refreshItems(); }

    // IWindow
    HINSTANCE getInstance() override { return CWindow::getInstance(); }
    void getWindowRectOffset(RECT& rect, POINT offset) override { CWindow::getWindowRectOffset(rect, offset); }
    void getWindowRect(RECT& rect) override { CWindow::getWindowRect(rect); }
    int measureHeight(int width, int* outWidth) override;
    bool isCursorInside() override { return CWindow::isCursorInside(); }

    // ISubMenu
    peru::P<ICategoryMenuItem> addCategory(const char16_t* title, IMainMenuImage* image, IMainMenuImage* background,
                                           int id, const char16_t* name) override;
    peru::P<IMenuItemBase> addItem(const char16_t* title, const char16_t* description, const char16_t* secondText,
                                   IMainMenuImage* icon, IMainMenuImage* arrow, IMainMenuImage* background, int id,
                                   const char16_t* name) override;
    void updateLayout() override;
    void invalidateItems() override { invalidate(); }
    int getItemCount() override { return int(items.size()); }
    int getVisibleItemCount() override { return countVisible(); }
    void arrange(int x, int y, int width, int height, int panelWidth) override;
    Margins getBackgroundMargins() override;

private:
    void paintContent(HDC hdc, peru::gui::IDraw* draw);

    IWindow* parentWindow;
    CMenuBase* colourSource;
    CVerticalMainMenu* mainMenu;
    IVMenuApp* app;
    int animationState = 0;
    int width = 100;
    int x = 0;
    int y = 0;
    int height = 50;
    UINT_PTR slideTimer = UINT_PTR(-1);
    UINT slideInterval = 20;
    uint64_t slideDuration = 700;
    uint64_t slideStart = 0;
};

}  // namespace diravazozo5::vmenu
