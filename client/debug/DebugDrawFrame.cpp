/*
 * Draws one frame of debug geometry. render collects lines and solids from the current map, the
 * hooks and the script callback into the line renderers and the two side batches, then submits
 * them together at the end. The collecting steps share m_drawnObjects: the selected-collider step
 * fills it and the part-box step skips what it holds, so their order matters. The outside world is
 * reached through worldHooks, whose entries may be unset and are tested before use.
 */
#include "client/debug/BulletDebugDraw.h"
#include "client/debug/DebugDraw.h"

#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/OrientedBox.h"
#include "engine/scene/Camera.h"
#include "logic/movable/MovableNode.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectSphere.h"

#include <cfloat>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float kPivotHalfThickness = 0.005f;
constexpr float kTouchFaceHalfThickness = 0.02f;
constexpr float kSnapVertexRadius = 0.01f;
const ZEPH::Vector3 kUp(0.0f, 1.0f, 0.0f);

bool hasUsablePosition(const ZEPH::Vector3& p)
{
    // One bad coordinate is enough to reject the position. NaN needs its own test because it
    // compares unequal to every value, so the equality check alone would let it through.
    for (const float c : {p.x, p.y, p.z})
        if (c == FLT_MAX || std::isnan(c))
            return false;
    return true;
}

// The map's live objects placed in a map, from index 1 on (index 0 is never drawn).
template <typename Visit>
void forEachDrawnObject(MapInstance& map, Visit&& visit)
{
    const std::vector<Object*>& objects = map.getObjects();
    for (std::size_t i = 1; i < objects.size(); ++i)
    {
        Object* object = objects[i];
        // The null test has to come first, since the other conditions all dereference the object.
        if (object != nullptr && !object->isRemoved() && object->getMap() != nullptr &&
            hasUsablePosition(object->getPosition()))
            visit(*object);
    }
}
}

void DebugDraw::render()
{
    if (!isEnabled())
    {
        // A disabled frame releases the line renderers and collects nothing, not even from the
        // script.
        releaseBatches();
        return;
    }
    drawPhysics();
    const WorldHooks& hooks = worldHooks();
    if (MapInstance* map = hooks.currentMap ? hooks.currentMap() : nullptr)
    {
        if (getSwitch(DrawAura))
            drawSpheres(*map);
        if (getSwitch(DrawRegion))
            drawRegions(*map);
        if (getSwitch(DrawSelectedColliderAABB))
            drawSelectedColliders(*map);
    }
    if (getSwitch(DrawBlockRenderBox))
        drawBlockRenderBoxes();
    if (getSwitch(DrawPartAABB) || getSwitch(DrawSelectedPartAABB))
        drawPartBoxes();
    drawEditorAids();
    // The script runs before the batches are submitted, so what it adds to them is shown in this
    // same frame.
    if (hooks.callScript)
        hooks.callScript(ScriptRenderFunction);
    submitBatches();
    m_side.flush();
    m_sideWithoutDepth.flush();
}

void DebugDraw::releaseBatches()
{
    for (ZEPH::SimpleGeometryRenderer* renderer : m_renderers)
        renderer->release();
}

void DebugDraw::drawPhysics()
{
    const WorldHooks& hooks = worldHooks();
    MapInstance* map = hooks.currentMap ? hooks.currentMap() : nullptr;
    if (map == nullptr)
        return;
    PhysicsWorld& physics = map->getPhysicsWorld();
    // The drawer is set before each drawDebug call, so a physics world that has replaced the last
    // one has it too.
    physics.setDebugDrawer(&BulletDebugDraw::instance());
    physics.drawDebug();
}

void DebugDraw::drawSpheres(MapInstance& map)
{
    forEachDrawnObject(map, [this](Object& object) {
        const ZEPH::Vector3 position = object.getPosition();
        // The radii are stored squared, so a value of 25 gives a circle of radius 5. Both circles
        // use kUp as their normal and therefore lie flat.
        object.forEachObjectSphere([&](const ObjectSphere& sphere) {
            const ZEPH::Vector3 centre = position + sphere.getOffset();
            m_lines.drawCircle(centre, std::sqrt(sphere.getEnterRadiusSq()), kUp, SphereColour);
            m_lines.drawCircle(centre, std::sqrt(sphere.getLeaveRadiusSq()), kUp, SphereColour);
        });
    });
}

void DebugDraw::drawRegions(MapInstance& map)
{
    for (const auto& [id, region] : map.getRegionManager().getRegions())
    {
        // Region bounds are whole blocks with the maximum included, so the far side is one past
        // it: x from 2 to 4 is drawn from 2.0 to 5.0, three blocks wide.
        const ZEPH::Vector3 minimum(float(region.min.x), float(region.min.y), float(region.min.z));
        const ZEPH::Vector3 maximum(float(region.max.x) + 1.0f, float(region.max.y) + 1.0f,
                                    float(region.max.z) + 1.0f);
        m_lines.drawAABB(minimum, maximum, RegionColour);
    }
}

void DebugDraw::drawSelectedColliders(MapInstance& map)
{
    // Emptied first, so that objects no longer marked are not carried over from the previous run.
    m_drawnObjects.clear();
    forEachDrawnObject(map, [this](Object& object) {
        if (!object.getIsRenderBox())
            return;
        m_lines.drawAABB(object.getWorldAABB(false), object.getRenderBoxColor().getAsRGBA());
        m_drawnObjects.insert(&object);
    });
}

void DebugDraw::drawBlockRenderBoxes()
{
    const WorldHooks& hooks = worldHooks();
    if (hooks.blockRenderBoxes)
        hooks.blockRenderBoxes(
            [this](const ZEPH::Box& box, const ZEPH::Color& colour) { m_lines.drawAABB(box, colour.getAsRGBA()); });
}

void DebugDraw::drawPartBoxes()
{
    const WorldHooks& hooks = worldHooks();
    std::vector<MovableNode*> nodes;
    if (!hooks.nodesOnScreen || !hooks.nodesOnScreen(nodes))
        return;
    for (MovableNode* node : nodes)
    {
        // An object already boxed by drawSelectedColliders gets no second box. The cast yields
        // null for a node that is not an Object, and such a node goes on to the next test.
        if (auto* object = dynamic_cast<Object*>(node); object != nullptr && m_drawnObjects.count(object) != 0)
            continue;
        // With DrawPartAABB on, all remaining nodes pass; with DrawSelectedPartAABB alone, just
        // those flagged for a render box.
        if (!getSwitch(DrawPartAABB) && !node->getIsRenderBox())
            continue;
        std::uint32_t colour = node->getRenderBoxColor().getAsRGBA();
        // The active object is singled out only among two or more nodes. If its lookup fails or it
        // has been removed, the id becomes 0, which also ends the lookup for the remaining nodes.
        if (nodes.size() >= 2 && m_nActiveObjectId != 0)
        {
            MovableNode* active = getActiveObject();
            if (active == nullptr || active->getRemoved())
                m_nActiveObjectId = 0;
            else if (active == node)
                colour = ActiveObjectColour;
        }
        // The oriented box numbers its corners z-bit first; the line box x-bit first.
        const ZEPH::OrientedBox box = node->getWorldOBB();
        ZEPH::Vector3 corners[8];
        // Swaps the lowest and highest bits of the index: line corner 1 takes box corner 4 and
        // corner 3 takes 6, while 2 and 5 stay as they are.
        for (int i = 0; i < 8; ++i)
            corners[i] = box.getCorner((i & 1) << 2 | (i & 2) | (i & 4) >> 2);
        m_linesOnTop.drawBox(corners, colour);
    }
}

void DebugDraw::drawEditorAids()
{
    const WorldHooks& hooks = worldHooks();
    if (getSwitch(DrawTouchPartFaceEffect) && hooks.touchFaces)
        if (const std::vector<Polygon>* faces = hooks.touchFaces())
            for (const Polygon& face : *faces)
                drawSideOutline(face, kTouchFaceHalfThickness, EditorAidColour, true);
    if (getSwitch(DrawPivotVertex) && hooks.pivotMarkers)
        if (const std::vector<Polygon>* markers = hooks.pivotMarkers())
            for (const Polygon& marker : *markers)
                drawSideOutline(marker, kPivotHalfThickness, EditorAidColour, false);
    // Only the snap vertices need a camera: its direction is the normal of their circles, which
    // turns them to face the viewer.
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (getSwitch(DrawSnapVertex) && hooks.snapVertices && camera != nullptr)
        if (const std::vector<ZEPH::Vector3>* vertices = hooks.snapVertices())
            for (const ZEPH::Vector3& vertex : *vertices)
                m_lines.drawCircle(vertex, kSnapVertexRadius, camera->getDirection(), SnapVertexColour);
}

void DebugDraw::submitBatches()
{
    for (ZEPH::SimpleGeometryRenderer* renderer : m_renderers)
    {
        // Each renderer uploads before it renders, so that the geometry collected in this frame is
        // what gets drawn.
        renderer->upload();
        renderer->render();
    }
}
}
