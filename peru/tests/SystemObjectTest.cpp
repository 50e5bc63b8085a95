// The system object itself: the sub-system registry, the small accessors,
// the executable URI, construction through the global factory and the answers
// it gives for facilities this platform lacks.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "peru/CNoSuchObjectError.h"
#include "peru/CObject.h"
#include "peru/IArray.h"
#include "peru/IEnum.h"
#include "peru/IURI.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/CSystem.h"
#include "systemTestSupport.h"
#include "uriTestSupport.h"
#include "peru/win32/linkTarget.h"

namespace peru::test {
namespace {

using win32::CSystem;

// A plain object to register, so its reference count shows how many references the registry holds.
class CNamed : public CObject {};

// Each test gets its own CSystem from a CSystemThread, and system() dereferences it.
class SystemObject : public ::testing::Test {
protected:
    CSystemThread owner;
    CSystem& system() { return *owner.system; }
};

// For the same unknown name, getSubSystem throws CNoSuchObjectError naming the type, findSubSystem
// answers null and getSubSystems gives an empty enumeration.
TEST_F(SystemObject, AnUnknownSubSystemThrowsOrIsNull) {
    try {
        system().getSubSystem(String("peru.Nobody"));
        FAIL() << "no error";
    } catch (const CNoSuchObjectError& error) {
        EXPECT_EQ(show(error.getMessage()), "No sub system of type peru.Nobody was found.");
    }
    EXPECT_FALSE(system().findSubSystem(String("peru.Nobody")));
    P<IEnum> none = system().getSubSystems(String("peru.Nobody"));
    EXPECT_FALSE(none->hasMoreElements());
}

// Registrations are counted one by one. Twice under a and once under b, plus the test's own
// reference, makes 4. Each unregister removes one registration, so a resolves to object until the
// second removal, a third answers false, and then a resolves to other. Once the last registrations
// are dropped, the count is back to 1.
TEST_F(SystemObject, RegistrationsAreCountedPerNameAndObject) {
    P<CNamed> object = createObject<CNamed>(__FILE__, __LINE__);
    P<CNamed> other = createObject<CNamed>(__FILE__, __LINE__);
    system().registerSubSystem(String("a"), object.get());
    system().registerSubSystem(String("a"), object.get());
    system().registerSubSystem(String("b"), object.get());
    system().registerSubSystem(String("a"), other.get());
    EXPECT_EQ(object->getRefCount(), 4) << "the registry holds its objects";
    EXPECT_TRUE(system().unregisterSubSystem(String("a"), object.get()));
    EXPECT_EQ(system().getSubSystem(String("a")).get(), static_cast<IBase*>(object.get()));
    EXPECT_TRUE(system().unregisterSubSystem(String("a"), object.get()));
    EXPECT_FALSE(system().unregisterSubSystem(String("a"), object.get()));
    EXPECT_EQ(system().getSubSystem(String("a")).get(), static_cast<IBase*>(other.get()));
    EXPECT_EQ(system().getSubSystem(String("b")).get(), static_cast<IBase*>(object.get()));
    P<IEnum> all = system().getSubSystems(String("a"));
    EXPECT_EQ(all->getCount(), 1);
    system().unregisterSubSystem(String("b"), object.get());
    system().unregisterSubSystem(String("a"), other.get());
    EXPECT_EQ(object->getRefCount(), 1);
}

// The line separator is CR LF. The result value starts at 0 and keeps a negative value as given.
TEST_F(SystemObject, LineSeparatorAndResultValue) {
    const String separator = system().getLineSeparator();
    ASSERT_EQ(separator->getLength(), 2);
    EXPECT_EQ(separator->charAt(0), u'\r');
    EXPECT_EQ(separator->charAt(1), u'\n');
    EXPECT_EQ(system().getResultValue(), 0);
    system().setResultValue(-3);
    EXPECT_EQ(system().getResultValue(), -3);
}

TEST_F(SystemObject, ExecutableURINamesThisTestProgram) {
    P<IURI> uri = system().getExecutableURI();
    ASSERT_TRUE(uri);
    // The buffer is zeroed and one byte is left free, because readlink does not write a
    // terminating zero.
    char path[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", path, sizeof path - 1), 0);
    EXPECT_EQ(show(system().uriToPath(uri, false)), std::string(path));
}

// The target is made longer than 2500 characters and must come back whole. A link that does not
// exist gives a null String.
TEST(SystemLinkTarget, ALinkTargetLongerThanTheFirstBufferIsReadWhole) {
    std::string target = "/";
    while (target.size() < 2500) target += "a-rather-long-folder-name/";
    target += "program";
    char folder[] = "/tmp/peru-linkXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/exe";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(show(win32::readLinkTarget(link.c_str())), target);
    EXPECT_TRUE(win32::readLinkTarget((std::string(folder) + "/missing").c_str())->isNull());
    unlink(link.c_str());
    rmdir(folder);
}

// On this platform the Windows queries give fixed answers: NT, 2000 or later and 8 or later, not
// the XP family, awareness 1 and no display devices.
TEST_F(SystemObject, WindowsFacesAnswerForAModernWindowsAndMissingShell) {
    EXPECT_TRUE(system().isNT());
    EXPECT_TRUE(system().isWin2000OrLater());
    EXPECT_FALSE(system().isXPFamily());
    EXPECT_TRUE(system().isWin8OrLater());
    // A version of 0x40000 meets a request for 4.0 but not one for 4.71.
    EXPECT_EQ(system().getShell32Version(), 0x40000u) << "no DLL version reads as 4.0";
    EXPECT_TRUE(system().isShell32VersionAtLeast(4, 0));
    EXPECT_FALSE(system().isShell32VersionAtLeast(4, 71));
    EXPECT_EQ(system().getProcessDpiAwareness(), 1);
    EXPECT_GE(system().getProcessorCount(), 1);
    EXPECT_EQ(system().getCurrentProcessId(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(system().getDisplayDevices()->getSize(), 0);
}

TEST_F(SystemObject, TempFolderFollowsTMPDIR) {
    // The previous value is copied before TMPDIR changes so it can be restored or unset
    // afterwards. getTempFolder comes back as a folder URI, whose path ends in a slash.
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous ? previous : "";
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(show(system().uriToPath(system().getTempFolder(), false)), "/var/tmp/");
    if (previous) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST_F(SystemObject, ItemIDListsAreClonedWhole) {
    const unsigned char list[] = {4, 0, 'a', 'b', 3, 0, 'c', 0, 0};
    auto* copy = system().cloneItemIDList(reinterpret_cast<LPCITEMIDLIST>(list));
    ASSERT_NE(copy, nullptr);
    // memcmp over sizeof list requires every byte of the array in the copy. The copy is released
    // with freeShellMemory, and a null list clones to null.
    EXPECT_EQ(std::memcmp(copy, list, sizeof list), 0);
    system().freeShellMemory(copy);
    EXPECT_EQ(system().cloneItemIDList(nullptr), nullptr);
}

// getGlobalObject returns the same instance on each call, and that instance implements
// IWin32System.
TEST(SystemGlobalObject, TheFactoryMakesOneWin32System) {
    const P<ISystem>& system = getGlobalObject<ISystem>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system.get(), getGlobalObject<ISystem>().get());
    EXPECT_NE(tryCast<win32::IWin32System>(system.get()), nullptr);
}

} // namespace
} // namespace peru::test
