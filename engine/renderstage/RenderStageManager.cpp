#include "engine/renderstage/RenderStageManager.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/TimerLabelSet.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/BakeRenderStage.h"
#include "engine/renderstage/BloomBlockRenderStage.h"
#include "engine/renderstage/BloomHelper.h"
#include "engine/renderstage/CopyToBackBufferRenderStage.h"
#include "engine/renderstage/DeferredSceneColorRenderStage.h"
#include "engine/renderstage/EditorRenderStage.h"
#include "engine/renderstage/LDRSceneColorRenderStage.h"
#include "engine/renderstage/PostProcessRenderStage.h"
#include "engine/renderstage/SceneUIRenderStage.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/renderstage/UIRenderStage.h"
#include "engine/root/Root.h"
#include "engine/scene/AbstractScene.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <utility>

namespace ZEPH
{
namespace
{
// The frame's order; ids are not positions (see the classes).
using StageTypes = std::tuple<BakeRenderStage, LDRSceneColorRenderStage, DeferredSceneColorRenderStage,
                              SceneUIRenderStage, BloomBlockRenderStage, PostProcessRenderStage, UIRenderStage,
                              EditorRenderStage, CopyToBackBufferRenderStage>;

struct StageEntry
{
    const char* name;
    bool enabled;
};

constexpr StageEntry kStageList[] = {
    {"BakeRenderStage", false},
    {"LDRSceneColorRenderStage", true},
    {"DeferredSceneColorRenderStage", false},
    {"SceneUIRenderStage", true},
    {"BloomBlockRenderStage", true},
    {"PostProcessRenderStage", true},
    {"UIRenderStage", true},
    {"EditorRenderStage", true},
    {"CopyToBackBufferRenderStage", true},
};

static_assert(std::size(kStageList) == std::tuple_size_v<StageTypes>);
static_assert(std::size(kStageList) == RenderStageManager::StageCount);

constexpr std::uint32_t positionOf(std::string_view name)
{
    std::uint32_t position = 0;
    while (position < std::size(kStageList) && kStageList[position].name != name)
        ++position;
    return position;
}

// The stages a frame can find with nothing to draw.
constexpr std::uint32_t kSceneUIPosition = positionOf("SceneUIRenderStage");
constexpr std::uint32_t kBlockBloomPosition = positionOf("BloomBlockRenderStage");
constexpr std::uint32_t kEditorPosition = positionOf("EditorRenderStage");
constexpr std::uint32_t kCopyPosition = positionOf("CopyToBackBufferRenderStage");
static_assert(std::max({kSceneUIPosition, kBlockBloomPosition, kEditorPosition, kCopyPosition}) <
              RenderStageManager::StageCount);

constexpr std::uint32_t bitOf(std::uint32_t position) { return 1u << position; }

constexpr std::int32_t kForwardStageId = LDRSceneColorRenderStage::ID;
constexpr std::int32_t kDeferredStageId = DeferredSceneColorRenderStage::ID;
constexpr std::int32_t kBloomBlurDualKawase = 1;

// Asked every frame, remembered while the queue list stays as it was (main thread only).
bool queued(const SceneManager* scene, std::string_view name, RenderQueueIndex::Remembered& remembered)
{
    const RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(name, remembered) : nullptr;
    return queue != nullptr && !queue->getRenderables().empty();
}

// The stage at the position, when it is enabled and not idle, called as its own class: the list
// is built from the types above, so that each stage has a direct call of its own where one
// virtual call for all of them mispredicted from stage to stage. Its flag is read as the walk
// reaches it: a stage switched by one before it counts this frame, one already run does not.
template <std::size_t Position>
void renderStageUntimed(RenderStage& stage, std::uint32_t idle)
{
    using Stage = std::tuple_element_t<Position, StageTypes>;
    if ((idle & bitOf(Position)) == 0 && stage.isEnabled())
        static_cast<Stage&>(stage).Stage::render();
}

void renderStagesUntimed(const RenderStageManager::Stages& stages, std::uint32_t idle)
{
    [&]<std::size_t... P>(std::index_sequence<P...>) {
        (renderStageUntimed<P>(*stages[P], idle), ...);
    }(std::make_index_sequence<RenderStageManager::StageCount>{});
}
}

RenderStageManager::RenderStageManager()
{
    m_stages.reserve(std::size(kStageList));
    [this]<std::size_t... P>(std::index_sequence<P...>) {
        (m_stages.push_back(new std::tuple_element_t<P, StageTypes>()), ...);
    }(std::make_index_sequence<StageCount>{});
    for (std::size_t position = 0; position < StageCount; ++position)
    {
        if (kStageList[position].enabled)
            m_stages[position]->setEnable(true);
        m_stages[position]->setName(kStageList[position].name);
    }
    m_pDeferredStage = getRenderStageByID(kDeferredStageId);
    m_pBlockBloomStage = static_cast<const BloomBlockRenderStage*>(getRenderStageByID(BloomBlockRenderStage::ID));
    m_pPostProcessStage = static_cast<PostProcessRenderStage*>(getRenderStageByID(PostProcessRenderStage::ID));
}

RenderStageManager::~RenderStageManager()
{
    while (!m_stages.empty())
    {
        delete m_stages.front();
        m_stages.erase(m_stages.begin());
    }
    delete m_pBloomHelper;
    m_pBloomHelper = nullptr;
    Stages().swap(m_stages);
}

bool RenderStageManager::initialize()
{
    const Root* root = Root::Instance();
    const bool deferred = root != nullptr && root->getRenderSettings().getDeferredRendering();
    setDeferredRendering(deferred);
    for (RenderStage* stage : m_stages)
    {
        if (stage->isEnabled())
            stage->initialize();
    }
    if (m_pBloomHelper == nullptr)
        m_pBloomHelper = new BloomHelper();
    return true;
}

void RenderStageManager::render()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets != nullptr)
        targets->releasePendingRenderTargets();
    const Root* root = Root::Instance();
    if (root != nullptr && root->getRenderSettings().switches().directSceneMode)
    {
        renderDirectScene();
        return;
    }
    // Where nothing of the frame reads the scene colour back, the stages draw it into the window
    // itself: on a software device the last copy costs a full-screen pass and a finished frame.
    // The window's answer first: where it cannot take the scene, the frame's reads are not asked.
    const bool intoWindow = targets != nullptr && root != nullptr && targets->canDrawSceneIntoBackBuffer() &&
                            !frameReadsSceneColour(*root) && targets->drawSceneIntoBackBuffer(true);
    if (StageTiming::timesTheFrame())
    {
        renderStagesTimed();
    }
    else
    {
        renderStagesUntimed(m_stages, idleStages(root, targets));
    }
    if (intoWindow)
    {
        targets->drawSceneIntoBackBuffer(false);
        // Where the copy leaves the frame: the window bound and current.
        targets->restoreDefaultRenderTarget();
    }
}

void RenderStageManager::renderStagesTimed()
{
    const bool cpu = CPUTimer::IsActive();
    const bool gpu = GPUTimer::IsActive();
    // A stage switched by one before it counts this frame, one already run does not.
    for (std::uint32_t position = 0; position < m_stages.size(); ++position)
    {
        RenderStage& stage = *m_stages[position];
        if (!stage.isEnabled())
            continue;
        // Formatted on the stack: the label sets allocate only for a label not seen before.
        char text[128];
        const int length = std::snprintf(text, sizeof(text), "(RT-Stages %d)%s", static_cast<int>(position),
                                         stage.getName().c_str());
        const std::string_view label(text, length > 0 ? std::min<std::size_t>(length, sizeof(text) - 1) : 0);
        if (cpu)
            CPUTimer::Begin(TimerLabelSet::cpu().keep(label));
        if (gpu)
            GPUTimer::Begin(TimerLabelSet::gpu().keep(label));
        stage.render();
        if (gpu)
            GPUTimer::End();
        if (cpu)
            CPUTimer::End();
    }
}

// Flattened: the frame's reads are gathered and judged in place, without a call between them.
[[gnu::flatten]] bool RenderStageManager::frameReadsSceneColour(const Root& root) const
{
    return readsSceneColour(root.getRenderSettings(), frameReads(root));
}

// Inline: not open to interposition, so that the check above takes it in.
inline SceneColourReads RenderStageManager::frameReads(const Root& root) const
{
    const SceneManager* scene = SceneManager::Instance();
    SceneColourReads reads;
    // The deferred stage attaches the G-buffer's depth to the scene colour.
    reads.deferred = m_pDeferredStage != nullptr && m_pDeferredStage->isEnabled();
    reads.screenShot = root.getScreenShotInfoSize() > 0;
    // The installed hook first: the root's switch is a call into its subsystems.
    reads.distortionEffects =
        m_hooks.hasDistortionEffect && root.getEnableDistortion() && m_hooks.hasDistortionEffect();
    static RenderQueueIndex::Remembered s_water;
    static RenderQueueIndex::Remembered s_firstPerson;
    static RenderQueueIndex::Remembered s_edges;
    reads.water = queued(scene, "Ocean_high", s_water);
    reads.firstPerson = queued(scene, "FPV", s_firstPerson);
    reads.edges = root.getRenderSettings().switches().enableRenderEdge && queued(scene, "Edge", s_edges);
    reads.blockBloom =
        m_pBlockBloomStage != nullptr && m_pBlockBloomStage->isEnabled() && m_pBlockBloomStage->isPending();
    PostProcessRenderStage* post = m_pPostProcessStage;
    reads.scriptMaterials = post != nullptr && post->isEnabled() && post->passes().hasActiveScriptMaterials &&
                            post->passes().hasActiveScriptMaterials();
    return reads;
}

// Flattened: each stage's own first check is read in place. Inline (not open to interposition),
// so that the frame takes it in.
[[gnu::flatten]] inline std::uint32_t RenderStageManager::idleStages(const Root* root,
                                                                    const RenderTargetManager* targets) const
{
    std::uint32_t idle = 0;
    const RenderSwitches* switches = root != nullptr ? &root->getRenderSettings().switches() : nullptr;
    if (switches == nullptr || root->isNewUI() ||
        (!SceneUIRenderStage::drawsEntityGUI(*switches, m_hooks) &&
         !SceneUIRenderStage::drawsSceneGUI(*switches, m_hooks)))
        idle |= bitOf(kSceneUIPosition);
    if (m_pBlockBloomStage == nullptr || !m_pBlockBloomStage->isPending())
        idle |= bitOf(kBlockBloomPosition);
    if (!EditorRenderStage::drawsAny(EditorRenderStage::queueOf(SceneManager::Instance())))
        idle |= bitOf(kEditorPosition);
    if (!CopyToBackBufferRenderStage::copies(targets))
        idle |= bitOf(kCopyPosition);
    return idle;
}

void RenderStageManager::renderDirectScene()
{
    if (SceneManager* scene = SceneManager::Instance())
    {
        if (AbstractScene* game = scene->getAbstractScene())
            game->renderCamera(game->getCamera());
    }
    for (RenderStage* stage : m_stages)
    {
        if (stage->isEnabled() && stage->getName() == "UIRenderStage")
            stage->render();
    }
    CopyToBackBufferRenderStage::copySceneColour(true);
}

RenderStage* RenderStageManager::getRenderStageByID(std::int32_t id) const
{
    for (RenderStage* stage : m_stages)
    {
        if (stage->getID() == id)
            return stage;
    }
    return nullptr;
}

void RenderStageManager::enableStage(std::int32_t id, bool enable)
{
    if (RenderStage* stage = getRenderStageByID(id))
        stage->setEnable(enable);
}

void RenderStageManager::setDeferredRendering(bool enable)
{
    enableStage(kDeferredStageId, enable);
    enableStage(kForwardStageId, !enable);
}

void RenderStageManager::bloomRender(bool fromUI)
{
    StageTiming timing("bloomRender");
    const Root* root = Root::Instance();
    if (root == nullptr || m_pBloomHelper == nullptr)
        return;
    const RenderSwitches& switches = root->getRenderSettings().switches();
    if (!switches.enableBloom)
        return;
    m_pBloomHelper->setBloomParam(Vector3(switches.bloomThreshold, switches.bloomSaturation, switches.bloomIntensity));
    if (switches.bloomBlurType == kBloomBlurDualKawase)
        m_pBloomHelper->setDualKawaseBlurParam(switches.bloomDualKawaseBlurParam[0], switches.bloomDualKawaseBlurParam[1]);
    else
        m_pBloomHelper->setGaussianBlurParam(switches.bloomBlurDeviation, switches.bloomBlurMultiplier,
                                             static_cast<std::uint64_t>(switches.bloomBlurSampler));
    m_pBloomHelper->render(fromUI);
}
}
