#pragma once

struct lua_State;

namespace QUADRON
{
class Instance;
class World;
}

namespace LUA_REGISTER
{
// Game instances reach scripts as script-side objects that hold the runtime id under the key
// the scripts registered; the scripts' writer makes (or finds) the object of an instance. The
// registration is process-wide but belongs to the state that made it: in any other state, and
// once that state has closed, both conversions act as before any registration.

// The instance argument at idx: null for nil or none. Raises "table expected, got %s" as an
// argument error for another kind, Lua's integer check error for a table without an integer
// under the key, "RuntimeId = %d" for an id below 1, and "Instance[RuntimeId:%d] not found"
// for an id that names no live instance.
QUADRON::Instance* checkInstance(lua_State* L, int idx);

// The same without raising: null wherever checkInstance would raise.
QUADRON::Instance* findInstance(lua_State* L, int idx);

// Pushes one value: the writer's result for the instance, or nil for null. A failing writer
// (also a missing one) is reported as a script exception and gives nil. A value other than nil
// that the registration's objects table holds under the runtime id is pushed as the result
// without calling the writer.
void pushInstance(lua_State* L, QUADRON::Instance* instance);

// Registers the writer of the table at idx (its fields "idKey" and "writer", taken as they
// come) for L's state, releasing the references of an earlier registration, and stores the
// accessor callers "var_get" and "var_set" into the table. Its field "__objects", where it is a
// table, is the writer's own table of objects by runtime id (taken as the others are, its
// entries read at every push): the writer must answer with the value held there when not nil.
void registerInstanceWriter(lua_State* L, int idx, QUADRON::World* owner);
}
