/*
 * Tests CAppSettings against a test registry and a FakeSettingsState. The fixture helpers read the
 * registry directly to check the stored type and size, or write raw values with arbitrary types.
 * The tests cover defaults, DWORD, string, 64-bit and binary round trips, rejection of mismatched
 * types or sizes, and string termination. They also cover key creation, case-insensitive names,
 * per-project sections, getter clamping, and options switched off through the fake state's feature
 * list.
 */
#include <gtest/gtest.h>
#include <registry/registry.h>

#include <string>

#include "appcoreTestSupport.h"
#include "vexcda/appcore/CAppSettings.h"
#include "vexcda/services/productKey.h"

namespace {

using appcore_test::FakeSettingsState;

class AppSettingsTest : public ::testing::Test {
protected:
    // The type and size of a stored value of the product key's section.
    bool stored(const CString& section, LPCWSTR entry, DWORD& type, DWORD& size) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, CString(PRODUCT_REGISTRY_KEY) + u"\\" + section, 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        const bool found = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }
    // subKey is appended directly to the product key, so callers pass a leading backslash.
    bool keyExists(const CString& subKey) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, CString(PRODUCT_REGISTRY_KEY) + subKey, 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // Writes any type and byte count, which lets tests store values the settings writer itself
    // would never produce.
    void storeRaw(LPCWSTR section, LPCWSTR entry, DWORD type, const void* data, DWORD size) {
        HKEY key = m_settings.openProfileSectionKey(section);
        // An ASSERT failure in a helper returns only from the helper, so the calling test keeps
        // running.
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(RegSetValueExW(key, entry, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Members are built in declaration order, so the registry and the fake state exist before
    // m_settings uses them.
    appcore_test::TempRegistry m_registry;
    FakeSettingsState m_state;
    CAppSettings m_settings{PRODUCT_REGISTRY_KEY, m_state};
};

// When project is true, the section is resolved through ProjectSection for the current project
// type.
struct IntRow {
    const char16_t* section;
    const char16_t* entry;
    int defaultValue;
    bool project;
};

// Every integer setting of the table with the default its reader passes.
const IntRow INT_ROWS[] = {
    {u"General", u"AutoSaveEnabled", 0, false},
    {u"General", u"AutoSaveIntervall", 10, false},
    {u"General", u"BurnSimulation", 0, false},
    {u"General", u"CacheRemovableFiles", 1, false},
    {u"General", u"EnableHWEncodersIntelMedia", 1, false},
    {u"General", u"ExtendedDriveSearch", 0, false},
    {u"General", u"MPGRatio", 0, false},
    {u"General", u"NewSkinNotification", 1, false},
    {u"General", u"OpenFileDialogVersion", 2, false},
    {u"General", u"OverrideAnimationFrameRate", -1, false},
    {u"General", u"OverrideLaserProgressFrameRate", -1, false},
    {u"General", u"PlaySoundAfterBurn", 0, false},
    {u"General", u"ShowMainMenuDescription", 1, false},
    {u"General", u"ShowMainMenuFavorites", 1, false},
    {u"General", u"ShowProblemGuide", 1, false},
    {u"General", u"ShutDownAfterBurn", 0, false},
    {u"General", u"TrayCloseOnVerify", 1, false},
    {u"General", u"UseOldDVDModule", 0, false},
    {u"General", u"CorvaneSkin", 0, false},
    {u"General", u"MainWindowPosX", -1, false},
    {u"General", u"MainWindowPosY", -1, false},
    {u"General", u"MainWindowPosWidth", -1, false},
    {u"General", u"MainWindowPosHeight", -1, false},
    {u"Debug", u"FilterDebugLevel2", 1, false},
    {u"Writeoptions", u"EjectCD", 1, false},
    {u"Writeoptions", u"NotifyAfterShutdown", 1, false},
    {u"WriteOptions", u"OnTheFly", 0, true},
    {u"WriteOptions", u"Verify", 0, true},
    {u"WriteOptions", u"Host", -1, true},
    {u"WriteOptions", u"Tid", -1, true},
    {u"ReadOptions", u"Host", -1, true},
    {u"ReadOptions", u"Tid", -1, true},
    {u"PlaylistOptions", u"VolumeDB", 8900, true},
    {u"PlaylistOptions", u"NormalizeAllTracks", 1, true},
    {u"PlaylistOptions", u"RemovePauses", 0, true},
};

// Each row checks its default before writing, which relies on no earlier row having written the
// same section and entry.
TEST_F(AppSettingsTest, EveryIntegerSettingGivesItsDefaultThenRoundTripsAsADword) {
    for (const IntRow& row : INT_ROWS) {
        const CString section = row.project ? m_settings.ProjectSection(row.section) : CString(row.section);
        EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(section, row.entry, row.defaultValue)), row.defaultValue);
        ASSERT_TRUE(m_settings.WriteProfileInt(section, row.entry, 7));
        DWORD type = 0;
        DWORD size = 0;
        ASSERT_TRUE(stored(section, row.entry, type, size));
        EXPECT_EQ(type, REG_DWORD);
        // Integers are stored as a 4-byte DWORD, whatever the default.
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(section, row.entry, row.defaultValue)), 7);
    }
}

TEST_F(AppSettingsTest, StringSettingsRoundTripAsTerminatedText) {
    for (const char16_t* entry : {u"InitialProjectDirectory", u"SoundAfterBurn", u"CachingFolderPath", u"Language"}) {
        EXPECT_EQ(m_settings.GetProfileStringW(u"General", entry, u"fallback").str(), u"fallback");
        ASSERT_TRUE(m_settings.WriteProfileStringW(u"General", entry, u"/home/\u00e4/x"));
        DWORD type = 0;
        DWORD size = 0;
        ASSERT_TRUE(stored(u"General", entry, type, size));
        EXPECT_EQ(type, REG_SZ);
        // "/home/ä/x" is nine UTF-16 units; the stored size of ten units includes the terminator.
        EXPECT_EQ(size, 10u * sizeof(char16_t));
        EXPECT_EQ(m_settings.GetProfileStringW(u"General", entry, u"fallback").str(), u"/home/\u00e4/x");
    }
    // The project string goes to the section of the fake state's current project type.
    m_settings.WriteProjectProfileString(u"MediumPage", u"InitialDirectory", u"/media");
    EXPECT_EQ(m_settings.GetProjectProfileString(u"MediumPage", u"InitialDirectory", u"").str(), u"/media");
}

TEST_F(AppSettingsTest, SixtyFourBitCountersAndBinaryDataRoundTrip) {
    EXPECT_EQ(m_settings.GetProfileInt64(u"Statistics", u"Written", -5), -5);
    ASSERT_TRUE(m_settings.WriteProfileInt64(u"Statistics", u"Written", 0x123456789ALL));
    EXPECT_EQ(m_settings.GetProfileInt64(u"Statistics", u"Written", 0), 0x123456789ALL);
    m_settings.WriteProjectProfileInt64(u"BackupOptions", u"Size", -2);
    EXPECT_EQ(m_settings.GetProjectProfileInt64(u"BackupOptions", u"Size", 0), -2);

    const BYTE data[] = {1, 2, 0, 255};
    ASSERT_TRUE(m_settings.WriteProfileBinary(u"General", u"Blob", data, sizeof data));
    // The pointer and size start with garbage so the test shows that the call overwrites both. The
    // buffer returned is freed with delete[].
    LPBYTE read = reinterpret_cast<LPBYTE>(1);
    UINT size = 99;
    ASSERT_TRUE(m_settings.GetProfileBinary(u"General", u"Blob", &read, &size));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::basic_string<BYTE>(read, size), std::basic_string<BYTE>(data, 4));
    delete[] read;
    // A missing value reports false, a null buffer and a size of zero.
    EXPECT_FALSE(m_settings.GetProfileBinary(u"General", u"Missing", &read, &size));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(AppSettingsTest, ValuesOfAnotherTypeOrSizeGiveTheDefault) {
    const uint16_t shortValue = 0x1234;
    // Two-byte values are stored under both the DWORD and binary types to show that size matters
    // as well as type.
    storeRaw(u"General", u"Short", REG_DWORD, &shortValue, sizeof shortValue);
    storeRaw(u"General", u"ShortBinary", REG_BINARY, &shortValue, sizeof shortValue);
    const int32_t four = 4;
    storeRaw(u"General", u"FourBytes", REG_DWORD, &four, sizeof four);
    const int64_t eight = 8;
    storeRaw(u"General", u"EightBytes", REG_QWORD, &eight, sizeof eight);
    // Six bytes hold "12" plus a UTF-16 terminator.
    storeRaw(u"General", u"Text", REG_SZ, u"12", 6);

    EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(u"General", u"Short", -3)), -3);
    EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(u"General", u"ShortBinary", -3)), -3);
    EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(u"General", u"EightBytes", -3)), -3);
    EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(u"General", u"Text", -3)), -3);
    // A 4-byte DWORD is not accepted as a 64-bit value, and a 2-byte one is not either.
    EXPECT_EQ(m_settings.GetProfileInt64(u"General", u"FourBytes", -3), -3);
    EXPECT_EQ(m_settings.GetProfileInt64(u"General", u"Short", -3), -3);
    EXPECT_EQ(m_settings.GetProfileStringW(u"General", u"FourBytes", u"d").str(), u"d");
}

TEST_F(AppSettingsTest, AStringWithoutTerminatorEndsAtItsStoredLength) {
    // Six bytes are "abc" with no terminator; the reader stops at the stored length.
    storeRaw(u"General", u"Open", REG_SZ, u"abc", 6);
    // Five bytes leave half a code unit, which is dropped, giving "ab".
    storeRaw(u"General", u"Odd", REG_SZ, u"abc", 5);
    EXPECT_EQ(m_settings.GetProfileStringW(u"General", u"Open", u"").str(), u"abc");
    EXPECT_EQ(m_settings.GetProfileStringW(u"General", u"Odd", u"").str(), u"ab");
}

TEST_F(AppSettingsTest, AReadCreatesTheMissingSectionKeyAndNamesMatchWithoutCase) {
    // The key is checked before and after the read to show that reading an absent value creates
    // its section key.
    EXPECT_FALSE(keyExists(u"\\ReadOptions"));
    EXPECT_EQ(static_cast<int>(m_settings.GetProfileIntW(u"ReadOptions", u"Host", -1)), -1);
    EXPECT_TRUE(keyExists(u"\\ReadOptions"));

    m_settings.SetEjectDisc(false);
    EXPECT_EQ(m_settings.GetProfileIntW(u"Writeoptions", u"EjectCD", 1), 0u);
    // Section and entry names match regardless of case.
    EXPECT_EQ(m_settings.GetProfileIntW(u"WRITEOPTIONS", u"ejectcd", 1), 0u);
    EXPECT_FALSE(m_settings.ShouldEjectDisc(true));
}

TEST_F(AppSettingsTest, ProjectSectionsFollowTheCurrentProjectType) {
    // Project sections are named "<projectTypeKey>\<section>", so changing the key in the fake
    // state moves later reads and writes.
    m_state.projectTypeKey = u"Data Disc Project";
    m_settings.SetVerifySetting(true);
    m_state.projectTypeKey = u"MP3 Disc Project";
    EXPECT_EQ(m_settings.GetProjectProfileInt(u"WriteOptions", u"Verify", 0), 0);
    m_settings.SetOnTheFly(true);
    EXPECT_TRUE(keyExists(u"\\Data Disc Project\\WriteOptions"));
    EXPECT_TRUE(keyExists(u"\\MP3 Disc Project\\WriteOptions"));
    // Each type's section keeps only the values written while that type was current.
    EXPECT_EQ(m_settings.GetProfileIntW(u"Data Disc Project\\WriteOptions", u"Verify", 0), 1u);
    EXPECT_EQ(m_settings.GetProfileIntW(u"MP3 Disc Project\\WriteOptions", u"OnTheFly", 0), 1u);
    EXPECT_EQ(m_settings.GetProfileIntW(u"Data Disc Project\\WriteOptions", u"OnTheFly", 0), 0u);
}

struct ClampCase {
    const char16_t* entry;
    int stored;
    int expected;
    // A pointer to the getter under test, called through .* in the loop.
    int (CAppSettings::*getter)() const;
};

// The cases show the ranges kept by the getters: the autosave interval is held to 1..30, and a
// dialog version outside 0..2 reads as 2. Frame-rate overrides above 25 read as 25, and those
// below -1 read as -1.
TEST_F(AppSettingsTest, GettersClampStoredValues) {
    const ClampCase cases[] = {
        {u"AutoSaveIntervall", 0, 1, &CAppSettings::GetAutoSaveInterval},
        {u"AutoSaveIntervall", -4, 1, &CAppSettings::GetAutoSaveInterval},
        {u"AutoSaveIntervall", 45, 30, &CAppSettings::GetAutoSaveInterval},
        {u"AutoSaveIntervall", 12, 12, &CAppSettings::GetAutoSaveInterval},
        {u"OpenFileDialogVersion", 3, 2, &CAppSettings::GetOpenFileDialogVersion},
        {u"OpenFileDialogVersion", -1, 2, &CAppSettings::GetOpenFileDialogVersion},
        {u"OpenFileDialogVersion", 0, 0, &CAppSettings::GetOpenFileDialogVersion},
        {u"OverrideAnimationFrameRate", 60, 25, &CAppSettings::GetAnimationFrameRateOverride},
        {u"OverrideAnimationFrameRate", -7, -1, &CAppSettings::GetAnimationFrameRateOverride},
        {u"OverrideAnimationFrameRate", 10, 10, &CAppSettings::GetAnimationFrameRateOverride},
        {u"OverrideLaserProgressFrameRate", 26, 25, &CAppSettings::GetLaserProgressFrameRateOverride},
        {u"OverrideLaserProgressFrameRate", -2, -1, &CAppSettings::GetLaserProgressFrameRateOverride},
    };
    for (const ClampCase& c : cases) {
        m_settings.WriteProfileInt(u"General", c.entry, c.stored);
        // Streaming the stored value names the failing case in the test output.
        EXPECT_EQ((m_settings.*c.getter)(), c.expected) << c.stored;
    }
}

TEST_F(AppSettingsTest, AutoSaveIsOffForAStoredZeroIntervalAndItsWriterClamps) {
    // Enabling with an interval of 0 stores 1, not 0.
    m_settings.SetAutoSave(true, 0);
    EXPECT_EQ(m_settings.GetProfileIntW(u"General", u"AutoSaveIntervall", 10), 1u);
    EXPECT_TRUE(m_settings.IsAutoSaveEnabled());
    // A raw stored 0 reads as disabled, while the interval getter still clamps it to 1.
    m_settings.WriteProfileInt(u"General", u"AutoSaveIntervall", 0);
    EXPECT_FALSE(m_settings.IsAutoSaveEnabled());
    EXPECT_EQ(m_settings.GetAutoSaveInterval(), 1);
    m_settings.SetAutoSave(true, 99);
    EXPECT_EQ(m_settings.GetAutoSaveInterval(), 30);
    // Switching off feature 34 disables autosave whatever is stored.
    m_state.featuresOff = {34};
    EXPECT_FALSE(m_settings.IsAutoSaveEnabled());
    // Disabling leaves the stored interval at 30 instead of writing 5.
    m_settings.SetAutoSave(false, 5);
    EXPECT_EQ(m_settings.GetProfileIntW(u"General", u"AutoSaveIntervall", 10), 30u);
}

TEST_F(AppSettingsTest, EjectFollowsTheStoredValueTheShutDownAndTheImageTarget) {
    EXPECT_TRUE(m_settings.ShouldEjectDisc(false));
    // "WriteOptions" matches the "Writeoptions" section case-insensitively; a stored 2 turns
    // ejecting off here.
    m_settings.WriteProfileInt(u"WriteOptions", u"EjectCD", 2);
    EXPECT_FALSE(m_settings.ShouldEjectDisc(true));
    m_settings.SetEjectDisc(true);
    m_settings.SetShutDownAfterBurn(true);
    EXPECT_TRUE(m_settings.GetShutDownAfterBurn());
    EXPECT_FALSE(m_settings.ShouldEjectDisc(false));
    EXPECT_TRUE(m_settings.ShouldEjectDisc(true));
    // Writing to an image file makes ShouldEjectDisc(false) true despite the shut-down setting.
    m_state.writingToImageFile = true;
    EXPECT_TRUE(m_settings.ShouldEjectDisc(false));
}

TEST_F(AppSettingsTest, FeatureGatedOptionsAndTheSoundAfterBurn) {
    EXPECT_TRUE(m_settings.GetCacheRemovableFiles());
    m_settings.SetCacheRemovableFiles(false);
    EXPECT_FALSE(m_settings.GetCacheRemovableFiles());
    EXPECT_FALSE(m_settings.GetUseOldDvdModule());
    EXPECT_TRUE(m_settings.GetNewSkinNotification());
    EXPECT_TRUE(m_settings.GetHardwareEncodersEnabled());

    m_settings.SetSoundAfterBurn(true, u"/usr/share/sounds/done.wav");
    CString path;
    EXPECT_TRUE(m_settings.GetSoundAfterBurn(path));
    EXPECT_EQ(path.str(), u"/usr/share/sounds/done.wav");
    // Without an audio device the sound setting reads as off, and the path comes back empty.
    m_state.audioDevice = false;
    EXPECT_FALSE(m_settings.GetSoundAfterBurn(path));
    EXPECT_TRUE(path.IsEmpty());

    // These switched-off features together disable shut-down, removable-file caching and the skin
    // notification, and force the old DVD module on.
    m_state.featuresOff = {88, 35, 27, 12};
    m_settings.SetShutDownAfterBurn(true);
    EXPECT_FALSE(m_settings.GetShutDownAfterBurn());
    EXPECT_FALSE(m_settings.GetCacheRemovableFiles());
    EXPECT_TRUE(m_settings.GetUseOldDvdModule());
    EXPECT_FALSE(m_settings.GetNewSkinNotification());
    // While the feature forces the value, the setter stores nothing, as the check after it
    // confirms.
    m_settings.SetUseOldDvdModule(false);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_FALSE(stored(u"General", u"UseOldDVDModule", type, size));
}

} // namespace
