// Every message box of the program: the caption, the style sent to the
// plain box, the answer, and the box of a worker thread.

#include <gtest/gtest.h>

#include <thread>

#include <win32/dialog.h>
#include <win32/messageBox.h>
#include <win32/winbase.h>

#include "appTestSupport.h"

namespace {

class MessageBoxes : public testing::Test {
protected:
    MessageBoxes() {
        win32::controls::setMessageBoxResponder([this](const win32::controls::MessageBoxRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~MessageBoxes() override { win32::controls::setMessageBoxResponder(nullptr); }

    vexcda::test::AppFixtureFolder fixture;
    std::vector<win32::controls::MessageBoxRequest> requests;
    int answer = IDOK;
};

TEST_F(MessageBoxes, TheAnswerIsTheButtonIdAndTheBoxStaysOnTop) {
    CVexCDAApp app;
    struct Case {
        UINT style;
        int pressed;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_ICONINFORMATION, IDCONTINUE},
    };
    for (const Case& c : cases) {
        answer = c.pressed;
        EXPECT_EQ(app.ShowMessageBox(u"Text", u"Caption", c.style), c.pressed) << c.style;
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().type, c.style | MB_TOPMOST);
        EXPECT_EQ(requests.back().caption, u"Caption");
        EXPECT_EQ(requests.back().text, u"Text");
    }
}

TEST_F(MessageBoxes, AnEmptyCaptionShowsTheApplicationsName) {
    CVexCDAApp app;
    std::free(const_cast<LPWSTR>(app.m_pszAppName));
    app.m_pszAppName = AfxStrDup(u"Corvane Olvera 23");
    app.ShowMessage(u"Could not load libcrv_spti.so", MB_ICONHAND);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, u"Corvane Olvera 23");
    EXPECT_EQ(requests[0].type, MB_ICONHAND | MB_TOPMOST);
}

TEST_F(MessageBoxes, EveryBoxIsRecordedInTheReportLogWithTheCaptionAsGiven) {
    CVexCDAApp app;
    std::vector<std::string> entries;
    std::vector<std::u16string> captions;
    std::vector<std::u16string> texts;
    app.GetReportLog().SetMessageBoxListener([&](const std::string& entry, const CString& caption, const CString& text) {
        entries.push_back(entry);
        captions.push_back(caption.str());
        texts.push_back(text.str());
    });
    app.ShowMessage(u"First\nline", MB_OK);
    app.ShowMessageBox(u"Second", u"Title", MB_YESNO);
    EXPECT_EQ(entries, (std::vector<std::string>{"messsagebox", "messsagebox"}));
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"", u"Title"}));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"First\nline", u"Second"}));
    EXPECT_NE(app.GetReportLog().GetXmlText().find("<messsagebox"), std::string::npos) << app.GetReportLog().GetXmlText();
}

TEST_F(MessageBoxes, NoDriveFoundNamesReaderOrRecorder) {
    CVexCDAApp app;
    app.ReportNoRecorderFound(1);
    app.ReportNoRecorderFound(12);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].type, MB_ICONEXCLAMATION | MB_TOPMOST);
    EXPECT_NE(requests[0].text.find(u" recorder found."), std::u16string::npos);
    EXPECT_EQ(requests[0].text.find(u"%"), std::u16string::npos);
    EXPECT_NE(requests[1].text.find(u" reader found."), std::u16string::npos);
}

TEST_F(MessageBoxes, AWorkerThreadGetsThePlainBoxOnItsOwnThread) {
    CVexCDAApp app;
    answer = IDNO;
    int result = 0;
    DWORD workerId = 0;
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        result = app.ShowMessageBox(u"From a worker", u"Worker", MB_YESNO | MB_ICONQUESTION);
    });
    worker.join();
    EXPECT_EQ(result, IDNO);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].threadId, workerId);
    EXPECT_EQ(requests[0].type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
}

} // namespace

#include <wx/defs.h>

#include "vexcda/app/skinnedMessageBoxStyle.h"

namespace {

TEST(SkinnedMessageBoxStyle, ButtonsIconsAndAnswers) {
    struct StyleCase {
        UINT style;
        long wxStyle;
        int extraButtons;
    };
    using namespace vexcda;
    const StyleCase styles[] = {
        {MB_OK, wxOK | wxICON_HAND, 0},
        {MB_OKCANCEL | MB_ICONQUESTION, wxOK | wxCANCEL | wxICON_QUESTION, 0},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, wxICON_HAND, SkinnedBoxAbort | SkinnedBoxRetry | SkinnedBoxIgnore},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, wxYES | wxNO | wxCANCEL | wxICON_EXCLAMATION, 0},
        {MB_YESNO | MB_ICONQUESTION, wxYES | wxNO | wxICON_QUESTION, 0},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, wxCANCEL | wxICON_EXCLAMATION, SkinnedBoxRetry},
        {MB_CANCELTRYCONTINUE | 0x50, wxCANCEL | wxICON_HAND, SkinnedBoxRetry | SkinnedBoxContinue},
    };
    for (const StyleCase& c : styles) {
        const CSkinnedBoxStyle mapped = MapSkinnedBoxStyle(c.style);
        EXPECT_EQ(mapped.wxStyle, c.wxStyle) << c.style;
        EXPECT_EQ(mapped.extraButtons, c.extraButtons) << c.style;
    }
    const std::pair<int, int> results[] = {
        {wxID_OK, IDOK},     {wxID_CANCEL, IDCANCEL},        {wxID_YES, IDYES},
        {wxID_NO, IDNO},     {SkinnedBoxAbort, IDABORT},     {SkinnedBoxRetry, IDRETRY},
        {SkinnedBoxIgnore, IDIGNORE}, {SkinnedBoxContinue, IDCONTINUE}, {wxID_HELP, 0},
    };
    for (const auto& [dialogResult, id] : results) EXPECT_EQ(MapSkinnedBoxResult(dialogResult), id) << dialogResult;

    EXPECT_TRUE(UsesSkinnedBox(true, true, MB_CANCELTRYCONTINUE | MB_ICONQUESTION));
    EXPECT_FALSE(UsesSkinnedBox(true, true, 7));
    EXPECT_FALSE(UsesSkinnedBox(true, false, MB_OK));
    EXPECT_FALSE(UsesSkinnedBox(false, true, MB_OK));
}

} // namespace
