/*
 * Tests the user hive under concurrent use. Two forked processes, and separately four threads,
 * write at once, and one process must see another's changes without reopening the key. Writers
 * killed with SIGKILL in the middle of a burst must leave a hive that parses and holds every set
 * that had returned. The last test covers explicit flushes and the close of the last handle.
 */
#include "HiveParser.h"
#include "RegistryTestUtil.h"
#include "TempRegistry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Appends the decimal number to the prefix, widening each ASCII digit, so (u"child", 42) gives
// child42.
std::u16string numbered(const char16_t* prefix, int number) {
    std::u16string name = prefix;
    for (const char c : std::to_string(number)) name += char16_t(c);
    return name;
}

// Writes count DWORDs named prefix plus index, each holding its own index. Results are ignored
// here; the caller checks the hive afterwards.
void writeLoop(const char16_t* prefix, int count) {
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Shared");
    for (int i = 0; i < count; ++i) setDword(key, numbered(prefix, i).c_str(), DWORD(i));
    RegCloseKey(key);
}

// Counts the files in the folder whose names contain infix.
int countFiles(const std::string& folder, const std::string& infix) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(infix) != std::string::npos) ++count;
    return count;
}

TEST(HiveProcessesTest, TwoProcessesWritingAtOnceLoseNoUpdate) {
    TempRegistry registry;
    constexpr int count = 100;
    // Parent and child write 100 distinct names to the same key at the same time, so an update
    // that one process overwrote shows below as a missing or wrong value.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeLoop(u"child", count);
        ::_exit(0);
    }
    writeLoop(u"parent", count);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    HKEY key = nullptr;
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_READ, &key));
    for (int i = 0; i < count; ++i) {
        for (const char16_t* prefix : {u"child", u"parent"}) {
            DWORD value = 0xFFFFFFFF, size = 4;
            ASSERT_EQ(0, RegQueryValueExW(key, numbered(prefix, i).c_str(), nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&value), &size))
                << i;
            EXPECT_EQ(DWORD(i), value);
        }
    }
    DWORD values = 0;
    ASSERT_EQ(0, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                  nullptr, nullptr, nullptr, nullptr));
    // Exactly 200 values: none were lost and none were added.
    EXPECT_EQ(DWORD(2 * count), values);
    RegCloseKey(key);
}

TEST(HiveProcessesTest, ThreadsOfOneProcessShareOneTree) {
    TempRegistry registry;
    const char16_t* prefixes[] = {u"one", u"two", u"three", u"four"};
    std::vector<std::thread> threads;
    for (const char16_t* prefix : prefixes) threads.emplace_back(writeLoop, prefix, 20);
    for (std::thread& thread : threads) thread.join();
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Shared");
    // Four threads of 20 writes each give 80 distinct names.
    EXPECT_EQ(80u, valueNames(key).size());
    RegCloseKey(key);
}

TEST(HiveProcessesTest, ProcessesSeeEachOthersChangesAtOnce) {
    TempRegistry registry;
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Seen");
    ASSERT_EQ(0, setDword(key, u"before", 1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child uses the handle it inherited through fork.
        const bool good = setDword(key, u"fromChild", 2) == 0 && RegDeleteValueW(key, u"before") == 0;
        ::_exit(good ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent sees both changes without reopening the key.
    EXPECT_EQ(4u, queryBytes(key, u"fromChild").size());
    EXPECT_TRUE(queryBytes(key, u"before").empty());
    RegCloseKey(key);
}

TEST(HiveProcessesTest, WriterKilledHalfWayLeavesAHiveThatParses) {
    TempRegistry registry;
    RegCloseKey(createKey(HKEY_CURRENT_USER, u"Software\\Shared"));
    // Each round starts a writer that cannot finish a million sets and kills it after 20 ms plus 7
    // ms per round, so between 20 and 55 ms, and the kills land at different points of a write.
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeLoop(numbered(u"round", round).c_str(), 1000000);
            ::_exit(0);
        }
        ::usleep(20000 + round * 7000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string error;
        // Whatever the kill interrupted, the hive on disk must still parse.
        EXPECT_NE(nullptr, HiveParser::parse(TempRegistry::readFile(registry.userHive()), error))
            << "round " << round << ": " << error;
    }
    // No round left a hive bad enough to be set aside.
    EXPECT_EQ(0, countFiles(registry.folder(), ".corrupt-"));
    // The next writer clears temporary files that killed writers left behind.
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Shared");
    ASSERT_EQ(0, setDword(key, u"after", 1));
    EXPECT_EQ(0, countFiles(registry.folder(), ".tmp-"));
    RegCloseKey(key);
}

// Every set that returned before the writer was killed is in the hive: the
// writer reports each over a pipe, and is killed after a random number of them.
TEST(HiveProcessesTest, WriterKilledKeepsEverySetThatReturned) {
    TempRegistry registry;
    int reports[2];
    // The child writes each index to this pipe only after its set has returned.
    ASSERT_EQ(0, ::pipe(reports));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(reports[0]);
        HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Burst");
        for (int i = 0; i < 10000; ++i) {
            if (setDword(key, numbered(u"v", i).c_str(), DWORD(i)) != 0) ::_exit(1);
            if (::write(reports[1], &i, sizeof i) != sizeof i) ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(reports[1]);
    const unsigned seed = std::random_device()();
    // The kill comes after 1 to 1500 reports, and the seed appears in the trace of any failure.
    const int killAfter = 1 + int(seed % 1500);
    int last = -1;
    for (int reported = 0; reported < killAfter; ++reported) {
        if (::read(reports[0], &last, sizeof last) != sizeof last) break;
    }
    ::kill(child, SIGKILL);
    // Sets that returned while the kill was on its way count too.
    for (int more; ::read(reports[0], &more, sizeof more) == sizeof more;) last = more;
    ::close(reports[0]);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", last set returned " + std::to_string(last));
    // At least one set must have returned for the check below to mean anything.
    ASSERT_GE(last, 0);

    std::string error;
    EXPECT_NE(nullptr, HiveParser::parse(TempRegistry::readFile(registry.userHive()), error)) << error;
    HKEY key = nullptr;
    ASSERT_EQ(0, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Burst", 0, KEY_READ, &key));
    // Every value from 0 to last must be present and hold its own index.
    for (int i = 0; i <= last; ++i) {
        DWORD value = 0xFFFFFFFF, size = 4;
        ASSERT_EQ(0, RegQueryValueExW(key, numbered(u"v", i).c_str(), nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&value), &size))
            << i;
        ASSERT_EQ(DWORD(i), value);
    }
    RegCloseKey(key);
}

// A burst of settings no longer waits for the disk on every one; a flush or
// the close of the last handle makes them durable, and then nothing waits.
TEST(HiveProcessesTest, FlushAndLastCloseSyncPendingChanges) {
    TempRegistry registry;
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Flushed");
    for (int i = 0; i < 50; ++i) ASSERT_EQ(0, setDword(key, numbered(u"v", i).c_str(), DWORD(i)));
    // Flushing an open key and flushing the root itself both succeed.
    EXPECT_EQ(0, RegFlushKey(key));
    EXPECT_EQ(0, RegFlushKey(HKEY_CURRENT_USER));
    // A handle value that was never issued is refused.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegFlushKey(reinterpret_cast<HKEY>(std::uintptr_t(0x7FFFFFF0))));
    EXPECT_EQ(0, setDword(key, u"last", 1));
    // Closing the last handle must leave a hive that parses.
    EXPECT_EQ(0, RegCloseKey(key));
    std::string error;
    const auto tree = HiveParser::parse(TempRegistry::readFile(registry.userHive()), error);
    ASSERT_NE(nullptr, tree) << error;
}

}  // namespace
