#pragma once
// The text panel of the horizontal menu that shows the title and the
// description of the entry under the mouse. A change of entry cross-fades:
// the old texts fade out in the first half, the new ones in during the
// second.

#include <cstdint>

#include "diravazozo5/CWindow.h"
#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/hmenu/IHMenuApp.h"
#include "peru/String.h"

namespace diravazozo5::hmenu {

class CDescriptionControl : public CWindow {
public:
    static constexpr UINT_PTR FADE_TIMER = 102;

    CDescriptionControl(IHMenuApp* app, IWindow* parentWindow, HWND parent, IMainMenuImage* background, int controlId,
                        DWORD style);
    ~CDescriptionControl() override;

    // Fades to the item's title and description (empty texts for null).
    void showItem(IMenuItemBase* item);
    void place(int x, int y, int width, int height);
    void layoutTexts();
    int measureHeight(int width, int* outWidth) override;
    virtual peru::P<peru::gui::IImage> getBackgroundBitmap(int width, int height);

    bool isFading() const { return m_fading != 0; }
    int64_t getFadeDuration() const { return static_cast<int64_t>(m_fadeDuration); }
    const peru::String& getTitle() const { return m_title; }
    const peru::String& getNextTitle() const { return m_nextTitle; }

protected:
    void paint(HDC hdc, peru::gui::IDraw* draw) override;
    void onTimer(UINT_PTR timerId) override;
    void getRect(RECT& rect) override;

private:
    IHMenuApp* m_app;
    peru::P<IMainMenuImage> m_background;
    int m_descriptionHeight = 0;
    int m_titleHeight = 0;
    int m_titleWidth = 0;
    int m_descriptionWidth = 0;
    int m_fading = 0;
    peru::String m_title;
    peru::String m_description;
    peru::String m_nextTitle;
    peru::String m_nextDescription;
    peru::gui::CRect m_bounds{0, 0, 1, 1};
    UINT_PTR m_timerId = static_cast<UINT_PTR>(-1);
    int m_timerInterval = 20;
    uint64_t m_fadeDuration = 500;
    uint64_t m_fadeStart = 0;
};

} // namespace diravazozo5::hmenu
