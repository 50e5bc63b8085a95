// Scripts from other programs run in a restricted environment with a memory
// cap and an instruction budget. Each hostile script gives its status and
// text, leaves the caller's guard bytes alone and the instance usable.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zep {
namespace {

using test::Engine;
using test::GuardedBuffer;
using test::TemporaryFolder;

// 128 MiB, which is 134,217,728 bytes, of Lua memory and 10,000,000 instructions.
EngineSettings lowLimits() {
    EngineSettings settings;
    settings.workerCount = 2;
    settings.limits.memoryLimit = std::size_t{128} << 20;
    settings.limits.instructionLimit = 10'000'000;
    return settings;
}

// status is the expected return code. text must equal the whole status description when exact is
// set, and otherwise appear within it.
struct HostileCase {
    const char* body;
    int status;
    std::string text;
    bool exact = false;
};

// Both texts are used with exact set, so each is a whole status; the memory status carries no
// LuaError prefix.
const std::string kLimit = "LuaError: profile exceeded its instruction limit";
const std::string kMemory = "not enough memory";

// Serves both as the fixture of the TEST_F cases and as the parameterised suite of the limit
// cases. Each test gets a new engine with the low limits.
class Sandbox : public ::testing::TestWithParam<HostileCase> {
protected:
    // The instance still loads and runs profiles; a load also gives back an
    // overwritten _lua_operations_userdata.
    void expectUsable(const std::string& name) {
        ASSERT_EQ(engine.load("profile_ok = { function(img) gamma(img, 2) end }"), 0)
            << name << ": " << engine.status();
        GuardedBuffer buffer(6 * 5 * 3, 100);
        EXPECT_EQ(ZEP_execute(engine.handle(), "ok", buffer.data(), 6, 5, 3, 8), 0) << name << ": " << engine.status();
        // gamma 2 on bytes of 100 gives 159: 255 × √(100 / 255) = 159.69, truncated.
        EXPECT_EQ(buffer.pixels()[0], 159) << name;
        EXPECT_TRUE(buffer.guardsIntact()) << name;
    }

    void expectOutcome(const HostileCase& c, int status) {
        EXPECT_EQ(status, c.status) << c.body << ": " << engine.status();
        if (c.exact)
            EXPECT_EQ(engine.status(), c.text) << c.body;
        else
            EXPECT_NE(engine.status().find(c.text), std::string::npos) << c.body << ": " << engine.status();
    }

    void runHostileProfile(const HostileCase& c) {
        // The hostile body runs only when the profile executes, so the load itself must succeed.
        ASSERT_EQ(engine.load(std::string("profile_h = { function(img) ") + c.body + " end }"), 0) << c.body;
        GuardedBuffer buffer(6 * 5 * 3, 100);
        expectOutcome(c, ZEP_execute(engine.handle(), "h", buffer.data(), 6, 5, 3, 8));
        // The guards around the 90-byte buffer must survive every run, failed ones included.
        EXPECT_TRUE(buffer.guardsIntact()) << c.body;
        expectUsable(c.body);
    }

    Engine engine{lowLimits()};
};

TEST_F(Sandbox, HostileProfiles) {
    // Status 100 is a Lua error and 400 a missing or replaced _lua_operations_userdata. Binary
    // chunks are refused even when mode 'b' is asked for, and tables with a ptr field never pass
    // as images. 1e20, −1e10 and 1/0 give 'number out of range', while convertible values past a
    // limit, like 1e9 or −1, name the kernel or window size. NaN and huge values for gamma,
    // exposure and box_blur, and a median of 0, return 0. Error objects that are not strings or
    // numbers are named by type, and __tostring is not run.
    const HostileCase cases[] = {
        {"os.execute('true')", 100, "attempt to call a nil value (field 'execute')"},
        {"os.getenv('HOME')", 100, "attempt to call a nil value (field 'getenv')"},
        {"os.remove('/tmp/x')", 100, "attempt to call a nil value (field 'remove')"},
        {"io.open('/etc/passwd')", 100, "attempt to index a nil value (global 'io')"},
        {"require('os')", 100, "attempt to call a nil value (global 'require')"},
        {"dofile('/etc/passwd')", 100, "attempt to call a nil value (global 'dofile')"},
        {"loadfile('/etc/passwd')", 100, "attempt to call a nil value (global 'loadfile')"},
        {"debug.getregistry()", 100, "attempt to index a nil value (global 'debug')"},
        {"package.loadlib('libc.so.6', 'system')", 100, "attempt to index a nil value (global 'package')"},
        {"load(string.dump(function() end))", 100, "attempt to call a nil value (field 'dump')"},
        {"local f, e = load('\\27Lua') error(e, 0)", 100, "LuaError: attempt to load a binary chunk (mode is 't')\n",
         true},
        {"local f, e = load('\\27Lua', 'x', 'b') error(e, 0)", 100,
         "LuaError: attempt to load a binary chunk (mode is 't')\n", true},
        {"_lua_operations_userdata = {} gamma(img, 2)", 400, "Lua Handle is missing or overwritten", true},
        {"_lua_operations_userdata = nil mean_r(img) gamma(img, 2)", 400, "Lua Handle is missing or overwritten", true},
        {"gamma({ptr = _lua_operations_userdata}, 2)", 100, "bad argument #1 to 'gamma' (image expected)"},
        {"gamma({ptr = 5}, 2)", 100, "bad argument #1 to 'gamma' (image expected)"},
        {"mean_r({ptr = _lua_operations_userdata})", 100, "bad argument #1 to 'mean_r' (image expected)"},
        {"reset_analyzer({})", 100, "bad argument #1 to 'reset_analyzer' (image expected)"},
        {"box_blur(img, 1e9)", 100, "bad argument #2 to 'box_blur' (kernel size out of range)"},
        {"box_blur(img, -1)", 100, "bad argument #2 to 'box_blur' (kernel size out of range)"},
        {"box_blur(img, 1e20)", 100, "bad argument #2 to 'box_blur' (number out of range)"},
        {"gaussian_blur(img, 2^31 - 1, 1)", 100, "bad argument #2 to 'gaussian_blur' (kernel size out of range)"},
        {"temperature(img, -1e10)", 100, "bad argument #2 to 'temperature' (number out of range)"},
        {"linear_contrast_stretch(img, 1, 2, true, 1/0)", 100,
         "bad argument #5 to 'linear_contrast_stretch' (number out of range)"},
        {"median_filter(img, 64)", 100, "bad argument #2 to 'median_filter' (window size out of range)"},
        {"median_filter(img, -1)", 100, "bad argument #2 to 'median_filter' (window size out of range)"},
        {"custom_kernel(img, {{1, 2}, {3}})", 100,
         "bad argument #2 to 'custom_kernel' (rows as long as the first expected)"},
        {"custom_kernel(img, {})", 100, "bad argument #2 to 'custom_kernel' (a row of weights expected)"},
        {"custom_kernel(img, {{}})", 100, "bad argument #2 to 'custom_kernel' (rows of 1 to 64 weights expected)"},
        {"local row = {} for i = 1, 65 do row[i] = 1 end custom_kernel(img, {row})", 100,
         "(rows of 1 to 64 weights expected)"},
        {"local t = {} for i = 1, 65 do t[i] = {1} end custom_kernel(img, t)", 100, "(at most 64 rows expected)"},
        {"local t = {} for i = 1, 4097 do t[i] = 0 end custom_curve(img, t)", 100,
         "bad argument #2 to 'custom_curve' (at most 4096 numbers expected)"},
        {"gamma(img, 0/0) exposure(img, 1e40) box_blur(img, 0/0)", 0, ""},
        {"median_filter(img, 0)", 0, ""},
        {"error({})", 100, "LuaError: (error object is a table value)\n", true},
        {"error(setmetatable({}, {__tostring = function() while true do end end}))", 100,
         "LuaError: (error object is a table value)\n", true},
        {"error(42)", 100, "LuaError: 42\n", true},
        {"error(1.0)", 100, "LuaError: 1.0\n", true},
        {"error(true)", 100, "LuaError: (error object is a boolean value)\n", true},
        {"setmetatable({}, {__gc = function() while true do end end})", 100,
         "bad argument #2 to 'setmetatable' (metatables with __gc are not allowed)"},
        {"assert(os.clock() >= 0 and os.time() > 0 and os.difftime(2, 1) == 1)", 0, ""},
        {"load('shared = 5')() assert(shared == 5 and load('return 1 + 1')() == 2)", 0, ""},
    };
    // All cases share one engine, so damage left by one case would also show in the cases after
    // it.
    for (const HostileCase& c : cases)
        runHostileProfile(c);
}

// The limits of time and memory, one test each.
TEST_P(Sandbox, ResourceLimits) {
    // The parameterised form gives each limit case a fresh fixture and engine, so an exhausted
    // limit cannot affect another case.
    runHostileProfile(GetParam());
}

// pcall cannot swallow the instruction limit, and code in a coroutine counts against it too. The
// caught string.rep failure shows that a refused allocation lets the run continue until the limit.
// The 1e6 strings of over 64 KiB pass the 128 MiB cap after at most about 2,048 entries.
const HostileCase kLimitCases[] = {
    {"while true do end", 100, kLimit, true},
    {"while true do pcall(function() while true do end end) end", 100, kLimit, true},
    {"local co = coroutine.wrap(function() while true do end end) co()", 100, kLimit, true},
    {"local ok = pcall(string.rep, 'x', 2^31 - 1) assert(not ok) while true do end", 100, kLimit, true},
    {"local function f() return f() + 1 end f()", 100, "stack overflow"},
    // Lua's own limit on string sizes comes first; one byte less reaches
    // the allocator, which refuses it.
    {"string.rep('x', 2^31)", 100, "resulting string too large"},
    {"string.rep('x', 2^31 - 1)", 300, kMemory, true},
    {"local s = 'x' while true do s = s .. s end", 300, kMemory, true},
    {"local big = string.rep('x', 65536) local t = {} for i = 1, 1e6 do t[i] = big .. i end", 300, kMemory, true},
};

// Each test is named by the index of its case in kLimitCases.
INSTANTIATE_TEST_SUITE_P(Profiles, Sandbox, ::testing::ValuesIn(kLimitCases));

TEST_F(Sandbox, MedianOfZeroLeavesThePictureAndLogs) {
    std::vector<std::string> lines;
    // The lambda captures nothing, so it converts to the plain function pointer the C interface
    // takes.
    ZEP_subscribeToOperationsLog(
        engine.handle(),
        [](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); }, &lines);
    ASSERT_EQ(engine.load("profile_m = { function(img) median_filter(img, 0) end }"), 0);
    GuardedBuffer buffer(6 * 5 * 3);
    const auto original = test::randomPixels(6 * 5 * 3, 4);
    buffer.assign(original);
    EXPECT_EQ(ZEP_execute(engine.handle(), "m", buffer.data(), 6, 5, 3, 8), 0);
    EXPECT_EQ(buffer.pixels(), original);
    EXPECT_EQ(lines, std::vector<std::string>{"median_filter(img, 0)"});
}

TEST_F(Sandbox, HostileLoads) {
    // Top-level code runs during the load, so the limits apply there too, and a load error carries
    // the LuaError prefix twice. A never-returning __index on _G still leaves the next load and
    // run working.
    const HostileCase cases[] = {
        {"while true do end", 100, kLimit, true},
        // Lua's own limit on string sizes comes first; one byte less reaches
        // the allocator, which refuses it.
        {"string.rep('x', 2^31)", 100, "resulting string too large"},
        {"string.rep('x', 2^31 - 1)", 300, kMemory, true},
        {"\x1bLuaS\x00", 100, "LuaError: LuaError: attempt to load a binary chunk (mode is 't')\n", true},
        {"setmetatable(_G, {__newindex = function() end, __index = function() while true do end end})", 0, ""},
    };
    for (const HostileCase& c : cases) {
        expectOutcome(c, engine.load(c.body));
        expectUsable(c.body);
    }
}

TEST_F(Sandbox, PrecompiledScriptFilesAreRefused) {
    TemporaryFolder folder;
    // Lua takes these bytes for a binary chunk; the status names the path and then the loader's
    // refusal.
    const std::string path = folder.write("compiled.luac", std::string("\x1bLuaS\0\x19\x93\r\n\x1a\n", 12)).string();
    EXPECT_EQ(ZEP_load_lua_script(engine.handle(), path.c_str()), 100);
    EXPECT_EQ(engine.status(), "LuaError: Error Loading Lua Script at: " + path +
                                   "\nLuaError: attempt to load a binary chunk (mode is 't')\n");
}

TEST_F(Sandbox, OnlyRegularFilesAreRead) {
    TemporaryFolder folder;
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO, a directory and /dev/zero are not regular files; each gets status 100 with the same
    // message.
    for (const std::string& path : {fifo, folder.path().string(), std::string("/dev/zero")}) {
        EXPECT_EQ(ZEP_load_lua_script(engine.handle(), path.c_str()), 100) << path;
        EXPECT_EQ(engine.status(), "LuaError: File does not exists at: " + path);
    }
    // 16 << 20 is 16,777,216 bytes. One byte more is refused with status 100, while exactly that
    // size loads.
    const std::string large = folder.write("large.lua", std::string((16 << 20) + 1, ' ')).string();
    EXPECT_EQ(ZEP_load_lua_script(engine.handle(), large.c_str()), 100);
    EXPECT_EQ(engine.status(), "LuaError: Empty File at: " + large);
    const std::string exact = folder.write("exact.lua", std::string(16 << 20, ' ')).string();
    EXPECT_EQ(ZEP_load_lua_script(engine.handle(), exact.c_str()), 0) << engine.status();
}

// An image table kept in a global names an image that no longer exists.
TEST_F(Sandbox, ImagesDoNotOutliveTheirRun) {
    // saved keeps the image table, and kept copies its ptr into a new table, which gamma still
    // accepts within the same run. Later runs refuse both with status 100 and leave the new buffer
    // at 100.
    ASSERT_EQ(engine.load(R"(
    profile_save = { function(img) saved = img; kept = { ptr = img.ptr }; gamma(kept, 1) end }
    profile_use = { function(img) gamma(saved, 2) end }
    profile_copy = { function(img) gamma(kept, 2) end })"),
              0);
    GuardedBuffer first(12, 100);
    EXPECT_EQ(ZEP_execute(engine.handle(), "save", first.data(), 2, 2, 3, 8), 0) << engine.status();
    for (const char* profile : {"use", "copy"}) {
        GuardedBuffer second(12, 100);
        EXPECT_EQ(ZEP_execute(engine.handle(), profile, second.data(), 2, 2, 3, 8), 100);
        EXPECT_NE(engine.status().find("bad argument #1 to 'gamma' (image expected)"), std::string::npos)
            << engine.status();
        EXPECT_EQ(second.pixels(), std::vector<std::uint8_t>(12, 100));
        EXPECT_TRUE(second.guardsIntact());
    }
}

TEST_F(Sandbox, TheEnvironmentHoldsOnlyTheSafeLibraries) {
    // The profile sorts the names in _G and in os and raises them as an error at load, hence the
    // doubled prefix. The status expects exactly these globals, only clock, difftime and time in
    // os, and string.dump as nil.
    ASSERT_EQ(engine.load(R"(
    local names = {}
    for name in pairs(_G) do names[#names + 1] = name end
    local os_names = {}
    for name in pairs(os) do os_names[#os_names + 1] = name end
    table.sort(names)
    table.sort(os_names)
    error(table.concat(names, ' ') .. ' | ' .. table.concat(os_names, ' ') .. ' | ' .. tostring(string.dump), 0))"),
              100);
    EXPECT_EQ(engine.status(),
              "LuaError: LuaError: _G _VERSION assert collectgarbage coroutine error getmetatable ipairs load math "
              "next os pairs pcall print rawequal rawget rawlen rawset select setmetatable string table tonumber "
              "tostring type utf8 xpcall | clock difftime time | nil\n");
}

}  // namespace
}  // namespace zep
