/*
 * Passes the event on only when the first object is an entity whose curHp is strictly below life:
 * at the default 100, 99.5 calls the scripts and 100 does not.
 */
#include "logic/world/TriggerEntityLifeDec.h"

#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/Entity.h"

namespace QUADRON
{
void TriggerEntityLifeDec::parseParams(const ConfigTableReader& params)
{
    params.read("life", life);
}

void TriggerEntityLifeDec::handle(World* world, Object* a, Object* b, const BlockPos* position, float value)
{
    const Entity* entity = a != nullptr ? a->asEntity() : nullptr;
    if (entity != nullptr && life > entity->curHp)
        callScript(world, a, b, position, value);
}
}
