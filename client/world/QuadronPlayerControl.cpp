#include "client/entity/DynamicPlayerControl.h"
#include "client/entity/EntityClient.h"
#include "client/entity/PlayerControl.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/physics/InstanceRigidBody.h"

namespace QUADRON
{
namespace
{
// The body of a player that its body moves: set up for contacts, at the player with the collider's
// offset kept for the physics step's copy-back, and of mass 1, entered again so that the physics
// world files it as the dynamic body it now is (a body of mass 0 stays where it is). Placing the
// dynamic collider keeps the offset but takes the body to the world's origin: the body goes back
// to where the player's collider was, then to the player.
void prepareDynamicBody(EntityClientMainPlayer& player)
{
    InstanceRigidBody* body = player.getRigidBody();
    if (body == nullptr)
        return;
    player.prepareDynamicCollider();
    const btTransform placed = body->getWorldTransform();
    player.placeDynamicCollider();
    body->setWorldTransform(placed);
    player.syncColliderTransform();
    player.setColliderMass(1.0f);
    player.refreshPhysicsMembership();
}
}

void Quadron::attachPlayerControl(EntityClientMainPlayer& created)
{
    const std::int32_t mode = created.getMoveNodeMode();
    const bool dynamic = mode == 1 || mode == 2;
    if (dynamic)
        prepareDynamicBody(created);
    if (dynamic != (dynamic_cast<DynamicPlayerControl*>(playerControl) != nullptr))
    {
        // One control at a time: the view and the camera read it through this member.
        playerControl->attach(nullptr);
        delete playerControl;
        playerControl = dynamic ? static_cast<ControlBase*>(new DynamicPlayerControl())
                                : static_cast<ControlBase*>(new PlayerControl());
    }
    playerControl->attach(mode >= 0 && mode <= 2 ? &created : nullptr);
    // The editor's player is not moved by the input.
    playerControl->setEnable(!world->checkEditor(-1));
}
}
