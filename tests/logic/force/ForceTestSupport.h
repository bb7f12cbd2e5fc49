/*
 * Supplies the common ground of the force and vehicle tests: class registration, a floor, a
 * shortcut for attaching nodes, the tick and checks on Bullet vectors. A test builds parts,
 * attaches nodes with childOf, then ticks either the scene alone or scene and physics together.
 */
#pragma once

#include "logic/force/Force.h"
#include "logic/force/Torque.h"
#include "logic/force/VehicleControl.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>

namespace ForceTest
{
using V3 = ZEPH::Vector3;

// Parts on an anchored part floor whose top is at y = 0, ticked as the logic tick does: the
// scene's tick groups first, then the physics step.
class ForceFixture : public PartTest::PartFixture
{
protected:
    void SetUp() override
    {
        // SetUp runs for each test, so these registrations are repeated within one process and
        // have to tolerate that.
        QUADRON::Force::registerLuaClass();
        QUADRON::Torque::registerLuaClass();
        QUADRON::VehicleControl::registerLuaClass();
        PartFixture::SetUp();
    }

    void TearDown() override
    {
        // The local owner id is static; left set, it would decide which parts the next test
        // simulates.
        QUADRON::BasePart::forgetLocalOwnerId();
        PartFixture::TearDown();
    }

    PartTest::BoxPart* addFloor()
    {
        // A height of 1 centred at -0.5 puts the top at y = 0. Anchoring keeps it from falling.
        return addPart(V3(0, -0.5f, 0), V3(100, 1, 100), [](PartTest::BoxPart& p) { p.setUseAnchor(true); });
    }

    template <typename Kind>
    Kind* childOf(QUADRON::Instance* parent)
    {
        Kind* made = make<Kind>();
        made->setParent(parent);
        return made;
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->tick();
            physics().tick();
        }
    }

    // Compares per axis, so a failure names the component; a NaN fails too.
    static void expectNear(const btVector3& actual, const btVector3& expected, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x(), expected.x(), tolerance);
        EXPECT_NEAR(actual.y(), expected.y(), tolerance);
        EXPECT_NEAR(actual.z(), expected.z(), tolerance);
    }

    static bool isFinite(const btVector3& v)
    {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    }
};
}
