#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <memory>
#include <set>

namespace ZEPH
{
// The transform node of a drawable. World values and matrices are derived lazily: setters store
// and mark the subtree, update walks only the out-of-date ancestors. A node owns its children.
// Main thread only.
class SceneNode : public AllocatedObject<CategorisedAllocPolicy>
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
    // The inverse transpose of the world matrix as last built or set (a marked node answers the
    // one from before the mark); worked out on the first read after each build.
    const Matrix4& getInverseTransposeWorldMatrix() const;
    // The inverse transpose of the world components' transform as they were at the last
    // setWorldMatrix; the identity before the first.
    const Matrix4& getNormalMatrix() const;
    const Vector3& getInstanceVector() const;
    void setInstanceVector(const Vector3& v);

    // Expires when the node is destroyed: for holders that keep pointing at it across frames.
    // Made on first request, so nodes nobody watches carry no count.
    std::weak_ptr<const SceneNode> getLifetimeHandle() const;

    bool isNeedUpdate() const { return m_bNeedUpdate; }
    bool isMatrixDirty() const { return m_bMatrixDirty; }
    bool isVisible() const { return m_bVisible; }
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isCSGShape() const { return m_bIsCSGShape; }
    void setIsCSGShape(bool isCSGShape) { m_bIsCSGShape = isCSGShape; }
    bool getIgnoreParentScale() const { return m_bIgnoreParentScale; }
    void setIgnoreParentScale(bool ignore);
    bool getIgnoreParentOrientation() const { return m_bIgnoreParentOrientation; }
    void setIgnoreParentOrientation(bool ignore);

private:
    // What few nodes need, made on first need: the inverse and normal matrices, the instance
    // vector and the lifetime count.
    struct Extras;
    // Where the inverse transpose comes from on its next read.
    enum class InverseSource : std::uint8_t
    {
        Stored,
        WorldComponents,
        WorldMatrix,
    };

    const Matrix4& rebuildWorldMatrix();
    void updateFromDirtyAncestors();
    void updateFromParent();
    Extras& extras() const;
    void storeNormalMatrix() const;

    // A frame's move reads the first 64 bytes only (flags, parent, local position, the last
    // orientation given and the scale); the class stays within 256 bytes, a block class of the
    // engine allocator that keeps nodes on cache-line boundaries.
    SceneNode* m_pParent = nullptr;
    bool m_bVisible = true;
    bool m_bIgnoreParentScale = false;
    bool m_bIgnoreParentOrientation = false;
    bool m_bNeedUpdate = true;
    bool m_bMatrixDirty = true;
    bool m_bIsCSGShape = false;
    mutable bool m_bNormalPending = false;
    mutable InverseSource m_eInverseSource = InverseSource::Stored;
    Vector3 m_localPosition{0.0f, 0.0f, 0.0f};
    // The argument whose unit m_localOrientation holds: the same one again changes nothing,
    // known without normalising it.
    Quaternion m_localOrientationArgument;
    Vector3 m_localScale{1.0f, 1.0f, 1.0f};
    Quaternion m_localOrientation;
    Vector3 m_worldPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_worldScale{1.0f, 1.0f, 1.0f};
    Quaternion m_worldOrientation;
    std::uint64_t m_nWorldMatrixVersion = 0;
    Matrix4 m_worldMatrix;
    std::set<SceneNode*> m_children;
    mutable std::unique_ptr<Extras> m_pExtras;
};
}
