#pragma once

#include "logic/constraint/ConstraintPivot.h"
#include "logic/constraint/FixedConstraint.h"
#include "tests/logic/world/part/PartTestSupport.h"


namespace ConstraintTest
{
using PartTest::BoxPart;

// A fixed constraint that counts its parameter updates.
class CountingFixed : public QUADRON::FixedConstraint
{
public:
    void calcAndUpdateParams() override
    {
        ++updates;
        FixedConstraint::calcAndUpdateParams();
    }

    int updates = 0;
};

class ConstraintFixture : public PartTest::PartFixture
{
protected:
    void SetUp() override
    {
        QUADRON::FixedConstraint::registerLuaClass();
        PartFixture::SetUp();
    }

    // Parts that do not collide are held by a Bullet constraint rather than merged.
    static void passThrough(BoxPart& part) { part.setUseCollide(false); }

    // A constraint of the kind under parent, joining the slave id, entering the scene with it.
    template <typename Kind = QUADRON::FixedConstraint>
    Kind* join(QUADRON::Instance* parent, std::int64_t slaveId)
    {
        Kind* constraint = make<Kind>();
        constraint->setSlavePartID(slaveId);
        constraint->setParent(parent);
        return constraint;
    }

    // Runs the delayed removals, as the end of a logic tick does.
    void endTick() { sceneManager.processRemoveList(); }
};
}
