#pragma once
// A frame window that can be shown modally. The modal loop and the disabling
// of the owner while it runs belong to the core modal frame window.

#include "peru/gui/CFrameWindow.h"
#include "peru/gui/ICoreModalFrameWindow.h"
#include "peru/gui/IModalFrameWindow.h"

namespace peru::gui {

class CModalFrameWindow : public CFrameWindow, public virtual IModalFrameWindow {
public:
    CModalFrameWindow(int style, const String& title, const P<IAction>& closeAction,
                      const P<CValueList>& options, const P<IWindowSystem>& windowSystem);
    ~CModalFrameWindow() override;

    void setCloseResult(int result) override;
    int getCloseResult() const override;
    // Shows the window for the length of the loop and hides it again when it
    // was hidden before.
    int showModal() override;
    void endModal(int result) override;

    // Always a new native window: the native window handle is not used.
    void createCoreWindow() override;
    // Unlike a plain frame window, reads nothing back first.
    void releaseCoreWindow() override;

private:
    P<ICoreModalFrameWindow> m_coreModalFrameWindow;
    int m_closeResult = 0;
};

}  // namespace peru::gui
