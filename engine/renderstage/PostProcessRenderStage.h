#pragma once

#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
// The post-processing chain over the scene colour; its work comes with the post-process passes. Until then it holds its place in the list and draws nothing.
class PostProcessRenderStage : public StatelessRenderStage
{
public:
    PostProcessRenderStage() : StatelessRenderStage(5) {}
    void render() override {}
};
}
