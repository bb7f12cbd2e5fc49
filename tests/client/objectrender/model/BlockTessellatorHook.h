#pragma once

#include "client/objectrender/model/ItemBlockModel.h"
#include "client/render/block/ItemBlockTessellator.h"

// The client's block tessellator for item blocks, installed for the life of the object.
class BlockTessellatorHook
{
public:
    BlockTessellatorHook() { QUADRON::ItemBlockModel::blockHooks().tessellate = &QUADRON::ItemBlockTessellator::tessellate; }
    ~BlockTessellatorHook() { QUADRON::ItemBlockModel::blockHooks() = {}; }
    BlockTessellatorHook(const BlockTessellatorHook&) = delete;
    BlockTessellatorHook& operator=(const BlockTessellatorHook&) = delete;
};
