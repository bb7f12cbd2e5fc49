#pragma once

#include <typeinfo>
#include <vector>

struct lua_State;

namespace GameClient
{
// One row of the client's script registration list: a class entry (the function that opens the
// class, and with it the classes the comment beside the row names), a type-name entry (the
// native type bound to the Lua class name) or a global-function entry (the function that sets the
// global of the name).
struct ClientScriptRow
{
    const char* luaClassName;
    void (*openClass)(lua_State*);
    const std::type_info* nativeType;
    bool globalFunction = false;
};

// The rows of the classes that are built, in the client's run order.
const std::vector<ClientScriptRow>& clientScriptRows();

// Appends the rows to the registration entries, once and before the engine's and the logic's.
// A class that another start-up registered first keeps that place and runs once.
void addClientScriptEntries();
}
