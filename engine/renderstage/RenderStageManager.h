#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/renderstage/RenderStageHooks.h"
#include "engine/renderstage/SceneColourReads.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class BloomBlockRenderStage;
class BloomHelper;
class PostProcessRenderStage;
class RenderStage;
class RenderTargetManager;
class Root;

// The frame as an ordered list of render stages, all working on the scene colour target: light
// baking, forward or deferred scene colour (exactly one of them enabled), the GUI in the world,
// block bloom, post-processing, the GUI, the editor overlay and the copy to the back buffer. It
// owns the bloom helper through which the post-process and UI stages draw bloom. Main thread.
class RenderStageManager : public Singleton<RenderStageManager>
{
public:
    using Stages = std::vector<RenderStage*, SA<RenderStage*>>;
    // The list's length, which the manager's table of stages fixes.
    static constexpr std::size_t StageCount = 9;

    // Builds the nine stages; those enabled from the start are initialised now.
    RenderStageManager();
    // Deletes the stages front to back, then the bloom helper.
    ~RenderStageManager();
    RenderStageManager(const RenderStageManager&) = delete;
    RenderStageManager& operator=(const RenderStageManager&) = delete;

    // Applies the root's deferred switch and makes the bloom helper; always true.
    bool initialize();
    void render();
    // The first stage with the id; null for none.
    RenderStage* getRenderStageByID(std::int32_t id) const;
    void setDeferredRendering(bool enable);
    // The bloom pass while the root's bloom is on, with the root's current parameters.
    void bloomRender(bool fromUI);

    const Stages& getStages() const { return m_stages; }
    BloomHelper* getBloomHelper() const { return m_pBloomHelper; }
    RenderStageHooks& hooks() { return m_hooks; }

private:
    // A frame with the CPU or GPU timing on: every enabled stage, idle or not, under its label.
    [[gnu::cold]] void renderStagesTimed();
    // The stages with nothing to draw this frame, one bit a position, each asked what its own
    // render asks first, so that the frame makes no call into them. Read before the frame: the
    // GUI switches and hooks, the pending block bloom, the editor queue and where the scene is
    // drawn are set before the stages run (a stage that draws changes none of them for a later one).
    std::uint32_t idleStages(const Root* root, const RenderTargetManager* targets) const;
    void renderDirectScene();
    // What of the frame's queued work needs the scene colour's own storage.
    SceneColourReads frameReads(const Root& root) const;
    // Whether a stage of the frame reads the scene colour back (see readsSceneColour).
    bool frameReadsSceneColour(const Root& root) const;
    // Switches the stage of the id, when there is one.
    void enableStage(std::int32_t id, bool enable);

    Stages m_stages;
    // The stages each frame's scene-colour check asks, found once: the list and the ids are
    // fixed when the manager is built.
    const RenderStage* m_pDeferredStage = nullptr;
    const BloomBlockRenderStage* m_pBlockBloomStage = nullptr;
    PostProcessRenderStage* m_pPostProcessStage = nullptr;
    BloomHelper* m_pBloomHelper = nullptr;
    RenderStageHooks m_hooks;
};
}
