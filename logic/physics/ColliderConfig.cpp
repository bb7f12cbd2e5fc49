/*
 * Keeps a parsed collider's shape and placement together through copies, and turns a bounding
 * volume's type name and flat number list into such a pair. Parsing refuses the whole list if a
 * single number is unusable, then lets the length of the list choose between the forms a type has.
 * Whatever gives no shape comes back as an empty config, so callers test hasShape.
 */
#include "logic/physics/ColliderConfig.h"

#include "engine/log/Log.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/PhysicsNumbers.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>

namespace QUADRON
{
ColliderConfig::ColliderConfig(std::shared_ptr<btCollisionShape> madeShape, const btTransform& placement)
    : shape(std::move(madeShape))
    , transform(std::make_unique<btTransform>(placement))
{
}

ColliderConfig::ColliderConfig(const ColliderConfig& other)
    : shape(other.shape)
    , transform(other.transform != nullptr ? std::make_unique<btTransform>(*other.transform) : nullptr)
{
}

ColliderConfig& ColliderConfig::operator=(const ColliderConfig& other)
{
    // The same shape under the same owner needs no count taken and dropped.
    if (shape != other.shape || shape.owner_before(other.shape) || other.shape.owner_before(shape))
        shape = other.shape;
    if (other.transform == nullptr)
        transform.reset();
    else if (transform != nullptr)
        *transform = *other.transform;
    else
        transform = std::make_unique<btTransform>(*other.transform);
    return *this;
}

btTransform ColliderConfig::getTransform() const
{
    return transform != nullptr ? *transform : btTransform::getIdentity();
}

ColliderConfig ColliderConfig::ParseBoundingVolume(const ZEPH::String& type, const std::vector<float>& numbers)
{
    using namespace ColliderShapes;
    for (float number : numbers)
    {
        if (!isPhysicsNumber(number))
        {
            ZEPH_LOG_WARNING("Bounding volume of type %s has a number that is not finite or beyond %g", type.c_str(),
                             static_cast<double>(MaxPhysicsMagnitude));
            return {};
        }
    }
    const std::size_t count = numbers.size();
    const auto at = [&numbers](std::size_t i) { return btScalar(numbers[i]); };
    if (type == "Box" || type == "VerticalBox")
    {
        if (count == 3)
        {
            const btVector3 size(at(0), at(1), at(2));
            if (size.x() <= 0 && size.y() <= 0 && size.z() <= 0)
                return {};
            // The owner's origin is the middle of the bottom face: size (1, 2, 1) gives half
            // extents (0.5, 1, 0.5) around (0, 1, 0).
            return {makeBox(size * 0.5f), btTransform(btQuaternion::getIdentity(), btVector3(0, size.y() / 2, 0))};
        }
        if (count >= 6)
        {
            const btVector3 a(at(0), at(1), at(2));
            const btVector3 b(at(3), at(4), at(5));
            if (a == b)
                return {};
            // The corners may be mixed on each axis: (1, 0, 0) and (0, 2, 1) sort to (0, 0, 0) and
            // (1, 2, 1), a box centred at (0.5, 1, 0.5).
            btVector3 minimum = a;
            btVector3 maximum = b;
            minimum.setMin(b);
            maximum.setMax(a);
            return {makeBox(atLeast((maximum - minimum) * 0.5f, MinimumSize)),
                    btTransform(btQuaternion::getIdentity(), (minimum + maximum) * 0.5f)};
        }
        return {};
    }
    if (type == "Capsule")
    {
        if (count < 5)
            return {};
        const btScalar radius = at(3);
        // Runs between the cap centres, so the capsule is length + 2 * radius tall, with its
        // middle at the given position.
        const btScalar length = at(4);
        if (radius <= 0 && length <= 0)
            return {};
        btTransform placement(btQuaternion::getIdentity(), btVector3(at(0), at(1), at(2)));
        // Only a list of exactly eight numbers carries an axis; with any other accepted length the
        // capsule stays upright.
        if (count == 8)
            placement.setRotation(toBullet(ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0, 1, 0),
                                                                           ZEPH::Vector3(at(5), at(6), at(7)))));
        return {makeCapsule(std::max(radius, MinimumSize), std::max(length, MinimumSize)), placement};
    }
    if (type == "Ball")
    {
        if (count != 1 && count < 4)
            return {};
        const btScalar radius = count == 1 ? at(0) : at(3);
        if (radius <= 0)
            return {};
        // The one-number form rests the ball on the owner's origin: radius 0.5 centres it at (0,
        // 0.5, 0).
        const btVector3 origin = count == 1 ? btVector3(0, radius, 0) : btVector3(at(0), at(1), at(2));
        return {makeSphere(std::max(radius, MinimumSize)), btTransform(btQuaternion::getIdentity(), origin)};
    }
    // "None" asks for no collider, so it gives the empty config without a warning.
    if (type != "None")
        ZEPH_LOG_WARNING("This collider shape is not supported: %s", type.c_str());
    return {};
}
}
