// libzep.so as an outside program sees it: exactly the ten ZEP_ functions in
// its dynamic symbol table, usable when linked and when loaded with dlopen.

#include <zep.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kExports = {
    "ZEP_create",  "ZEP_destroy", "ZEP_subscribeToOperationsLog", "ZEP_load_lua_script", "ZEP_load_lua_string",
    "ZEP_execute", "ZEP_call",    "ZEP_get_status_description",   "ZEP_Status_ok",       "ZEP_Status_nok"};

TEST(LibraryExport, ExportsOnlyTheTenFunctions) {
    // nm lists the symbols defined in the library's dynamic table, one "address type name" line
    // each, and only the name field is kept.
    const std::string command = std::string("nm -D --defined-only '") + ZEP_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        fields >> address >> kind >> name;
        symbols.insert(name);
    }
    ASSERT_EQ(pclose(pipe), 0);
    // Set equality fails both on a missing export and on any extra defined symbol.
    EXPECT_EQ(symbols, kExports);
}

TEST(LibraryExport, ArgumentRecordsHaveTheirFixedSizes) {
    // A change of field or padding alters these sizes and fails here.
    EXPECT_EQ(sizeof(ZEP_ImageArgument), 40u);
    EXPECT_EQ(sizeof(ZEP_Argument), 48u);
}

TEST(LibraryExport, RunsAProfileWhenLinked) {
    ZEP_Handle handle = ZEP_create();
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ZEP_load_lua_string(handle, "profile_p = { function(img) exposure(img, 100) end }"), 0);
    std::vector<unsigned char> pixels = {10, 20, 30, 200, 201, 202};
    // Executing "p" runs the loaded profile_p. Exposure 100 doubles each byte and clamps: 10, 20,
    // 30 become 20, 40, 60, and 200 to 202 become 255.
    EXPECT_EQ(ZEP_execute(handle, "p", pixels.data(), 2, 1, 3, 8), 0);
    EXPECT_EQ(pixels, (std::vector<unsigned char>{20, 40, 60, 255, 255, 255}));
    ZEP_destroy(handle);
}

template <class Function>
Function symbol(void* library, const char* name) {
    // dlsym returns void*, which is cast to the requested function-pointer type; an unknown name
    // yields null.
    return reinterpret_cast<Function>(dlsym(library, name));
}

TEST(LibraryExport, RunsAProfileWhenLoaded) {
    // RTLD_NOW resolves every reference at load time, and RTLD_LOCAL keeps the library's symbols
    // out of the global namespace.
    void* library = dlopen(ZEP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : kExports)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    // This internal symbol must not be found when the library is loaded.
    EXPECT_EQ(dlsym(library, "_ZN3zep16CorrectionEngineC1ERKNS_14EngineSettingsE"), nullptr);

    const auto create = symbol<ZEP_Handle (*)()>(library, "ZEP_create");
    const auto load = symbol<int (*)(ZEP_Handle, const char*)>(library, "ZEP_load_lua_string");
    const auto execute =
        symbol<int (*)(ZEP_Handle, const char*, unsigned char*, int, int, int, int)>(library, "ZEP_execute");
    const auto describe = symbol<const char* (*)(ZEP_Handle)>(library, "ZEP_get_status_description");
    const auto destroy = symbol<void (*)(ZEP_Handle)>(library, "ZEP_destroy");
    ZEP_Handle handle = create();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(load(handle, "profile_p = { function(img) exposure(img, -50) end }"), 0);
    std::vector<unsigned char> pixels = {10, 20, 30};
    // Exposure −50 halves each byte, so 10, 20, 30 become 5, 10, 15. On failure the status
    // description is printed.
    EXPECT_EQ(execute(handle, "p", pixels.data(), 1, 1, 3, 8), 0) << describe(handle);
    EXPECT_EQ(pixels, (std::vector<unsigned char>{5, 10, 15}));
    // Two channels are refused with status 200, and the description then holds the ImageError
    // text.
    EXPECT_EQ(execute(handle, "p", pixels.data(), 1, 1, 2, 8), 200);
    EXPECT_STREQ(describe(handle),
                 "ImageError: ZEP currently supports only 3 image channels (RGB) or 4 image channels (RGBA)");
    destroy(handle);
    dlclose(library);
}

}  // namespace
