/*
 * Draws the GUI's scene windows as quads standing in the world. renderSceneWindows checks the
 * render switches, builds the frustum from the camera and passes the window map on to
 * renderWorldWindows, together with a lookup that turns an entity id into a pose. For each window
 * that loop updates the place, tests visibility, writes the quad and queues the renderable, in
 * that order. The result is left in the window itself: its position and rotation persist between
 * frames, and bNeedRedraw tells whether it was drawn in this one.
 */
#include "client/render/overlay/WorldWindowRender.h"

#include "client/entity/EntityClient.h"
#include "client/objectrender/BillboardQuads.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/gui/GUISystem.h"
#include "engine/math/Frustum.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

namespace QUADRON
{
namespace
{
constexpr float WindowDegreesToRadians = 0.01745329f;
constexpr float WindowHalfTurn = 3.1415927f;
// Scene windows are sized in world units times 64; their half extents are then size / 128.
constexpr float WindowPixelsPerUnit = 64.0f;

}

void WorldWindowRender::sceneWindowQuad(const ZEPH::GUISceneWindow& window, std::uint8_t* out)
{
    ZEPH::Matrix4 combined = WorldWindowPlacement::anglesMatrix(window.rotation, window.position);
    combined.preMultiply(WorldWindowPlacement::anglesMatrix(window.relativeRotation, window.relativeOffset));
    // A window 128 pixels wide gets a half extent of 1, so it spans 2 world units.
    const float w = window.pixelWidth / (2.0f * WindowPixelsPerUnit);
    const float h = window.pixelHeight / (2.0f * WindowPixelsPerUnit);
    // Each row is x, y, u, v. The corners run round the rim, so neighbours in the list share an
    // edge. u is 0 on the +x side and 1 on the -x side, which puts the image's left edge toward
    // +x.
    const float corners[4][4] = {{w, h, 0.0f, 1.0f}, {w, -h, 0.0f, 0.0f}, {-w, -h, 1.0f, 0.0f}, {-w, h, 1.0f, 1.0f}};
    for (const auto& corner : corners)
        out = BillboardQuads::writeTexturedVertex(
            out, combined.transformAffine(ZEPH::Vector3(corner[0], corner[1], 0.0f)), 0xFFFFFFFFu, corner[2],
            corner[3]);
}

namespace
{
bool writeWindowQuad(ZEPH::GUISceneWindow& window)
{
    ZEPH::StandardRenderable* renderable = window.renderable;
    renderable->beginPolygon();
    std::uint8_t* out = BillboardQuads::takeQuad(*renderable);
    // Without a quad the window is neither queued nor counted.
    if (out == nullptr)
        return false;
    WorldWindowRender::sceneWindowQuad(window, out);
    renderable->endPolygon();
    return true;
}
}

std::int32_t WorldWindowRender::renderWorldWindows(std::map<ZEPH::String, ZEPH::GUISceneWindow>& windows,
                                                   const ZEPH::Vector3& eye, const ZEPH::Frustum& frustum,
                                                   const WorldWindowPlacement::PoseOf& poseOf)
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    std::int32_t drawn = 0;
    for (auto& [name, window] : windows)
    {
        // Cleared before any early exit, so a skipped window never keeps the flag of an earlier
        // frame.
        window.bNeedRedraw = false;
        if (window.renderable == nullptr)
            continue;
        WorldWindowPlacement::EntityPose pose;
        // An entity that is gone leaves the window where it was last placed.
        if (window.boundId >= 0 && poseOf && poseOf(window.boundId, pose))
        {
            // Done before the visibility test, so the test uses this frame's place and a window
            // out of view still follows its entity.
            window.position = pose.position;
            // Degrees become negated radians, and yaw is also shifted by half a turn: a yaw of 180
            // gives 0, and a yaw of 0 gives +pi.
            window.rotation = ZEPH::Vector3(-(pose.degrees.x * WindowDegreesToRadians),
                                            -(pose.degrees.y * WindowDegreesToRadians - WindowHalfTurn),
                                            -(pose.degrees.z * WindowDegreesToRadians));
        }
        const float half = window.pixelWidth / (2.0f * WindowPixelsPerUnit);
        const ZEPH::Vector3 reach(half, half, half);
        // The limit of 900 is a distance of 30 units, inclusive. An always visible window skips
        // both the distance and the frustum test.
        const bool seen = window.bAlwaysVisible ||
                          (eye.squaredDistance(window.position) <= VisibleSquaredDistance &&
                           frustum.intersectsBox(ZEPH::Box(window.position - reach, window.position + reach)));
        if (!seen)
            continue;
        if (!writeWindowQuad(window))
            continue;
        if (tess != nullptr)
            tess->addStandardRenderable(window.renderable);
        window.bNeedRedraw = true;
        ++drawn;
    }
    return drawn;
}

WorldWindowPlacement::PoseOf WorldWindowRender::entityPosesAt(WorldClient* world, float partialTick)
{
    // Captured by value, so the function can outlive this call, but the world behind the pointer
    // must still exist whenever it is used.
    return [world, partialTick](std::int32_t id, WorldWindowPlacement::EntityPose& pose) {
        auto* entity = world != nullptr ? dynamic_cast<EntityClient*>(world->getEntity(id)) : nullptr;
        // An id that is unknown, or whose entity is not an EntityClient, leaves the pose
        // unwritten.
        if (entity == nullptr)
            return false;
        pose.position = entity->getInterpolatedPosition(partialTick);
        // Pitch, yaw and roll go into x, y and z, the order renderWorldWindows reads them in.
        pose.degrees = ZEPH::Vector3(entity->getRenderPitch(partialTick), entity->getRenderYaw(partialTick),
                                     entity->getRenderRoll(partialTick));
        return true;
    };
}

void WorldWindowRender::renderSceneWindows(float partialTick, const ZEPH::Camera& camera)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (root == nullptr || gui == nullptr)
        return;
    const auto& switches = root->getRenderSettings().switches();
    if (!switches.enableRenderSceneGUI || !switches.enableRenderUI)
        return;
    const Quadron* game = Quadron::Instance();
    WorldClient* world = game != nullptr ? game->world : nullptr;
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(camera.getViewProjectionMatrix());
    renderWorldWindows(gui->GetSceneWindows(), camera.getPosition(), frustum, entityPosesAt(world, partialTick));
}
}
