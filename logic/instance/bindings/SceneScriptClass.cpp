/*
 * Exposes Scene to Lua under the class name "Scene". Entries whose arguments and results convert
 * directly are bound as member functions. Those that pass instances, vectors or boxes go through
 * the small functions here, which read the stack themselves and return the number of results they
 * pushed.
 */
#include "logic/instance/bindings/SceneScriptClass.h"

#include "engine/script/CallWrapper.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceLuaValues.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
Scene* sceneSelf(lua_State* L) { return LUA_REGISTER::readSelf<Scene>(L); }

int sceneScriptGetTerrain(lua_State* L)
{
    // The scene is the first argument of a colon call, so the script's own first argument is at
    // index 2.
    LUA_REGISTER::pushInstance(L, sceneSelf(L)->getTerrain(LUA_REGISTER::LuaValue<bool>::read(L, 2)));
    return 1;
}

int sceneScriptGetRoot(lua_State* L)
{
    LUA_REGISTER::pushInstance(L, sceneSelf(L)->getRoot());
    return 1;
}

int sceneScriptSetGravity(lua_State* L)
{
    sceneSelf(L)->setGravity(LUA_REGISTER::readVector3(L, 2));
    return 0;
}

// The box as scripts write it: {1, minimum, maximum}.
int sceneScriptGetPartByRange(lua_State* L)
{
    // An argument that is not a table leaves the box as constructed, and the query still runs with
    // it.
    ZEPH::Box box;
    if (lua_istable(L, 2))
    {
        // Element 1 is not read: passing a table is what marks the box valid. The minimum is
        // element 2 and the maximum element 3.
        lua_rawgeti(L, 2, 2);
        box.vMin = LUA_REGISTER::readVector3(L, -1);
        lua_rawgeti(L, 2, 3);
        box.vMax = LUA_REGISTER::readVector3(L, -1);
        // Takes off the two elements that the lua_rawgeti calls pushed.
        lua_pop(L, 2);
        box.isValid = true;
    }
    LUA_REGISTER::LuaValue<Instance::InstanceList>::push(L, sceneSelf(L)->getPartByRange(box));
    return 1;
}
}

void openSceneScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Scene), "Scene");
    // Scripts depend on these names, and some differ from the C++ ones: getPartsInGroup calls
    // getNodesInGroup.
    LUA_REGISTER::class_def<Scene>("Scene", L)
        .method("getPartsInGroup", &Scene::getNodesInGroup)
        .method("markGroupChanged", &Scene::markGroupChanged)
        .method("notifyGroupParts", &Scene::notifyGroupNodes)
        .function("getTerrain", &sceneScriptGetTerrain)
        .function("setGravity", &sceneScriptSetGravity)
        .method("getID", &Scene::getId)
        .function("getRoot", &sceneScriptGetRoot)
        .method("getEditorCanCollide", &Scene::getEditorCanCollide)
        .method("setEditorCanCollide", &Scene::setEditorCanCollide)
        .function("getPartByRange", &sceneScriptGetPartByRange);
}
}
