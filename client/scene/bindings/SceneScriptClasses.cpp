#include "client/scene/bindings/SceneScriptClasses.h"

#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "engine/gizmo/GizmoLight.h"
#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/csg/CSGShape.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/movable/MovableNode.h"
#include "logic/world/MapInstance.h"

#include <lua.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
// An instance list argument: each element 1 to the length, as an instance of Part. An element
// of another class (or a hole) is dropped and the rest keep their order, so no member walks a
// null part; an element that is no instance object raises the instance conversion's error.
template <typename Part>
struct PartList
{
    std::vector<Part*> parts;
};
}
}

namespace LUA_REGISTER
{
template <typename Part>
struct LuaValue<QUADRON::PartList<Part>>
{
    static QUADRON::PartList<Part> read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const lua_Integer length = readArrayLength(L, idx, "a list of parts");
        QUADRON::PartList<Part> list;
        for (lua_Integer n = 1; n <= length; ++n)
        {
            lua_geti(L, idx, n);
            if (Part* part = ObjectConversion<Part>::read(L, lua_gettop(L)))
                list.parts.push_back(part);
            lua_pop(L, 1);
        }
        return list;
    }
};
}

namespace QUADRON
{
namespace
{
// The entry of a name whose member wants its arguments in another form than the script gives
// them: a function of this binding that takes the scene manager first. As the member wrapper
// does, it converts the arguments from position 2 in order, then self at position 1.
template <typename F>
struct SelfFirst;
template <typename R, typename Self, typename... Ps>
struct SelfFirst<R (*)(Self&, Ps...)>
{
    template <R (*Function)(Self&, Ps...)>
    static int call(lua_State* L)
    {
        return LUA_REGISTER::CallDetail::guardNativeExceptions(
            L, [L] { return invoke<Function>(L, std::index_sequence_for<Ps...>()); });
    }

    template <R (*Function)(Self&, Ps...), std::size_t... I>
    static int invoke(lua_State* L, std::index_sequence<I...>)
    {
        [[maybe_unused]] LUA_REGISTER::CallArguments<Ps...> arguments(L, 2);
        Self& self = *LUA_REGISTER::readSelf<Self>(L);
        if constexpr (std::is_void_v<R>)
        {
            Function(self, arguments.template at<I>().get()...);
            return 0;
        }
        else
        {
            return LUA_REGISTER::CallDetail::pushResult<R>(L, Function(self, arguments.template at<I>().get()...));
        }
    }
};

template <auto Function>
constexpr lua_CFunction selfFirst = &SelfFirst<decltype(Function)>::template call<Function>;

using Manager = SceneManagerClient;
using Nodes = PartList<MovableNode>;

// Scenes reach scripts as "Scene" values too (from "createScene"); only a client scene can be
// the current one.
void setCurScene(Manager& manager, Scene* scene)
{
    auto* clientScene = dynamic_cast<SceneClient*>(scene);
    if (scene != nullptr && clientScene == nullptr)
    {
        ZEPH_LOG_ERROR("SceneManagerClient.setCurScene: the scene is no client scene");
        return;
    }
    manager.setCurScene(clientScene);
}

void setCurMoveParts(Manager& manager, Nodes parts) { manager.setCurMoveParts(parts.parts); }
void startMoveParts(Manager& manager, Nodes parts) { manager.startMoveParts(parts.parts); }
void combineCSGShape(Manager& manager, PartList<CSGShape> shapes, float snap)
{
    manager.combineCSGShape(shapes.parts, snap);
}
void mouseMoveParts(Manager& manager, Nodes parts, float distance) { manager.mouseMoveParts(parts.parts, distance); }
void rayMoveParts(Manager& manager, Nodes parts, const ZEPH::Vector2& screenPos, float distance)
{
    manager.rayMoveParts(parts.parts, screenPos, distance);
}

// Scripts hold light gizmos as transform gizmos.
ZEPH::GizmoLight* lightGizmo(ZEPH::GizmoTransformBase* gizmo, const char* name)
{
    auto* light = dynamic_cast<ZEPH::GizmoLight*>(gizmo);
    if (gizmo != nullptr && light == nullptr)
        ZEPH_LOG_ERROR("SceneManagerClient.%s: the gizmo is no light gizmo", name);
    return light;
}

void addLightGizmo(Manager& manager, ZEPH::GizmoTransformBase* gizmo)
{
    if (ZEPH::GizmoLight* light = lightGizmo(gizmo, "addLightGizmo"))
        manager.addLightGizmo(light);
}

void removeLightGizmo(Manager& manager, ZEPH::GizmoTransformBase* gizmo)
{
    if (ZEPH::GizmoLight* light = lightGizmo(gizmo, "removeLightGizmo"))
        manager.removeLightGizmo(light);
}
}

void openSceneManagerClientScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SceneManagerClient), "SceneManagerClient");
    LUA_REGISTER::class_def<SceneManagerClient>("SceneManagerClient", L)
        .parent<SceneManager>("SceneManager")
        .function("setCurScene", selfFirst<&setCurScene>)
        // The scene's proxy takes the class table of its own class.
        .method("getCurScene", &SceneManagerClient::getCurScene)
        .function("setCurMoveParts", selfFirst<&setCurMoveParts>)
        .method("removeCurMoveParts", &SceneManagerClient::removeCurMoveParts)
        .function("startMoveParts", selfFirst<&startMoveParts>)
        .method("endMoveParts", &SceneManagerClient::endMoveParts)
        .function("combineCSGShape", selfFirst<&combineCSGShape>)
        .function("mouseMoveParts", selfFirst<&mouseMoveParts>)
        .function("rayMoveParts", selfFirst<&rayMoveParts>)
        .method("clearTouchFaceInfo", &SceneManagerClient::clearTouchFaceInfo)
        .method("createScene", &SceneManagerClient::createScene)
        .method("setGizmo", &SceneManagerClient::setGizmo)
        .method("getGizmo", &SceneManagerClient::getGizmo)
        .method("setAlignGizmo", &SceneManagerClient::setAlignGizmo)
        .method("getAlignGizmo", &SceneManagerClient::getAlignGizmo)
        .method("setMoveInterval", &SceneManagerClient::setMoveInterval)
        .function("addLightGizmo", selfFirst<&addLightGizmo>)
        .function("removeLightGizmo", selfFirst<&removeLightGizmo>)
        .method("getTouchLightGizmo", &SceneManagerClient::getTouchLightGizmo);
}

void openSceneClientScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SceneClient), "SceneClient");
    LUA_REGISTER::class_def<SceneClient>("SceneClient", L)
        .parent<Scene>("Scene")
        .method("getRenderablesInScreenArea", &SceneClient::getRenderablesInScreenArea)
        .method("setPartPosition", &SceneClient::setPartPosition);
}
}
