#pragma once

#include "logic/nodes/Bullet.h"
#include "tests/logic/collisionbody/CollisionBodyTestSupport.h"

namespace BulletTest
{
// A map with blocks, its scene and physics, in which bullets are made; "scene_event" keeps
// every call in "events".
class BulletFixture : public CollisionBodyTest::CollisionBodyFixture
{
protected:
    void SetUp() override
    {
        QUADRON::Bullet::registerClass();
        CollisionBodyFixture::SetUp();
        useBlocksWith("{}");
    }

    void TearDown() override
    {
        QUADRON::Bullet::RayCastNotify();
        QUADRON::CollisionObject::releaseRootCollideObject();
        CollisionBodyFixture::TearDown();
    }

    // A bullet at the position, in the scene unless told otherwise.
    template <typename Kind = QUADRON::Bullet>
    Kind* bullet(const ZEPH::Vector3& position = ZEPH::Vector3::ZERO, bool inScene = true)
    {
        Kind* made = make<Kind>();
        made->setLocalPosition(position);
        if (inScene)
            made->setParent(scene->getRoot());
        return made;
    }

    // A high-speed bullet initialised at the position with the mask.
    QUADRON::Bullet* fastBullet(const ZEPH::Vector3& position, std::int32_t mask = -1)
    {
        QUADRON::Bullet* made = bullet();
        ZEPH::BulletCfg cfg;
        cfg.isHighSpeedBullet = true;
        cfg.collisionMask = mask;
        cfg.bulletInitPos = position;
        made->initBattleBullet(cfg);
        return made;
    }

    void publish(const char* global, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, global);
    }
};
}
