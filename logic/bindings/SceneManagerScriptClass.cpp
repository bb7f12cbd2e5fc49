/*
 * Gives scripts the scene manager's calls to create, look up and release scenes. Each is bound
 * straight to a member function, so the manager's own results apply unchanged.
 */
#include "logic/bindings/SceneManagerScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/PartStorage.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
void openSceneManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SceneManager), "SceneManager");
    // releaseScene is overloaded in C++, so each cast picks one version; the one taking a 64-bit
    // ID gets its own script name, releaseSceneByID.
    LUA_REGISTER::class_def<SceneManager>("SceneManager", L)
        .method("createScene", &SceneManager::createScene)
        .method("getAllScene", &SceneManager::getAllScene)
        .method("getOrCreateScene", &SceneManager::getOrCreateScene)
        .method("getPartStorage", &SceneManager::getPartStorage)
        .method("getScene", &SceneManager::getScene)
        .method("releaseScene", static_cast<void (SceneManager::*)(Scene*)>(&SceneManager::releaseScene))
        .method("releaseSceneByID", static_cast<void (SceneManager::*)(std::int64_t)>(&SceneManager::releaseScene));
}
}
