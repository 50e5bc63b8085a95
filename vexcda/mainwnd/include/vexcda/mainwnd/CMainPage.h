#pragma once
// A page of the main dialog: a child dialog with fixed Next and Back
// targets (-1: none), which says whether the project may change now and
// writes its pending edits into the project.

#include <mfc/CDialog.h>

class CMainPage : public CDialog {
public:
    using CDialog::CDialog;

    void SetNextPageId(int page) { m_nextPageId = page; }
    void SetPreviousPageId(int page) { m_previousPageId = page; }
    int GetNextPageId() const { return m_nextPageId; }
    int GetPreviousPageId() const { return m_previousPageId; }

    virtual int CanChangeProject() { return 1; }
    virtual void CommitToProject() {}
    // Whether the page lets the main dialog leave it now.
    virtual bool CanLeavePage() { return true; }
    // The page ends itself: its window goes, the object stays with its owner.
    virtual void EndPage();
    // The page's part of the main dialog's title; may hold placeholders.
    virtual CString GetPageTitle() const { return CString(); }

private:
    int m_nextPageId = -1;
    int m_previousPageId = -1;
};
