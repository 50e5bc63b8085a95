// MFC's dialogs headless: a modeless dialog from a template with
// OnInitDialog, data exchange both ways for the DDX kinds the program uses,
// OK and Cancel through the message map, and a failed check keeping the
// dialog open.

#include <gtest/gtest.h>

#include <win32/messageBox.h>

#include "mfcTestSupport.h"

namespace mfctest {
namespace {

// The number and the label share one edit control; exchangeNumber chooses which DDX_Text runs.
constexpr WORD ID_NUMBER = ID_LABEL;

// The start values are what the init test expects in the controls: check 1, the third radio button
// (index 2), and combo entry 1.
class CExchangeDialog : public CDialog {
public:
    int check = 1;
    int radio = 2;
    int comboIndex = 1;
    CString label = u"Disc \U0001D11E";
    CButton push;
    bool exchangeNumber = false;
    int number = 0;
    Log log;

    BOOL OnInitDialog() override {
        // The entries are added before the base OnInitDialog, whose data exchange then has an
        // entry 1 to select.
        for (const char16_t* entry : {u"4x", u"8x", u"16x"}) SendDlgItemMessage(ID_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        log.add("init");
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Check(exchange, ID_CHECK, check);
        DDX_Radio(exchange, ID_FIRST_RADIO, radio);
        DDX_CBIndex(exchange, ID_COMBO, comboIndex);
        // DDX_Control subclasses the button into push, and the init test checks that push then
        // becomes the permanent object for its handle.
        DDX_Control(exchange, ID_PUSH, push);
        if (exchangeNumber) {
            DDX_Text(exchange, ID_NUMBER, number);
        } else {
            DDX_Text(exchange, ID_LABEL, label);
        }
    }
    void OnCancel() override {
        log.add("cancel");
        CDialog::OnCancel();
    }
};

class MfcDialog : public ::testing::Test {
protected:
    // A failed template creation stops the test before any control is used.
    void SetUp() override { ASSERT_TRUE(dialog.CreateIndirect(&TEST_DIALOG)); }
    void TearDown() override {
        // Only a window that still exists is destroyed, since a test may already have closed the
        // dialog.
        if (dialog.m_hWnd) dialog.DestroyWindow();
        // Cleared so that later tests are not answered by a lambda that captures this test's local
        // `told`.
        win32::controls::setMessageBoxResponder(nullptr);
    }

    CExchangeDialog dialog;
};

TEST_F(MfcDialog, InitialisationLoadsTheMembersIntoTheControls) {
    EXPECT_EQ(dialog.log.joined(), "init");
    EXPECT_EQ(dialog.IsDlgButtonChecked(ID_CHECK), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog.IsDlgButtonChecked(ID_THIRD_RADIO), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog.IsDlgButtonChecked(ID_FIRST_RADIO), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(dialog.SendDlgItemMessage(ID_COMBO, CB_GETCURSEL), 1);
    CString text;
    dialog.GetDlgItemText(ID_LABEL, text);
    EXPECT_EQ(text, dialog.label);
    EXPECT_EQ(dialog.push.m_hWnd, ::GetDlgItem(dialog.m_hWnd, ID_PUSH));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.push.m_hWnd), &dialog.push);
}

TEST_F(MfcDialog, SavingReadsTheControlsBack) {
    dialog.CheckDlgButton(ID_CHECK, BST_UNCHECKED);
    dialog.CheckRadioButton(ID_FIRST_RADIO, ID_THIRD_RADIO, ID_FIRST_RADIO);
    dialog.SendDlgItemMessage(ID_COMBO, CB_SETCURSEL, 2);
    dialog.SetDlgItemText(ID_LABEL, u"changed");
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.check, 0);
    EXPECT_EQ(dialog.radio, 0);
    EXPECT_EQ(dialog.comboIndex, 2);
    EXPECT_EQ(dialog.label, u"changed");
    // No radio checked, no entry selected.
    dialog.CheckRadioButton(ID_FIRST_RADIO, ID_THIRD_RADIO, 0);
    dialog.SendDlgItemMessage(ID_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1));
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.radio, -1);
    EXPECT_EQ(dialog.comboIndex, -1);
}

TEST_F(MfcDialog, ANumberThatIsNoNumberFailsTheExchangeAndTellsTheUser) {
    int told = 0;
    win32::controls::setMessageBoxResponder([&told](const win32::controls::MessageBoxRequest&) {
        ++told;
        return IDOK;
    });
    dialog.exchangeNumber = true;
    struct TextCase {
        const char16_t* text;
        bool accepted;
        int value;
    };
    // Spaces around the number are accepted. "99999999999" is beyond int range and fails like
    // "12a" and the empty text. Each failure leaves number at 0 and shows one message box.
    for (const TextCase& c : {TextCase{u"123", true, 123}, TextCase{u" -45 ", true, -45}, TextCase{u"12a", false, 0},
                              TextCase{u"", false, 0}, TextCase{u"99999999999", false, 0}}) {
        dialog.number = 0;
        told = 0;
        dialog.SetDlgItemText(ID_NUMBER, c.text);
        // UpdateData(TRUE) answers FALSE when a DDX_Text check fails.
        EXPECT_EQ(dialog.UpdateData(TRUE) != FALSE, c.accepted);
        EXPECT_EQ(dialog.number, c.value);
        EXPECT_EQ(told, c.accepted ? 0 : 1);
    }
    // OK with a bad value keeps the dialog.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDOK)));
    // The control still holds the last, rejected text, so OK's exchange fails and the window
    // remains.
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
}

TEST_F(MfcDialog, CancelReachesTheVirtualHandler) {
    // IDCANCEL goes through the message map to the overridden OnCancel, which logs after "init".
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
    EXPECT_EQ(dialog.log.joined(), "init cancel");
}

} // namespace
} // namespace mfctest
