/*
 * Keeps the MFC layer's runtime state in two places: a per-thread AfxThreadState reached through
 * afxThreadState(), and a process-wide map from window handles to permanent CWnd objects, guarded
 * by a mutex. Temporary wrapper objects stay in the thread state until afxDeleteTemporaryObjects
 * lets go of their handles and frees them, which the state's destructor also does.
 * afxCallWindowProc records the message being handled for the length of one WindowProc call.
 * afxAttachCreating binds the object under construction to the first window that reaches it
 * without a permanent object.
 */
#include "afxState.h"

#include <mutex>
#include <unordered_map>

#include <win32/winbase.h>

namespace {

struct PermanentWindows {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> objects;  // guarded by lock
};

PermanentWindows& permanentWindows() {
    // Built once, with thread-safe initialisation, and never deleted, so the map is not destroyed
    // at exit and stays usable from destructors that run then.
    static PermanentWindows* windows = new PermanentWindows;
    return *windows;
}

} // namespace

AfxThreadState::~AfxThreadState() { afxDeleteTemporaryObjects(); }

AfxThreadState& afxThreadState() {
    static thread_local AfxThreadState state;
    return state;
}

void afxDeleteTemporaryObjects() {
    AfxThreadState& state = afxThreadState();
    // Temporary objects never own their handles.
    for (auto& [window, object] : state.temporaryWindows) object->m_hWnd = nullptr;
    for (auto& [handle, object] : state.temporaryGdiObjects) object->m_hObject = nullptr;
    // DC wrappers hold two handles, and both are borrowed, so both are cleared.
    for (auto& [dc, object] : state.temporaryDCs) object->m_hDC = object->m_hAttribDC = nullptr;
    for (auto& [menu, object] : state.temporaryMenus) object->m_hMenu = nullptr;
    // The handles were cleared above so that destroying the unique_ptr-held wrappers here does not
    // end handles they only borrowed.
    state.temporaryWindows.clear();
    state.temporaryGdiObjects.clear();
    state.temporaryDCs.clear();
    state.temporaryMenus.clear();
}

CWnd* afxPermanentWindow(HWND window) {
    PermanentWindows& windows = permanentWindows();
    std::lock_guard<std::mutex> guard(windows.lock);
    auto found = windows.objects.find(window);
    return found == windows.objects.end() ? nullptr : found->second;
}

void afxSetPermanentWindow(HWND window, CWnd* object) {
    PermanentWindows& windows = permanentWindows();
    std::lock_guard<std::mutex> guard(windows.lock);
    // A null object removes the entry, which is how detaching is recorded; a non-null object
    // replaces whatever was stored for that handle.
    if (object) {
        windows.objects[window] = object;
    } else {
        windows.objects.erase(window);
    }
}

LRESULT afxCallWindowProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AfxThreadState& state = afxThreadState();
    // Saving the outer message lets a WindowProc that sends another message see the inner one, and
    // then its own again after the inner call returns.
    const MSG saved = state.lastSentMessage;
    state.lastSentMessage = MSG{window, message, wParam, lParam, 0, {0, 0}};
    // The restore runs in a destructor, so the outer message comes back on every exit from
    // WindowProc, including an exception.
    struct Restore {
        AfxThreadState& state;
        MSG saved;
        ~Restore() { state.lastSentMessage = saved; }
    } restore{state, saved};
    return object->WindowProc(message, wParam, lParam);
}

CWnd* afxAttachCreating(HWND window) {
    AfxThreadState& state = afxThreadState();
    CWnd* object = state.creating;
    // When nothing is being made, or the window already has an object, `creating` is left
    // untouched, so a message to an already attached window cannot take the pending object.
    if (!object || afxPermanentWindow(window)) return nullptr;
    // Cleared before Attach, so only one window ever receives the pending object.
    state.creating = nullptr;
    object->Attach(window);
    return object;
}

CWinThread* AfxGetThread() {
    AfxThreadState& state = afxThreadState();
    // An explicitly set thread object wins; otherwise the application counts only when the caller
    // runs on the application's own thread id.
    if (state.thread) return state.thread;
    CWinApp* app = AfxGetApp();
    return app && app->m_nThreadID == GetCurrentThreadId() ? app : nullptr;
}

// Points into the calling thread's state, so it stays valid for that thread's lifetime.
MSG* AfxGetCurrentMessage() { return &afxThreadState().currentMessage; }
