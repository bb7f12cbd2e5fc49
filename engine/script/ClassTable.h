#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// The "__index" and "__newindex" of every class table. A member is looked up in the object's
// class table, then depth first through the "__parent%d" links, each parent found by its global
// name when the lookup runs. A class variable (an accessor slot or a var_base block) runs its getter or setter;
// any other member is returned as it is. Neither stores anything in a table or an object.

// (object, key) -> the member. A name that nothing declares logs the argument dump and raises
// "can't find '%s' class variable. (forgot registering class variable ?)".
int classIndex(lua_State* L);

// (object, key, value) -> nothing. Only class variables take assignments; writes to any other
// name are ignored without error.
int classNewIndex(lua_State* L);

// Push the "__index" and "__newindex" of class tables: closures of classIndex and classNewIndex
// made once a state. Either function also works pushed on its own, only a little slower.
void pushClassIndex(lua_State* L);
void pushClassNewIndex(lua_State* L);

// Searches the ancestors of the class table on the stack top for the key at index 2. Found:
// true, with the value pushed on the top. Not found: false, the stack as it was.
bool findInParents(lua_State* L);

// A class table is a global that scripts may extend with members; the metatable of its objects
// is a sealed twin that scripts never reach: it holds its own "__name", "__index", "__newindex"
// and "__gc" (so that no script can replace what the binding relies on, such as the collector
// of every object of the class), indexers that hold the class table (for the members, which
// scripts may add to) and the globals (for the parents) as their last upvalues, and the class
// table as its "__metatable", so getmetatable(object) still answers the class table.
//
// Sets what the binding relies on in the table on the stack top: "__name", "__index",
// "__newindex" and "__gc" (the collector given).
void setBindingFields(lua_State* L, const char* name, lua_CFunction collector);

// Makes the object metatable of the class table at classTable with the collector given, and
// keeps it in the registry under the class's name.
void createObjectMetatable(lua_State* L, int classTable, const char* name, lua_CFunction collector);
// Pushes the object metatable of the class name; else the global of the name when it is a table
// (a class extended from a script's own table has no sealed twin). False, nothing pushed, for
// neither.
bool pushObjectMetatable(lua_State* L, const char* name);
// Sets the object metatable of the class name on the value on the stack top when the class has
// one: true, the stack as it was. False, nothing set, when it has none (a class that has no
// sealed twin still has pushObjectMetatable's global table).
bool setObjectMetatable(lua_State* L, const char* name);
}
