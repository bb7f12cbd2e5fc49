/*
 * Defines the instance type and the registration of each constraint client through one macro.
 */
#include "client/part/physical/ConstraintClient.h"

namespace QUADRON
{
// The script names are the macro's arguments turned to text: RodConstraintClient and RodConstraint
// register "RodConstraintClient" with "RodConstraint", so renaming a class renames it for scripts
// too.
#define PELORIN_DEFINE_CONSTRAINT_CLIENT(Client, Logic)                                                                \
    QUADRON_DEFINE_INSTANCE_TYPE(Client, Logic, #Client)                                                               \
    void Client::registerClass() { PhysicalTwin::registerDebugGraphTwin<Client, Logic>(#Client, #Logic); }

PELORIN_DEFINE_CONSTRAINT_CLIENT(FixedConstraintClient, FixedConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(HingeConstraintClient, HingeConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(SliderConstraintClient, SliderConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(RodConstraintClient, RodConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(RopeConstraintClient, RopeConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(SpringConstraintClient, SpringConstraint)
#undef PELORIN_DEFINE_CONSTRAINT_CLIENT
}
