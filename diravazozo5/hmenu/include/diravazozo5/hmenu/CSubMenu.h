#pragma once
// The panel that drops below the horizontal menu bar when a category tile is
// opened: a column of equal rows that fades in, scrolls by whole rows with an
// animation when it does not fit (between a "previous" and a "next" button)
// and can briefly highlight entries that carry a highlight count.

#include <cstdint>
#include <vector>

#include "diravazozo5/CWindow.h"
#include "diravazozo5/ISubMenu.h"
#include "diravazozo5/hmenu/CNavigationItem.h"
#include "diravazozo5/hmenu/CSubMenuItem.h"
#include "diravazozo5/hmenu/IHMenuApp.h"
#include "diravazozo5/hmenu/PanelRows.h"
#include "peru/IMutex.h"

namespace diravazozo5::hmenu {

class CSubMenu : public CWindow, public virtual ISubMenu {
public:
    // Animation states.
    enum State { IDLE = 0, FADING_IN = 1, SCROLLING_BACKWARD = 2, SCROLLING_FORWARD = 3, HIGHLIGHTING = 4 };
    static constexpr UINT_PTR SCROLL_TIMER = 101;
    static constexpr UINT_PTR FADE_TIMER = 102;
    static constexpr UINT_PTR HIGHLIGHT_TIMER = 103;

    CSubMenu(IHMenuApp* app, IWindow* mainWindow, HWND parent, int kind, IMainMenuImage* entryImage, int controlId,
             DWORD style);
    ~CSubMenu() override;

    // ISubMenu
    peru::P<ICategoryMenuItem> addCategory(const char16_t* title, IMainMenuImage* image, IMainMenuImage* background,
                                           int id, const char16_t* name) override;
    peru::P<IMenuItemBase> addItem(const char16_t* title, const char16_t* description, const char16_t* secondText,
                                   IMainMenuImage* icon, IMainMenuImage* arrow, IMainMenuImage* background, int id,
                                   const char16_t* name) override;
    void updateLayout() override;
    void invalidateItems() override;
    int getItemCount() override;
    int getVisibleItemCount() override;
    void setBounds(int x, int y, int width, int height) override;
    void arrange(int left, int top, int width, int height, int panelWidth) override;
    void setBackground(IMainMenuImage* image) override;
    Margins getBackgroundMargins() override;
    void clearItems() override;
    int getHighlightTotal() override;
    bool refreshItems() override;
    int measureHeight(int width, int* outWidth) override;

    // Adds an entry at index (appends when the index is outside 0 ... count)
    // and, when announce is set, tells the menu about it.
    peru::P<CSubMenuItem> insertItem(int index, const peru::String& title, const peru::String& description,
                                     IMainMenuImage* icon, IMainMenuImage* background, int id,
                                     const peru::String& name, bool announce = true);
    virtual void setImages(int kind, IMainMenuImage* first, IMainMenuImage* second);
    virtual IMainMenuImage* getBackground() { return m_background; }
    static double easeFadeIn(double t);

    // The first entry that finds the id.
    peru::P<IMenuItemBase> findItem(int id);
    void openAnimated(const peru::gui::CRect& rect, int64_t duration);
    // Hides the panel; a running animation ends at once, since a hidden
    // panel gets no paint that would end it.
    void hidePanel();
    void startHighlight();
    // Scrolls by one row towards the start (+1) or the end (-1).
    void scrollBy(int step);

    int getOffset() const { return m_rows.offset; }
    int getShownCount() const { return m_rows.shownCount; }
    int getState() const { return m_state; }
    int64_t getFadeDuration() const { return m_fadeDuration; }
    int64_t getScrollDuration() const { return m_scrollDuration; }
    int64_t getHighlightDuration() const { return m_highlightDuration; }
    const std::vector<peru::P<CSubMenuItemBase>>& getEntries() const { return m_entries; }
    CNavigationItem* getPreviousButton() const { return m_navPrevious; }
    CNavigationItem* getNextButton() const { return m_navNext; }

protected:
    void paint(HDC hdc, peru::gui::IDraw* draw) override;
    void onLButtonUp(int x, int y) override;
    void onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override;
    void onMouseHover(int x, int y) override;
    void onMouseWheel(int vertical, int keys, int delta, int x, int y) override;
    LRESULT onSize(int, int) override { return 0; }
    void onTimer(UINT_PTR timerId) override;
    void getRect(RECT& rect) override;

    // Removes every entry, telling the app for each (favourites notices).
    void releaseEntries();
    void appendEntry(CSubMenuItemBase* entry);
    // Hands every entry to the caller without notices and forgets the hover.
    std::vector<peru::P<CSubMenuItemBase>> takeEntries();

    IHMenuApp* m_app;

private:
    void layout();
    void advanceAnimation(uint64_t now);
    void paintContent(peru::gui::IDraw* draw);
    CSubMenuItemBase* hitTest(int x, int y);
    bool isReversed();
    template <class Action> void forVisibleMoving(Action action);

    IWindow* m_mainWindow;
    std::vector<peru::P<CSubMenuItemBase>> m_entries;
    peru::P<CNavigationItem> m_navPrevious;
    peru::P<CNavigationItem> m_navNext;
    peru::gui::CRect m_clientRect;
    peru::P<IMainMenuImage> m_background;
    peru::P<peru::IMutex> m_lock;
    bool m_scrolling = false;
    peru::P<CSubMenuItemBase> m_hoverEntry;
    peru::gui::CRect m_contentRect;
    peru::P<IMainMenuImage> m_entryImage;
    int m_kind;
    int m_state = IDLE;
    peru::gui::CRect m_windowRect{0, 0, 100, 50};
    PanelRows m_rows;
    int m_visibleCount = 0;
    int m_neededHeight = 0;
    int m_rowHeight = 1;
    int m_fadeInterval = 20;
    int m_scrollInterval = 20;
    int m_highlightInterval = 100;
    int64_t m_fadeDuration = 500;
    int64_t m_scrollDuration = 250;
    int64_t m_highlightDuration = 500;
    uint64_t m_fadeStart = 0;
    uint64_t m_scrollStart = 0;
    uint64_t m_highlightStart = 0;
};

} // namespace diravazozo5::hmenu
