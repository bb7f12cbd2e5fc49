#pragma once

#include "tests/logic/constraint/ConstraintTestSupport.h"

#include <functional>
#include <initializer_list>

namespace ConstraintTest
{
// Joints between an anchored master and a dynamic slave, stepped through the project's
// physics world. Kind is the constraint class, Bullet the constraint it builds.
template <typename Kind, typename Bullet>
class JointFixture : public ConstraintFixture
{
protected:
    void SetUp() override
    {
        Kind::registerLuaClass();
        ConstraintFixture::SetUp();
    }

    static void anchored(BoxPart& part) { part.setUseAnchor(true); }

    // A joint of master holding slave at the two ends given in the parts' frames, set up by
    // configure before it enters the scene and builds.
    Kind* link(BoxPart* master, BoxPart* slave, const ZEPH::Vector3& masterEnd, const ZEPH::Vector3& slaveEnd,
               const std::function<void(Kind&)>& configure)
    {
        Kind* joint = this->template make<Kind>();
        joint->setSlavePartID(slave->getInstanceID());
        joint->setMasterLocalPos(masterEnd);
        joint->setSlaveLocalPos(slaveEnd);
        if (configure)
            configure(*joint);
        joint->setParent(master);
        return joint;
    }

    // The one Bullet constraint the joint built, or null.
    static Bullet* built(Kind* joint)
    {
        return joint->getTypedConstraintCount() == 1 ? dynamic_cast<Bullet*>(joint->getTypedConstraint(0)) : nullptr;
    }

    // Steps the world count ticks, handing the slave's body to observer after each.
    template <typename Observer>
    void ticks(int count, Observer& observer, BoxPart* slave)
    {
        for (int tick = 0; tick < count; ++tick)
        {
            this->physics().tick();
            observer.observe(*this->bodyOf(slave));
        }
    }

    // Takes the parts out and starts a fresh map, so that the next case runs as if alone.
    void startAfresh(std::initializer_list<BoxPart*> parts)
    {
        for (BoxPart* part : parts)
            part->destroy();
        this->endTick();
        this->reconfigure("{}");
    }
};
}
