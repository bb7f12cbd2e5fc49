/*
 * Updates an actor for a window and draws it on the spot. UpdateForUI scales the time, lets
 * UpdateUIFrame pose the actor and fill the scene manager's shared queues, then renders and
 * empties those queues itself. Children go through the same path from inside the parent's update,
 * so their pieces are drawn before the parent submits its own. The frame ends in submitRenderLists
 * directly, so the view and visibility tests of Render do not apply.
 */
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimBlender.h"
#include "engine/debug/CPUTimerScope.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

#include <array>
#include <string_view>

namespace ZEPH
{
namespace
{
// Glass and light pieces drawn in windows: without the change their alpha would overwrite the
// window's own. Compared exactly, letter case included.
constexpr std::array<std::string_view, 16> kBlendChangeTemplates = {
    "Deck_glass01.actor",   "Light14.actor",       "Light05.actor",      "Light07.actor",
    "Light09.actor",        "Light18.actor",       "Work_tip.actor",     "Wall_takeaway.actor",
    "Wall_glass01.actor",   "Wall_stone05_1.actor", "Wall_stone02.actor", "Wall_stone05.actor",
    "Wall_stone04.actor",   "Door_glass01.actor",  "Door_stone03.actor", "Stairs.actor"};

bool getsBlendChange(const String& templateFile)
{
    for (std::string_view name : kBlendChangeTemplates)
        if (templateFile == name)
            return true;
    return false;
}

// The destination alpha already in the window stays.
void keepDestinationAlpha(RenderQueue& queue)
{
    for (Renderable* renderable : queue.getRenderables())
    {
        Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr;
        if (material == nullptr)
            continue;
        BlendState::BlendDesc desc;
        // Starts from the material's present state, so the colour blend factors survive and only
        // the settings below change.
        if (const BlendState* current = material->getBlendState())
            desc = current->getDesc();
        desc.blendEnable = true;
        desc.blendOP = BlendState::BOP_ADD;
        // Result alpha is source * 0 + destination * 1: glass of alpha 0.3 over a window of alpha
        // 1 leaves 1.
        desc.srcAlphaBlend = BlendState::BF_ZERO;
        desc.dstAlphaBlend = BlendState::BF_ONE;
        desc.colorWriteMask = BlendState::CMASK_ALL;
        desc.alphaToCoverageEnable = false;
        desc.independBlendEnable = false;
        desc.blendFactor = Color(0.0f, 0.0f, 0.0f, 0.0f);
        material->setBlendState(desc);
    }
}

void drawAndEmpty(RenderQueue* queue)
{
    if (queue == nullptr)
        return;
    queue->renderQueue(true);
    // The queues are shared, so anything left in them would be drawn again with the next actor.
    queue->clearRenderables();
}
}

void ActorObject::UpdateForUI(std::uint32_t ms, Camera* camera)
{
    CPUTimerScope timer("ActorObject::UpdateForUI");
    FreeDeferredBodyParts();
    const Root* root = Root::Instance();
    // Kind 1 goes with the lowest quality level or a missing Root, kind 0 with the rest.
    m_nMaterialKind = root == nullptr || root->getRenderSettings().getCurQualityLevel() == 0 ? 1 : 0;
    if (IsPrepared())
    {
        const ActorManager* manager = ActorManager::Instance();
        const float divisor = manager != nullptr ? manager->m_fUITimeDivisor : 1.0f;
        // 33 ms with a divisor of 2 counts as 16, the fraction being cut off. Paused time passes
        // 0, and the actor is still posed and drawn.
        const auto d = m_bTimePaused ? 0u : static_cast<std::uint32_t>(static_cast<float>(ms) / divisor);
        UpdateUIFrame(d, camera);
    }

    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    const bool blendChange = getsBlendChange(m_actorFileName);
    // The array order is the drawing order; bloom and the transparent slices follow after it.
    for (const char* name : {"Scene", "EffectSpecial", "SkinnedMeshSpecial"})
    {
        RenderQueue* queue = scene->getRenderQueue(name);
        if (queue == nullptr)
            continue;
        if (blendChange)
            keepDestinationAlpha(*queue);
        drawAndEmpty(queue);
    }
    drawAndEmpty(scene->getRenderQueue("Bloom"));
    scene->renderQueueActorTransparentNearestSlice(true);
}

bool ActorObject::UpdateUIFrame(std::uint32_t ms, Camera* camera)
{
    // Comes before the hidden test so that the nodes stay up to date while nothing is drawn.
    UpdateTransform();
    if (m_bHidden || m_bFrozen)
        return true;
    m_skillSystem.Update(static_cast<std::int32_t>(ms));
    // Tested only after the skill update, which can change it within this frame.
    if (m_bHiddenBySkill)
        return true;
    if (m_pAnimBlender != nullptr)
        m_pAnimBlender->frameMove(static_cast<std::int32_t>(ms));
    // Needs the blender's new pose, and the children need the bone nodes: each one stands at a
    // socket of its parent. Moving these steps apart would leave children a frame behind.
    updateBoneNodes();
    for (ActorObject* child : m_childActors)
        child->UpdateChildTransform();
    m_renderLists.skins.clear();
    updateSkinEntities(camera, nullptr);

    for (ActorObject* child : m_childActors)
        child->UpdateForUI(ms, camera);
    updateStaticMeshes(camera);
    updateEquipEffects(ms);
    updatePluginEffects(ms);
    updateFollowingEffects(ms);
    m_face.Update(ms);
    UpdateColorChange(ms);
    // Last, once the lists are filled and the colour change has set this frame's alpha.
    submitRenderLists();
    return true;
}
}
