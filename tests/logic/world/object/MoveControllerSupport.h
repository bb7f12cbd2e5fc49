#pragma once

#include "logic/instance/InstanceReference.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/DynamicCustomPlayerMove.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/PlayerMove.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/BodyDrivenEntity.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <string>

namespace MoveControllerTest
{
// The physics ticks a body-driven walker is given to come to rest.
constexpr int SettleTicks = 10;

// The walking map with the move controllers' classes; entities get the controller of their
// "moveNodeMode" when they enter it. A walker stands on the floor (y 1) with its feet at its
// position.
class ControllerWorld : public EntityMovementTest::MovementWorld
{
protected:
    void SetUp() override
    {
        // Before the classes register, so the registration's warning is caught.
        LogCapture::install();
        QUADRON::PlayerMove::registerClass();
        QUADRON::DynamicCustomPlayerMove::registerClass();
        MovementWorld::SetUp();
    }

    ObjectTestKinds::TestEntity* walker(int mode, const std::string& keys, const ZEPH::Vector3& position)
    {
        return entityAt("moveNodeMode = " + std::to_string(mode) + ", " + keys, position);
    }

    // A walker whose collider is a dynamic body of mass 1 under gravity y -20, settled on the floor
    // by the physics step; its speed is 0.2 a tick.
    QUADRON::DynamicPlayerMove* bodyDriven(ObjectTestKinds::TestEntity*& entity, const ZEPH::Vector3& position,
                                            const std::string& keys = "", int mode = 1)
    {
        entity = walker(mode, keys, position);
        entity->prop.moveSpeed = 0.2f;
        ObjectTestKinds::makeBodyDriven(*entity, btVector3(0.0f, -20.0f, 0.0f));
        for (int i = 0; i < SettleTicks; ++i)
            physics().tick();
        entity->updateCollidableUnderfoot();
        entity->onGround = entity->collidableUnderfoot.target.getKind() != QUADRON::TestTarget::Nothing;
        return dynamic_cast<QUADRON::DynamicPlayerMove*>(entity->getMoveNode());
    }

    static ZEPH::Vector3 velocityOf(const btRigidBody& body) { return QUADRON::fromBullet(body.getLinearVelocity()); }

    // Sets the global under the name to the instance.
    void expose(const char* name, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, name);
    }
};
}
