/*
 * Keeps a list of shared owners parallel to Bullet's child list, so that index i means the same
 * child in both. Adding appends to both, and removal repeats Bullet's swap with the last child.
 */
#include "logic/physics/ShapeManagingCompoundShape.h"

namespace QUADRON
{
ShapeManagingCompoundShape::ShapeManagingCompoundShape(bool enableDynamicAabbTree, int initialChildCapacity)
    : btCompoundShape(enableDynamicAabbTree, initialChildCapacity)
{
}

ShapeManagingCompoundShape::~ShapeManagingCompoundShape() = default;

void ShapeManagingCompoundShape::addChildShape(const btTransform& localTransform,
                                               std::shared_ptr<btCollisionShape> shape)
{
    btCompoundShape::addChildShape(localTransform, shape.get());
    m_children.push_back(std::move(shape));
}

void ShapeManagingCompoundShape::removeChildShape(btCollisionShape* shape)
{
    for (int i = 0; i < int(m_children.size());)
    {
        if (m_children[i].get() != shape)
        {
            ++i;
            continue;
        }
        // The index stays, because the former last child now sits at i and must be checked too.
        removeChildShapeAt(i);
    }
}

void ShapeManagingCompoundShape::removeChildShapeAt(int index)
{
    if (index < 0 || index >= int(m_children.size()))
        return;
    // Removing index 0 of A, B, C leaves C, B in both lists.
    std::swap(m_children[index], m_children.back());
    // Bullet still holds the shape until the index removal below; the owner goes after it.
    std::shared_ptr<btCollisionShape> removed = std::move(m_children.back());
    m_children.pop_back();
    removeChildShapeByIndex(index);
}
}
