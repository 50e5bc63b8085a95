// Resources by module and id or name: strings, dialogs, PNG icons at the
// large and small sizes, the "IDR_MAINFRAME" accelerators and menus.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include <win32/controls.h>
#include <win32/resources.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include "controlsTestSupport.h"
#include "pngFixture.h"

using namespace win32test;

namespace {

// The module handle every test registers its resources under; TearDown removes that module's
// resources, so one test's entries cannot answer another test's lookups.
const HMODULE MODULE = reinterpret_cast<HMODULE>(uintptr_t{0x3B0000A0});

// One default push button with the id IDOK at 10,10, 50 by 14; the dialog test finds it with
// GetDlgItem after creating the dialog.
const DialogItemTemplate ABOUT_ITEMS[] = {{BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 10, 10, 50, 14, IDOK, WC_BUTTONW, u"OK"}};
// The dialog test registers this one template under both a number and a name, and expects
// findDialog to return this object's own address.
const DialogTemplate ABOUT{DS_SETFONT | WS_POPUP, 0, 0, 0, 100, 40, u"About", u"Tahoma", 8, 0, 0, ABOUT_ITEMS};

class Resources : public ::testing::Test {
protected:
    // Runs after every test, including one that failed part way, so leftover strings, dialogs,
    // icons, tables or menus never reach the next test.
    void TearDown() override { win32::resources::removeModule(MODULE); }
};

} // namespace

TEST_F(Resources, StringsCopyOrPointAndMissingOnesFail) {
    win32::resources::addString(MODULE, 1000, u"Starting...");
    char16_t buffer[8];
    // With a buffer of 8 the 11-character string is cut to 7 characters plus the terminator, and
    // the count returned is the 7 copied.
    EXPECT_EQ(LoadStringW(MODULE, 1000, buffer, 8), 7);
    EXPECT_EQ(std::u16string(buffer), u"Startin");
    const char16_t* direct = nullptr;
    // A buffer size of 0 makes the call store a pointer to the resource's own text in the buffer
    // argument instead of copying, so the text is read by its returned length 11.
    EXPECT_EQ(LoadStringW(MODULE, 1000, reinterpret_cast<LPWSTR>(&direct), 0), 11);
    EXPECT_EQ(std::u16string(direct, 11), u"Starting...");
    // An id with nothing registered fails with 0, sets ERROR_RESOURCE_NAME_NOT_FOUND and still
    // leaves an empty string in the buffer.
    EXPECT_EQ(LoadStringW(MODULE, 1001, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(LoadStringW(nullptr, 1000, buffer, 8), 0) << "another module";
}

TEST_F(Resources, DialogsAreFoundByIdOrNameWhateverTheSpelling) {
    win32::resources::addDialog(MODULE, MAKEINTRESOURCEW(1680), ABOUT);
    win32::resources::addDialog(MODULE, u"AboutBox", ABOUT);
    // "#1680" is the text spelling of the number 1680, so it finds the entry added with
    // MAKEINTRESOURCEW(1680); names match without regard to case.
    EXPECT_EQ(win32::resources::findDialog(MODULE, u"#1680"), &ABOUT);
    EXPECT_EQ(win32::resources::findDialog(MODULE, u"ABOUTBOX"), &ABOUT);
    EXPECT_EQ(win32::resources::findDialog(MODULE, u"#1681"), nullptr);
    HWND dialog = CreateDialogParamW(MODULE, MAKEINTRESOURCEW(1680), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
    DestroyWindow(dialog);
    // A missing template makes DialogBoxParamW return -1 with the error code instead of showing
    // anything.
    EXPECT_EQ(DialogBoxParamW(MODULE, u"Missing", nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(Resources, IconsComeFromPngFilesAtTheSizeAskedAndSharedOnesAreOne) {
    // mkdtemp replaces the X characters in place, so the name must be a writable array, which
    // afterwards holds the new directory's path.
    char folder[] = "/tmp/win32res.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string png = std::string(folder) + "/program.png";
    // A 48 by 48 PNG; the loader must scale it to each size asked, and the small icon is expected
    // to come out 16 wide.
    ASSERT_TRUE(writeSolidPng(png, 48, 48, 0, 0, 1));
    win32::resources::addIconFile(MODULE, MAKEINTRESOURCEW(101), png);

    const int large = GetSystemMetrics(SM_CXICON);
    const int small = GetSystemMetrics(SM_CXSMICON);
    auto big = static_cast<HICON>(LoadImageW(MODULE, MAKEINTRESOURCEW(101), IMAGE_ICON, large, large, LR_SHARED));
    auto little = static_cast<HICON>(LoadImageW(MODULE, MAKEINTRESOURCEW(101), IMAGE_ICON, small, small, LR_SHARED));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(little, nullptr);
    // With LR_SHARED the same resource at the same size, here spelled "#101", returns the handle
    // loaded before.
    EXPECT_EQ(LoadImageW(MODULE, u"#101", IMAGE_ICON, large, large, LR_SHARED), big);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(little, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // DestroyIcon reports success on a shared icon, yet the icon still answers GetIconInfo
    // afterwards.
    EXPECT_TRUE(DestroyIcon(big));
    EXPECT_TRUE(GetIconInfo(big, &info)) << "a shared icon stays";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(LoadIconW(MODULE, MAKEINTRESOURCEW(102)), nullptr);
    // With a null module a stock id such as IDI_QUESTION loads, while 5 is expected to find
    // nothing.
    EXPECT_NE(LoadIconW(nullptr, IDI_QUESTION), nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(5)), nullptr);
    unlink(png.c_str());
    rmdir(folder);
}

TEST_F(Resources, TheMainframeAcceleratorsLoadIntoAWorkingTable) {
    // Ctrl+O gives the command 57601 and F1 gives 57670, both matched as virtual keys.
    win32::resources::addAccelerators(MODULE, u"IDR_MAINFRAME", {{FVIRTKEY | FCONTROL, 'O', 57601}, {FVIRTKEY, VK_F1, 57670}});
    HACCEL table = LoadAcceleratorsW(MODULE, u"idr_mainframe");
    ASSERT_NE(table, nullptr);
    // A null buffer with a size of 0 asks only for the number of entries.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 2);
    HWND window = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // F1 pressed without Ctrl matches the second entry, so TranslateAcceleratorW returns 1.
    MSG key{window, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorW(window, table, &key), 1);
    DestroyAcceleratorTable(table);
    DestroyWindow(window);
    EXPECT_EQ(LoadAcceleratorsW(MODULE, u"IDR_OTHER"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(Resources, MenusAreKeptAsData) {
    // One "&File" popup holding a single "&Open..." item with the id 57601, kept as data that
    // findMenu returns for reading by index.
    win32::resources::addMenu(MODULE, MAKEINTRESOURCEW(200), {{0, u"&File", 0, {{57601, u"&Open...", 0, {}}}}});
    const auto* menu = win32::resources::findMenu(MODULE, u"#200");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->at(0).items.at(0).id, 57601u);
    // A null name gives the program's own module, the same handle each time; an unknown library
    // name gives null.
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleHandleW(u"nosuchlibrary.dll"), nullptr);
}
