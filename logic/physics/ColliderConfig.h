#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <LinearMath/btTransform.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;

namespace LUA_REGISTER
{
class TableVisitor;
}

namespace QUADRON
{
// A parsed collider: a shared collision shape (null: no collider) and the transform that
// places it relative to its owner. A copy shares the shape and owns its transform; an
// assignment writes into the transform it already owns, so that resetting a record to a
// default collider allocates nothing. Game data describes colliders as script tables in two
// grammars, the collider table and the older bounding-volume table; static meshes keep theirs
// as convex pieces in a stream.
struct ColliderConfig
{
    // Compounds nest at most this deep; deeper (or self-containing) tables are refused.
    static constexpr int MaxCompoundDepth = 16;

    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btTransform> transform;

    ColliderConfig() = default;
    ColliderConfig(std::shared_ptr<btCollisionShape> madeShape, const btTransform& placement);
    ColliderConfig(ColliderConfig&&) noexcept = default;
    ColliderConfig& operator=(ColliderConfig&&) noexcept = default;
    ColliderConfig(const ColliderConfig& other);
    ColliderConfig& operator=(const ColliderConfig& other);

    bool hasShape() const { return shape != nullptr; }
    // The identity when there is no transform.
    btTransform getTransform() const;

    // "type" "Box", "Sphere", "Capsule", "Cylinder", "ConvexHull", "Compound" or "Empty".
    static ColliderConfig ParseColliderConfig(const LUA_REGISTER::TableVisitor& table);
    // One bounding volume from its type and numbers.
    static ColliderConfig ParseBoundingVolume(const ZEPH::String& type, const std::vector<float>& numbers);
    // {"type", "params"}; "Composite" and "Compound" hold a list of such tables.
    static ColliderConfig ParseBoundingVolumeTable(const LUA_REGISTER::TableVisitor& table);
    // A list of {"min", "max"} boxes in block coordinates.
    static ColliderConfig ParseCollisionBoxes(const LUA_REGISTER::TableVisitor& list);
    // The collider of a block, entity, drop item or missile configuration: "_collider",
    // "collider", "_collisionBoxes" or "boundingVolume", the first present one. False, out
    // unchanged, when none is present.
    static bool ParseFromConfig(const LUA_REGISTER::TableVisitor& config, ColliderConfig& out);

    // The compound of convex hulls in the named convex-piece resource, placed by position and
    // rotation; empty when it does not open or does not decode.
    static ColliderConfig LoadConvexPieces(const ZEPH::String& name, const ZEPH::Vector3& position,
                                           const ZEPH::Quaternion& rotation);
    static ColliderConfig ReadConvexPieces(const std::uint8_t* bytes, std::size_t count,
                                           const ZEPH::Vector3& position, const ZEPH::Quaternion& rotation);
};
}
