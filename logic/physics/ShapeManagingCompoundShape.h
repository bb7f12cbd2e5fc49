#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <memory>
#include <vector>

namespace QUADRON
{
// A compound that shares the ownership of each child, in child order: a child lives at least as
// long as the compound holds it.
ATTRIBUTE_ALIGNED16(class) ShapeManagingCompoundShape : public btCompoundShape
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    explicit ShapeManagingCompoundShape(bool enableDynamicAabbTree = true, int initialChildCapacity = 0);
    ~ShapeManagingCompoundShape() override;

    void addChildShape(const btTransform& localTransform, std::shared_ptr<btCollisionShape> shape);
    // Removes every child that is this shape. Bullet moves the last child into a freed place;
    // the owners follow it.
    void removeChildShape(btCollisionShape* shape) override;
    // Removes the child at index the same way.
    void removeChildShapeAt(int index);

    const std::vector<std::shared_ptr<btCollisionShape>>& getChildOwners() const { return m_children; }

private:
    std::vector<std::shared_ptr<btCollisionShape>> m_children;
};
}
