#pragma once

#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
// Light baking into its own target; its work comes with the bake. Until then it holds its place in the list and draws nothing.
class BakeRenderStage : public StatelessRenderStage
{
public:
    BakeRenderStage() : StatelessRenderStage(1) {}
    void render() override {}
};
}
