#include "logic/bindings/WorldConfigScriptClass.h"

#include "engine/config/WorldConfig.h"
#include "engine/script/class_def.h"
#include "logic/physics/PhysicsWorld.h"

namespace QUADRON
{
namespace
{
// A script may load settings mid-game, when the bodies in the maps keep the collision filtering
// they were made under.
bool loadWorldSetting(const ZEPH::String& text)
{
    return ZEPH::WorldConfig::Load(text, PhysicsWorld::anyHoldsObjects());
}

// Scripts get no answer from "Print"; only its log line.
void printWorldSetting(const ZEPH::String& name) { ZEPH::WorldConfig::Print(name); }
}

void openWorldConfigScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::WorldConfig>("WorldConfig", L)
        .staticFunction<&loadWorldSetting>("Load")
        .staticFunction<&printWorldSetting>("Print");
}
}
