#pragma once

#include "engine/config/GlobalProperty.h"
#include "logic/world/LegacyCollisionBits.h"
#include "tests/logic/world/object/EntityWorldSupport.h"

#include <algorithm>
#include <string>

namespace EntityMovementTest
{
// Block ids beside the fixture's solid (1), passable (2) and half (3) blocks.
constexpr std::uint32_t Air = 0;
constexpr std::uint32_t Water = 4;
constexpr std::uint32_t Ladder = 5;
constexpr std::uint32_t Bouncy = 6;

inline void expectNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The client's world with the global properties and one block map laid out for walking: a floor
// at y 0 over x 0..11 and z 0..17, and on it, row by row along z:
//   z 1      a half-high block at x 5; the floor block at x 8 bounces ("bounceHeight" 2)
//   z 3..5   a wall two blocks high at x 5
//   z 7      a loose physical block 0.5 high at x 5, free to be pushed (made by the tests that need it)
//   z 9..12  a platform one block high over x 0..4; beyond it at x 5 a half block (z 9, 10)
//            or water (z 11, 12)
//   z 14, 15 water two deep over x 6..9 with a solid block at x 10
//   z 16     a ladder block at x 1
// The scripts' "entity_event" writes each event into the list "got" as "name(arg,...)".
class MovementWorld : public EntityTest::EntityWorldFixture
{
protected:
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        ZEPH::GlobalProperty::create();
        defineKind(Air, "{collidableWithObj = false}");
        defineKind(Water, "{canSwim = true, collidableWithObj = false}");
        defineKind(Ladder, "{climbSpeed = 0.1, collidableWithObj = false}");
        defineKind(Bouncy, "{bounceHeight = 2}");
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 18; ++z)
                setBlock({x, 0, z}, ObjectWorldTest::SolidBlock);
        setBlock({5, 1, 1}, ObjectWorldTest::HalfBlock);
        setBlock({8, 0, 1}, Bouncy);
        for (int y = 1; y < 3; ++y)
            for (int z = 3; z < 6; ++z)
                setBlock({5, y, z}, ObjectWorldTest::SolidBlock);
        for (int x = 0; x < 5; ++x)
            for (int z = 9; z < 13; ++z)
                setBlock({x, 1, z}, ObjectWorldTest::SolidBlock);
        for (int z = 9; z < 13; ++z)
            setBlock({5, 1, z}, z < 11 ? ObjectWorldTest::HalfBlock : Water);
        for (int x = 6; x < 10; ++x)
            for (int y = 1; y < 3; ++y)
                for (int z = 14; z < 16; ++z)
                    setBlock({x, y, z}, Water);
        setBlock({10, 1, 14}, ObjectWorldTest::SolidBlock);
        setBlock({10, 1, 15}, ObjectWorldTest::SolidBlock);
        setBlock({1, 1, 16}, Ladder);
        ASSERT_TRUE(run("got = {} function entity_event(e, name, ...) local args = {} "
                        "for i, v in ipairs({...}) do args[i] = string.format('%g', v) end "
                        "got[#got + 1] = name .. '(' .. table.concat(args, ',') .. ')' end"));
    }

    void TearDown() override
    {
        EntityWorldFixture::TearDown();
        ZEPH::GlobalProperty::destroy();
    }

    void defineKind(std::uint32_t id, const std::string& table)
    {
        ASSERT_TRUE(run("return " + table));
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
    }

    // An entity of a configuration that collides, with the extra keys, standing at the position.
    ObjectTestKinds::TestEntity* entityAt(const std::string& keys, const ZEPH::Vector3& position)
    {
        return placeEntity(loadConfig(nextConfigId++, "return {collision = true, " + keys + "}"), position);
    }

    // A static part of the half extents in the legacy part group, not anchored.
    PhysicsTest::TestPart* partAt(const btVector3& centre, const btVector3& halfExtents)
    {
        auto* part = make<PhysicsTest::TestPart>();
        auto shape = box(halfExtents);
        tagAsPartShape(*shape, part);
        auto made = QUADRON::InstanceRigidBody::create(part, 0.0f, shape, btVector3(0.0f, 0.0f, 0.0f));
        made->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        objects.push_back(made);
        physics().addRigidBody(made.get(), static_cast<int>(QUADRON::LegacyCollisionBits::Parts), -1);
        part->setBody(made);
        part->setPosition(ZEPH::Vector3(centre.x(), centre.y(), centre.z()));
        EXPECT_FALSE(part->getUseAnchor());
        return part;
    }

    // Takes an entity out of the map before the next case.
    void retire(QUADRON::Object* object)
    {
        object->setScene(nullptr);
        object->setMapID(0);
        placed.erase(std::remove(placed.begin(), placed.end(), object), placed.end());
        world->removeObject(object);
    }

    // The events recorded since the last call, separated by spaces.
    std::string takeEvents()
    {
        EXPECT_TRUE(run("result = table.concat(got, ' ') got = {}"));
        lua_getglobal(L, "result");
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    std::int64_t nextConfigId = 1;
};
}
