#pragma once

#include "logic/blockconfig/BlockConfigManager.h"

namespace QUADRON
{
// The client's block configuration table. It keeps the logic table's behaviour until the block
// renderer gives it rendering keys, block pictures and the scripts' block registration.
class BlockConfigManagerClient : public BlockConfigManager
{
public:
    explicit BlockConfigManagerClient(World* world)
        : BlockConfigManager(world)
    {
    }
};
}
