/*
 * Derives a model's two boxes from its children and applies moves and uniform scaling. When the
 * children change, the bounds are marked dirty and the first child's rotation relative to the
 * model is recorded once. computeOrientedBox later turns its box by that base rotation, so the
 * result depends on that notification having come first.
 */
#include "logic/nodes/Model.h"

#include "engine/debug/SwitchableProfiler.h"

#include <cmath>
#include <deque>
#include <limits>

namespace QUADRON
{
namespace
{
constexpr float kFlatExtent = 1e-8f;
constexpr float kFlatGrowth = 0.1f;
constexpr double kScaleThreshold = 1e-4;

// A rotation is never the zero quaternion, so this value can mark a base rotation not yet
// recorded.
const ZEPH::Quaternion kNotTaken(0.0f, 0.0f, 0.0f, 0.0f);
}

Model::Model() { markAncestorsBoundsDirty(); }

QUADRON_DEFINE_INSTANCE_TYPE(Model, MovableNode, "Model")

Model* Model::castToModel(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<Model*>(instance);
}

void Model::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    MovableNode::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void Model::handleNotification(std::int32_t code)
{
    // Code 10: the children changed. The scene's model hook (code 1) does nothing yet.
    if (code != 10)
        return;
    // Only the child at index 0 counts. If it is no movable node, the base rotation waits for a
    // later change of the children.
    MovableNode* first = getChildrenCount() > 0 ? fromInstance(getChildAt(0)) : nullptr;
    // This is the child's rotation as seen from the model: with the model turned 30 degrees about
    // Y and the child 50 about the same axis, it is 20. Once taken it stays, even if another child
    // becomes the first.
    if (m_baseRotation == kNotTaken && first != nullptr)
        m_baseRotation = getWorldQuaternion().inverse() * first->getWorldQuaternion();
    markAncestorsBoundsDirty();
}

ZEPH::Box Model::getWorldAABB(bool) { return MovableNode::getWorldAABB(false); }

void Model::recalculateAABB()
{
    ZEPH_PROFILE_NAMED("QUADRON::Model::recalculateAABB");
    m_aabb.setEmpty();
    for (Instance* child : getAllChild())
    {
        if (MovableNode* node = fromInstance(child))
            m_aabb.merge(node->getWorldAABB(true));
    }
    if (m_aabb.isValid)
    {
        const ZEPH::Vector3 extent = m_aabb.getSize();
        // One flat axis makes the box grow on all three: a size of (4, 0, 2) becomes (4.2, 0.2,
        // 2.2).
        if (std::fabs(extent.x) < kFlatExtent || std::fabs(extent.y) < kFlatExtent || std::fabs(extent.z) < kFlatExtent)
        {
            const ZEPH::Vector3 growth(kFlatGrowth, kFlatGrowth, kFlatGrowth);
            m_aabb.setExtents(m_aabb.vMin - growth, m_aabb.vMax + growth);
        }
        return;
    }
    m_aabb = transformBox(ZEPH::Box(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1)), getWorldTransform());
    // Only a model whose children give no valid box sets its origin size here; otherwise it is
    // left as it was.
    setOriginSize(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
}

ZEPH::OrientedBox Model::getWorldOBB()
{
    if (isOrientedBoxStale())
        storeOrientedBox(computeOrientedBox());
    // A box without extent is copied as the all-zero box.
    if (cachedOrientedBox().halfExtents == ZEPH::Vector3::ZERO)
    {
        ZEPH::OrientedBox none;
        none.axes = ZEPH::Matrix3::ZERO;
        return none;
    }
    return cachedOrientedBox();
}

ZEPH::OrientedBox Model::computeOrientedBox()
{
    // A model whose first child is no movable node never took its base rotation: it is turned
    // as itself then, instead of by the zero quaternion's undefined matrix.
    const ZEPH::Quaternion base = m_baseRotation == kNotTaken ? ZEPH::Quaternion::IDENTITY : m_baseRotation;
    const ZEPH::Matrix3 rotation(getWorldQuaternion() * base);
    // The transpose of a rotation is its inverse, so this turns world points into the box's frame
    // without shifting them.
    const ZEPH::Transform toFrame(rotation.transposed(), ZEPH::Vector3::ZERO);
    ZEPH::Box bounds;
    std::deque<Instance*> queue(getAllChild().begin(), getAllChild().end());
    while (!queue.empty())
    {
        Instance* instance = queue.front();
        queue.pop_front();
        // A nested model adds the eight corners of its own oriented box, which may compute that
        // box first. Its descendants are still queued below.
        if (Model* model = castToModel(instance))
        {
            for (const ZEPH::Vector3& corner : model->getWorldOBB().getCorners())
                bounds.mergePoint(toFrame.basis * corner);
        }
        else if (MovableNode* node = fromInstance(instance))
        {
            // The node's box is centred on its origin; scale and placement come in through its
            // world transform.
            const ZEPH::Vector3 half = node->getOriginSize() * 0.5f;
            bounds.merge(transformBox(ZEPH::Box(half * -1.0f, half), toFrame.xform(node->getWorldTransform())));
        }
        // Children are queued for every kind of instance, so parts inside a plain Folder count
        // here, while recalculateAABB looks at direct children only.
        queue.insert(queue.end(), instance->getAllChild().begin(), instance->getAllChild().end());
    }
    // Nothing movable was found: the half extents become zero, and getWorldOBB answers with its
    // all-zero box.
    if (!bounds.isValid)
        bounds.setExtents(getPosition(), getPosition());
    ZEPH::Vector3 axes[3];
    for (int j = 0; j < 3; ++j)
    {
        axes[j] = rotation.getColumn(j);
        if (axes[j].length() > 1e-8f)
            axes[j].normalise();
    }
    // The centre was measured in the turned frame and is rotated back to world space; the half
    // extents stay along the box's axes.
    return ZEPH::OrientedBox(rotation * bounds.getCenter(), bounds.getHalfSize(), axes[0], axes[1], axes[2]);
}

SweepResult Model::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&)
{
    return SweepResult::unobstructed();
}

void Model::move(const ZEPH::Vector3& displacement)
{
    if (displacement == ZEPH::Vector3::ZERO)
        return;
    setPosition(getPosition() + displacement);
}

void Model::setUniformScale(float current, float value)
{
    // Only the named component is compared: at scale (2, 1, 2), setScaleY(1) changes nothing,
    // while setScaleY(3) gives (3, 3, 3).
    if (static_cast<double>(std::fabs(current - value)) >= kScaleThreshold)
        setScale(ZEPH::Vector3(value, value, value));
}

void Model::setScaleX(float x) { setUniformScale(getScale().x, x); }
void Model::setScaleY(float y) { setUniformScale(getScale().y, y); }
void Model::setScaleZ(float z) { setUniformScale(getScale().z, z); }
}
