// Dynamic libraries: the mapping of Windows library names to shared objects,
// loading and symbol lookup, missing libraries and entry points, and one
// load owned by each object.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <win32/virtualModules.h>

#include "peru/IDynamicLibraryLoader.h"
#include "peru/createObject.h"
#include "peru/win32/CDynamicLibrary.h"
#include "peru/win32/libraryFileNames.h"

namespace peru::test {
namespace {

using win32::libraryFileCandidates;

// One row of the table: a library name, the folder the program runs from, and every path
// libraryFileCandidates must return, in the order it returns them.
struct CandidateCase {
    const char* name;
    const char* programFolder;
    std::vector<std::string> expected;
};

// Each row shows one rule of the mapping. A bare ".dll" name gives the "lib"-prefixed and then the
// plain ".so" in the program folder, then the bare "lib" name for the system search. Capitals add
// lower-case forms after the given spelling. A path keeps its folder and gets no system fallback.
// A shared-object name is kept as it is. An empty folder leaves only the system name, and an empty
// name gives no candidates.
TEST(DynamicLibraryTest, WindowsNamesMapToSharedObjects) {
    const CandidateCase cases[] = {
        {"vlmx.dll", "/opt/app", {"/opt/app/libvlmx.so", "/opt/app/vlmx.so", "libvlmx.so"}},
        {"Tonvex.DLL", "/opt/app",
         {"/opt/app/libTonvex.so", "/opt/app/Tonvex.so", "/opt/app/libtonvex.so", "/opt/app/tonvex.so",
          "libTonvex.so", "libtonvex.so"}},
        {"/srv/plugins/kvf2_dolby.dll", "/opt/app", {"/srv/plugins/libkvf2_dolby.so", "/srv/plugins/kvf2_dolby.so"}},
        {"libm.so.6", "/opt/app", {"/opt/app/libm.so.6", "libm.so.6"}},
        {"/usr/lib/libz.so", "/opt/app", {"/usr/lib/libz.so"}},
        {"vlmx.dll", "", {"libvlmx.so"}},
        {"", "/opt/app", {}},
    };
    for (const CandidateCase& c : cases) {
        // The name is streamed into the failure message so that a failing row can be told apart.
        EXPECT_EQ(libraryFileCandidates(c.name, c.programFolder), c.expected) << c.name;
    }
}

// Every test reaches the loader through the global object instead of making its own.
const P<IDynamicLibraryLoader>& loader() { return getGlobalObject<IDynamicLibraryLoader>(); }

// A bare Windows name, a path in a missing folder, a versioned shared-object name, the empty
// string and a null string must each make load return a null pointer.
TEST(DynamicLibraryTest, MissingLibraryGivesNull) {
    for (const char* name : {"no_such_library_of_ours.dll", "/nonexistent/folder/x.dll", "libno_such_lib.so.7", ""}) {
        EXPECT_TRUE(loader()->load(String(name)).isNull()) << name;
    }
    EXPECT_TRUE(loader()->load(String(null)).isNull());
}

// A versioned system name with no folder is resolved by the system search. getSymbol yields null
// both for an unknown name and for an empty one.
TEST(DynamicLibraryTest, SystemLibraryByBareNameFindsItsEntryPoints) {
    P<IDynamicLibrary> library = loader()->load(String("libm.so.6"));
    ASSERT_FALSE(library.isNull());
    EXPECT_TRUE(library->isLoaded());
    auto cosine = reinterpret_cast<double (*)(double)>(library->getSymbol(String("cos")));
    ASSERT_NE(cosine, nullptr);
    // cos(0) is exactly 1, so a single call proves that the lookup found the real function.
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library->getSymbol(String("noSuchEntryPointAnywhere")), nullptr);
    EXPECT_EQ(library->getSymbol(String()), nullptr);
}

// Exported through a virtual module below; 17 is only a value that lets the test recognise the
// call.
int virtualAnswer() { return 17; }

// A module registered under a lower-case name is found through a mixed-case ".dll" name. A name
// that carries a folder is never matched against virtual modules. A CDynamicLibrary built directly
// from the handle that findVirtualModule returns also finds the export.
TEST(DynamicLibraryTest, VirtualModulesOfTheWindowsLayerAnswerBeforeAnyFile) {
    win32core::registerVirtualModule(
        "peruvirtualtest", {{"VirtualAnswer", reinterpret_cast<win32core::ExportedFunction>(&virtualAnswer)}});
    P<IDynamicLibrary> library = loader()->load(String("PeruVirtualTest.dll"));
    ASSERT_FALSE(library.isNull());
    EXPECT_TRUE(library->isLoaded());
    auto answer = reinterpret_cast<int (*)()>(library->getSymbol(String("VirtualAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 17);
    EXPECT_EQ(library->getSymbol(String("NoSuchExport")), nullptr);
    EXPECT_TRUE(loader()->load(String("/opt/nowhere/peruvirtualtest.dll")).isNull())
        << "a path names a file, never a virtual module";
    P<win32::CDynamicLibrary> byHandle = createObject<win32::CDynamicLibrary>(
        __FILE__, __LINE__, win32core::findVirtualModule(u"peruvirtualtest"));
    EXPECT_TRUE(byHandle->isLoaded());
    EXPECT_NE(byHandle->getSymbol(String("VirtualAnswer")), nullptr);
}

// The helper library is expected next to the test program, in the folder that win32::programFolder
// reports.
std::string testLibraryPath() { return win32::programFolder() + "/libperu_test_library.so"; }

// With RTLD_NOLOAD, dlopen only reports whether the object is already mapped and loads nothing.
// The dlclose balances the reference that a successful probe adds, so probing never keeps the
// library mapped by itself.
bool isMapped(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// Fixture for tests that need the helper library; each of them is skipped, not failed, when that
// file cannot be read.
class TestLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(testLibraryPath().c_str(), R_OK) != 0) GTEST_SKIP() << "helper library not built";
    }
};

// Looks up the helper's exported function and calls it. -1 stands for a missing symbol, so it
// never equals the expected 42.
int callAnswer(const P<IDynamicLibrary>& library) {
    auto answer = reinterpret_cast<int (*)()>(library->getSymbol(String("peruTestLibraryAnswer")));
    return answer ? answer() : -1;
}

TEST_F(TestLibraryTest, WindowsNameLoadsOurLibraryFromTheProgramFolder) {
    P<IDynamicLibrary> library = loader()->load(String("peru_test_library.dll"));
    ASSERT_FALSE(library.isNull());
    EXPECT_EQ(callAnswer(library), 42);
    // A full path with an upper-case file name still reaches the lower-case library file through
    // the lower-case candidates.
    P<IDynamicLibrary> byPath = loader()->load(String(win32::programFolder().c_str()) + "/PERU_TEST_LIBRARY.dll");
    ASSERT_FALSE(byPath.isNull());
    EXPECT_EQ(callAnswer(byPath), 42);
}

TEST_F(TestLibraryTest, LibraryStaysLoadedUntilEveryObjectIsGone) {
    // This assertion needs no earlier test in this process to have left the helper mapped.
    ASSERT_FALSE(isMapped(testLibraryPath()));
    P<IDynamicLibrary> first = loader()->load(String("peru_test_library.dll"));
    P<IDynamicLibrary> second = loader()->load(String("peru_test_library.dll"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Two loads give two distinct objects, each owning its own load. Dropping the first keeps the
    // library mapped for the second, and only releasing the second unmaps it.
    EXPECT_NE(first.get(), second.get());
    first = nullptr;
    EXPECT_TRUE(isMapped(testLibraryPath()));
    EXPECT_EQ(callAnswer(second), 42);
    second = nullptr;
    EXPECT_FALSE(isMapped(testLibraryPath()));
}

TEST_F(TestLibraryTest, TakenOverHandleCountsAsOneLoad) {
    // Two dlopen calls take two references. The object takes over the second handle, so on
    // destruction it must give back exactly one load: the library stays mapped while the kept
    // handle lives and is unmapped once that handle is closed.
    void* kept = dlopen(testLibraryPath().c_str(), RTLD_NOW);
    void* handedOver = dlopen(testLibraryPath().c_str(), RTLD_NOW);
    ASSERT_NE(kept, nullptr);
    {
        P<win32::CDynamicLibrary> library =
            createObject<win32::CDynamicLibrary>(__FILE__, __LINE__, static_cast<HMODULE>(handedOver));
        EXPECT_TRUE(library->isLoaded());
        EXPECT_EQ(library->getHandle(), static_cast<HMODULE>(handedOver));
        EXPECT_EQ(callAnswer(library), 42);
    }
    EXPECT_TRUE(isMapped(testLibraryPath()));
    dlclose(kept);
    EXPECT_FALSE(isMapped(testLibraryPath()));
}

} // namespace
} // namespace peru::test
