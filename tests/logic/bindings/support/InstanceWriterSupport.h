#pragma once

#include <string>

struct lua_State;

namespace QUADRON
{
class World;
}

namespace BindingsTest
{
// Appends the engine and logic classes to the registration list; before the first state is
// set up, so every engine a test makes has them.
void addScriptClasses();

// Loads the scripts' instance writer into L as the global "InstanceWriter" and registers it
// with the world, as a game's main script does first. The error text, or "".
std::string registerInstanceWriter(lua_State* L, QUADRON::World* world);

// Registers a writer that fails at every push, as one out of the state's memory does, under the
// scripts' own id key, so the objects written before stay readable. The error text, or "".
std::string registerFailingInstanceWriter(lua_State* L, QUADRON::World* world);
}
