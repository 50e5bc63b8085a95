#pragma once
// A hidden window for objects that have none of their own: every message
// sent, posted or broadcast to it goes to its listeners, on the thread that
// created it. Owners also post private messages to it to wake that thread.

#include <win32/winuser.h>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/TFrailArray.h"

namespace peru::win32 {

class CMessageWindow : public CObject {
public:
    class IMessageListener : public virtual IBase {
    public:
        virtual void onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    };

    // The window class every message window is made of.
    static const char16_t* const WINDOW_CLASS_NAME;

    // Throws CError "Error creating window." when the window cannot be made.
    explicit CMessageWindow(HWND owner = nullptr);
    ~CMessageWindow() override;

    HWND getWindowHandle() const { return m_window; }

    // The list keeps no reference: a listener removes itself before it goes.
    void addMessageListener(IMessageListener* listener);
    bool removeMessageListener(IMessageListener* listener);
    // Any thread may post; false when the message could not be queued.
    bool postMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Waits for the next message of this window and dispatches it.
    void processNextMessage();

    virtual LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Destroys the window now; the destructor of a derived class calls it so
    // that no message reaches a half-destroyed object.
    void destroyWindow();

private:
    static LRESULT staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    TFrailArray<IMessageListener> m_listeners;
};

P<CMessageWindow> createMessageWindow();

} // namespace peru::win32
