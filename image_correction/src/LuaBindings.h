#pragma once

#include "LuaSandbox.h"

#include <stdexcept>

struct luaL_Reg;

namespace zep {

class CorrectionEngine;

// The 63 Lua functions of the image operations and analysers in their
// registration order, reset_analyzer last; the list ends with a null name.
const luaL_Reg* operationFunctions();

// What an operation binding needs besides its arguments: its instance (found
// through the registry) and whether the global _lua_operations_userdata still
// names it.
struct BindingContext {
    CorrectionEngine* engine;
    bool handleIntact;
};

BindingContext bindingContext(lua_State* state);

// Runs an operation after the arguments were checked. A handle that a script
// overwrote fails with "Lua Handle is missing or overwritten" (status 400);
// whatever the operation throws reaches the caller of the protected call.
template <class Operation>
int runOperation(lua_State* state, const BindingContext& context, const Operation& operation) {
    const bool done = LuaSandbox::attempt(state, [&context, &operation] {
        if (!context.handleIntact)
            throw std::runtime_error("Lua Handle is missing or overwritten");
        operation(*context.engine);
    });
    return done ? 0 : LuaSandbox::raiseFailure(state);
}

}  // namespace zep
