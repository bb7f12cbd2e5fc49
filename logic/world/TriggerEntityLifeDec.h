#pragma once

#include "logic/world/Trigger.h"

namespace QUADRON
{
// Calls the scripts only for an entity whose current HP is below the trigger's life.
class TriggerEntityLifeDec : public Trigger
{
public:
    void parseParams(const ConfigTableReader& params) override;
    void handle(World* world, Object* a, Object* b, const BlockPos* position, float value) override;

    float life = 100.0f;
};
}
