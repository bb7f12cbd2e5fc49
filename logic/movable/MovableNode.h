#pragma once

#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/OrientedBox.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/script/TableVisitor.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"
#include "logic/movable/SweepResult.h"

#include <array>
#include <cstdint>
#include <optional>

namespace QUADRON
{
// An instance with a place in the world. The world transform is the master state; the Euler
// angles, the scale, the local transform and the boxes are caches rebuilt on demand, as the
// dirty bits say. Euler angles are degrees, composed Ry(y)·Rx(x)·Rz(z) (z acts first); the
// basis is rotation·diag(scale); a child's world transform is its parent's times its local one.
// Abstract: the moving kinds implement the movement test.
class MovableNode : public Instance
{
public:
    enum DirtyBits : std::uint32_t
    {
        WorldBasisStale = 0x01,
        AnglesStale = 0x02,
        LocalStale = 0x04,
        // The angle and scale caches are what a setter gave, the basis built from them: reading
        // them back from the basis may give other numbers (an angle past 180, say).
        AnglesGiven = 0x08,
        BoxStale = 0x40,
        OrientedBoxStale = 0x80,
    };

    // Notification codes this class sends.
    enum NotificationCode : std::int32_t
    {
        TransformSetByNode = 3,
        SizeChanged = 4,
        TransformSetByPhysics = 5,
        MovedWithParent = 23,
        TransformChanged = 24,
    };

    // Changes of position, rotation and scale at or below this, on every axis, are dropped.
    static constexpr float ChangeThreshold = 0.0001f;
    // A factor of a scale a node holds: positive and finite. A zero or negative one leaves a
    // basis whose scale and angles read back wrong and which no change can be taken from.
    static bool isScaleFactor(float value);
    // Every factor of the scale is such a factor.
    static bool isScale(const ZEPH::Vector3& scale)
    {
        return isScaleFactor(scale.x) && isScaleFactor(scale.y) && isScaleFactor(scale.z);
    }

    MovableNode();
    ~MovableNode() override;

    // Declares the class "MovableNode" and its properties once per process.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    // The instance as a node when its class is "MovableNode" or derived from it, else null.
    static MovableNode* fromInstance(Instance* instance);

    // Overrides of Instance.
    void setParent(Instance* parent) override;
    bool canDriveChildren() const override { return m_bDriveChildren; }
    bool canDrivedByParent() const override { return m_bDrivedByParent; }
    void notification(std::int32_t code, bool reversed) override;

    // Virtual operations, in the order subclasses know them.
    virtual void setWorldTransform(const ZEPH::Transform& transform, bool fromPhysics, bool drive, bool silent);
    virtual void setPosition(const ZEPH::Vector3& position);
    virtual void setScale(const ZEPH::Vector3& scale);
    virtual void setRotation(const ZEPH::Vector3& degrees);
    virtual void setSize(const ZEPH::Vector3& size);
    virtual void setSizeX(float value);
    virtual void setSizeY(float value);
    virtual void setSizeZ(float value);
    virtual const ZEPH::Transform& getLocalTransform();
    // The parent moved by change; false when the node refuses to follow.
    virtual bool driveByParent(const ZEPH::Transform& change);
    virtual void rotateQuaternion(const ZEPH::Quaternion& q);
    virtual void rotateAround(const ZEPH::Vector3& axis, float degrees);
    virtual void rotate(const ZEPH::Vector3& degrees);
    virtual void setOriginSize(const ZEPH::Vector3& size);
    virtual ZEPH::Box getWorldAABB(bool includeChildren);
    virtual ZEPH::OrientedBox getWorldOBB();
    // The node's own box: the unit cube under the world transform; kinds with content override it.
    virtual void recalculateAABB();
    // The movement test of the moving kinds.
    virtual SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) = 0;
    virtual void moveBy(const ZEPH::Vector3& offset);
    virtual void onSelectableChanged() {}
    virtual void move(const ZEPH::Vector3&) {}
    virtual void moveUntilCollide(const ZEPH::Vector3&) {}
    virtual bool isEntity() const { return false; }

    // World transform and its parts.
    const ZEPH::Transform& getWorldTransform()
    {
        if (m_nDirtyFlags & WorldBasisStale)
            rebuildWorldBasis();
        return m_worldTransform;
    }
    // Counts the writes of the world transform: equal counts, before and after, mean the
    // transform is the same, and a node checking for a move needs to compare nothing.
    std::uint64_t getWorldTransformWrites() const { return m_nWorldTransformWrites; }
    // Whether the next getWorldTransform rebuilds the basis first (and counts a write).
    bool isWorldBasisStale() const { return (m_nDirtyFlags & WorldBasisStale) != 0; }
    // Asks the memory for the line a move writes, before the work that reaches it: a loop moving
    // thousands of nodes then waits for it alongside the others instead of after them.
    void prefetchWorldTransform() const { __builtin_prefetch(&m_nDirtyFlags, 1); }
    // Inline: every late tick of every object reads it, often more than once.
    const ZEPH::Vector3& getPosition() { return getWorldTransform().origin; }
    const ZEPH::Vector3& getRotation();
    const ZEPH::Vector3& getScale();
    ZEPH::Vector3 getSize();
    ZEPH::Vector3 getOriginSize() const { return m_originSize; }
    ZEPH::Quaternion getWorldQuaternion();
    void setWorldQuaternion(const ZEPH::Quaternion& q);
    // A transform given in the node's frame, expressed in world space.
    ZEPH::Transform toWorldTransform(const ZEPH::Transform& transform);
    ZEPH::Vector3 toWorldPosition(const ZEPH::Vector3& localPoint, bool withScale);
    ZEPH::Vector3 toLocalPosition(const ZEPH::Vector3& worldPoint, bool withScale);
    // The block cell that holds the node's position.
    std::array<std::int32_t, 3> curBlockPos();
    void lerp(MovableNode* from, MovableNode* to, float t);

    // Local transform and its parts, relative to a movable parent.
    void setLocalTransform(const ZEPH::Transform& transform, bool fromPhysics);
    ZEPH::Vector3 getLocalPosition();
    ZEPH::Vector3 getLocalRotation();
    ZEPH::Vector3 getLocalScale();
    ZEPH::Quaternion getLocalQuaternion();
    void setLocalPosition(const ZEPH::Vector3& position);
    void setLocalRotation(const ZEPH::Vector3& degrees);
    void setLocalScale(const ZEPH::Vector3& scale);
    void setLocalQuaternion(const ZEPH::Quaternion& q);

    // Moves the movable children by change, or leaves them behind when the node does not drive
    // them now.
    void driveChildNodes(const ZEPH::Transform& change);

    // Bounds.
    // Like getWorldAABB, merging only the children of the given class (with their subtrees).
    ZEPH::Box getWorldAABBOfClass(bool includeChildren, const ZEPH::String& className);
    // Marks the boxes of the node and of its movable ancestors stale.
    void markAncestorsBoundsDirty();
    // The box carried by the transform and boxed again (per world axis, the smaller and the
    // larger products of basis and bounds, plus the translation).
    static ZEPH::Box transformBox(const ZEPH::Box& box, const ZEPH::Transform& transform);

    // The movement test as a script table {collisionTarget, collided, moveRatio, normal,
    // outNormal} in the world's script state; none without a world.
    std::optional<LUA_REGISTER::TableVisitor> getTestMoveResult(const ZEPH::Vector3& displacement);

    // Flags and plain fields.
    void resetByOriginSize() { m_bResetByOriginSizeRequest = true; }
    bool isResetByOriginSizeRequested() const { return m_bResetByOriginSizeRequest; }
    bool getSelectable() const { return m_bSelectable; }
    void setSelectable(bool selectable);
    bool getNeedSync() const { return m_bNeedSync; }
    void setNeedSync(bool needSync);
    bool isUnionLastBox() const { return m_bUnionLastBox; }
    void setUnionLastBoxEnable(bool enable);
    bool getIsRenderBox() const { return m_bIsRenderBox; }
    void setIsRenderBox(bool isRenderBox) { m_bIsRenderBox = isRenderBox; }
    const ZEPH::Color& getRenderBoxColor() const { return m_renderBoxColor; }
    void setRenderBoxColor(const ZEPH::Color& color) { m_renderBoxColor = color; }
    bool isFollowNewParent() const { return m_bFollowNewParent; }
    void setFollowNewParent(bool follow) { m_bFollowNewParent = follow; }
    void setDriveChildren(bool drive) { m_bDriveChildren = drive; }
    void setDrivedByParent(bool drived) { m_bDrivedByParent = drived; }

protected:
    // The node's own world box, written by recalculateAABB.
    ZEPH::Box m_aabb;
    // Whether the client scene holds the node's renderable; kept by the client kinds.
    bool m_bInClientScene = false;
    // The cached oriented box for kinds that compute their own.
    bool isOrientedBoxStale() const { return (m_nDirtyFlags & OrientedBoxStale) != 0; }
    void storeOrientedBox(const ZEPH::OrientedBox& box)
    {
        m_obb = box;
        m_nDirtyFlags &= ~OrientedBoxStale;
    }
    const ZEPH::OrientedBox& cachedOrientedBox() const { return m_obb; }

private:
    // The descriptors of "position", "rotation" and "scale" in that order, set by registerClass.
    static std::array<const InstanceProperty*, 3> s_transformProperties;
    static constexpr std::array<const char*, 3> TransformPropertyNames{"position", "rotation", "scale"};

    void handleNotification(std::int32_t code);
    // The basis from the rotation and scale caches, after they were set.
    void rebuildWorldBasis();
    void refreshAnglesAndScale();
    // The change that took the old world transform to the current one.
    ZEPH::Transform changeSince(const ZEPH::Transform& oldWorld);
    // Rotation matrix r applied in world axes about the node's position.
    void rotateBy(const ZEPH::Matrix3& r);
    ZEPH::Box mergeChildBoxes(const ZEPH::String* className);
    // The world transform with its basis reduced to the rotation.
    ZEPH::Transform unscaledWorldTransform();
    // The node's local transform no longer matches after its parent moved without it.
    void markLocalStale() { m_nDirtyFlags |= LocalStale; }
    // This node moved without its children: their offsets from it are stale.
    void leaveChildrenBehind();
    void onMoveSignal(const Variant* const* args, std::int32_t count);

    ZEPH::Vector3 m_rotationCache{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_scaleCache{1.0f, 1.0f, 1.0f};
    bool m_bResetByOriginSizeRequest = false;
    bool m_bDriveChildren = true;
    bool m_bDrivedByParent = true;
    bool m_bFollowNewParent = false;
    // What every move writes and every position read tests, in one cache line of nodes that start
    // on one (the allocator's classes from 512 bytes up place them so): the fields above fill the
    // bytes before it.
    // A new node's zero angles are given: the identity basis reads back a negative zero.
    std::uint32_t m_nDirtyFlags = AnglesGiven;
    ZEPH::Transform m_worldTransform;
    std::uint64_t m_nWorldTransformWrites = 0;
    ZEPH::OrientedBox m_obb;
    ZEPH::Vector3 m_originSize{1.0f, 1.0f, 1.0f};
    ZEPH::Vector3 m_pendingSize = ZEPH::Vector3::INVALID; // a size asked for outside a scene
    ZEPH::Transform m_localTransform;
    bool m_bSelectable = true;
    bool m_bIsRenderBox = false;
    bool m_bNeedSync = true;
    bool m_bUnionLastBox = false;
    ZEPH::Color m_renderBoxColor{216.0f / 255.0f, 22.0f / 255.0f, 1.0f, 1.0f};
};
}
