/*
 * Moves, turns and scales a group of nodes as one body, and measures the boxes around it. The
 * turning and scaling operations build one world-space change about a centre and apply it through
 * setWorldTransform, which carries the children along. For that reason the list is first reduced
 * by filterTopmostNodes, or a listed child would be changed by its parent and then again by
 * itself. The centre is the given one or comes from the selection's boxes, and it is fixed before
 * the first node moves.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/OrientedBox.h"
#include "engine/math/Transform.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Signal.h"
#include "logic/movable/MovableNode.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace QUADRON
{
namespace
{
// The largest float or a NaN in any component marks an offset as absent.
bool isAbsent(const ZEPH::Vector3& offset)
{
    constexpr float absent = std::numeric_limits<float>::max();
    for (float value : {offset.x, offset.y, offset.z})
    {
        if (value == absent || std::isnan(value))
            return true;
    }
    return false;
}

ZEPH::Transform translation(const ZEPH::Vector3& offset) { return ZEPH::Transform(ZEPH::Matrix3::IDENTITY, offset); }

// change applied in world space about the centre: P·change·P⁻¹.
ZEPH::Transform aboutCentre(const ZEPH::Transform& change, const ZEPH::Vector3& centre)
{
    // Read from right to left: the centre is brought to the origin, the change applied, and the
    // centre put back. A half turn about Y with the centre (5, 0, 0) takes (6, 0, 0) to (1, 0, 0),
    // then (-1, 0, 0), then (4, 0, 0).
    return translation(centre).xform(change).xform(translation(-centre));
}

// Entities keep their yaw mirrored; the selection's transform works on the plain form.
void mirrorYaw(ZEPH::Transform& transform)
{
    ZEPH::Vector3 degrees = transform.getRotation();
    // Negating is its own inverse, so the same function leads into the plain form and back out of
    // it.
    degrees.y = -degrees.y;
    transform.setRotation(degrees);
}
}

void Scene::move(const Selection& nodes, const ZEPH::Vector3& offset, bool force)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::move");
    if (isAbsent(offset) || offset.length() < 1e-8f)
        return;
    // Each listed node is swept before anything moves, and one collision cancels the move for the
    // whole group. With force no sweep is made.
    if (!force)
    {
        for (MovableNode* node : nodes)
        {
            if (node->sweep(offset, ZEPH::Vector3::ZERO).collided)
                return;
        }
    }
    // Each node's own handler of the signal moves it; scripts may listen as well.
    for (MovableNode* node : filterTopmostNodes(nodes))
        node->emitSignal(Signals::movableNode_move, Variant(offset));
}

void Scene::moveUntilCollide(const Selection& nodes, const ZEPH::Vector3& offset)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::moveUntilCollide");
    if (isAbsent(offset))
        return;
    // The smallest free share decides for the whole group, which keeps its shape. With an offset
    // of (10, 0, 0) and ratios of 0.8 and 0.3, every topmost node moves by (3, 0, 0). That is why
    // all sweeps come before the first move.
    float fraction = 1.0f;
    for (MovableNode* node : nodes)
    {
        const SweepResult result = node->sweep(offset, ZEPH::Vector3::ZERO);
        if (result.collided && result.moveRatio < fraction)
            fraction = result.moveRatio;
    }
    for (MovableNode* node : filterTopmostNodes(nodes))
        node->move(offset * fraction);
}

void Scene::xform(const Selection& nodes, const ZEPH::Transform& transform)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::xform");
    // With no reference given, the box is aligned to the first listed node, and its centre is the
    // pivot for all of them.
    const ZEPH::Transform change = aboutCentre(transform, getWorldOBB(nodes, nullptr).centre);
    for (MovableNode* node : filterTopmostNodes(nodes))
    {
        const ZEPH::Vector3 oldRotation = node->getRotation();
        const ZEPH::Vector3 oldPosition = node->getPosition();
        ZEPH::Transform world = node->getWorldTransform();
        // The mirroring before and after the change belongs together: with only one of them an
        // entity would end up with its yaw reversed.
        if (node->isEntity())
            mirrorYaw(world);
        ZEPH::Transform moved = change.xform(world);
        if (node->isEntity())
            mirrorYaw(moved);
        node->setWorldTransform(moved, false, true, false);
        // Read back after the store, so the signals carry the values the node now holds. They are
        // sent here because setWorldTransform emits none.
        const ZEPH::Vector3 rotation = node->getRotation();
        const ZEPH::Vector3 position = node->getPosition();
        if (rotation != oldRotation)
            node->emitSignal(Signals::rotation, Variant(oldRotation), Variant(rotation));
        if (position != oldPosition)
            node->emitSignal(Signals::position, Variant(oldPosition), Variant(position));
    }
}

void Scene::rotate(const Selection& nodes, const ZEPH::Vector3& degrees)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::rotate");
    ZEPH::Matrix3 rotation;
    rotation.fromEulerAngles(degrees);
    xform(nodes, ZEPH::Transform(rotation, ZEPH::Vector3::ZERO));
}

void Scene::rotateX(const Selection& nodes, float degrees)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::rotateX");
    rotate(nodes, ZEPH::Vector3(degrees, 0.0f, 0.0f));
}

void Scene::rotateY(const Selection& nodes, float degrees)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::rotateY");
    rotate(nodes, ZEPH::Vector3(0.0f, degrees, 0.0f));
}

void Scene::rotateZ(const Selection& nodes, float degrees)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::rotateZ");
    rotate(nodes, ZEPH::Vector3(0.0f, 0.0f, degrees));
}

void Scene::rotateAround(const Selection& nodes, const ZEPH::Vector3& axis, float degrees)
{
    ZEPH::Matrix3 rotation; // stays the identity for an axis not of unit length
    rotation.fromAxisAngle(axis, degrees);
    xform(nodes, ZEPH::Transform(rotation, ZEPH::Vector3::ZERO));
}

// Turns about the caller's centre instead of the selection's. The change goes straight onto each
// node's world transform, without the yaw mirroring and the signals of xform.
void Scene::rotateAround(const Selection& nodes, const ZEPH::Vector3& axis, const ZEPH::Vector3& centre,
                         float degrees)
{
    ZEPH::Matrix3 rotation;
    rotation.fromAxisAngle(axis, degrees);
    const ZEPH::Transform change = aboutCentre(ZEPH::Transform(rotation, ZEPH::Vector3::ZERO), centre);
    // Top-level nodes only: a listed child is turned by its parent, and turning it again
    // would take it round twice.
    for (MovableNode* node : filterTopmostNodes(nodes))
        node->setWorldTransform(change.xform(node->getWorldTransform()), false, true, false);
}

void Scene::scale(const Selection& nodes, const ZEPH::Vector3& factors)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::scale");
    if (!MovableNode::isScale(factors))
    {
        ZEPH_LOG_ERROR("Scene.scale: refused the factors (%g, %g, %g): each must be a positive number",
                       static_cast<double>(factors.x), static_cast<double>(factors.y), static_cast<double>(factors.z));
        return;
    }
    // The factors stretch along the world axes, not along each node's own. Distances from the
    // centre grow as well: with a factor of 2 on x and the centre at x = 5, a node at x = 7 goes
    // to x = 9.
    ZEPH::Matrix3 stretch = ZEPH::Matrix3::IDENTITY;
    stretch.m[0][0] = factors.x;
    stretch.m[1][1] = factors.y;
    stretch.m[2][2] = factors.z;
    const ZEPH::Transform change =
        aboutCentre(ZEPH::Transform(stretch, ZEPH::Vector3::ZERO), getWorldAABB(nodes, true).getCenter());
    for (MovableNode* node : filterTopmostNodes(nodes))
    {
        const ZEPH::Vector3 oldSize = node->getSize();
        const ZEPH::Vector3 oldPosition = node->getPosition();
        node->setWorldTransform(change.xform(node->getWorldTransform()), false, true, false);
        // Both always, changed or not: tools follow the signals to refresh their handles.
        node->emitSignal(Signals::position, Variant(oldPosition), Variant(node->getPosition()));
        node->emitSignal(Signals::size, Variant(oldSize), Variant(node->getSize()));
        // setWorldTransform has already sent TransformSetByNode once; it is sent again here so
        // that it also follows SizeChanged.
        node->notification(MovableNode::SizeChanged, false);
        node->notification(MovableNode::TransformSetByNode, false);
    }
}

// An ancestor's transform already carries its listed descendants, and a node listed twice is
// still moved once.
Scene::Selection Scene::filterTopmostNodes(const Selection& nodes)
{
    // One set answers whether an ancestor is listed, the other whether a node was already taken.
    // From A, its child B and A again, only the first A remains. The order of the list is kept.
    const std::unordered_set<const Instance*> listed(nodes.begin(), nodes.end());
    std::unordered_set<const Instance*> kept;
    Selection result;
    for (MovableNode* node : nodes)
    {
        bool hasListedAncestor = false;
        // Climbs to the root, so a listed grandparent counts even when the parent between them is
        // not listed.
        for (const Instance* up = node->getParent(); up != nullptr && !hasListedAncestor; up = up->getParent())
            hasListedAncestor = listed.count(up) != 0;
        if (!hasListedAncestor && kept.insert(node).second)
            result.push_back(node);
    }
    return result;
}

ZEPH::Box Scene::getWorldAABB(const Selection& nodes, bool unionChildren)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::getWorldAABB");
    ZEPH::Box result;
    for (MovableNode* node : nodes)
    {
        if (node != nullptr)
            result.merge(node->getWorldAABB(unionChildren));
    }
    return result;
}

ZEPH::OrientedBox Scene::getWorldOBB(const Selection& nodes, MovableNode* reference)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::getWorldOBB");
    // An empty selection gives a box with zero centre, size and axes, so the axes are no usable
    // frame in that case.
    if (nodes.empty())
    {
        ZEPH::OrientedBox none(ZEPH::Vector3::ZERO, ZEPH::Vector3::ZERO, ZEPH::Vector3::ZERO, ZEPH::Vector3::ZERO,
                               ZEPH::Vector3::ZERO);
        return none;
    }
    if (reference == nullptr)
        reference = nodes.front();
    const ZEPH::Vector3 origin = reference->getWorldOBB().centre;
    ZEPH::Matrix3 rotation = reference->getWorldTransform().basis;
    // A mirrored basis has a negative determinant. Negating a 3×3 matrix flips that sign, which
    // leaves a proper rotation to orthonormalise.
    if (rotation.determinant() < 0.0f)
        rotation = rotation * -1.0f;
    rotation.orthonormalise();
    const ZEPH::Vector3 columns[3] = {rotation.getColumn(0), rotation.getColumn(1), rotation.getColumn(2)};

    ZEPH::Box local;
    for (MovableNode* node : nodes)
    {
        if (node == nullptr)
            continue;
        // The corners are measured along the reference's axes and from its centre, so an ordinary
        // box in that frame becomes the oriented box in the world.
        for (const ZEPH::Vector3& corner : node->getWorldOBB().getCorners())
        {
            const ZEPH::Vector3 relative = corner - origin;
            local.mergePoint(
                ZEPH::Vector3(relative.dot(columns[0]), relative.dot(columns[1]), relative.dot(columns[2])));
        }
    }

    ZEPH::Vector3 axes[3] = {columns[0], columns[1], columns[2]};
    for (ZEPH::Vector3& axis : axes)
        axis.normalise();
    // A selection without volume (a point-sized node) gives a frame at the reference's centre.
    ZEPH::Vector3 centre = origin;
    ZEPH::Vector3 half = ZEPH::Vector3::ZERO;
    if (local.vMax.x > local.vMin.x && local.vMax.y > local.vMin.y && local.vMax.z > local.vMin.z)
    {
        half = local.getHalfSize();
        // Leads back from the reference's frame to the world. For an unturned reference centred at
        // x = 10 and corners from x = 9 to 13, the local range is -1 to 3, its centre 1 and half
        // size 2, so the world centre is x = 11.
        centre = origin + rotation * local.getCenter();
    }
    return ZEPH::OrientedBox(centre, half, axes[0], axes[1], axes[2]);
}
}
