#pragma once

#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
// The editor overlay; its work comes with the editor. Until then it holds its place in the list and draws nothing.
class EditorRenderStage : public StatelessRenderStage
{
public:
    EditorRenderStage() : StatelessRenderStage(7) {}
    void render() override {}
};
}
