#pragma once

#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
// Bloom of the blocks that glow; its work comes with the bloom passes. Until then it holds its place in the list and draws nothing.
class BloomBlockRenderStage : public StatelessRenderStage
{
public:
    BloomBlockRenderStage() : StatelessRenderStage(4) {}
    void render() override {}
};
}
