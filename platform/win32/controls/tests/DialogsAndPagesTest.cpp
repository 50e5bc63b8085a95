// The open, save and folder dialogs' interface, and property-sheet pages.

#include <gtest/gtest.h>

#include <cstring>

#include <win32/dialogs.h>
#include <win32/prsht.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

// With no responder, the dialogs cancel. While the TestResponder lives, answers are consumed in
// queue order and every request is recorded, including the third, which found the queue empty and
// cancelled. When the scope closes, the responder goes away and cancelling resumes.
TEST(Dialogs, HeadlessCancelsAndATestResponderAnswersInOrderAndRecords) {
    using namespace win32::dialogs;
    EXPECT_FALSE(getDialogs().openFile(FileRequest{}).accepted);
    {
        TestResponder responder;
        responder.queue(Answer{true, {u"/media/disc/track01.wav", u"/media/disc/track02.wav"}, 1});
        responder.queue(Answer{true, {u"/home/user/out.iso"}, 0});
        FileRequest open;
        open.title = u"Add files";
        open.multipleFiles = true;
        open.filters = {{u"Audio", u"*.wav;*.mp3"}};
        const Answer first = getDialogs().openFile(open);
        EXPECT_TRUE(first.accepted);
        EXPECT_EQ(first.paths.size(), 2u);
        EXPECT_EQ(first.filterIndex, 1);
        EXPECT_EQ(getDialogs().saveFile(FileRequest{}).paths.at(0), u"/home/user/out.iso");
        EXPECT_FALSE(getDialogs().chooseFolder(FolderRequest{nullptr, u"Target", u"/home"}).accepted)
            << "an empty queue cancels";
        ASSERT_EQ(responder.requests().size(), 3u);
        EXPECT_EQ(responder.requests()[0].kind, TestResponder::Kind::Open);
        EXPECT_EQ(responder.requests()[0].file.title, u"Add files");
        EXPECT_EQ(responder.requests()[2].folder.folder, u"/home");
    }
    EXPECT_FALSE(getDialogs().saveFile(FileRequest{}).accepted) << "the headless dialogs are back";
}

// A zeroed page with the first layout's size is accepted. It can be destroyed once; a second
// destroy fails. A dwSize of 12 is rejected with ERROR_INVALID_PARAMETER, and a null description
// yields null.
TEST(PropertySheetPages, AZeroedFirstLayoutDescriptionMakesAPage) {
    PROPSHEETPAGEW page;
    std::memset(&page, 0, sizeof page);
    page.dwSize = PROPSHEETPAGEW_V1_SIZE;
    HPROPSHEETPAGE made = CreatePropertySheetPageW(&page);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(DestroyPropertySheetPage(made));
    EXPECT_FALSE(DestroyPropertySheetPage(made));
    page.dwSize = 12;
    EXPECT_EQ(CreatePropertySheetPageW(&page), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
}
