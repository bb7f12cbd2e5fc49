#include "logic/force/Force.h"

#include "logic/world/BasePart.h"

namespace QUADRON
{
Force::Force() : BodyPush("force", "useRelativeForce", false) { setName("Force"); }

QUADRON_DEFINE_INSTANCE_TYPE(Force, Instance, "Force")

// Checked once, on entering the scene: a part that changes hands later keeps its force here.
bool Force::ticksUnder(Instance* parent)
{
    BasePart* part = BasePart::fromInstance(parent);
    return part != nullptr && part->isSimulatedLocally();
}
}
