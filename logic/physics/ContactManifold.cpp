/*
 * Remembers which collision shapes touched on each side of a manifold and resolves them to parts
 * later. The narrowphase leaves child indices in the contact points; nameShapesFromPoints copies
 * the user data of those shapes into the manifold, and getInstance reads that copy, so it must run
 * after the naming to find a compound's child.
 */
#include "logic/physics/ContactManifold.h"

#include "logic/instance/Instance.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/PhysicsOwnerLink.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace QUADRON
{
namespace
{
// The shape of one side: a compound's child when the points name one.
const btCollisionShape* touchedShape(const btCollisionObject* object, int childIndex)
{
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape == nullptr || !shape->isCompound())
        return shape;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // An index that names no child, such as the -1 of an object's own wrapper, falls back to the
    // compound itself.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        return shape;
    return compound->getChildShape(childIndex);
}
}

ContactManifold::ContactManifold(const btCollisionObject* body0, const btCollisionObject* body1,
                                 btScalar contactBreakingThreshold, btScalar contactProcessingThreshold)
    : btPersistentManifold(body0, body1, 0, contactBreakingThreshold, contactProcessingThreshold)
{
}

void ContactManifold::nameShapesFromPoints()
{
    if (getNumContacts() == 0)
        return;
    // The first point speaks for the whole manifold. With no points, the names from an earlier
    // pass stay as they were.
    const btManifoldPoint& point = getContactPoint(0);
    if (const btCollisionShape* shape = touchedShape(getBody0(), point.m_index0))
    {
        shapeUserPointer0 = shape->getUserPointer();
        shapeUserIndex0 = shape->getUserIndex();
        shapeUserIndex2_0 = shape->getUserIndex2();
    }
    if (const btCollisionShape* shape = touchedShape(getBody1(), point.m_index1))
    {
        shapeUserPointer1 = shape->getUserPointer();
        shapeUserIndex1 = shape->getUserIndex();
        shapeUserIndex2_1 = shape->getUserIndex2();
    }
}

btScalar ContactManifold::appliedImpulse(const btPersistentManifold& manifold)
{
    btScalar sum = 0;
    for (int i = 0; i < manifold.getNumContacts(); ++i)
        sum += manifold.getContactPoint(i).getAppliedImpulse();
    return sum;
}

BasePart* ContactManifold::getInstance(int side) const
{
    if (side != 0 && side != 1)
        return nullptr;
    const btCollisionObject* object = side == 0 ? getBody0() : getBody1();
    const int userIndex = side == 0 ? shapeUserIndex0 : shapeUserIndex1;
    if (userIndex == PartShape)
    {
        const int runtimeId = side == 0 ? shapeUserIndex2_0 : shapeUserIndex2_1;
        void* userPointer = side == 0 ? shapeUserPointer0 : shapeUserPointer1;
        Instance* instance = Instance::getByRuntimeId(runtimeId);
        // The stored pointer may outlive its instance, so it is only compared, never dereferenced
        // here: the part is accepted only if its runtime id still leads to the same address.
        if (instance == nullptr || instance != userPointer)
            return nullptr;
        return physicsOwnerLink().partNamedBy(instance);
    }
    // Shapes not marked as a part's are resolved through the object's own user pointer; a block
    // collider is no instance object and ends at null.
    if (object != nullptr && isInstanceObject(object))
        return physicsOwnerLink().partOf(static_cast<Instance*>(object->getUserPointer()));
    return nullptr;
}
}
