#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/scene/SceneNodeWatch.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>

namespace ZEPH
{
// The transform node of a drawable. World values and matrices are derived lazily: setters store
// and mark the subtree, update walks only the out-of-date ancestors. A node owns its children.
// Main thread only. Line-aligned: see the members for what shares a line.
class alignas(64) SceneNode : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    SceneNode();
    virtual ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneNode* createChild();
    // A node that is not a child of this one is left alone.
    void destroyChild(SceneNode* child);
    void destroyAllChildren();
    void setParent(SceneNode* parent);
    SceneNode* getParent() const { return m_pParent; }
    const std::set<SceneNode*>& getChildren() const { return m_children; }

    void setLocalPosition(const Vector3& position);
    void setLocalScaling(const Vector3& scale);
    void setScaling(const Vector3& scale) { setLocalScaling(scale * Vector3(1.0f, 1.0f, 1.0f)); }
    void setLocalOrientation(const Quaternion& orientation);
    // A node moved and turned at once, as drawables are each frame: one mark of the subtree and
    // one rebuild of the world values and matrices, which hold when this returns. Inline for a
    // top node left where it was, so that a quaternion just computed is compared in registers.
    void setWorldPositionAndOrientation(const Vector3& position, const Quaternion& orientation)
    {
        if (m_pParent == nullptr && !m_bNeedUpdate && position == m_localPosition &&
            orientation == m_givenOrientation)
            return;
        moveAndTurn(position, orientation);
    }
    // Asks the memory for the lines a move reads, for a caller that moves many nodes in a row.
    void prefetchPlacement() const
    {
        // What a move compares fills the first line; the world matrix it writes, the second.
        __builtin_prefetch(this);
        __builtin_prefetch(&m_worldMatrix);
    }
    // v is given in the node's own axes.
    void translate(const Vector3& v);

    void setWorldPosition(const Vector3& position);
    void setWorldOrientation(const Quaternion& orientation);
    void setWorldScaling(const Vector3& scale);

    // Marks this node and every descendant out of date.
    void needUpdate();
    void update(bool updateChildren);
    // Inline while clean: every drawable asks each frame.
    const Matrix4& getWorldMatrix() { return m_bMatrixDirty ? rebuildWorldMatrix() : m_worldMatrix; }
    // For renderers that compute the world matrix themselves. Brings a marked node up to date
    // first, so that the matrix holds until the next mark, which rebuilds it from the world
    // components again.
    void setWorldMatrix(const Matrix4& matrix);
    // Changes whenever the world matrix is written, and no two writes of any nodes share one; 0
    // before the first. A holder of a copy of the matrix knows it unchanged while this holds,
    // without comparing the copy.
    std::uint64_t getWorldMatrixVersion() const { return m_nWorldMatrixVersion; }

    const Vector3& getLocalPosition() const { return m_localPosition; }
    const Quaternion& getLocalOrientation() const { return m_localOrientation; }
    const Vector3& getLocalScaling() const { return m_localScale; }
    const Vector3& getWorldPosition() const { return m_worldPosition; }
    const Quaternion& getWorldOrientation() const { return m_worldOrientation; }
    const Vector3& getWorldScaling() const { return m_worldScale; }
    const Matrix4& getInverseTransposeWorldMatrix() const { return m_inverseTransposeWorldMatrix; }
    const Matrix4& getNormalMatrix() const { return m_normalMatrix; }
    const Vector3& getInstanceVector() const { return m_instanceVector; }
    void setInstanceVector(const Vector3& v) { m_instanceVector = v; }

    // Expires when the node is destroyed: for holders that keep pointing at it across frames.
    // Made on first request, so nodes nobody watches carry no count.
    std::weak_ptr<const SceneNode> getLifetimeHandle() const
    {
        if (!m_pLifetime)
            m_pLifetime = std::shared_ptr<const SceneNode>(this, [](const SceneNode*) {}, SA<const SceneNode>());
        return m_pLifetime;
    }

    bool isNeedUpdate() const { return m_bNeedUpdate; }
    bool isMatrixDirty() const { return m_bMatrixDirty; }
    bool isVisible() const { return m_bVisible; }
    void setVisible(bool visible)
    {
        if (visible != m_bVisible)
            noteChange();
        m_bVisible = visible;
    }
    bool isCSGShape() const { return m_bIsCSGShape; }
    void setIsCSGShape(bool isCSGShape)
    {
        if (isCSGShape != m_bIsCSGShape)
            noteChange();
        m_bIsCSGShape = isCSGShape;
    }
    bool getIgnoreParentScale() const { return m_bIgnoreParentScale; }
    void setIgnoreParentScale(bool ignore);
    bool getIgnoreParentOrientation() const { return m_bIgnoreParentOrientation; }
    void setIgnoreParentOrientation(bool ignore);

private:
    friend class SceneNodeWatch;
    void forgetScriptHandle() const;
    // Before each change a watch is told of: its bit is in the line the changes write.
    void noteChange()
    {
        if (m_bWatched)
            m_pWatch->unlink();
    }
    static constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    static constexpr Quaternion NotGiven{NaN, NaN, NaN, NaN};
    // Exact: a squared norm of one scales by one, so a turn already of unit length skips the root
    // and the division.
    static Quaternion unitQuaternion(const Quaternion& q)
    {
        const float norm = q.norm();
        return norm == 1.0f ? q : q * (1.0f / std::sqrt(norm));
    }
    void moveAndTurn(const Vector3& position, const Quaternion& orientation);
    const Matrix4& rebuildWorldMatrix();
    Vector3 localPositionOf(const Vector3& worldPosition) const;
    Quaternion localOrientationOf(const Quaternion& worldOrientation) const;
    void updateFromDirtyAncestors();
    void updateFromParent();

    // The first line (after the table pointer): the flags, parent, position and turn a move that
    // changes nothing compares, the version every drawable's frame reads and the watch's bit, which
    // the changes test. The second: the world matrix. A drawable's frame and queueing read these
    // two lines of its node and no other.
    bool m_bVisible = true;
    bool m_bIgnoreParentScale = false;
    bool m_bIgnoreParentOrientation = false;
    bool m_bNeedUpdate = true;
    bool m_bMatrixDirty = true;
    bool m_bIsCSGShape = false;
    // Whether m_pWatch is set.
    bool m_bWatched = false;
    SceneNode* m_pParent = nullptr;
    Vector3 m_localPosition{0.0f, 0.0f, 0.0f};
    // The orientation last given to a top node's move, whose unit form the local orientation
    // holds, so that a node given the same turn again is not normalised again; NaN otherwise.
    Quaternion m_givenOrientation = NotGiven;
    std::uint64_t m_nWorldMatrixVersion = 0;
    alignas(64) Matrix4 m_worldMatrix;
    Quaternion m_localOrientation;
    std::set<SceneNode*> m_children;
    Vector3 m_localScale{1.0f, 1.0f, 1.0f};
    Vector3 m_worldPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_worldScale{1.0f, 1.0f, 1.0f};
    Quaternion m_worldOrientation;
    Vector3 m_instanceVector{1.0f, 1.0f, 1.0f};
    Matrix4 m_inverseTransposeWorldMatrix;
    Matrix4 m_normalMatrix;
    // Owns nothing; only its expiry is read.
    mutable std::shared_ptr<const SceneNode> m_pLifetime;
    // Read only behind m_bWatched.
    SceneNodeWatch* m_pWatch = nullptr;
};
}

namespace LUA_REGISTER
{
template <typename T>
struct RestrictedHandleTraits;
}

// Scripts hold nodes by handle (SceneNodeScriptHandles.cpp): an owner deletes a node a script may
// keep (an actor's socket node when the actor changes or goes), whose value then raises the invalid
// handle error. The handles are kept beside the nodes: a member would move the fields a frame reads.
template <>
struct LUA_REGISTER::RestrictedHandleTraits<ZEPH::SceneNode>
{
    static std::uint32_t handleOf(const ZEPH::SceneNode& node);
    static ZEPH::SceneNode* resolve(std::uint32_t handle);
};
