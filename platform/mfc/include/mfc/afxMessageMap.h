#pragma once
// Message maps: a static table per class of which message, command or
// notification goes to which member function, searched from the class to its
// bases. Each entry holds a small function that unpacks the message into the
// handler's MFC signature (the ON_* macros of <mfc/afxmsg.h>), so a handler
// of the wrong signature does not compile.

#include <win32/types.h>

class CCmdTarget;

// What a handler is called with and answers.
struct AFX_HANDLER_CALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;
    void* extra;
    LRESULT result;
};

using AFX_HANDLER = void (*)(CCmdTarget* target, AFX_HANDLER_CALL& call);

// The kinds of entries, told apart in the search.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_message,   // a window message (WM_*, ON_MESSAGE)
    AfxSig_command,   // a command or control notification, also reflected
    AfxSig_update,    // a command's update handler
    AfxSig_notify,    // a WM_NOTIFY notification, also reflected
    AfxSig_thread,    // a thread message (ON_THREAD_MESSAGE)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    AFX_HANDLER pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The first entry of the table that takes the message, code and id; null
// when none does.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message, UINT code, UINT id,
                                            UINT_PTR kind);

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                   \
        using ThisClass [[maybe_unused]] = theClass;                                    \
        using TheBaseClass = baseClass;                                                 \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                   \
    {0, 0, 0, 0, AfxSig_end, nullptr}                                                       \
    }                                                                                       \
    ;                                                                                       \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                     \
    }
