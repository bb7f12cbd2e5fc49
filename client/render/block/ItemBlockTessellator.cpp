#include "client/render/block/ItemBlockTessellator.h"

#include "client/block/BlockConfigClient.h"
#include "client/render/block/RenderBlock.h"
#include "engine/tesspass/TessRenderable.h"

#include <vector>

namespace QUADRON
{
void ItemBlockTessellator::tessellate(const BlockConfigClient& config, ZEPH::TessRenderable& into)
{
    // A cube writes at most its six faces; a shaped block every quad it configures.
    std::vector<BlockQuad> quads(config.usesFaceTextures ? 6 : config.quads.size());
    RenderBlock context(config);
    const std::size_t count = RenderBlock::renderBlockTo(quads.data(), config, context);
    into.addQuads(std::uint32_t(count), quads.data(), false);
}
}
