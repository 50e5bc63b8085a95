/*
 * Frame window that runs a modal loop through a core modal window made by the window system's
 * factory. createCoreWindow creates that core and also registers it as the frame core, and
 * releaseCoreWindow drops both references. showModal, endModal and setCloseResult forward to the
 * core only while one exists. showModal shows the window for the run, and CVisibilityRestorer
 * hides it again afterwards if it was hidden before.
 */
#include "peru/gui/CModalFrameWindow.h"

#include "peru/cast.h"
#include "peru/gui/ICoreModalFrameWindowFactory.h"
#include "peru/gui/IWindowSystem.h"
#include "peru/gui/coreWindowFactoryTypes.h"

namespace peru::gui {

namespace {

// Hides the window again when the modal run ends, also by an error, when it
// was hidden before.
class CVisibilityRestorer {
public:
    // Visibility is read here, before showModal makes the window visible.
    explicit CVisibilityRestorer(IWindow* window) : m_window(window), m_wasVisible(window->isVisible()) {}
    ~CVisibilityRestorer() {
        if (!m_wasVisible) m_window->setVisible(false);
    }
    CVisibilityRestorer(const CVisibilityRestorer&) = delete;
    CVisibilityRestorer& operator=(const CVisibilityRestorer&) = delete;

private:
    IWindow* m_window;
    bool m_wasVisible;
};

}  // namespace

CModalFrameWindow::CModalFrameWindow(int style, const String& title, const P<IAction>& closeAction,
                                     const P<CValueList>& options,
                                     const P<IWindowSystem>& windowSystem)
    : CFrameWindow(options, windowSystem) {
    initFrame(style, title, closeAction);
}

CModalFrameWindow::~CModalFrameWindow() { dispose(); }

void CModalFrameWindow::setCloseResult(int result) {
    if (m_coreModalFrameWindow) m_coreModalFrameWindow->setCloseResult(result);
    // The result is kept here too, so getCloseResult answers even when no core exists.
    m_closeResult = result;
}

int CModalFrameWindow::getCloseResult() const { return m_closeResult; }

int CModalFrameWindow::showModal() {
    CVisibilityRestorer restorer(this);
    setVisible(true);
    // The member is copied into a local handle, so the call goes through that handle even if the
    // member is reset during the run.
    P<ICoreModalFrameWindow> core = m_coreModalFrameWindow;
    // Without a core no loop runs and 0 is returned; the window is still shown and then restored.
    return core ? core->runModal() : 0;
}

void CModalFrameWindow::endModal(int result) {
    if (m_coreModalFrameWindow) m_coreModalFrameWindow->endModal(result);
}

void CModalFrameWindow::createCoreWindow() {
    P<IBase> found = getWindowSystem()->getFactory(CORE_MODAL_FRAME_WINDOW_FACTORY);
    auto* factory = cast<ICoreModalFrameWindowFactory>(found.get());
    m_coreModalFrameWindow = factory->create(this, getOptions());
    // The same object serves as the frame core, so the base frame code drives the window that runs
    // the modal loop.
    setCoreFrameWindow(P<ICoreFrameWindow>(m_coreModalFrameWindow.get()));
}

void CModalFrameWindow::releaseCoreWindow() {
    // Without a core there is nothing to release, so a repeated call does nothing.
    if (!getCore()) return;
    CWindow::releaseCoreWindow();
    setCoreFrameWindow(nullptr);
    // Both references name the same object, so they are cleared together.
    m_coreModalFrameWindow = nullptr;
}

}  // namespace peru::gui
