/*
 * Tests the registry API calls against a fresh TempRegistry for each test. It covers key creation
 * and its disposition, path and parameter checks, buffer rules for query and enumeration, access
 * rights of handles, enumeration order, key deletion and handles of deleted keys. It also covers
 * the read-only machine hive, the empty other roots and ignored view bits. Names and paths match
 * without regard to case throughout.
 */
#include "RegistryTestUtil.h"
#include "TempRegistry.h"

#include <gtest/gtest.h>

namespace {

class RegistryApiTest : public ::testing::Test {
protected:
    // Constructed anew for each test, so no test sees another test's keys.
    TempRegistry registry;
};

TEST_F(RegistryApiTest, CreateMakesEveryMissingLevelAndReportsDisposition) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // One call creates all four missing levels.
    ASSERT_EQ(0, RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Example\\New\\Deeper", 0, nullptr, 0,
                                 KEY_READ | KEY_WRITE, nullptr, &key, &disposition));
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    RegCloseKey(key);
    // Another case and a trailing backslash still find the same key, so this call opens it.
    ASSERT_EQ(0, RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\example\\NEW\\deeper\\", 0, nullptr, 0,
                                 KEY_READ, nullptr, &key, &disposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    RegCloseKey(key);
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\EXAMPLE\\new", 0, KEY_READ, &key));
    EXPECT_EQ(std::vector<std::u16string>{u"Deeper"}, subkeyNames(key));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, OpenOfMissingKeyGivesNotFoundAndNullHandle) {
    // Preset to a non-null value to show that a failed open writes nullptr.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(2, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nothing", 0, KEY_READ, &key));
    EXPECT_EQ(nullptr, key);
}

TEST_F(RegistryApiTest, EmptySubkeyOpensTheKeyItself) {
    // An empty subkey gives a handle to the root key itself, and a value set through it is seen
    // through the root under another case.
    HKEY key = createKey(HKEY_CURRENT_USER, u"");
    ASSERT_NE(nullptr, key);
    ASSERT_EQ(0, setDword(key, u"RootValue", 7));
    EXPECT_EQ(4u, queryBytes(HKEY_CURRENT_USER, u"rootvalue").size());
    EXPECT_EQ(0, RegCloseKey(key));
    EXPECT_EQ(0, RegCloseKey(HKEY_CURRENT_USER));
    // A second close of the same handle is refused with 6, the code that an unknown handle also
    // gets below.
    EXPECT_EQ(6, RegCloseKey(key));
}

TEST_F(RegistryApiTest, BadPathsAreRefused) {
    HKEY key = nullptr;
    // A leading backslash and an empty level give 161; a tab and a 256-unit level give 87.
    EXPECT_EQ(161, RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, nullptr, 0, KEY_WRITE,
                                   nullptr, &key, nullptr));
    EXPECT_EQ(161, RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\\\b", 0, nullptr, 0, KEY_WRITE, nullptr,
                                   &key, nullptr));
    EXPECT_EQ(87, RegCreateKeyExW(HKEY_CURRENT_USER, u"tab\there", 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr));
    const std::u16string tooLong(256, u'k');
    EXPECT_EQ(87, RegCreateKeyExW(HKEY_CURRENT_USER, tooLong.c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr));
    EXPECT_EQ(6, RegOpenKeyExW(reinterpret_cast<HKEY>(0x4242), u"x", 0, KEY_READ, &key));
    // A line break in a value name is refused as well.
    EXPECT_EQ(87, RegSetValueExW(HKEY_CURRENT_USER, u"line\nbreak", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>("\1\0\0\0"), 4));
}

TEST_F(RegistryApiTest, QueryReportsSizeAndMoreDataWithTheNeededSize) {
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Example");
    const double half = 0.5;
    ASSERT_EQ(0, RegSetValueExW(key, u"d", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&half), 8));

    DWORD type = 0, size = 0;
    // With no data buffer, the call only reports the type and the size.
    EXPECT_EQ(0, RegQueryValueExW(key, u"d", nullptr, &type, nullptr, &size));
    EXPECT_EQ(REG_BINARY, type);
    EXPECT_EQ(8u, size);

    BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size = sizeof small;
    // Four bytes are too few, so the call reports more data (234) and sets size to the 8 bytes
    // needed.
    EXPECT_EQ(234, RegQueryValueExW(key, u"d", nullptr, &type, small, &size));
    EXPECT_EQ(8u, size);

    double back = 0;
    size = 8;
    EXPECT_EQ(0, RegQueryValueExW(key, u"D", nullptr, &type, reinterpret_cast<BYTE*>(&back), &size));
    EXPECT_EQ(0.5, back);

    EXPECT_EQ(2, RegQueryValueExW(key, u"missing", nullptr, &type, nullptr, &size));
    // A data buffer without a size pointer is a parameter error.
    EXPECT_EQ(87, RegQueryValueExW(key, u"d", nullptr, &type, small, nullptr));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, HandleRightsAreChecked) {
    HKEY writer = createKey(HKEY_CURRENT_USER, u"Software\\Rights");
    ASSERT_EQ(0, setDword(writer, u"v", 1));
    HKEY reader = nullptr, writeOnly = nullptr;
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0, KEY_READ, &reader));
    // A read handle cannot set or delete, and a write-only handle cannot query.
    EXPECT_EQ(5, setDword(reader, u"v", 2));
    EXPECT_EQ(5, RegDeleteValueW(reader, u"v"));
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0, KEY_WRITE, &writeOnly));
    DWORD size = 0;
    EXPECT_EQ(5, RegQueryValueExW(writeOnly, u"v", nullptr, nullptr, nullptr, &size));
    // Creating below a read handle is refused; opening an existing subkey is not.
    HKEY sub = nullptr;
    EXPECT_EQ(5, RegCreateKeyExW(reader, u"Sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    ASSERT_EQ(0, RegCreateKeyExW(writer, u"Sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    RegCloseKey(sub);
    // The subkey exists now, so creating it through the read handle only opens it, despite the
    // other case.
    EXPECT_EQ(0, RegCreateKeyExW(reader, u"sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    for (HKEY key : {writer, reader, writeOnly, sub}) RegCloseKey(key);
}

TEST_F(RegistryApiTest, SubkeysEnumerateSortedWithoutCaseAndValuesInInsertionOrder) {
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Order");
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA2", u"Beta1"})
        RegCloseKey(createKey(key, name));
    // Subkeys are sorted without regard to case but returned in their stored spelling.
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"ALPHA2", u"beta", u"Beta1", u"gamma"}),
              subkeyNames(key));
    for (const char16_t* name : {u"zeta", u"Alpha", u"mid", u""}) ASSERT_EQ(0, setDword(key, name, 1));
    ASSERT_EQ(0, setDword(key, u"ALPHA", 2));  // rewriting keeps the place and the first spelling
    ASSERT_EQ(0, RegDeleteValueW(key, u"MID"));
    ASSERT_EQ(0, setDword(key, u"mid", 3));
    // Trace: zeta, Alpha, mid and the empty name are added in that order. ALPHA rewrites Alpha in
    // place. Deleting MID and setting mid again moves mid to the end.
    EXPECT_EQ((std::vector<std::u16string>{u"zeta", u"Alpha", u"", u"mid"}), valueNames(key));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, EnumerationBuffersFollowWindowsRules) {
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Enum");
    ASSERT_EQ(0, setValue(key, u"LongerName", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    RegCloseKey(createKey(key, u"Child"));

    char16_t name[16];
    DWORD length = 10;  // the name needs 11 units with its NUL
    EXPECT_EQ(234, RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    length = 11;
    BYTE data[8];
    DWORD size = sizeof data, type = 0;
    // The name now fits, but 9 data bytes do not fit in 8, so size reports the 9 needed.
    EXPECT_EQ(234, RegEnumValueW(key, 0, name, &length, nullptr, &type, data, &size));
    EXPECT_EQ(9u, size);
    length = 11;
    // On success, length gives the name's units without the NUL.
    EXPECT_EQ(0, RegEnumValueW(key, 0, name, &length, nullptr, &type, nullptr, &size));
    EXPECT_EQ(10u, length);
    EXPECT_EQ(u"LongerName", std::u16string(name));
    // Index 1 is past the only value, which gives 259.
    EXPECT_EQ(259, RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr));

    length = 5;
    // Child needs 6 units with its NUL, so 5 is too few and 6 is enough.
    EXPECT_EQ(234, RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    length = 6;
    EXPECT_EQ(0, RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(5u, length);
    EXPECT_EQ(259, RegEnumKeyExW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr));

    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, largestData = 0;
    // Longest lengths are counted without the NUL: 5 for Child and 10 for LongerName. The largest
    // data is 9 bytes.
    ASSERT_EQ(0, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                                  &values, &longestName, &largestData, nullptr, nullptr));
    EXPECT_EQ(1u, subkeys);
    EXPECT_EQ(5u, longestSubkey);
    EXPECT_EQ(1u, values);
    EXPECT_EQ(10u, longestName);
    EXPECT_EQ(9u, largestData);
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, DeleteKeyRefusesSubkeysAndShellDeleteRemovesTheTree) {
    RegCloseKey(createKey(HKEY_CURRENT_USER, u"Software\\Tree\\Branch\\Leaf"));
    // A key that has subkeys cannot be deleted this way.
    EXPECT_EQ(5, RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree"));
    // Deleting the leaf works through another case, and deleting it again finds nothing.
    EXPECT_EQ(0, RegDeleteKeyW(HKEY_CURRENT_USER, u"software\\tree\\branch\\LEAF"));
    EXPECT_EQ(2, RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree\\Branch\\Leaf"));
    RegCloseKey(createKey(HKEY_CURRENT_USER, u"Software\\Tree\\Branch\\Leaf"));
    // SHDeleteKeyW removes the key with all its subkeys, gives not found once the key is gone, and
    // leaves the parent in place.
    EXPECT_EQ(0, SHDeleteKeyW(HKEY_CURRENT_USER, u"SOFTWARE\\TREE"));
    HKEY key = nullptr;
    EXPECT_EQ(2, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tree", 0, KEY_READ, &key));
    EXPECT_EQ(2, SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree"));
    EXPECT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, HandleOfADeletedKeyGivesKeyDeleted) {
    HKEY kept = createKey(HKEY_CURRENT_USER, u"Software\\Gone\\Child");
    HKEY parentKept = createKey(HKEY_CURRENT_USER, u"Software\\Gone");
    ASSERT_EQ(0, SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Gone"));
    DWORD size = 0;
    // The handles of both the deleted key and its child report the key as deleted.
    EXPECT_EQ(1018, RegQueryValueExW(kept, u"v", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(1018, setDword(parentKept, u"v", 1));
    // A new key of the same name is another key for the old handles.
    HKEY again = createKey(HKEY_CURRENT_USER, u"Software\\Gone\\Child");
    EXPECT_EQ(1018, setDword(kept, u"v", 1));
    EXPECT_EQ(0, setDword(again, u"v", 1));
    for (HKEY key : {kept, parentKept, again}) RegCloseKey(key);
}

TEST_F(RegistryApiTest, DeletingTheKeyOfAHandleThroughAnEmptySubkey) {
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Self");
    // An empty subkey deletes the handle's own key, after which the handle reports it deleted; the
    // root itself cannot be deleted.
    EXPECT_EQ(0, RegDeleteKeyW(key, u""));
    EXPECT_EQ(1018, setDword(key, u"v", 1));
    EXPECT_EQ(5, RegDeleteKeyW(HKEY_CURRENT_USER, u""));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, MachineHiveIsReadOnlyAndOtherRootsAreEmpty) {
    // The machine hive is written as a file here, because the API refuses writes to it.
    TempRegistry::writeFile(registry.machineHive(),
                            "; peru registry hive 1\n\n[Software\\Corvane]\n\"Version\"=\"23.0\"\n");
    HKEY key = nullptr;
    // Reading works with another case in both the path and the value name.
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\corvane", 0, KEY_READ, &key));
    EXPECT_EQ(bytesOf(u"23.0"), queryBytes(key, u"version"));
    RegCloseKey(key);
    // Write access is refused whether the key exists or not.
    EXPECT_EQ(5, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Corvane", 0, KEY_WRITE, &key));
    EXPECT_EQ(5, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Corvane", 0, nullptr, 0, KEY_WRITE,
                                 nullptr, &key, nullptr));
    EXPECT_EQ(5, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows", 0, nullptr, 0,
                                 KEY_WRITE, nullptr, &key, nullptr));
    EXPECT_EQ(5, setDword(HKEY_LOCAL_MACHINE, u"v", 1));
    EXPECT_EQ(5, SHDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Corvane"));
    // These two roots accept no value or key and enumerate as empty.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_USERS}) {
        EXPECT_EQ(5, setDword(root, u"v", 1));
        EXPECT_EQ(5, RegCreateKeyExW(root, u"x", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
        EXPECT_TRUE(subkeyNames(root).empty());
    }
    // After the refused calls, the machine hive file still holds its value.
    EXPECT_NE(std::string::npos, TempRegistry::readFile(registry.machineHive()).find("23.0"));
}

TEST_F(RegistryApiTest, ViewBitsAreIgnored) {
    RegCloseKey(createKey(HKEY_CURRENT_USER, u"Software\\View"));
    HKEY key = nullptr;
    // Both view flags are accepted.
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\View", 0, KEY_READ | KEY_WOW64_64KEY, &key));
    RegCloseKey(key);
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\View", 0, KEY_READ | KEY_WOW64_32KEY, &key));
    RegCloseKey(key);
}

}  // namespace
