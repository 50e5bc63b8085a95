/*
 * Holds the root of every message-map chain, the linear table search, and OnCmdMsg, which decodes
 * an id and packed code into a message, notification and entry kind, then walks the map chain from
 * the object's class toward CCmdTarget. Its wait-cursor methods pass a step to the application.
 */
#include <mfc/afxwin.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root's table is the END_MESSAGE_MAP sentinel alone, and its base-map pointer is null.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message, UINT code, UINT id,
                                            UINT_PTR kind) {
    // The first match wins, so an earlier range in a table shadows a later one that overlaps it;
    // the scan stops at the AfxSig_end sentinel.
    for (const AFX_MSGMAP_ENTRY* entry = entries; entry->nSig != AfxSig_end; ++entry) {
        if (entry->nSig == kind && entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID) {
            return entry;
        }
    }
    return nullptr;
}

// For CN_UPDATE_COMMAND_UI only update entries with code 0 match; otherwise the low word of code
// is the notification, and a nonzero high word replaces WM_COMMAND as the message.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    UINT message = WM_COMMAND;
    UINT notification = 0;
    UINT_PTR kind = AfxSig_command;
    if (code == CN_UPDATE_COMMAND_UI) {
        kind = AfxSig_update;
    } else {
        notification = LOWORD(static_cast<UINT>(code));
        if (HIWORD(static_cast<UINT>(code)) != 0) message = HIWORD(static_cast<UINT>(code));
        if (message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY) kind = AfxSig_notify;
    }
    // The root's own table is empty; the search ends above it.
    for (const AFX_MSGMAP* map = GetMessageMap(); map->pfnGetBaseMap; map = map->pfnGetBaseMap()) {
        const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, notification, id, kind);
        if (!entry) continue;
        // With handlerInfo given, OnCmdMsg only reports that a handler exists and calls nothing;
        // DoUpdate uses this.
        if (handlerInfo) {
            handlerInfo->pTarget = this;
            return TRUE;
        }
        // wParam and lParam stay 0; handlers get only the id and extra.
        AFX_HANDLER_CALL call{message, 0, 0, id, extra, 0};
        entry->pfn(this, call);
        return TRUE;
    }
    return FALSE;
}

static void waitCursor(int code) {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(code);
}

void CCmdTarget::BeginWaitCursor() { waitCursor(1); }

void CCmdTarget::EndWaitCursor() { waitCursor(-1); }

void CCmdTarget::RestoreWaitCursor() { waitCursor(0); }
