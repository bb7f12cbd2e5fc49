#pragma once

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "client/render/block/RenderBlock.h"
#include "engine/tesspass/TessRenderable.h"

#include <vector>

// The block tessellator of the client start-up for item blocks: the whole block, unlit, at the
// origin. Installed for the life of the object.
class BlockTessellatorHook
{
public:
    BlockTessellatorHook()
    {
        QUADRON::ItemBlockModel::blockHooks().tessellate = [](const QUADRON::BlockConfigClient& config,
                                                              ZEPH::TessRenderable& into) {
            std::vector<QUADRON::BlockQuad> quads(config.usesFaceTextures ? 6 : config.quads.size());
            QUADRON::RenderBlock context(config);
            const std::size_t count = QUADRON::RenderBlock::renderBlockTo(quads.data(), config, context);
            into.addQuads(std::uint32_t(count), quads.data(), false);
        };
    }
    ~BlockTessellatorHook() { QUADRON::ItemBlockModel::blockHooks() = {}; }
    BlockTessellatorHook(const BlockTessellatorHook&) = delete;
    BlockTessellatorHook& operator=(const BlockTessellatorHook&) = delete;
};
