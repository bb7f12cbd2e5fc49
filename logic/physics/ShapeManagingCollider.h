#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <memory>

namespace QUADRON
{
// A collision object that shares the ownership of its shape: the shape lives at least as long
// as the object uses it.
ATTRIBUTE_ALIGNED16(class) ShapeManagingCollider : public btCollisionObject
{
public:
    explicit ShapeManagingCollider(std::shared_ptr<btCollisionShape> shape = nullptr) { setSharedShape(std::move(shape)); }
    ~ShapeManagingCollider() override = default;

    // The previous shape is released after the switch.
    void setSharedShape(std::shared_ptr<btCollisionShape> shape)
    {
        btCollisionObject::setCollisionShape(shape.get());
        m_pShape = std::move(shape);
    }
    const std::shared_ptr<btCollisionShape>& getSharedShape() const { return m_pShape; }

private:
    std::shared_ptr<btCollisionShape> m_pShape;
};
}
