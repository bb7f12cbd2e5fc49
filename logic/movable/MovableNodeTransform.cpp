/*
 * Keeps a node's place in the world as the main value and derives the rest from it: the offset to
 * the parent, the angles, the scale and the boxes are refreshed when read, as the bits of
 * m_nDirtyFlags tell. The setters of rotation, quaternion and local values shown here end in
 * setWorldTransform, which stores the transform, marks what became stale, sends the notices and
 * hands the same world-space change down the subtree. Children are moved by that change and not by
 * their offsets, so their local transforms stay valid. A setter that changes the world place must
 * therefore go through setWorldTransform, or children and caches fall out of step.
 */
#include "engine/log/Log.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace QUADRON
{
namespace
{
// A NaN component counts as equal in the guards of the rotations.
bool equalOrNaN(float value, float expected) { return std::isnan(value) || value == expected; }

// A script's NaN or infinite quaternion, axis or angle makes a basis of no numbers, which would
// reach the node's body, its children and its drawing.
bool isFiniteTransform(const ZEPH::Transform& transform)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (!std::isfinite(transform.basis[row][column]))
                return false;
        }
    }
    return std::isfinite(transform.origin.x) && std::isfinite(transform.origin.y) && std::isfinite(transform.origin.z);
}

// Rounds down, so -0.5 falls in cell -1 and not in cell 0. The range test runs in double because a
// float cannot hold the largest 32-bit integer exactly, and it is written negated so that a NaN,
// which fails both comparisons, also ends at the minimum.
std::int32_t toBlockCoordinate(float value)
{
    const double cell = std::floor(static_cast<double>(value));
    if (!(cell >= std::numeric_limits<std::int32_t>::min() && cell <= std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(cell);
}

// Without a current world nothing stops the driving; with one, any operation type other than 0
// does.
bool driveStoppedByWorld()
{
    const World* world = Scene::currentWorld();
    return world != nullptr && Scene::getWorldLink().opType(*world) != 0;
}
}

// The opposite direction to refreshAnglesAndScale: the basis is made from the cached angles and
// scale. Only the basis is taken from the built transform, so the zero position passed in never
// reaches the node's origin.
void MovableNode::rebuildWorldBasis()
{
    m_worldTransform.basis = ZEPH::Transform::build(ZEPH::Vector3::ZERO, m_rotationCache, m_scaleCache).basis;
    ++m_nWorldTransformWrites;
    m_nDirtyFlags &= ~WorldBasisStale;
}

void MovableNode::refreshAnglesAndScale()
{
    if (!(m_nDirtyFlags & AnglesStale))
        return;
    const ZEPH::Transform& world = getWorldTransform();
    m_rotationCache = world.getRotation();
    m_scaleCache = world.getScale();
    // The caches now come from the basis, so AnglesGiven goes too; that lets setWorldTransform
    // keep them on later moves with an identical basis.
    m_nDirtyFlags &= ~(AnglesStale | AnglesGiven);
}

const ZEPH::Vector3& MovableNode::getRotation()
{
    // The result is a reference to the cache, which a later refresh overwrites. A caller that
    // needs the old angles after a move must copy them first, as rotateBy does.
    refreshAnglesAndScale();
    return m_rotationCache;
}

const ZEPH::Vector3& MovableNode::getScale()
{
    refreshAnglesAndScale();
    return m_scaleCache;
}

// Gives the world-space step that leads from oldWorld to the present transform. For an unturned
// node that went from (1, 0, 0) to (4, 0, 0) it is a translation by (3, 0, 0).
ZEPH::Transform MovableNode::changeSince(const ZEPH::Transform& oldWorld)
{
    return getWorldTransform().xform(oldWorld.affineInverse());
}

// A refused transform leaves the node as it was. With drive the subtree moves along; without it
// the children keep their world places and only their offsets become stale. silent leaves out the
// notice per property, while the marks and the notifications are still made. No position or
// rotation signal is emitted here: callers that need one send it themselves.
void MovableNode::setWorldTransform(const ZEPH::Transform& transform, bool fromPhysics, bool drive, bool silent)
{
    if (!isFiniteTransform(transform))
    {
        ZEPH_LOG_ERROR("%s '%s': refused a transform that is not finite", getTypeNameText().c_str(), getName().c_str());
        return;
    }
    const ZEPH::Transform& old = getWorldTransform();
    // Angles read from the basis read the same from the same bits: a move keeping them keeps the
    // caches, and a parent's position no longer costs its followers an extraction a frame.
    const bool keepsAngles = (m_nDirtyFlags & AnglesGiven) == 0 &&
                             std::memcmp(&transform.basis, &old.basis, sizeof(ZEPH::Matrix3)) == 0;
    // The or only adds bits, so angles that were already stale stay stale even when the basis is
    // kept.
    m_nDirtyFlags |= (keepsAngles ? 0u : std::uint32_t(AnglesStale)) | LocalStale | BoxStale | OrientedBoxStale;
    // A move that keeps the basis hands the children an exact translation: the product with
    // the inverse would carry rounding into every driven node.
    const ZEPH::Transform change = transform.basis == old.basis
                                       ? ZEPH::Transform(ZEPH::Matrix3::IDENTITY, transform.origin - old.origin)
                                       : transform.xform(old.affineInverse());
    // Stored only now: old is held by reference, so keepsAngles and change have to be worked out
    // before this line.
    m_worldTransform = transform;
    ++m_nWorldTransformWrites;
    // The basis was given whole, so a pending rebuild from the cached angles must not replace it.
    m_nDirtyFlags &= ~WorldBasisStale;
    // A listening scene sees each change marked before it hears of it, one at a time.
    if (!silent && forwardsPropertyChanges())
    {
        for (std::size_t i = 0; i < TransformPropertyNames.size(); ++i)
        {
            markPropertyChanged(s_transformProperties[i], TransformPropertyNames[i]);
            notifyPropertyChanged(TransformPropertyNames[i], ZEPH::String());
        }
    }
    else
        markPropertiesChanged(s_transformProperties, TransformPropertyNames);
    // Sent before the children move, while the closing notification comes after the subtree has
    // been driven or left behind.
    notification(TransformChanged, false);
    markAncestorsBoundsDirty();
    if (drive)
        driveChildNodes(change);
    else
        leaveChildrenBehind();
    notification(fromPhysics ? TransformSetByPhysics : TransformSetByNode, false);
}

void MovableNode::driveChildNodes(const ZEPH::Transform& change)
{
    // Most moved nodes have no children: nothing to drive or leave behind, and no world to ask.
    if (getChildrenCount() == 0)
        return;
    // The node itself has already moved; only its children stay, so their offsets must be marked
    // for a fresh calculation.
    if (driveStoppedByWorld() || !canDriveChildren())
    {
        leaveChildrenBehind();
        return;
    }
    // Index by index: a handler may change the child list while the subtree moves.
    for (std::size_t i = 0; i < getChildrenCount(); ++i)
    {
        MovableNode* child = fromInstance(getChildAt(i));
        // A child that refuses ends the walk on its branch. Its own children need no mark, as the
        // parent they are measured from did not move.
        if (child != nullptr && child->driveByParent(change))
            child->driveChildNodes(change);
    }
}

// One level is enough: the direct children stay in the world while this node moved, so their
// offsets changed, but deeper nodes keep theirs to parents that stood still.
void MovableNode::leaveChildrenBehind()
{
    for (Instance* child : getAllChild())
    {
        if (MovableNode* node = fromInstance(child))
            node->markLocalStale();
    }
}

// Applies the parent's world-space change to this node and returns whether the walk may go on to
// its children. LocalStale is not set on the driven path, because parent and child get the same
// change C and (C·P)⁻¹·(C·W) equals P⁻¹·W.
bool MovableNode::driveByParent(const ZEPH::Transform& change)
{
    if (!canDrivedByParent())
    {
        markLocalStale();
        return false;
    }
    // A pure translation keeps the basis, and with it the angles and the size: no extraction.
    const bool turns = change.basis != ZEPH::Matrix3::IDENTITY;
    const ZEPH::Vector3 oldPosition = getPosition();
    ZEPH::Vector3 oldRotation;
    ZEPH::Vector3 oldSize;
    if (turns)
    {
        // Read before the new transform is stored; afterwards AnglesStale makes getRotation
        // extract the new angles.
        oldRotation = getRotation();
        oldSize = getSize();
        m_worldTransform = change.xform(getWorldTransform());
        ++m_nWorldTransformWrites;
        m_nDirtyFlags &= ~WorldBasisStale;
        m_nDirtyFlags |= AnglesStale;
    }
    else
    {
        // With an identity basis the product is a plain sum: (1, 2, 3) driven by (0, 0, 5) becomes
        // (1, 2, 8).
        m_worldTransform.origin += change.origin;
        ++m_nWorldTransformWrites;
    }
    m_nDirtyFlags |= BoxStale | OrientedBoxStale;
    const ZEPH::Vector3& position = getPosition();
    // Without a turn the old values are reused, so turned and resized come out false.
    const ZEPH::Vector3 rotation = turns ? getRotation() : oldRotation;
    const ZEPH::Vector3 size = turns ? getSize() : oldSize;
    const bool moved = position != oldPosition;
    const bool turned = rotation != oldRotation;
    const bool resized = size != oldSize;
    // All marks are set before the first signal, so a handler of the position signal already finds
    // the rotation and size marked.
    if (moved)
        markPropertyChanged(s_transformProperties[0], TransformPropertyNames[0]);
    if (turned)
        markPropertyChanged(s_transformProperties[1], TransformPropertyNames[1]);
    if (resized)
        markPropertyChanged(s_transformProperties[2], TransformPropertyNames[2]);
    if (moved)
        emitSignal(Signals::position, Variant(oldPosition), Variant(position));
    if (turned)
        emitSignal(Signals::rotation, Variant(oldRotation), Variant(rotation));
    if (resized)
        emitSignal(Signals::size, Variant(oldSize), Variant(size));
    notification(MovedWithParent, false);
    notification(TransformChanged, false);
    if (resized)
        notification(SizeChanged, false);
    return true;
}

// Computes parent⁻¹·world when stale. With an unturned parent at (10, 0, 0) and the node at (12,
// 0, 0) the result is (2, 0, 0). Without a movable parent the local and world transforms are the
// same.
const ZEPH::Transform& MovableNode::getLocalTransform()
{
    if (m_nDirtyFlags & LocalStale)
    {
        MovableNode* parent = fromInstance(getParent());
        m_localTransform = parent != nullptr ? parent->getWorldTransform().affineInverse().xform(getWorldTransform())
                                             : getWorldTransform();
        m_nDirtyFlags &= ~LocalStale;
    }
    return m_localTransform;
}

void MovableNode::setLocalTransform(const ZEPH::Transform& transform, bool fromPhysics)
{
    // The cached offset can only be compared while it is valid; when stale, the transform is set
    // in any case.
    if (!(m_nDirtyFlags & LocalStale) && transform == m_localTransform)
        return;
    MovableNode* parent = fromInstance(getParent());
    const ZEPH::Transform world = parent != nullptr ? parent->getWorldTransform().xform(transform) : transform;
    setWorldTransform(world, fromPhysics, true, false);
    // Written after the world, because setWorldTransform marks the local form stale. Keeping the
    // given value spares the next reader a product with the parent's inverse and its rounding.
    m_localTransform = transform;
    m_nDirtyFlags &= ~LocalStale;
}

ZEPH::Vector3 MovableNode::getLocalPosition() { return getLocalTransform().getPosition(); }

ZEPH::Vector3 MovableNode::getLocalRotation() { return getLocalTransform().getRotation(); }

ZEPH::Vector3 MovableNode::getLocalScale() { return getLocalTransform().getScale(); }

// From the orthonormalised basis, like the world quaternion: a scaled child still has a rotation.
ZEPH::Quaternion MovableNode::getLocalQuaternion() { return getLocalTransform().basis.getRotationQuaternion(); }

void MovableNode::setLocalPosition(const ZEPH::Vector3& position)
{
    ZEPH::Transform local = getLocalTransform();
    local.setPosition(position);
    setLocalTransform(local, false);
}

void MovableNode::setLocalRotation(const ZEPH::Vector3& degrees)
{
    ZEPH::Transform local = getLocalTransform();
    local.setRotation(degrees);
    setLocalTransform(local, false);
}

void MovableNode::setLocalScale(const ZEPH::Vector3& scale)
{
    ZEPH::Transform local = getLocalTransform();
    local.setScale(scale);
    setLocalTransform(local, false);
}

void MovableNode::setLocalQuaternion(const ZEPH::Quaternion& q)
{
    ZEPH::Transform local = getLocalTransform();
    local.basis.setRotationQuaternion(q);
    setLocalTransform(local, false);
}

// A following node takes its offset along to the new parent. With the old parent at (10, 0, 0),
// the node at (12, 0, 0) and the new parent at (50, 0, 0), all unturned, it goes to (52, 0, 0);
// otherwise it stays at (12, 0, 0) and its offset becomes (-38, 0, 0).
void MovableNode::setParent(Instance* parent)
{
    const Instance* before = getParent();
    const bool follow = m_bFollowNewParent && before != nullptr;
    // Must be read before Instance::setParent, while the offset still refers to the old parent.
    const ZEPH::Transform local = follow ? getLocalTransform() : ZEPH::Transform();
    Instance::setParent(parent);
    if (getParent() == before)
        return;
    // The world place stays unless the node follows; either way the offset is now to another parent.
    markLocalStale();
    if (follow)
        setLocalTransform(local, false);
}

ZEPH::Quaternion MovableNode::getWorldQuaternion() { return getWorldTransform().basis.getRotationQuaternion(); }

void MovableNode::setWorldQuaternion(const ZEPH::Quaternion& q)
{
    if (getWorldQuaternion() == q)
        return;
    ZEPH::Transform world = getWorldTransform();
    world.basis.setRotationQuaternion(q);
    setWorldTransform(world, false, true, false);
}

// r stands on the left, so the turn is about the world axes through the node's own origin, and the
// position stays. The signal goes out after the children have been driven.
void MovableNode::rotateBy(const ZEPH::Matrix3& r)
{
    const ZEPH::Vector3 old = getRotation();
    ZEPH::Transform world = getWorldTransform();
    world.basis = r * world.basis;
    setWorldTransform(world, false, true, false);
    emitSignal(Signals::rotation, Variant(old), Variant(getRotation()));
}

void MovableNode::rotate(const ZEPH::Vector3& degrees)
{
    // One component that is NaN or equals the invalid value cancels the whole rotation, not just
    // its own axis.
    const float invalid = ZEPH::Vector3::INVALID.x;
    if (equalOrNaN(degrees.x, invalid) || equalOrNaN(degrees.y, invalid) || equalOrNaN(degrees.z, invalid))
        return;
    if (degrees == ZEPH::Vector3::ZERO)
        return;
    ZEPH::Matrix3 r;
    r.fromEulerAngles(degrees);
    rotateBy(r);
}

void MovableNode::rotateAround(const ZEPH::Vector3& axis, float degrees)
{
    if (equalOrNaN(degrees, 0.0f))
        return;
    // A non-unit axis leaves the identity: the node is installed again unturned.
    ZEPH::Matrix3 r;
    r.fromAxisAngle(axis, degrees);
    rotateBy(r);
}

void MovableNode::rotateQuaternion(const ZEPH::Quaternion& q)
{
    // Ignored only if all four components are zero or NaN; a single other number lets it through.
    if (equalOrNaN(q.w, 0.0f) && equalOrNaN(q.x, 0.0f) && equalOrNaN(q.y, 0.0f) && equalOrNaN(q.z, 0.0f))
        return;
    rotateBy(ZEPH::Matrix3(q));
}

void MovableNode::moveBy(const ZEPH::Vector3& offset) { setPosition(getPosition() + offset); }

// The quaternion comes from the orthonormalised basis, so rebuilding a matrix from it drops the
// scale.
ZEPH::Transform MovableNode::unscaledWorldTransform()
{
    return ZEPH::Transform(ZEPH::Matrix3(getWorldQuaternion()), getPosition());
}

ZEPH::Transform MovableNode::toWorldTransform(const ZEPH::Transform& transform)
{
    return getWorldTransform().xform(transform);
}

// For a node at the origin, unturned and scaled by 2, the point (1, 0, 0) becomes (2, 0, 0) with
// scale and stays (1, 0, 0) without. toLocalPosition undoes this when called with the same flag.
ZEPH::Vector3 MovableNode::toWorldPosition(const ZEPH::Vector3& localPoint, bool withScale)
{
    const ZEPH::Transform frame = withScale ? getWorldTransform() : unscaledWorldTransform();
    return frame.xformPoint(localPoint);
}

ZEPH::Vector3 MovableNode::toLocalPosition(const ZEPH::Vector3& worldPoint, bool withScale)
{
    const ZEPH::Transform frame = withScale ? getWorldTransform() : unscaledWorldTransform();
    return frame.affineInverse().xformPoint(worldPoint);
}

std::array<std::int32_t, 3> MovableNode::curBlockPos()
{
    // Lifted a little so a node resting on a block top counts as standing in the cell above.
    const ZEPH::Vector3& position = getPosition();
    // A height of 63.9995, just under a block top at 64, is lifted to 64.0005 and gives cell 64.
    // Only the height is lifted.
    return {toBlockCoordinate(position.x), toBlockCoordinate(position.y + 0.001f), toBlockCoordinate(position.z)};
}

// Blends world transforms, so the two nodes may have different parents. If either is missing, this
// node is left unchanged.
void MovableNode::lerp(MovableNode* from, MovableNode* to, float t)
{
    if (from == nullptr || to == nullptr)
    {
        ZEPH_LOG_ERROR("MovableNode::lerp: %s is missing", from == nullptr ? "from" : "to");
        return;
    }
    const ZEPH::Transform blended = from->getWorldTransform().interpolate(to->getWorldTransform(), t);
    setWorldTransform(blended, false, true, false);
}
}
