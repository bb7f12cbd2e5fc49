#include "logic/force/Torque.h"

namespace QUADRON
{
Torque::Torque() : BodyPush("torque", "useRelativeTorque", true) { setName("Torque"); }

QUADRON_DEFINE_INSTANCE_TYPE(Torque, Instance, "Torque")

// A torque ticks wherever it is; its ticks push nothing while the parent is no part.
bool Torque::ticksUnder(Instance* /*parent*/) { return true; }
}
