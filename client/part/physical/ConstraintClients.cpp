#include "client/part/physical/ConstraintClient.h"

namespace QUADRON
{
namespace
{
template <typename Client, typename Logic>
void registerConstraintClient(const char* luaName, const char* logicName)
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<Client, Logic>(
        &Logic::registerLuaClass, luaName, logicName, true,
        {ClientTwin::methodEntry<Client>(luaName, "setDebugGraphShow", &Client::setDebugGraphShow)});
}
}

#define PELORIN_DEFINE_CONSTRAINT_CLIENT(Client, Logic)                                                                \
    QUADRON_DEFINE_INSTANCE_TYPE(Client, Logic, #Client)                                                               \
    void Client::registerClass() { registerConstraintClient<Client, Logic>(#Client, #Logic); }

PELORIN_DEFINE_CONSTRAINT_CLIENT(FixedConstraintClient, FixedConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(HingeConstraintClient, HingeConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(SliderConstraintClient, SliderConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(RodConstraintClient, RodConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(RopeConstraintClient, RopeConstraint)
PELORIN_DEFINE_CONSTRAINT_CLIENT(SpringConstraintClient, SpringConstraint)
#undef PELORIN_DEFINE_CONSTRAINT_CLIENT
}
