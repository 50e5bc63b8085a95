// The program binds the engine by name from the loaded library; a name that
// is not exported as a C symbol fails the start.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "vlmx/IManager.h"
#include "vlmx/entryPoints.h"

namespace {

// Each test opens the library anew with RTLD_NOW, so a symbol the library cannot resolve fails the
// open itself, and RTLD_LOCAL, so a name is found only through this handle and only when the
// library exports it.
class EntryPointsTest : public testing::Test {
protected:
    void SetUp() override {
        m_library = dlopen(VLMX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        // An assertion in SetUp ends the test before its body runs, and dlerror gives the loader's
        // reason.
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown still runs when SetUp's assertion failed, so the handle can be null here.
        if (m_library)
            dlclose(m_library);
    }

    // Casts the address dlsym returns to the entry point's function type; a name that is not
    // exported gives a null pointer, which the caller checks.
    template <class Function>
    Function bind(const char* name) {
        return reinterpret_cast<Function>(dlsym(m_library, name));
    }

    void* m_library = nullptr;
};

TEST_F(EntryPointsTest, EveryEntryPointIsFoundByName) {
    // The names are plain C symbol names, so an export under a C++ mangled name would not be
    // found.
    for (const char* name : {"VLMX_GetMan", "VLMX_GetLastError", "VLMX_SetLastError"})
        EXPECT_NE(dlsym(m_library, name), nullptr) << name;
}

TEST_F(EntryPointsTest, BoundEntryPointsReachTheEngine) {
    auto getMan = bind<VLMX_GetManFunction>("VLMX_GetMan");
    auto setLastError = bind<VLMX_SetLastErrorFunction>("VLMX_SetLastError");
    auto getLastError = bind<VLMX_GetLastErrorFunction>("VLMX_GetLastError");
    ASSERT_TRUE(getMan && setLastError && getLastError);

    vlmx::IManager* manager = getMan();
    ASSERT_NE(manager, nullptr);
    void* answer = nullptr;
    ASSERT_TRUE(manager->QueryInterface(vlmx::IManager::kId, &answer));
    // Asking the manager for its own interface must give back the same object.
    EXPECT_EQ(answer, static_cast<void*>(manager));
    manager->Release();

    // A code set through one entry point must be read back through another, so both reach the same
    // engine state; setting 0 afterwards keeps the code from reaching later tests in the process.
    setLastError(-106, nullptr);
    EXPECT_EQ(getLastError(), -106);
    setLastError(0, nullptr);
}

}  // namespace
