#pragma once
// The platform-neutral model of a top-level window. It keeps its whole state
// while no native window exists and mirrors it into its core frame window
// while one does; the getters of position, size, rectangle and maximized
// state read these back from the native window first. A frame window needs
// no parent: it is realized at construction, hidden until shown.

#include "peru/IAction.h"
#include "peru/gui/CWindow.h"
#include "peru/gui/ICoreFrameWindow.h"
#include "peru/gui/IFrameWindow.h"
#include "peru/gui/IFrameWindowListener.h"
#include "peru/gui/IShapeMask.h"

namespace peru::gui {

class CFrameWindow : public CWindow, public virtual IFrameWindow {
public:
    // style 0 is a framed window, any other value a popup without caption.
    CFrameWindow(int style, const String& title, const P<IAction>& closeAction,
                 const P<CValueList>& options, const P<IWindowSystem>& windowSystem);
    ~CFrameWindow() override;

    void setResizable(bool resizable) override;
    bool isResizable() const override;
    void setShape(const P<IShapeMask>& shape) override;
    P<IShapeMask> getShape() const override;
    void setOpacity(double opacity) override;
    double getOpacity() const override;
    void setAlwaysOnTop(bool alwaysOnTop) override;
    bool isAlwaysOnTop() const override;
    int getStyle() const override;
    void setMaximized(bool maximized) override;
    bool isMaximized() override;
    CRect getRestoreRect() override;
    void setOwner(const P<IWindow>& owner) override;
    void setNativeWindowHandle(int handle) override;
    P<IWindow> getOwner() const override;
    void setCloseAction(const P<IAction>& action) override;
    P<IAction> getCloseAction() const override;
    void addFrameWindowListener(IFrameWindowListener* listener) override;
    void addOwnedFrameWindowListener(IFrameWindowListener* listener) override;
    bool removeFrameWindowListener(IFrameWindowListener* listener) override;
    P<IFrailEnum> getFrameWindowListeners() const override;
    void fitToContentWithAspectRatio(int kind, double ratio) override;
    void fitToContent(int kind, const CSizeHint* fixed) override;
    void centerOn(IWindow* window) override;
    void centerOnOwner() override;

    void setPosition(const CPoint& position) override;
    CPoint getPosition() override;
    void setSize(const CSize& size) override;
    CSize getSize() override;
    void setRect(const CRect& rect) override;
    CRect getRect() override;
    void placeAt(const CPoint& position) override;
    // Takes the process-wide window system when none is assigned.
    void realize() override;
    void createCoreWindow() override;
    // Reads the rectangle and maximized state back before releasing.
    void releaseCoreWindow() override;

    // Stores style, title and close action and realizes the window.
    virtual void initFrame(int style, const String& title, const P<IAction>& closeAction);

protected:
    // For derived classes, which call initFrame themselves.
    CFrameWindow(const P<CValueList>& options, const P<IWindowSystem>& windowSystem);

    ICoreFrameWindow* getCoreFrame() const { return m_coreFrameWindow.get(); }
    // Stores the core frame window and its core-window part.
    void setCoreFrameWindow(const P<ICoreFrameWindow>& coreFrameWindow);

private:
    void syncFromCore();
    // Without a core window a maximized window that is moved or resized
    // first returns to its restore rectangle.
    void leaveMaximizedForChange();

    int m_style = 0;
    P<IAction> m_closeAction;
    TFrailArray<IFrameWindowListener> m_listeners;
    P<ICoreFrameWindow> m_coreFrameWindow;
    P<IWindow> m_owner;
    int m_nativeWindowHandle = 0;
    P<IShapeMask> m_shape;
    CRect m_restoreRect;
    bool m_maximized = false;
    bool m_resizable = true;
    bool m_alwaysOnTop = false;
    double m_opacity = 1.0;
};

}  // namespace peru::gui
