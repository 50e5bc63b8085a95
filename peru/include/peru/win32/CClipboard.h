#pragma once
// The system clipboard of the Windows layer: Unicode text and pictures
// through the installed clipboard back end, and a change signal emitted on
// the creating thread whenever the clipboard content changes. Operations may
// come from any thread; the object's mutex serialises them.

#include "peru/CCallbackSignal.h"
#include "peru/CObject.h"
#include "peru/IClipboard.h"
#include "peru/IMutex.h"
#include "peru/win32/CMessageWindow.h"

namespace peru::win32 {

class CClipboard : public CObject, public IClipboard, public CMessageWindow::IMessageListener {
public:
    CClipboard();
    ~CClipboard() override;
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    String getText() override;
    void setText(const String& text) override;
    P<gui::CRGBAImage> getImage() override;
    void clear() override;

    // Connected to by the platform-neutral system clipboard.
    CCallbackSignal& getChangeSignal() { return m_changeSignal; }

    void onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    P<IMutex> m_mutex;
    P<CMessageWindow> m_window;
    CCallbackSignal m_changeSignal;
};

} // namespace peru::win32
