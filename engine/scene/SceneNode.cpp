#include "engine/scene/SceneNode.h"

#include <atomic>
#include <cmath>
#include <cstddef>

namespace ZEPH
{
namespace
{
// Shared by all nodes, so that a node made where a destroyed one lay never repeats its versions.
std::uint64_t nextWorldMatrixVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// diag(scale) x rotation, then the position in the translation row.
Matrix4 composeSceneNodeMatrix(const Vector3& position, const Matrix4& rotation, const Vector3& scale)
{
    Matrix4 result = rotation;
    for (int col = 0; col < 3; ++col)
    {
        result.m[col] *= scale.x;
        result.m[4 + col] *= scale.y;
        result.m[8 + col] *= scale.z;
    }
    result.setTranslation(position);
    return result;
}

// The transpose of T(-position) x transpose(rotation) x diag(1 / scale), the inverse of the
// composed matrix, without a general 4x4 inverse.
Matrix4 inverseTransposeOfSceneNodeComponents(const Vector3& position, const Matrix4& rotation, const Vector3& scale)
{
    const float* r = rotation.m;
    const float inverseScale[3] = {1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
    Matrix4 result = Matrix4::IDENTITY;
    for (int row = 0; row < 3; ++row)
    {
        // Row j of the transpose is column j of the inverse: rotation row j over scale j.
        float translation = 0.0f;
        for (int col = 0; col < 3; ++col)
        {
            const float value = r[row * 4 + col] * inverseScale[row];
            result.m[row * 4 + col] = value;
            translation -= position[col] * value;
        }
        result.m[row * 4 + 3] = translation;
    }
    return result;
}

Matrix4 inverseTransposeOfSceneNodeMatrix(const Matrix4& m)
{
    Matrix4 result = m.inverted();
    result.transpose();
    return result;
}
}

SceneNode::SceneNode()
{
    // The lines a drawable's frame reads: the flags and version share the first with the table
    // pointer, and the matrix is the whole second.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(alignof(SceneNode) == 64);
    static_assert(offsetof(SceneNode, m_bMatrixDirty) < 64 && offsetof(SceneNode, m_bIsCSGShape) < 64 &&
                  offsetof(SceneNode, m_bWatched) < 64);
    static_assert(offsetof(SceneNode, m_nWorldMatrixVersion) + sizeof(std::uint64_t) <= 64);
    static_assert(offsetof(SceneNode, m_givenOrientation) + sizeof(Quaternion) <= 64);
    static_assert(offsetof(SceneNode, m_worldMatrix) == 64);
#pragma GCC diagnostic pop
}

SceneNode::~SceneNode()
{
    forgetScriptHandle();
    noteChange();
    for (SceneNode* child : m_children)
        delete child;
}

SceneNode* SceneNode::createChild()
{
    SceneNode* child = new SceneNode();
    child->m_pParent = this;
    m_children.insert(child);
    return child;
}

void SceneNode::destroyChild(SceneNode* child)
{
    const auto it = m_children.find(child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    delete child;
}

void SceneNode::destroyAllChildren()
{
    for (SceneNode* child : m_children)
        delete child;
    m_children.clear();
}

void SceneNode::setParent(SceneNode* parent)
{
    if (parent == m_pParent)
        return;
    if (m_pParent != nullptr)
        m_pParent->m_children.erase(this);
    m_pParent = parent;
    if (parent != nullptr)
        parent->m_children.insert(this);
    needUpdate();
}

void SceneNode::setLocalPosition(const Vector3& position)
{
    if (position == m_localPosition)
        return;
    m_localPosition = position;
    needUpdate();
}

void SceneNode::setLocalScaling(const Vector3& scale)
{
    if (scale == m_localScale)
        return;
    m_localScale = scale;
    needUpdate();
}

void SceneNode::setLocalOrientation(const Quaternion& orientation)
{
    const Quaternion unit = unitQuaternion(orientation);
    if (unit == m_localOrientation)
        return;
    m_localOrientation = unit;
    m_givenOrientation = NotGiven;
    needUpdate();
}

void SceneNode::moveAndTurn(const Vector3& position, const Quaternion& orientation)
{
    const Vector3 localPosition = localPositionOf(position);
    const Quaternion localOrientation = unitQuaternion(localOrientationOf(orientation));
    m_givenOrientation = m_pParent == nullptr ? orientation : NotGiven;
    if (localPosition != m_localPosition || localOrientation != m_localOrientation)
    {
        m_localPosition = localPosition;
        m_localOrientation = localOrientation;
        needUpdate();
    }
    update(false);
}

void SceneNode::translate(const Vector3& v)
{
    if (v == Vector3(0.0f, 0.0f, 0.0f))
        return;
    m_localPosition += m_localOrientation.rotate(v);
    needUpdate();
}

Vector3 SceneNode::localPositionOf(const Vector3& worldPosition) const
{
    if (m_pParent == nullptr)
        return worldPosition;
    const Vector3 relative =
        m_pParent->m_worldOrientation.inverse().rotate(worldPosition - m_pParent->m_worldPosition);
    return relative / m_pParent->m_worldScale;
}

Quaternion SceneNode::localOrientationOf(const Quaternion& worldOrientation) const
{
    if (m_pParent != nullptr && !m_bIgnoreParentOrientation)
        return m_pParent->m_worldOrientation.inverse() * worldOrientation;
    return worldOrientation;
}

void SceneNode::setWorldPosition(const Vector3& position)
{
    setLocalPosition(localPositionOf(position));
}

void SceneNode::setWorldOrientation(const Quaternion& orientation)
{
    setLocalOrientation(localOrientationOf(orientation));
}

void SceneNode::setWorldScaling(const Vector3& scale)
{
    if (m_pParent == nullptr || m_bIgnoreParentScale)
        setLocalScaling(scale);
    else
        setLocalScaling(scale / m_pParent->m_worldScale);
}

void SceneNode::setIgnoreParentScale(bool ignore)
{
    if (ignore == m_bIgnoreParentScale)
        return;
    m_bIgnoreParentScale = ignore;
    needUpdate();
}

void SceneNode::setIgnoreParentOrientation(bool ignore)
{
    if (ignore == m_bIgnoreParentOrientation)
        return;
    m_bIgnoreParentOrientation = ignore;
    needUpdate();
}

void SceneNode::needUpdate()
{
    noteChange();
    m_bNeedUpdate = true;
    m_bMatrixDirty = true;
    for (SceneNode* child : m_children)
        child->needUpdate();
}

void SceneNode::update(bool updateChildren)
{
    if (!m_bNeedUpdate)
        return;
    updateFromDirtyAncestors();
    if (updateChildren)
        for (SceneNode* child : m_children)
            child->update(true);
}

void SceneNode::updateFromDirtyAncestors()
{
    // Only the out-of-date part of the ancestor chain, topmost first; the first clean ancestor
    // ends the walk.
    if (m_pParent != nullptr && m_pParent->m_bNeedUpdate)
        m_pParent->updateFromDirtyAncestors();
    updateFromParent();
}

void SceneNode::updateFromParent()
{
    if (!m_bNeedUpdate)
        return;
    if (m_pParent != nullptr)
    {
        const SceneNode& parent = *m_pParent;
        m_worldOrientation =
            m_bIgnoreParentOrientation ? m_localOrientation : parent.m_worldOrientation * m_localOrientation;
        m_worldScale = m_bIgnoreParentScale ? m_localScale : m_localScale * parent.m_worldScale;
        // The position follows the parent's orientation and scale whatever the ignore flags say.
        m_worldPosition =
            parent.m_worldOrientation.rotate(parent.m_worldScale * m_localPosition) + parent.m_worldPosition;
    }
    else
    {
        m_worldOrientation = m_localOrientation;
        m_worldScale = m_localScale;
        m_worldPosition = m_localPosition;
    }
    m_bNeedUpdate = false;
    getWorldMatrix();
}

const Matrix4& SceneNode::rebuildWorldMatrix()
{
    if (m_bNeedUpdate)
        update(false);
    // update rebuilt it on the way.
    if (!m_bMatrixDirty)
        return m_worldMatrix;
    Matrix4 rotation;
    rotation.fromQuaternion(m_worldOrientation);
    noteChange();
    m_worldMatrix = composeSceneNodeMatrix(m_worldPosition, rotation, m_worldScale);
    m_nWorldMatrixVersion = nextWorldMatrixVersion();
    m_inverseTransposeWorldMatrix = inverseTransposeOfSceneNodeComponents(m_worldPosition, rotation, m_worldScale);
    m_bMatrixDirty = false;
    return m_worldMatrix;
}

void SceneNode::setWorldMatrix(const Matrix4& matrix)
{
    // A marked node brings its world components and matrix up to date first: the pending rebuild
    // would replace matrix, the normal matrix would come from stale components, and an old
    // matrix would be compared with it. Clean, the node holds matrix until the next mark.
    getWorldMatrix();
    if (matrix.equals(m_worldMatrix))
        return;
    noteChange();
    m_worldMatrix = matrix;
    m_nWorldMatrixVersion = nextWorldMatrixVersion();
    m_inverseTransposeWorldMatrix = inverseTransposeOfSceneNodeMatrix(matrix);
    // The inverse of the transform of the stored world components, not of matrix.
    Matrix4 inverseTranslation;
    inverseTranslation.makeTranslation(-m_worldPosition);
    Matrix4 inverseRotation;
    inverseRotation.fromQuaternion(m_worldOrientation.conjugate());
    Matrix4 inverseScale;
    inverseScale.makeScale(Vector3(1.0f / m_worldScale.x, 1.0f / m_worldScale.y, 1.0f / m_worldScale.z));
    m_normalMatrix = inverseTranslation * inverseRotation * inverseScale;
    m_normalMatrix.transpose();
}
}
