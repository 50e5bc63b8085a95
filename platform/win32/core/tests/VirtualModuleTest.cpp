// The table of Windows libraries our layers provide.

#include <gtest/gtest.h>

#include <win32/virtualModules.h>

namespace {

// Distinct return values let the test tell which export a lookup returned.
int answer() { return 42; }
int otherAnswer() { return 7; }

} // namespace

TEST(VirtualModules, BareNamesFindTheModuleWithAnySpellingAndPathsDoNot) {
    // Registered in mixed case; lookups ignore case and accept the name with or without ".dll".
    win32core::registerVirtualModule("TestModule32",
                                     {{"Answer", reinterpret_cast<win32core::ExportedFunction>(&answer)}});
    HMODULE module = win32core::findVirtualModule(u"testmodule32.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(win32core::isVirtualModule(module));
    EXPECT_EQ(win32core::findVirtualModule(u"TESTMODULE32"), module);
    EXPECT_EQ(win32core::findVirtualModule(u"TestModule32.DLL"), module);
    // A name with any directory part, in either path style, finds nothing, even when the last part
    // matches.
    EXPECT_EQ(win32core::findVirtualModule(u"/usr/lib/testmodule32.dll"), nullptr);
    EXPECT_EQ(win32core::findVirtualModule(u"C:\\Windows\\testmodule32.dll"), nullptr);
    // A prefix of the name does not match.
    EXPECT_EQ(win32core::findVirtualModule(u"testmodule3"), nullptr);
    EXPECT_EQ(win32core::findVirtualModule(nullptr), nullptr);

    auto function = reinterpret_cast<int (*)()>(win32core::getVirtualExport(module, "Answer"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 42);
    // Module names ignore case, but export names must match exactly.
    EXPECT_EQ(win32core::getVirtualExport(module, "answer"), nullptr) << "export names keep their case";
    EXPECT_EQ(win32core::getVirtualExport(module, "Missing"), nullptr);
    // A handle that was never registered gives no exports and is not a virtual module.
    EXPECT_EQ(win32core::getVirtualExport(reinterpret_cast<HMODULE>(uintptr_t{0x1234}), "Answer"), nullptr);
    EXPECT_FALSE(win32core::isVirtualModule(reinterpret_cast<HMODULE>(uintptr_t{0x1234})));

    // Registering the same name again in other case extends the existing module instead of
    // replacing it, so both exports are then found.
    win32core::registerVirtualModule("testmodule32",
                                     {{"Other", reinterpret_cast<win32core::ExportedFunction>(&otherAnswer)}});
    EXPECT_EQ(win32core::findVirtualModule(u"testmodule32"), module) << "a second registration adds exports";
    EXPECT_NE(win32core::getVirtualExport(module, "Answer"), nullptr);
    EXPECT_NE(win32core::getVirtualExport(module, "Other"), nullptr);
}
