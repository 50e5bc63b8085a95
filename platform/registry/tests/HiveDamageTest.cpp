/*
 * Tests what the registry does when a hive file cannot be read or written, each case in a fresh
 * TempRegistry folder. A damaged user hive reads as empty, is renamed aside under a .corrupt- name
 * and is replaced on the next write. A damaged machine hive also reads as empty but stays where it
 * is. A failed write must roll back the in-memory change, the hive folder and file must be
 * owner-only, and a read must not create anything.
 */
#include "RegistryTestUtil.h"
#include "TempRegistry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns the set-aside copies of the user hive in directory order, which is unspecified, so
// callers must not rely on their order.
std::vector<std::string> corruptFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("HKEY_CURRENT_USER.reg.corrupt-"))
            found.push_back(entry.path().string());
    return found;
}

TEST(HiveDamageTest, DamagedHiveIsSetAsideAndNeverOverwritten) {
    TempRegistry registry;
    // The header is right, but the dword has two digits instead of eight, so parsing this file
    // fails.
    const std::string damaged = "; peru registry hive 1\n[Software]\n\"v\"=dword:12\n";
    TempRegistry::writeFile(registry.userHive(), damaged);

    HKEY key = nullptr;
    // Parsing fails on this read, so the key is not found and the file is moved aside.
    EXPECT_EQ(2, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key));
    std::vector<std::string> aside = corruptFiles(registry.folder());
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(damaged, TempRegistry::readFile(aside[0]));
    EXPECT_FALSE(std::filesystem::exists(registry.userHive()));

    key = createKey(HKEY_CURRENT_USER, u"Software");
    ASSERT_EQ(0, setDword(key, u"fresh", 1));
    RegCloseKey(key);
    // Writing the fresh hive must leave the set-aside copy unchanged.
    EXPECT_EQ(damaged, TempRegistry::readFile(aside[0]));
    EXPECT_NE(std::string::npos, TempRegistry::readFile(registry.userHive()).find("\"fresh\"=dword:00000001"));

    // A second damaged hive within the same second gets a name of its own.
    TempRegistry::writeFile(registry.userHive(), "not a hive");
    key = createKey(HKEY_CURRENT_USER, u"Software");
    ASSERT_NE(nullptr, key);
    RegCloseKey(key);
    aside = corruptFiles(registry.folder());
    ASSERT_EQ(2u, aside.size());
    std::vector<std::string> contents = {TempRegistry::readFile(aside[0]), TempRegistry::readFile(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ((std::vector<std::string>{damaged, "not a hive"}), contents);
}

// A file-size limit makes the write fail after the change was applied in memory.
TEST(HiveDamageTest, FailedWriteLeavesTheChangeOutOfMemoryAndFile) {
    TempRegistry registry;
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software");
    ASSERT_EQ(0, setDword(key, u"kept", 1));
    // Forking keeps the file-size limit inside the child, which reports its result through its
    // exit status. With SIGXFSZ ignored, a write past the limit fails with an error instead of
    // ending the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 4096 bytes written as hex text far exceed the 200-byte limit, so this set must fail,
        // drop big from the tree and keep kept.
        const bool failed = setValue(key, u"big", REG_BINARY, std::vector<BYTE>(4096, 7)) != 0;
        const bool forgotten = queryBytes(key, u"big").empty() && queryBytes(key, u"kept").size() == 4;
        ::_exit(failed && forgotten ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = TempRegistry::readFile(registry.userHive());
    EXPECT_NE(std::string::npos, text.find("\"kept\"=dword:00000001"));
    EXPECT_EQ(std::string::npos, text.find("big"));
    // The failed write must leave no temporary file in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(registry.folder()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp-"));
    RegCloseKey(key);
}

TEST(HiveDamageTest, DamagedMachineHiveReadsAsEmptyAndStaysInPlace) {
    TempRegistry registry;
    TempRegistry::writeFile(registry.machineHive(), "garbage\n");
    HKEY key = nullptr;
    EXPECT_EQ(2, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key));
    EXPECT_EQ("garbage\n", TempRegistry::readFile(registry.machineHive()));
}

TEST(HiveDamageTest, HiveFolderAndFileAreOwnerOnly) {
    TempRegistry registry;
    RegCloseKey(createKey(HKEY_CURRENT_USER, u"Software"));
    struct stat folder, file;
    ASSERT_EQ(0, ::stat(registry.folder().c_str(), &folder));
    ASSERT_EQ(0, ::stat(registry.userHive().c_str(), &file));
    EXPECT_EQ(0700u, folder.st_mode & 0777);
    EXPECT_EQ(0600u, file.st_mode & 0777);
}

TEST(HiveDamageTest, ReadingDoesNotCreateTheHive) {
    TempRegistry registry;
    HKEY key = nullptr;
    EXPECT_EQ(2, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key));
    EXPECT_FALSE(std::filesystem::exists(registry.folder()));
}

}  // namespace
