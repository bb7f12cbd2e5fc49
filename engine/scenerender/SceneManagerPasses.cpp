// The scene render passes: the queues drawn in index ranges between named queues, with the
// tessellation steps, the query objects, the first-person pass and the nearest transparent
// slice in between. Built above the render core (see SceneManager.h).
#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/FrameScene.h"
#include "engine/scenerender/SceneFirstPersonDepth.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"

#include <set>
#include <string>

namespace ZEPH
{
namespace
{
// The positions of the queues that delimit the ranges (a missing name counts as 0) and the
// first-person queue. Resolved once per pass and again only when the queue list changes: a queue
// put in, taken out, swapped or replaced in place. One check of the list serves the whole pass.
struct PassQueueIndices
{
    std::uint8_t background = 0;
    std::uint8_t scene = 0;
    std::uint8_t partModelAlphaTest = 0;
    std::uint8_t ocean = 0;
    std::uint8_t effect = 0;
    std::uint8_t fpv = 0;
    RenderQueue* firstPerson = nullptr;
    // Starts at 0, so the names are first looked up when the scene's own reading differs from 0.
    std::uint64_t reading = 0;

    void resolve(const SceneManager& scene)
    {
        const std::uint64_t now = scene.getRenderQueueReading();
        if (now == reading)
            return;
        reading = now;
        background = scene.getRenderQueueIndex("Background");
        // The parameter hides the field of the same name, hence this->.
        this->scene = scene.getRenderQueueIndex("Scene");
        partModelAlphaTest = scene.getRenderQueueIndex("PartModel_AlphaTest");
        ocean = scene.getRenderQueueIndex("Ocean");
        effect = scene.getRenderQueueIndex("Effect");
        fpv = scene.getRenderQueueIndex("FPV");
        // The pointer is kept beside the index because index 0 can mean either the first queue or
        // no such queue; a null pointer settles it.
        firstPerson = scene.getRenderQueue("FPV");
    }
};

// The frame's switches of the root; all off without one.
struct PassSwitches
{
    bool viewportLod = false;
    bool deferred = false;
    bool effectRender = false;
    bool singleGame = false;

    // Copies the values at the call, so a hook that changes a setting halfway through a pass does
    // not alter decisions taken from the copy.
    static PassSwitches ofRoot()
    {
        PassSwitches switches;
        if (const Root* root = Root::Instance())
        {
            switches.viewportLod = root->isViewportLod();
            switches.deferred = root->getRenderSettings().getDeferredRendering();
            switches.effectRender = root->getRenderSettings().switches().enableEffectRender;
            switches.singleGame = root->isSingleGame();
        }
        return switches;
    }
};

// A CPU and a GPU timer section, each only while its timing is on.
class PassTiming
{
public:
    // The two flags are read once and kept, so the destructor ends exactly the sections begun here
    // even if timing is switched on or off in between.
    explicit PassTiming(const char* label) : m_bCpu(CPUTimer::IsActive()), m_bGpu(GPUTimer::IsActive())
    {
        if (m_bCpu)
            CPUTimer::Begin(label);
        if (m_bGpu)
            GPUTimer::Begin(label);
    }
    ~PassTiming()
    {
        // Ends in the reverse order of the constructor, which keeps the GPU section nested inside
        // the CPU one.
        if (m_bGpu)
            GPUTimer::End();
        if (m_bCpu)
            CPUTimer::End();
    }
    // A copy would run the destructor a second time and end a section twice.
    PassTiming(const PassTiming&) = delete;
    PassTiming& operator=(const PassTiming&) = delete;

private:
    bool m_bCpu;
    bool m_bGpu;
};

// "(rs)" and the queue's name, kept for the run: the timers hold labels by pointer.
const char* queueLabel(const RenderQueue& queue)
{
    // A set's nodes stay put when others are added, so pointers handed out earlier remain valid. A
    // repeated name finds its old entry: "Ocean" yields the same "(rs)Ocean" pointer every time.
    static std::set<std::string> labels;
    return labels.insert("(rs)" + std::string(queue.getName().c_str())).first->c_str();
}

bool timingOn() { return CPUTimer::IsActive() || GPUTimer::IsActive(); }

void renderAndClear(RenderQueue& queue)
{
    queue.renderQueue(false);
    queue.clearRenderables();
}

void renderAndClearTimed(RenderQueue& queue)
{
    // With nothing measuring, this path avoids building the label string and searching the set for
    // every queue in every frame.
    if (!timingOn() && !SwitchableProfiler::IsEnabled())
    {
        renderAndClear(queue);
        return;
    }
    const char* label = queueLabel(queue);
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, label);
    PassTiming timing(label);
    renderAndClear(queue);
}

// Removes just the entries it drew. Entries under another key stay queued, which is how the pass
// before the viewport LOD (key 0) leaves work for the pass in it (key 1).
void renderAndClearByKey(RenderQueue& queue, std::int32_t key)
{
    queue.renderByKey(key, false);
    queue.removeByKey(key);
}

// Queues [first, end) in order; null entries skipped.
template <typename Draw>
void renderRange(const RenderQueueList& queues, std::size_t first, std::size_t end, Draw draw)
{
    // The end is exclusive and is also capped by the list's size. A missing name counts as 0: as
    // the end it makes the range empty, as the start it begins at the first queue.
    for (std::size_t i = first; i < end && i < queues.size(); ++i)
    {
        if (queues[i] != nullptr)
            draw(*queues[i], i);
    }
}
}

void SceneManager::renderShadowMap()
{
    PassTiming timing("(RT)renderShadowMap");
    if (m_pShadowMap != nullptr)
        m_pShadowMap->update();
}

void SceneManager::renderScene()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::renderScene");
    {
        // The block closes both sections before the scene's own section opens, so shadow time is
        // not counted under (RT)renderScene.
        PassTiming outer("(RT)renderShadowMap");
        PassTiming inner("(RT)renderShadowMap");
        if (m_pShadowMap != nullptr)
            m_pShadowMap->update();
    }
    PassTiming timing("(RT)renderScene");
    renderSceneQueues();
}

// The whole scene in one go, used when the frame is not split into the three viewport LOD passes
// below. The ranges run from Background up to FPV, with the hooks called at fixed points between
// them. Queues placed after FPV belong to no range here; the nearest slice is fetched by name in
// finishScenePasses.
void SceneManager::renderSceneQueues()
{
    // Static, so the positions found carry over to the next frame and the names are searched again
    // only after a list change.
    static PassQueueIndices indices;
    static SceneFirstPersonDepth firstPerson;
    indices.resolve(*this);
    const PassSwitches switches = PassSwitches::ofRoot();
    const auto draw = [](RenderQueue& queue, std::size_t) { renderAndClearTimed(queue); };

    // The main camera may have moved since the eye position was last computed, so it is refreshed
    // before anything is drawn.
    updateEyePosition();
    if (m_renderHooks.endRender1)
        m_renderHooks.endRender1(true);
    renderRange(m_renderQueues, indices.background, indices.partModelAlphaTest, draw);
    if (!switches.singleGame && !switches.deferred && m_renderHooks.renderBetween)
        m_renderHooks.renderBetween(0, 1);
    // Adjoining ranges share a boundary. With PartModel_AlphaTest at 4, Ocean at 6 and Effect at
    // 9, these two calls draw 4 to 5 and then 6 to 8, with no queue skipped or repeated.
    renderRange(m_renderQueues, indices.partModelAlphaTest, indices.ocean, draw);
    renderRange(m_renderQueues, indices.ocean, indices.effect, draw);
    if (m_renderHooks.endRender2)
        m_renderHooks.endRender2();
    if (m_renderHooks.renderQueryObjects)
    {
        ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "(RT)QueryObject_beforeTranslucent");
        PassTiming timing("(RT)QueryObject_beforeTranslucent");
        m_renderHooks.renderQueryObjects(1);
    }
    const bool effectDrawn = switches.effectRender && !switches.deferred;
    renderRange(m_renderQueues, indices.effect, indices.fpv, [&](RenderQueue& queue, std::size_t i) {
        // The switch governs the Effect queue alone; the queues between it and FPV are drawn
        // regardless. When Effect is skipped, its entries are not cleared here either.
        if (i != indices.effect || effectDrawn)
            renderAndClearTimed(queue);
    });
    if (indices.firstPerson != nullptr)
        firstPerson.render(*indices.firstPerson);
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "(rs)Render3");
    PassTiming timing("(rs)Render3");
    finishScenePasses();
}

// First of three passes that together replace renderSceneQueues, to be followed by
// renderSceneInViewportLOD and renderSceneAfterViewportLOD. The shadow map, the eye position and
// the endRender1 hook are handled here and not repeated by the other two, so it has to run first
// in the frame.
void SceneManager::renderSceneBeforeViewportLOD()
{
    static PassQueueIndices indices;
    indices.resolve(*this);
    PassTiming timing("(RT)renderSceneBeforeViewportLOD");
    renderShadowMap();
    updateEyePosition();
    if (m_renderHooks.endRender1)
        m_renderHooks.endRender1(true);
    // The added 1 takes Scene itself into the range: with Scene at 3 the end is 4.
    renderRange(m_renderQueues, indices.background, std::size_t(indices.scene) + 1,
                [](RenderQueue& queue, std::size_t) { renderAndClearByKey(queue, 0); });
    if (!PassSwitches::ofRoot().singleGame && m_renderHooks.renderBetween)
        m_renderHooks.renderBetween(0, 1);
}

void SceneManager::renderSceneInViewportLOD()
{
    static PassQueueIndices indices;
    indices.resolve(*this);
    PassTiming timing("(RT)renderSceneInViewportLOD");
    renderRange(m_renderQueues, indices.background, std::size_t(indices.scene) + 1,
                [](RenderQueue& queue, std::size_t) {
                    // keyFiltered is set in initRenderQueueGroup, for Scene_Static and Scene, when
                    // viewport LOD is on. Other queues in the range have no second share to draw.
                    if (queue.keyFiltered)
                        renderAndClearByKey(queue, 1);
                });
}

void SceneManager::renderSceneAfterViewportLOD()
{
    static PassQueueIndices indices;
    static SceneFirstPersonDepth firstPerson;
    indices.resolve(*this);
    PassTiming timing("(RT)renderSceneAfterViewportLOD");
    const auto draw = [](RenderQueue& queue, std::size_t) { renderAndClearTimed(queue); };
    // Picks up one past Scene, where the two earlier passes stopped.
    renderRange(m_renderQueues, std::size_t(indices.scene) + 1, indices.ocean, draw);
    renderRange(m_renderQueues, indices.ocean, indices.effect, draw);
    if (m_renderHooks.endRender2)
        m_renderHooks.endRender2();
    if (m_renderHooks.renderQueryObjects)
    {
        PassTiming queryTiming("(RT)QueryObject_beforeTranslucent");
        m_renderHooks.renderQueryObjects(1);
    }
    const bool effectDrawn = PassSwitches::ofRoot().effectRender;
    renderRange(m_renderQueues, indices.effect, indices.fpv, [&](RenderQueue& queue, std::size_t i) {
        if (i != indices.effect || effectDrawn)
            renderAndClearTimed(queue);
    });
    if (indices.firstPerson != nullptr)
        firstPerson.render(*indices.firstPerson);
    PassTiming render3("(rs)Render3");
    finishScenePasses();
}

void SceneManager::finishScenePasses()
{
    if (m_renderHooks.endRender3)
        m_renderHooks.endRender3();
    // Drawn after the other queues, so the slice blends over a finished picture, and before the
    // hook that clears the actor rendering flag.
    renderQueueActorTransparentNearestSlice(false);
    if (m_renderHooks.clearActorRenderingFlag)
        m_renderHooks.clearActorRenderingFlag();
    if (m_pCurrentScene != nullptr)
        m_pCurrentScene->beginRender();
}

// Draws the same entries twice. The first draw writes depth without colour, the second blends
// colour where the depth matches, so overlapping surfaces of the slice show just the nearest one
// instead of blending with each other.
void SceneManager::renderQueueActorTransparentNearestSlice(bool keepDestinationAlpha)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::renderQueueActorTransparentNearestSlice");
    static RenderQueueIndex::Remembered s_queue;
    RenderQueue* queue = getRenderQueue("ActorTransparentNearestSlice", s_queue);
    if (queue == nullptr || queue->getRenderables().empty())
        return;
    BlendState::BlendDesc blend;
    blend.blendEnable = false;
    blend.srcBlend = BlendState::BF_SRC_ALPHA;
    blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    blend.blendOP = BlendState::BOP_ADD;
    blend.srcAlphaBlend = BlendState::BF_ONE;
    // Picks the alpha left in the target. With source alpha 0.5 over a stored 0.25, keeping gives
    // 0.5 + 0.25 = 0.75, while not keeping gives 0.5.
    blend.dstAlphaBlend = keepDestinationAlpha ? BlendState::BF_ONE : BlendState::BF_ZERO;
    blend.alphaBlendOP = BlendState::BOP_ADD;
    // No colour channel is written in the first draw; it exists for its depth.
    blend.colorWriteMask = 0;
    blend.blendFactor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = true;
    depth.writeDepth = true;
    // Equality must pass: the second draw produces the very depths the first one stored, and a
    // strict less would reject them.
    depth.depthFunc = DepthStencilState::CF_LESS_EQUAL;
    depth.frontStencilEnable = false;
    depth.backStencilEnable = false;
    // Captures the descriptions by reference, so the second call applies the values changed in
    // between. The materials are left with the second draw's states.
    const auto applyToAll = [&] {
        for (Renderable* renderable : queue->getRenderables())
        {
            if (Material* material = renderable->getMaterial())
            {
                material->setBlendState(blend);
                material->setDepthState(depth);
            }
        }
    };
    applyToAll();
    // Not cleared yet, since the second draw needs the same entries.
    queue->renderQueue(false);
    blend.blendEnable = true;
    blend.colorWriteMask = BlendState::CMASK_ALL;
    depth.writeDepth = false;
    applyToAll();
    renderAndClear(*queue);
}
}
