#include "logic/instance/ScriptMadeInstance.h"

namespace QUADRON
{
namespace
{
// Deletes, when it goes, the instance it still names: the one a script was to get and did not. A
// world's object is the world's to delete.
struct DeletedUnlessPushed
{
    Instance* instance;
    ~DeletedUnlessPushed()
    {
        if (instance != nullptr && instance->getParent() == nullptr && !instance->isHeldByOwner() &&
            !instance->isMapObject())
            Instance::deleteTreeNow(instance);
    }
};
}

void pushToScriptThatMadeIt(lua_State* L, Instance* made)
{
    // A push the state refuses raises through here, and a writer that fails (out of the state's
    // memory) gives nil: no script holds the instance then, so it goes with the refusal instead
    // of living on, charged, until the game's end.
    DeletedUnlessPushed unpushed{made};
    LUA_REGISTER::pushInstance(L, made);
    if (!lua_isnil(L, -1))
        unpushed.instance = nullptr;
}
}
