/*
 * Fills the network code's hook table with callables that look up the client world through its
 * singleton at each call. They capture nothing, so the table may be filled before the world
 * exists; without a world the getters answer null or 0.
 */
#include "client/app/WorldPacketHooks.h"

#include "client/entity/EntityClient.h"
#include "client/network/ClientNetwork.h"
#include "client/part/CSGShapeClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "engine/math/Matrix3.h"

namespace GameClient
{
namespace
{
QUADRON::Quadron* quadron() { return QUADRON::Quadron::Instance(); }

// The drawn frame without scale: the frame the drawing of an entity on a part uses.
ZEPH::Transform unscaled(const ZEPH::Transform& transform)
{
    // Scale left in the basis would shrink or stretch points taken into the part's frame; a matrix
    // rebuilt from a unit quaternion is a pure rotation.
    ZEPH::Quaternion rotation = transform.basis.getRotationQuaternion();
    rotation.normalise();
    return ZEPH::Transform(ZEPH::Matrix3(rotation), transform.origin);
}
}

void addWorldPacketHooks(QUADRON::ClientNetworkGameHooks& hooks)
{
    hooks.currentMap = []() -> QUADRON::MapInstance* { return quadron() != nullptr ? quadron()->curMap : nullptr; };
    hooks.mainPlayer = []() -> QUADRON::Entity* { return quadron() != nullptr ? quadron()->player : nullptr; };
    hooks.partialTick = [] { return quadron() != nullptr ? quadron()->partialTick : 0.0f; };
    hooks.applyServerMovement = [](QUADRON::Entity& entity, std::int32_t hitchingToId, const ZEPH::Vector3& position,
                                   float yaw, float pitch, float ticks, float partialTick) {
        // An entity that is not a client entity is left as it is.
        if (auto* client = dynamic_cast<QUADRON::EntityClient*>(&entity))
            client->setMove(hitchingToId, position, yaw, pitch, ticks, partialTick, false);
    };
    hooks.previousRenderPositionOn = [](QUADRON::Entity& entity, QUADRON::Instance& part,
                                        float partialTick) -> std::optional<ZEPH::Vector3> {
        auto* client = dynamic_cast<QUADRON::EntityClient*>(&entity);
        auto* shape = dynamic_cast<QUADRON::CSGShapeClient*>(&part);
        auto* node = dynamic_cast<QUADRON::MovableNode*>(&part);
        if (client == nullptr || shape == nullptr || node == nullptr)
            return std::nullopt;
        // The shape reads the partial tick of the frame itself.
        (void)partialTick;
        const ZEPH::Transform drawn = shape->getInterpolatedTransform(node->getWorldTransform());
        // Takes the entity's previous position into the part's own frame: with an unrotated part
        // of scale 2 drawn at (10, 0, 0), a position of (12, 0, 0) gives (2, 0, 0), not (1, 0, 0).
        return unscaled(drawn).inverse().xformPoint(client->m_prevPosition);
    };
}
}
