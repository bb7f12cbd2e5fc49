#pragma once

#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
// The last stage: the scene colour to the window's back buffer, through the filter material
// while the root's "EnableFilterAdditional" is on.
class CopyToBackBufferRenderStage : public StatelessRenderStage
{
public:
    static constexpr std::int32_t ID = 9;

    CopyToBackBufferRenderStage() : StatelessRenderStage(ID) {}
    void render() override;

    // The copy both the stage and the direct-scene frame end with; the plain copy clears the
    // back buffer first when asked.
    static void copySceneColour(bool clearFirst);
    // Nothing to copy where the stages drew the scene colour into the window itself.
    static bool copies(const RenderTargetManager* targets)
    {
        return targets != nullptr && !targets->isSceneInBackBuffer();
    }
};
}
