#pragma once

#include "engine/math/Ray.h"
#include "engine/math/RayHit.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

namespace QUADRON
{
class EntityClient;

// What an actor's mesh ray test reports.
struct ActorMeshHit
{
    ZEPH::String bodyPartName;
    ZEPH::String meshName;
    ZEPH::Vector3 point{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 boxMin{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 boxMax{0.0f, 0.0f, 0.0f};
};

// The picks against the actor meshes of client entities. Client entities carry no actor until
// the entity renderer gives them one, so every test reports no hit.
namespace ActorMeshPick
{
// The mesh of the entity's actor that the ray hits first, among the meshes the filter names.
inline bool rayTestMesh(const EntityClient& /*entity*/, const ZEPH::Ray& /*ray*/, const ZEPH::String& /*meshFilter*/,
                        ActorMeshHit& /*hit*/)
{
    return false;
}
// Whether the ray hits that mesh of that body part of the entity's actor.
inline bool rayHitsBodyPart(const EntityClient& /*entity*/, const ZEPH::Ray& /*ray*/,
                            const ZEPH::String& /*bodyPartName*/, const ZEPH::String& /*meshName*/)
{
    return false;
}
// Whether the entity's own actor lies under the screen point; hit gets its point and normal.
inline bool actorUnderScreenPoint(const EntityClient& /*entity*/, const ZEPH::Vector2& /*screenPos*/,
                                  ZEPH::RayHit& /*hit*/)
{
    return false;
}
}
}
