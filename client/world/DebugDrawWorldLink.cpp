/*
 * Fills the hooks through which the debug drawing reaches the running game. Each hook looks up the
 * client and its map, world or scene again when it is called, so installing needs none of them to
 * exist and a later change of map is followed. Where a link of that chain is missing, a hook
 * answers null or false, or does nothing.
 */
#include "client/world/DebugDrawWorldLink.h"

#include "client/debug/DebugDraw.h"
#include "client/debug/bindings/DebugDrawScriptClass.h"
#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/Workspace.h"
#include "logic/movable/MovableNode.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The cast turns a scene manager of another class into null as well, so callers have one pointer
// to test.
SceneManagerClient* sceneManagerClient()
{
    const Quadron* quadron = Quadron::Instance();
    WorldClient* world = quadron != nullptr ? quadron->world : nullptr;
    return world != nullptr ? dynamic_cast<SceneManagerClient*>(world->getSceneManager()) : nullptr;
}

// The boxes of the node's scene UI children follow their parents before they are drawn.
void refreshSceneUIBoxes(const Instance& parent)
{
    for (Instance* child : parent.getAllChild())
    {
        if (child->getTypeNameText() != "SceneUI")
            continue;
        // The returned box is dropped: the call is made for its effect on the node. Only direct
        // children are visited, not their own children.
        if (auto* node = dynamic_cast<MovableNode*>(child))
            node->getWorldAABB(true);
    }
}

// On false the caller's vector is left as it was; on true its former content is replaced, possibly
// by an empty list.
bool nodesOnScreen(std::vector<MovableNode*>& nodes)
{
    SceneManagerClient* scenes = sceneManagerClient();
    SceneClient* scene = scenes != nullptr ? scenes->getCurScene() : nullptr;
    if (scene == nullptr)
        return false;
    if (const Instance* root = scene->getRoot())
        refreshSceneUIBoxes(*root);
    nodes = scene->getRenderablesInScreenArea(0.0f, 0.0f, 1.0f, 1.0f, false, true);
    for (const MovableNode* node : nodes)
        refreshSceneUIBoxes(*node);
    return true;
}

void callWorldScript(const char* name)
{
    const Quadron* quadron = Quadron::Instance();
    WorldClient* world = quadron != nullptr ? quadron->world : nullptr;
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getLuaEngine().get() : nullptr;
    lua_State* L = engine != nullptr ? engine->getState() : nullptr;
    if (L == nullptr)
        return;
    // A game without the function draws nothing of its own rather than failing every frame.
    const bool present = lua_getglobal(L, name) == LUA_TFUNCTION;
    // lua_getglobal pushes a value even for an unknown name (nil), so one is popped in both cases;
    // otherwise the Lua stack would grow by one with each call.
    lua_pop(L, 1);
    if (present)
        engine->callFunction(name);
}
}

void installDebugDrawWorldLink()
{
    registerDebugDrawScriptClass();
    DebugDraw::WorldHooks& hooks = DebugDraw::worldHooks();
    hooks.currentMap = []() -> MapInstance* {
        const Quadron* quadron = Quadron::Instance();
        return quadron != nullptr ? quadron->curMap : nullptr;
    };
    hooks.blockRenderBoxes = [](const DebugDraw::BoxVisitor& visit) {
        const Quadron* quadron = Quadron::Instance();
        if (quadron == nullptr || quadron->curMap == nullptr)
            return;
        for (const auto& [box, colour] : quadron->curMap->getBlockRenderBoxes())
            visit(box, colour);
    };
    hooks.nodesOnScreen = &nodesOnScreen;
    // This hook and the two after it give out the address of the scene manager's own list, not a
    // copy, so the pointer must not be kept beyond the manager's life.
    hooks.touchFaces = []() -> const std::vector<DebugDraw::Polygon>* {
        const SceneManagerClient* scenes = sceneManagerClient();
        return scenes != nullptr ? &scenes->getTouchFaces() : nullptr;
    };
    hooks.pivotMarkers = []() -> const std::vector<DebugDraw::Polygon>* {
        const SceneManagerClient* scenes = sceneManagerClient();
        return scenes != nullptr ? &scenes->getPivotMarkers() : nullptr;
    };
    hooks.snapVertices = []() -> const std::vector<ZEPH::Vector3>* {
        const SceneManagerClient* scenes = sceneManagerClient();
        return scenes != nullptr ? &scenes->getSnapVertices() : nullptr;
    };
    hooks.callScript = &callWorldScript;
}
}
