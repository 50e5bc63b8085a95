#pragma once
// The window back end of our Win32 subset over wxWidgets. Every shown top-
// level window gets a peer frame; the GUI thread's queue descriptor is a
// source of the wx event loop; GetMessageW and PeekMessageW of the GUI
// thread run the loop's pending events and wait in it.
//
// The queue source drains and dispatches our messages only while no
// GetMessageW or PeekMessageW of ours runs the active loop (a wx modal
// dialog, the module windows, a test's pumping): inside ours it only wakes
// the waiting call, so that the program's own loop sees every message it
// pumps (and PreTranslateMessage runs for it).
//
// Windows of other threads: their changes and paintings reach the GUI
// thread through the wx loop (CallAfter) and their peers are shown when it
// runs; input to them is posted to their own threads by the core.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <win32/IBackend.h>

class wxEventLoopBase;
class wxEventLoopSource;
class wxEventLoopSourceHandler;

namespace win32::wx {

class CPeerFrame;
struct RetainedCanvas;

class CWxWindowBackend : public win32core::IBackend {
public:
    // On the GUI thread, with wxWidgets started; attaches the thread's queue.
    CWxWindowBackend();
    ~CWxWindowBackend() override;
    CWxWindowBackend(const CWxWindowBackend&) = delete;
    CWxWindowBackend& operator=(const CWxWindowBackend&) = delete;

    // The installed back end; null before installation and after it ended.
    static CWxWindowBackend* installed();

    void topLevelChanged(HWND window, Change change) override;
    void present(HWND window, const RECT& dirty) override;
    void wake(DWORD threadId) override;
    bool wait(int queueFd, int timeoutMs) override;
    void captureChanged(HWND window) override;
    void cursorChanged(HCURSOR cursor) override;
    void runPending() override;
    bool foreground(HWND& window) override;
    void applicationIdChanged() override;

    // GUI thread: the peer of a window, null when it has none.
    CPeerFrame* peerOf(HWND window) const;
    // From the peers (GUI thread).
    void peerActivated(HWND window, bool active);
    void peerGone(CPeerFrame* peer);
    // The queue descriptor became readable (GUI thread).
    void queueReadable();

private:
    class PumpScope;

    bool onGuiThread() const;
    // Runs the change on the GUI thread (now, or through the wx loop).
    void applyChange(HWND window, Change change);
    void showPeer(HWND window);
    CPeerFrame* makePeer(HWND window);
    void destroyPeer(HWND window);
    void refreshPeer(HWND window);
    void applyCursor();
    std::shared_ptr<RetainedCanvas> retainedCanvas(HWND window, bool make);
    void dispatchPending(wxEventLoopBase& loop);
    void dispatchQueue();

    const DWORD m_guiThread;
    std::map<HWND, CPeerFrame*> m_peers;               // GUI thread
    std::vector<wxEventLoopBase*> m_pumping;           // GUI thread: loops our Get or Peek runs
    bool m_wakePending = false;                        // GUI thread
    int m_drainDepth = 0;                              // GUI thread
    HCURSOR m_cursor = nullptr;                        // GUI thread
    HWND m_active = nullptr;                           // guarded by m_lock
    mutable std::mutex m_lock;
    std::map<HWND, std::shared_ptr<RetainedCanvas>> m_canvases;  // guarded by m_lock
    std::unique_ptr<wxEventLoopSourceHandler> m_sourceHandler;
    wxEventLoopSource* m_source = nullptr;
};

} // namespace win32::wx
