/*
 * Runs the main dialog. Pages are kept in the order they were added, each with an optional
 * callback, and the title comes from the current page through the host. The autosave timer is a
 * thread timer with no window, so its callback reaches the host through a file-level pointer that
 * RestartAutoSaveTimer sets and StopTimer clears. Icons set before the window exists are kept and
 * applied in OnInitDialog.
 */
#include "vexcda/mainwnd/CMainDlg.h"

#include <mfc/CWinApp.h>
#include <mfc/afxmsg.h>

#include "mainDlgTemplate.h"
#include "vexcda/mainwnd/CMainPage.h"

namespace {

// The dialog whose autosave timer runs; the timer has no window to find it by.
IMainDlgHost* g_autoSaveHost = nullptr;

} // namespace

// While the dialog runs modally, its loop sends WM_KICKIDLE when the queue is empty, and
// OnKickIdle forwards it to the application's idle processing.
BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_MESSAGE(WM_KICKIDLE, &CMainDlg::OnKickIdle)
END_MESSAGE_MAP()

CMainDlg::CMainDlg(IMainDlgHost& host, CWnd* parent) : CDialog(kTemplateId, parent), m_host(host) {
    RegisterMainDlgTemplate();
}

// Kills a running autosave timer so its callback cannot reach this dialog's host after the dialog
// is gone.
CMainDlg::~CMainDlg() { StopTimer(); }

void CMainDlg::SetIcons(HICON large, HICON small) {
    m_largeIcon = large;
    m_smallIcon = small;
    // Without a window, the stored icons wait for OnInitDialog.
    if (!GetSafeHwnd()) return;
    SetIcon(large, TRUE);
    SetIcon(small, FALSE);
}

void CMainDlg::SetDriveEnumeration(int milliseconds, int result, int secondOutput) {
    m_driveEnumerationTime = milliseconds;
    m_driveEnumerationResult = result;
    m_driveEnumerationSecond = secondOutput;
}

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_largeIcon) SetIcon(m_largeIcon, TRUE);
    if (m_smallIcon) SetIcon(m_smallIcon, FALSE);
    UpdateTitle();
    RestartAutoSaveTimer();
    return TRUE;
}

LRESULT CMainDlg::OnKickIdle(WPARAM, LPARAM idleCount) {
    CWinApp* app = AfxGetApp();
    return app ? app->OnIdle(static_cast<LONG>(idleCount)) : FALSE;
}

// Pages are never removed one by one, so the returned index stays valid until CloseAllPages clears
// the list; the callback starts out null.
int CMainDlg::AddPage(CMainPage* page) {
    m_pages.push_back(Page{page, nullptr});
    return static_cast<int>(m_pages.size()) - 1;
}

void CMainDlg::SetPageCallback(int page, IPageCallbackHandler* callback) {
    // An index outside the list is ignored.
    if (page < 0 || page >= GetPageCount()) return;
    m_pages[static_cast<size_t>(page)].callback = callback;
}

IPageCallbackHandler* CMainDlg::GetPageCallback(int page) const {
    if (page < 0 || page >= GetPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(page)].callback;
}

void CMainDlg::SetHistoryRange(int count) {
    if (count < 0) count = 0;
    // This only shortens the history and never grows it: 5 entries and a count of 3 keep the first
    // 3, while a count of 8 leaves all 5.
    if (static_cast<size_t>(count) < m_history.size()) m_history.resize(static_cast<size_t>(count));
}

CMainPage* CMainDlg::GetCurrentPage() const {
    if (m_currentPage < 0 || m_currentPage >= GetPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(m_currentPage)].page;
}

bool CMainDlg::CloseAllPages() {
    // m_closingPages stops a nested call, made while pages are ending, from ending them twice.
    // Without a window there is nothing to close, so the result is true.
    if (m_closingPages || !GetSafeHwnd()) return true;
    CMainPage* current = GetCurrentPage();
    if (current && !current->CanLeavePage()) return false;
    m_closingPages = true;
    for (const Page& entry : m_pages) {
        // EndPage destroys each page's window. The page objects and callbacks are only dropped
        // from the list, not deleted.
        if (entry.page) entry.page->EndPage();
    }
    m_pages.clear();
    m_history.clear();
    m_currentPage = -1;
    m_closingPages = false;
    return true;
}

void CMainDlg::UpdateTitle() {
    if (!GetSafeHwnd()) return;
    CMainPage* page = GetCurrentPage();
    const CString title = page ? page->GetPageTitle() : CString();
    // An empty or missing page title falls back to the placeholder, which the host expands.
    SetWindowText(m_host.ExpandString(title.IsEmpty() ? CString(u"%APPNAME%") : title));
}

void CMainDlg::RestartAutoSaveTimer() {
    // Starts only when feature 34 is present, autosave is on and no timer runs yet; a running
    // timer is never replaced.
    if (!m_host.HasFeature(34) || !m_host.IsAutoSaveEnabled() || m_autoSaveTimerId != 0) return;
    g_autoSaveHost = &m_host;
    // Minutes become milliseconds: 5 gives 300000.
    const UINT period = static_cast<UINT>(m_host.GetAutoSaveInterval()) * 60000u;
    m_autoSaveTimerId = ::SetTimer(nullptr, kAutoSaveTimerId, period, &CMainDlg::AutoSaveTimerProc);
}

void CMainDlg::StopTimer() {
    if (m_autoSaveTimerId == 0) return;
    ::KillTimer(nullptr, m_autoSaveTimerId);
    m_autoSaveTimerId = 0;
    if (g_autoSaveHost == &m_host) g_autoSaveHost = nullptr;
}

void CALLBACK CMainDlg::AutoSaveTimerProc(HWND, UINT, UINT_PTR eventId, DWORD) {
    // A tick that arrives with no registered host is dropped.
    if (g_autoSaveHost) g_autoSaveHost->onHandleAutoSaveTimer(eventId);
}
