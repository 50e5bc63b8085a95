#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

struct lua_State;
struct lua_Debug;
typedef int (*lua_CFunction)(lua_State*);

namespace zep {

class CorrectionEngine;

struct LuaLimits {
    // Bytes the interpreter may hold; past it allocations fail (status 300).
    std::size_t memoryLimit = std::size_t{256} << 20;
    // Lua instructions per load and per profile run or call (status 100).
    std::uint64_t instructionLimit = 1'000'000'000;
};

// The Lua 5.3 interpreter of one instance, in a restricted environment for
// scripts that may come from any program: base (without dofile and loadfile,
// load taking text chunks only, setmetatable refusing __gc, whose finalizers
// would run outside the instruction count), coroutine, table, math, utf8,
// string without dump, and an os table with clock, time and difftime. No io,
// package, require or debug. An allocator caps the memory and a count hook
// enforces the instruction budget.
//
// Debian's Lua is C, so its errors unwind with longjmp: no C++ exception may
// cross a protected call, and no object with a destructor may be alive in a
// C function's frame when it raises. A C function that catches a failure
// stores it here (attempt) and raises a sentinel (raiseFailure); the protected
// call rethrows the stored failure once the interpreter has unwound.
class LuaSandbox {
public:
    LuaSandbox(const LuaLimits& limits, CorrectionEngine* owner);
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // Null when the interpreter could not be built.
    lua_State* state() const { return state_; }
    static LuaSandbox& of(lua_State* state);
    static CorrectionEngine* ownerOf(lua_State* state);

    // Compiles a text chunk (never a precompiled one) named chunkName and
    // leaves it on the stack; false leaves the error value instead.
    bool load(const char* text, std::size_t length, const char* chunkName);
    // Calls the function below `arguments` values in protected mode within the
    // limits. A failure stored by a C function is rethrown, running out of
    // memory throws LuaMemoryError; any other error leaves its value on the
    // stack and returns false.
    bool call(int arguments, int results);
    // call for a C function that receives `request` as a light userdata.
    bool run(lua_CFunction function, void* request, int results = 0);
    // The error value on top of the stack as text; empties the stack.
    std::string takeError();

    template <class Work>
    static bool attempt(lua_State* state, const Work& work) noexcept {
        try {
            work();
            return true;
        } catch (...) {
            of(state).failure_ = std::current_exception();
            return false;
        }
    }
    // Raises the sentinel error that carries the stored failure; never returns.
    static int raiseFailure(lua_State* state);

private:
    struct Allocator {
        std::size_t limit;
        std::size_t used = 0;
        bool refused = false;
    };

    static void* allocate(void* allocator, void* block, std::size_t oldSize, std::size_t newSize);
    static void countHook(lua_State* state, lua_Debug* debug);
    static int openRestricted(lua_State* state);
    void startBudget();
    [[noreturn]] void rethrow();

    Allocator allocator_;
    std::uint64_t instructionLimit_;
    std::uint64_t instructionsUsed_ = 0;
    bool exceeded_ = false;
    std::exception_ptr failure_;
    CorrectionEngine* owner_;
    lua_State* state_ = nullptr;
};

}  // namespace zep
