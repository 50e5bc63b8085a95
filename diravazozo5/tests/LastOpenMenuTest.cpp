// "lastopenmenu" in a registry hive of a temporary folder: written by one
// process and read by a fresh one; negative values read as 0, and a key that
// cannot be opened reads as -1.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "diravazozo5/CSettingsProvider.h"
#include "diravazozo5/lastOpenMenu.h"
#include "menuTestSupport.h"
#include "peru/CURI.h"
#include "peru/IValueStore.h"
#include "peru/IValueStoreManager.h"
#include "peru/createObject.h"

using namespace diravazozo5;

namespace {

// Environment variable that carries the expected value to the child process and marks a run as the
// child's.
constexpr const char* CHILD_EXPECTS = "DIRAVAZOZO5_LASTOPENMENU_EXPECT";

peru::P<CSettingsProvider> provider() { return peru::createObject<CSettingsProvider>(__FILE__, __LINE__, 1); }

// Runs this test program again with only the reading test, which expects
// the value given.
int readInFreshProcess(int expected) {
    // The same test binary is started again through /proc/self/exe, so the read starts from fresh
    // process state, and the filter runs only the child test; the child inherits PERU_REGISTRY_DIR
    // from SetUp.
    const pid_t child = fork();
    if (child == 0) {
        setenv(CHILD_EXPECTS, std::to_string(expected).c_str(), 1);
        execl("/proc/self/exe", "diravazozo5_tests", "--gtest_filter=LastOpenMenuChild.ReadsTheExpectedValue",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 0 means the child test passed; gtest exits non-zero on a failure, 127 means exec failed, and
    // -1 means the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LastOpenMenu : public ::testing::Test {
protected:
    // Each test gets its own empty hive folder, removed with the fixture, so values never carry
    // over between tests.
    void SetUp() override { setenv("PERU_REGISTRY_DIR", hives.path().c_str(), 1); }
    void TearDown() override { unsetenv("PERU_REGISTRY_DIR"); }
    // Writes a 64-bit value straight into the key that readLastOpenMenu reads, bypassing
    // writeLastOpenMenu's 32-bit setInt; mode 3 is the write-and-clear mode that lastOpenMenu.cpp
    // uses.
    void storeRaw(int64_t value) {
        auto uri = peru::makeURI("registry",
                                 peru::String("HKEY_CURRENT_USER/Software/Corvane/common/Corvane Olvera/Favorites/"));
        peru::openValueStore(uri, 3)->setInt64(peru::String("lastopenmenu"), value);
    }
    menutest::TemporaryFolder hives;
};

}  // namespace

TEST(LastOpenMenuChild, ReadsTheExpectedValue) {
    const char* expected = std::getenv(CHILD_EXPECTS);
    // Skipped in ordinary runs; it only checks something when readInFreshProcess sets the
    // variable.
    if (!expected) GTEST_SKIP() << "run by LastOpenMenu tests in a fresh process";
    EXPECT_EQ(readLastOpenMenu(provider().get()), std::atoi(expected));
}

// A written id is read back both in this process and in a fresh one, and a second write replaces
// the first.
TEST_F(LastOpenMenu, AWrittenIdIsReadByAFreshProcess) {
    writeLastOpenMenu(provider().get(), 32864);
    EXPECT_EQ(readLastOpenMenu(provider().get()), 32864);
    EXPECT_EQ(readInFreshProcess(32864), 0);
    writeLastOpenMenu(provider().get(), 32872);
    EXPECT_EQ(readInFreshProcess(32872), 0);
}

// With nothing stored, the -1 default reads as 0; -5 also reads as 0, and 0x100000007 keeps only
// its low 32 bits, giving 7.
TEST_F(LastOpenMenu, MissingAndNegativeValuesReadAsZero) {
    EXPECT_EQ(readInFreshProcess(0), 0);
    storeRaw(-5);
    EXPECT_EQ(readInFreshProcess(0), 0);
    storeRaw(INT64_C(0x100000007));
    EXPECT_EQ(readLastOpenMenu(provider().get()), 7);
    storeRaw(-5);
    EXPECT_EQ(readLastOpenMenu(provider().get()), 0);
}

// A string value is found by neither integer read, but hasValue sees it, so the reader returns -1.
TEST_F(LastOpenMenu, AValueThatCannotBeReadAsANumberReadsAsMinusOne) {
    auto uri = peru::makeURI("registry",
                             peru::String("HKEY_CURRENT_USER/Software/Corvane/common/Corvane Olvera/Favorites/"));
    peru::openValueStore(uri, 3)->setString(peru::String("lastopenmenu"), peru::String("abc"));
    EXPECT_EQ(readInFreshProcess(-1), 0);
}
