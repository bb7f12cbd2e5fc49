#include "logic/world/ControlBase.h"

#include "engine/script/LuaEngine.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"

namespace QUADRON
{
void ControlBase::raisePlayerEvent(Entity& mainPlayer, const ZEPH::String& text, std::int32_t value) const
{
    World* world = mainPlayer.getWorld();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr)
        return;
    engine->callFunction("player_event", &mainPlayer, text, value);
}
}
