#pragma once
// The main dialog (template 1680), run modally by the application for the
// whole session: it keeps the list of pages (each with its callback), the
// Back history, the autosave timer and the title. The page switching,
// menus and navigation of the main window complete it later.

#include <vector>

#include <mfc/CDialog.h>

#include "vexcda/mainwnd/IMainDlgHost.h"

class CMainPage;
class IPageCallbackHandler;

class CMainDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1680;
    static constexpr UINT_PTR kAutoSaveTimerId = 1837;
    // The application's idle processing (CWinApp::OnIdle) answers the modal
    // loop's WM_KICKIDLE; the host is asked for features and settings.
    explicit CMainDlg(IMainDlgHost& host, CWnd* parent = nullptr);
    ~CMainDlg() override;

    void SetIcons(HICON large, HICON small);
    // The three results of the start-up's drive enumeration.
    void SetDriveEnumeration(int milliseconds, int result, int secondOutput);
    int GetDriveEnumerationTime() const { return m_driveEnumerationTime; }
    int GetDriveEnumerationResult() const { return m_driveEnumerationResult; }
    int GetDriveEnumerationSecondOutput() const { return m_driveEnumerationSecond; }

    int AddPage(CMainPage* page);
    void SetPageCallback(int page, IPageCallbackHandler* callback);
    IPageCallbackHandler* GetPageCallback(int page) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    void ClearHistory() { m_history.clear(); }
    void PushHistory(int page) { m_history.push_back(page); }
    // The history becomes its first count entries.
    void SetHistoryRange(int count);
    const std::vector<int>& GetHistory() const { return m_history; }
    // Null when no page is shown.
    CMainPage* GetCurrentPage() const;
    void SetCurrentPage(int page) { m_currentPage = page; }
    // True at once while already closing or without a window; false when
    // the current page refuses to be left; else every page ends itself and
    // the page list and history are emptied.
    bool CloseAllPages();
    // The current page's title with the placeholders expanded, or the
    // program's name ("%APPNAME%") without a page.
    void UpdateTitle();

    void RestartAutoSaveTimer();
    void StopTimer();
    UINT_PTR GetAutoSaveTimerId() const { return m_autoSaveTimerId; }

    BOOL OnInitDialog() override;

protected:
    LRESULT OnKickIdle(WPARAM, LPARAM idleCount);

    DECLARE_MESSAGE_MAP()

private:
    static void CALLBACK AutoSaveTimerProc(HWND, UINT, UINT_PTR eventId, DWORD);

    struct Page {
        CMainPage* page;
        IPageCallbackHandler* callback;
    };

    IMainDlgHost& m_host;
    std::vector<Page> m_pages;
    std::vector<int> m_history;
    int m_currentPage = -1;
    bool m_closingPages = false;
    UINT_PTR m_autoSaveTimerId = 0;
    HICON m_largeIcon = nullptr;
    HICON m_smallIcon = nullptr;
    int m_driveEnumerationTime = 0;
    int m_driveEnumerationResult = 0;
    int m_driveEnumerationSecond = 0;
};
