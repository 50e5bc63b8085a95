#pragma once
// MFC's base of everything that takes commands: the message map, command
// routing (OnCmdMsg) and the wait cursor.

#include <win32/types.h>
#include <win32/winuser.h>

#include <mfc/CObject.h>
#include <mfc/afxMessageMap.h>

// Command codes of OnCmdMsg: a plain command, its update pass.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// Where OnCmdMsg found a handler, when asked only to look.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// What a WM_NOTIFY handler is called with.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // Looks for a command handler of the id in the message map and calls it
    // (for a plain command, an update pass with a CCmdUI in extra, or a
    // notification with MAKELONG(code, message) as code and an AFX_NOTIFY
    // in extra); with handlerInfo it only tells whether one exists.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
