/*
 * Collects debug shapes for the overlay: lines go to a depth-tested or an on-top renderer, filled
 * boxes to a triangle renderer, and thick outlines to two side batches under a scene node of its
 * own. The drawing methods test the master switch first, so a shape asked for while it is off is
 * dropped, not delayed. The active object is shared state too, held as an id and looked up on each
 * use. Clearing works regardless of the switch.
 */
#include "client/debug/DebugDraw.h"

#include "client/debug/BulletDebugDraw.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/movable/MovableNode.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/MapInstance.h"
#include "logic/world/TileMap2d.h"

namespace QUADRON
{
namespace
{
// Two points would make the closing segment repeat the only edge.
constexpr std::size_t kSideOutlineMinPoints = 3;
}

DebugDraw::DebugDraw()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::SceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    // Without a scene manager or root the handle stays empty, so getSceneNode answers null and
    // both side batches are attached to null.
    if (root != nullptr)
    {
        m_pSceneNode = root->createChild();
        // The scene tree owns the node; this weak handle is what tells whether the raw pointer may
        // still be used.
        m_sceneNodeLifetime = m_pSceneNode->getLifetimeHandle();
    }
    m_side.attach(getSceneNode());
    m_sideWithoutDepth.attach(getSceneNode());
}

DebugDraw::~DebugDraw()
{
    // The node may have gone with the scene manager's tree already.
    if (ZEPH::SceneNode* node = getSceneNode())
    {
        // Destroyed through its parent, which owns it, rather than deleted here.
        if (ZEPH::SceneNode* parent = node->getParent())
            parent->destroyChild(node);
    }
    m_drawnObjects.clear();
}

DebugDraw::WorldHooks& DebugDraw::worldHooks()
{
    // One set for the process, returned by reference so that the world above can fill it in; an
    // unfilled hook is an empty function and must be tested before the call.
    static WorldHooks hooks;
    return hooks;
}

ZEPH::SceneNode* DebugDraw::getSceneNode() const
{
    // The pointer itself is never reset, so other code must come through here instead of reading
    // m_pSceneNode.
    return m_sceneNodeLifetime.expired() ? nullptr : m_pSceneNode;
}

void DebugDraw::drawLine(const ZEPH::Vector3& from, const ZEPH::Vector3& to, std::uint32_t colour)
{
    if (isEnabled())
        m_lines.drawLine(from, to, colour);
}

void DebugDraw::drawAABB(const ZEPH::Vector3& minimum, const ZEPH::Vector3& maximum, std::uint32_t colour)
{
    if (isEnabled())
        m_lines.drawAABB(minimum, maximum, colour);
}

void DebugDraw::drawTriangle(const ZEPH::Vector3& a, const ZEPH::Vector3& b, const ZEPH::Vector3& c,
                             std::uint32_t colour)
{
    if (isEnabled())
        m_lines.drawTriangle(a, b, c, colour);
}

void DebugDraw::drawCircle(const ZEPH::Vector3& centre, float radius, const ZEPH::Vector3& normal,
                           std::uint32_t colour)
{
    if (isEnabled())
        m_lines.drawCircle(centre, radius, normal, colour);
}

void DebugDraw::drawSphere(const ZEPH::Vector3& centre, float radius, std::uint32_t colour, bool depthTest)
{
    if (isEnabled())
        linesFor(depthTest).drawSphere(centre, radius, colour);
}

void DebugDraw::setLineWidth(float width)
{
    // A width set while the overlay is off is not remembered. It applies to the depth-tested lines
    // only, not to those on top.
    if (isEnabled())
        m_lines.setLineWidth(width);
}

void DebugDraw::drawPathMap(const TileMap2d* map, const ZEPH::Vector3& point, float radius)
{
    TileMap2d::PosT start;
    // worldToPos also fills the start cell, so it has to succeed before the flood begins.
    if (!isEnabled() || map == nullptr || !map->worldToPos(point, start))
        return;
    const float reachSq = radius * radius;
    map->floodVisit(start, [&](TileMap2d::PosT cell) {
        // A blocked or outside cell is left undrawn yet answers like a drawn one; only distance
        // makes the answer false.
        if (!map->contains(cell) || !map->isFree(cell))
            return true;
        ZEPH::Vector3 centre = map->posToWorld(cell);
        // Brought to the point's height, so the radius is measured level and the circles lie in
        // one plane. With radius 5, a cell 3 and 4 away gives 25, which is not above 25, and is
        // still drawn.
        centre.y = point.y;
        if (centre.squaredDistance(point) > reachSq)
            return false;
        m_lines.drawCircle(centre, map->getRadius(), ZEPH::Vector3(0.0f, 1.0f, 0.0f), PathCellColour);
        return true;
    });
}

void DebugDraw::setActiveObject(MovableNode* node)
{
    // Id 0 stands for no active object. While the overlay is off the earlier choice stays.
    if (isEnabled())
        m_nActiveObjectId = node != nullptr ? node->getRuntimeID() : 0;
}

void DebugDraw::clearActiveObject()
{
    if (isEnabled())
        m_nActiveObjectId = 0;
}

MovableNode* DebugDraw::getActiveObject() const
{
    // An id whose instance is gone, or is not a MovableNode, ends as null through the cast.
    return m_nActiveObjectId != 0 ? dynamic_cast<MovableNode*>(Instance::getByRuntimeId(m_nActiveObjectId)) : nullptr;
}

void DebugDraw::drawShape(lua_State* L, int index)
{
    const WorldHooks& hooks = worldHooks();
    // The hook is called only when the overlay is on and the hook is set; otherwise the map stays
    // null and the stack is not touched.
    MapInstance* map = isEnabled() && hooks.currentMap ? hooks.currentMap() : nullptr;
    // Drawn through the physics drawer, so lines sent to it are also subject to its range around
    // the debug centre.
    if (map != nullptr)
        map->getPhysicsWorld().debugDrawCollider(&BulletDebugDraw::instance(), L, index);
}

void DebugDraw::drawBox(const ZEPH::Box& box, std::uint32_t colour)
{
    if (isEnabled())
        m_lines.drawAABB(box, colour);
}

void DebugDraw::drawBoxOnTop(const ZEPH::Box& box, std::uint32_t colour)
{
    if (isEnabled())
        m_linesOnTop.drawAABB(box, colour);
}

void DebugDraw::drawBoxWithDepthMode(const ZEPH::Box& box, std::uint32_t colour, bool depthTest)
{
    if (isEnabled())
        linesFor(depthTest).drawAABB(box, colour);
}

void DebugDraw::drawBoxCornersOnTop(const ZEPH::Vector3 (&corners)[8], std::uint32_t colour)
{
    if (isEnabled())
        m_linesOnTop.drawBox(corners, colour);
}

void DebugDraw::drawSolidBox(const ZEPH::Box& box, std::uint32_t colour)
{
    if (isEnabled())
        m_solids.drawSolidAABB(box, colour);
}

void DebugDraw::drawSideQuads(const ZEPH::Vector3 (&points)[8], std::uint32_t colour, bool depthTest)
{
    if (!isEnabled())
        return;
    // Reorders the corners into two rings, one for each z face, each walked around its edge.
    // Taking 0, 1, 2, 3 as they come would cross the face diagonally from 1 to 2; 0, 2, 3, 1
    // follows the sides. The second ring is the same walk with 4 added, so corners at equal places
    // in the two rings face each other.
    const ZEPH::Vector3 rings[8] = {points[0], points[2], points[3], points[1],
                                    points[4], points[6], points[7], points[5]};
    getSideBatch(depthTest).addGroup(rings, colour);
}

void DebugDraw::drawSideBox(const ZEPH::Box& box, std::uint32_t colour, bool depthTest)
{
    // The bounds of an invalid box are not used at all.
    if (!box.isValid)
        return;
    const ZEPH::Vector3& a = box.vMin;
    const ZEPH::Vector3& b = box.vMax;
    // The index bits choose the bound: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is 101 in
    // binary, so it takes the maximum x, minimum y and maximum z. drawSideQuads relies on this
    // order.
    const ZEPH::Vector3 corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z},
                                      {a.x, a.y, b.z}, {b.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}};
    drawSideQuads(corners, colour, depthTest);
}

void DebugDraw::drawSideOutline(const Polygon& points, float halfThickness, std::uint32_t colour, bool depthTest)
{
    // The size test also protects front() and back() below, which need a non-empty list.
    if (!isEnabled() || points.size() < kSideOutlineMinPoints)
        return;
    DebugDrawSideBatch& side = getSideBatch(depthTest);
    // The closing edge from last to first comes first; the loop then joins each point to the one
    // before it. Four points give 1 + 3 = 4 prisms.
    side.addThickSegment(points.front(), points.back(), halfThickness, colour);
    for (std::size_t i = 1; i < points.size(); ++i)
        side.addThickSegment(points[i], points[i - 1], halfThickness, colour);
}

void DebugDraw::draw3dText(const ZEPH::Vector3& /*position*/, const char* /*text*/)
{
    if (::Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Error))
        ::Platform::AsyncLogger::capture(__FILE__, __LINE__, "QUADRON::DebugDraw::draw3dText", ZEPH::LogLevels::Error,
                                         "DebugDraw::draw3dText not implemented");
}

void DebugDraw::clear()
{
    // Covers the three simple renderers; the two side batches are of another type and are emptied
    // separately below.
    for (ZEPH::SimpleGeometryRenderer* renderer : m_renderers)
        renderer->release();
    m_side.discard();
    m_sideWithoutDepth.discard();
    m_drawnObjects.clear();
    // Reset directly, since clearActiveObject would do nothing while the overlay is off. The
    // switches and the scene node are kept, so drawing can go on afterwards.
    m_nActiveObjectId = 0;
}
}
