// The profile functions of the application over the registry: values of
// each kind round-trip, missing values and values of another type or size
// give the default, section names ignore case, and without a registry key
// nothing is written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <mfc/afxwin.h>

namespace {

// Each test points PERU_REGISTRY_DIR at a fresh temporary folder before making the application,
// and clears it after the application is gone, so tests share no stored values.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mfc-profile-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the folder's
        // path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setenv("PERU_REGISTRY_DIR", m_folder.c_str(), 1);
        app = std::make_unique<CWinApp>(u"Burner");
        // Profile writes need a registry key; the last test shows that without one they fail.
        app->SetRegistryKey(u"Corvane Test");
    }
    void TearDown() override {
        // The application is released before its folder is removed.
        app.reset();
        unsetenv("PERU_REGISTRY_DIR");
        std::filesystem::remove_all(m_folder);
    }

    std::unique_ptr<CWinApp> app;

private:
    std::string m_folder;
};

TEST_F(Profile, ValuesRoundTrip) {
    EXPECT_TRUE(app->WriteProfileInt(u"Settings", u"Speed", -16));
    // 0x1'2345'6789 needs more than 32 bits, so a truncating path would not round-trip it.
    EXPECT_TRUE(app->WriteProfileInt64(u"Settings", u"Size", 0x1'2345'6789LL));
    // U+1D11E lies outside the Basic Multilingual Plane and takes a surrogate pair in UTF-16.
    EXPECT_TRUE(app->WriteProfileString(u"Settings", u"Title", u"Disc \U0001D11E"));
    // Zero bytes inside and at the end check that binary values keep their full length.
    BYTE bytes[] = {0, 1, 2, 0xFF, 0};
    EXPECT_TRUE(app->WriteProfileBinary(u"Settings", u"Blob", bytes, sizeof bytes));

    EXPECT_EQ(static_cast<int>(app->GetProfileInt(u"Settings", u"Speed", 0)), -16);
    EXPECT_EQ(app->GetProfileInt64(u"Settings", u"Size", 0), 0x1'2345'6789LL);
    EXPECT_EQ(app->GetProfileString(u"Settings", u"Title").str(), u"Disc \U0001D11E");
    LPBYTE read = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app->GetProfileBinary(u"Settings", u"Blob", &read, &size));
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::basic_string<BYTE>(read, size), std::basic_string<BYTE>(bytes, sizeof bytes));
    // The caller owns the buffer GetProfileBinary allocates and frees it with delete[].
    delete[] read;

    // Another application object over the same registry sees them.
    CWinApp* previous = app.release();
    // The first application is destroyed before the second is made, so only one is alive at a
    // time.
    delete previous;
    app = std::make_unique<CWinApp>(u"Burner");
    app->SetRegistryKey(u"Corvane Test");
    EXPECT_EQ(static_cast<int>(app->GetProfileInt(u"Settings", u"Speed", 0)), -16);
}

TEST_F(Profile, SectionNamesIgnoreCase) {
    EXPECT_TRUE(app->WriteProfileString(u"Window", u"Placement", u"1,2,3,4"));
    EXPECT_EQ(app->GetProfileString(u"WINDOW", u"placement").str(), u"1,2,3,4");
    EXPECT_TRUE(app->WriteProfileInt(u"wInDoW", u"State", 3));
    EXPECT_EQ(app->GetProfileInt(u"Window", u"STATE", 0), 3u);
}

TEST_F(Profile, MissingOrWronglyTypedValuesGiveTheDefault) {
    EXPECT_EQ(app->GetProfileInt(u"Nowhere", u"Speed", 7), 7u);
    EXPECT_EQ(app->GetProfileInt64(u"Nowhere", u"Size", -5), -5);
    EXPECT_EQ(app->GetProfileString(u"Nowhere", u"Title", u"none").str(), u"none");
    EXPECT_EQ(app->GetProfileString(u"Nowhere", u"Title").str(), u"");
    // Preset to a non-null value so the test can see that a failed read sets it to null.
    LPBYTE read = reinterpret_cast<LPBYTE>(1);
    UINT size = 9;
    EXPECT_FALSE(app->GetProfileBinary(u"Nowhere", u"Blob", &read, &size));
    EXPECT_EQ(read, nullptr);

    app->WriteProfileString(u"Mixed", u"Text", u"12");
    app->WriteProfileInt(u"Mixed", u"Number", 12);
    app->WriteProfileInt64(u"Mixed", u"Wide", 12);
    BYTE three[] = {1, 2, 3};
    app->WriteProfileBinary(u"Mixed", u"Three", three, sizeof three);
    // Only a value written as an int is read as an int: a string, a 64-bit value or a three-byte
    // binary each give the default 99.
    EXPECT_EQ(app->GetProfileInt(u"Mixed", u"Text", 99), 99u);
    EXPECT_EQ(app->GetProfileInt(u"Mixed", u"Wide", 99), 99u);
    EXPECT_EQ(app->GetProfileInt(u"Mixed", u"Three", 99), 99u);
    // The lookup also fails the other way: an int value read as 64-bit or as a string gives the
    // default.
    EXPECT_EQ(app->GetProfileInt64(u"Mixed", u"Number", 99), 99);
    EXPECT_EQ(app->GetProfileString(u"Mixed", u"Number", u"dflt").str(), u"dflt");
    EXPECT_FALSE(app->GetProfileBinary(u"Mixed", u"Text", &read, &size));
}

TEST_F(Profile, NullEntryOrValueRemoves) {
    app->WriteProfileString(u"Gone", u"A", u"1");
    app->WriteProfileString(u"Gone", u"B", u"2");
    // A null value removes just that entry, and B stays.
    EXPECT_TRUE(app->WriteProfileString(u"Gone", u"A", nullptr));
    EXPECT_EQ(app->GetProfileString(u"Gone", u"A", u"-").str(), u"-");
    EXPECT_EQ(app->GetProfileString(u"Gone", u"B", u"-").str(), u"2");
    // A null entry removes the whole section.
    EXPECT_TRUE(app->WriteProfileString(u"Gone", nullptr, nullptr));
    EXPECT_EQ(app->GetProfileString(u"Gone", u"B", u"-").str(), u"-");
}

TEST(ProfileWithoutRegistryKey, GivesDefaultsAndWritesNothing) {
    CWinApp app(u"Loose");
    // Without SetRegistryKey the write reports failure and reads fall back to the default.
    EXPECT_FALSE(app.WriteProfileInt(u"S", u"E", 1));
    EXPECT_EQ(app.GetProfileInt(u"S", u"E", 4), 4u);
}

} // namespace
