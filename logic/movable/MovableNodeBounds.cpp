/*
 * Computes a node's world boxes on demand and packs the movement test for scripts. Moves and child
 * changes only set stale bits; the next query recomputes the node's own box, clears its bit and,
 * if asked, merges the children's boxes into a copy. The cached box therefore never contains the
 * children. The oriented box takes its centre from the axis-aligned one, so that one is brought up
 * to date on the way.
 */
#include "engine/log/Log.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"

#include <lua.hpp>

namespace QUADRON
{
void MovableNode::markAncestorsBoundsDirty()
{
    // Goes on past nodes that are already stale and ends at the first parent that is no movable
    // node.
    for (MovableNode* node = this; node != nullptr; node = fromInstance(node->getParent()))
        node->m_nDirtyFlags |= BoxStale | OrientedBoxStale;
}

ZEPH::Box MovableNode::transformBox(const ZEPH::Box& box, const ZEPH::Transform& transform)
{
    const auto& b = transform.basis.m;
    const ZEPH::Vector3& o = transform.origin;
    // The nine basis values row by row, then the translation: the order transformAffine is given
    // them in.
    const float affine[12] = {b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2],
                              b[2][0], b[2][1], b[2][2], o.x,     o.y,     o.z};
    return box.transformAffine(affine);
}

void MovableNode::recalculateAABB()
{
    // Origin size plays no part here: an unrotated node at x = 5 with scale 2 spans 4 to 6.
    m_aabb = transformBox(ZEPH::Box(ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f)),
                          getWorldTransform());
}

ZEPH::Box MovableNode::getWorldAABB(bool includeChildren)
{
    if (m_nDirtyFlags & BoxStale)
    {
        recalculateAABB();
        m_nDirtyFlags &= ~BoxStale;
    }
    return includeChildren ? mergeChildBoxes(nullptr) : m_aabb;
}

ZEPH::Box MovableNode::getWorldAABBOfClass(bool includeChildren, const ZEPH::String& className)
{
    // Called even when the children are merged, because it refreshes m_aabb, which mergeChildBoxes
    // starts from.
    const ZEPH::Box own = getWorldAABB(false);
    return includeChildren ? mergeChildBoxes(&className) : own;
}

ZEPH::Box MovableNode::mergeChildBoxes(const ZEPH::String* className)
{
    // The copy of an invalid own box is the empty box, which merging ignores.
    ZEPH::Box result = m_aabb;
    for (Instance* child : getAllChild())
    {
        MovableNode* node = fromInstance(child);
        if (node == nullptr || (className != nullptr && !node->isA(*className)))
            continue;
        // The class filter is not handed down: a matching child brings its whole subtree, while a
        // skipped child hides any matching node below it.
        result.merge(node->getWorldAABB(true));
    }
    return result;
}

ZEPH::OrientedBox MovableNode::getWorldOBB()
{
    if (m_nDirtyFlags & OrientedBoxStale)
    {
        const ZEPH::Matrix3 rotation(getWorldQuaternion());
        ZEPH::Vector3 axes[3];
        for (int j = 0; j < 3; ++j)
        {
            axes[j] = rotation.getColumn(j);
            // A column of almost no length is left as it is, since normalising it would divide by
            // nearly zero.
            if (axes[j].length() > 1e-8f)
                axes[j].normalise();
        }
        // Half of scale times origin size: scale 2 with origin size 3 gives a half extent of 3.
        const ZEPH::Vector3 half = getWorldTransform().getScale() * m_originSize * 0.5f;
        m_obb = ZEPH::OrientedBox(getWorldAABB(false).getCenter(), half, axes[0], axes[1], axes[2]);
        m_nDirtyFlags &= ~OrientedBoxStale;
    }
    // A box with no extent on any axis is returned with zero axes instead of the cached ones.
    if (m_obb.halfExtents == ZEPH::Vector3::ZERO)
    {
        ZEPH::OrientedBox none;
        none.axes = ZEPH::Matrix3::ZERO;
        return none;
    }
    return m_obb;
}

std::optional<LUA_REGISTER::TableVisitor> MovableNode::getTestMoveResult(const ZEPH::Vector3& displacement)
{
    const World* world = Scene::currentWorld();
    if (world == nullptr)
    {
        ZEPH_LOG_ERROR("MovableNode::getTestMoveResult: no world to hold the result");
        return std::nullopt;
    }
    lua_State* L = Scene::getWorldLink().luaState(*world);
    LUA_REGISTER::TableVisitor table = LUA_REGISTER::TableVisitor::newTable(L);
    const SweepResult result = sweep(displacement, ZEPH::Vector3::ZERO);
    // The payload is read as an instance id only for this kind of target. Without an instance the
    // collisionTarget field is left out, so a script reads nil there even when collided is true.
    Instance* target =
        result.targetKind == SweepResult::TargetInstance ? Instance::getByInstanceId(result.targetPayload) : nullptr;
    table.push(L);
    if (target != nullptr)
    {
        LUA_REGISTER::pushInstance(L, target);
        lua_setfield(L, -2, "collisionTarget");
    }
    lua_pushboolean(L, result.collided ? 1 : 0);
    lua_setfield(L, -2, "collided");
    lua_pushnumber(L, result.moveRatio);
    lua_setfield(L, -2, "moveRatio");
    LUA_REGISTER::pushVector3Table(L, result.normal);
    lua_setfield(L, -2, "normal");
    LUA_REGISTER::pushVector3Table(L, result.outNormal);
    lua_setfield(L, -2, "outNormal");
    // Removes the copy pushed for filling, which leaves the stack as it was; the caller gets the
    // table through the visitor.
    lua_pop(L, 1);
    return table;
}
}
