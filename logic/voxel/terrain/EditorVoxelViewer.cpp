/*
 * Turns scene notifications into calls on the current voxel server: entering registers the node as
 * a viewer, leaving removes it, and a tick copies the camera's position and direction onto the
 * node. The tick does not call the server itself; the handler that the constructor connects to the
 * position signal passes the position on. The server is looked up afresh for each call, which is
 * skipped when there is none.
 */
#include "logic/voxel/terrain/EditorVoxelViewer.h"

#include "engine/scene/Camera.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Signal.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/terrain/CurrentVoxelServer.h"

namespace QUADRON
{
EditorVoxelViewer::EditorVoxelViewer()
{
    connect(Signals::position, [this](const ZEPH::String&, const Variant* const*, std::int32_t) {
        if (VoxelServer* server = currentVoxelServer())
            server->setViewerPosition(getViewerId(), getPosition());
    });
}

void EditorVoxelViewer::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<EditorVoxelViewer, MovableNode>(
        "EditorVoxelViewer", false, [](lua_State* L) {
            LUA_REGISTER::setLuaClassName(typeid(EditorVoxelViewer), "EditorVoxelViewer");
            const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
            LUA_REGISTER::class_def<EditorVoxelViewer>("EditorVoxelViewer", L).parent<MovableNode>(parent.c_str());
        });
}

QUADRON_DEFINE_INSTANCE_TYPE(EditorVoxelViewer, MovableNode, "EditorVoxelViewer")

// Not BodilessNode, which lives in a module above this one; the same unstopped movement test.
SweepResult EditorVoxelViewer::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&)
{
    return SweepResult::unobstructed();
}

void EditorVoxelViewer::notification(std::int32_t code, bool reversed)
{
    // The base handles a forward notification before this class and a reversed one after it, so
    // teardown can run in the opposite order to setup.
    if (!reversed)
        MovableNode::notification(code, reversed);
    handleNotification(code);
    if (reversed)
        MovableNode::notification(code, reversed);
}

void EditorVoxelViewer::handleNotification(std::int32_t code)
{
    Scene* scene = getScene();
    if (code == ENTERED_SCENE)
    {
        enableTick(TICK_GROUP);
        if (VoxelServer* server = currentVoxelServer(); server != nullptr && scene != nullptr)
            server->addViewerAt(getViewerId(), static_cast<std::uint64_t>(scene->getId()), getPosition(), VIEW_DISTANCE);
    }
    else if (code == LEAVING_SCENE)
    {
        // Ticking stops before the viewer is removed, so the node no longer follows the camera
        // once its id is gone.
        disableTick(TICK_GROUP);
        if (VoxelServer* server = currentVoxelServer())
            server->removeViewer(getViewerId());
    }
    else if (code == CanTick::TickNotificationBase + TICK_GROUP)
    {
        // Without a scene or a camera the node keeps its last position and rotation.
        ZEPH::Camera* camera = scene != nullptr ? scene->getCamera() : nullptr;
        if (camera == nullptr)
            return;
        // The rotation takes the direction's components as they are; the viewer ignores it.
        setPosition(camera->getPosition());
        setRotation(camera->getDirection());
    }
}
}
