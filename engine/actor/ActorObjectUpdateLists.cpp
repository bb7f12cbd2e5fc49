/*
 * Advances one actor for a frame and gathers what is to be drawn into m_renderLists: skins, static
 * meshes, equip effects and plugin effects. Each of these lists is emptied before its update can
 * return early, so an actor that skips a step leaves an empty list and not the entries of the last
 * frame. The pose is moved on the calc thread when one runs, else on the main thread, and that
 * choice decides whether bone nodes and child actors are placed after or before the skins. Effects
 * run on the same elapsed milliseconds, some of them scaled per record.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/MergedBodySkin.h"
#include "engine/animation/AnimBlender.h"
#include "engine/debug/WorkQuotaTable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Math.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <stdexcept>

namespace ZEPH
{
namespace
{
// A render list holds at most this many entries.
constexpr std::size_t kMaxListLength = 0x7fffffff;

// An entity without a scene node counts as shown, since there is no node that could hide it.
bool entityShown(const ModelEntity* entity)
{
    const SceneNode* node = entity->getSceneNode();
    return node == nullptr || node->isVisible();
}

// Checks the length before the push, so a list at the limit throws and is left as it was.
template <typename List, typename Entry>
void appendToList(List& list, Entry&& entry)
{
    if (list.size() >= kMaxListLength)
        throw std::length_error("list too long");
    list.push_back(std::forward<Entry>(entry));
}

// Without a Root there are no settings to ask, and effects then count as switched on.
bool effectsUpdateOn()
{
    const Root* root = Root::Instance();
    return root == nullptr || root->getRenderSettings().switches().enableEffectUpdate;
}

Vector4 asVector(const Color& color)
{
    return Vector4(color.r, color.g, color.b, color.a);
}

// Held inside the int range: an effect's time scale from a script or a file can be anything.
std::int32_t scaledMs(float ms, float scale)
{
    return Math::TruncToInt(ms * scale);
}
}

// With the calc thread the skins' blend and the pose run there: the entities are started before
// the bone nodes and children read the pose that the main thread still holds.
void ActorObject::updatePoseAndSkins(std::uint32_t animMs)
{
    // Cleared here and not in updateSkinEntities, which only appends and returns at once when
    // there is no camera.
    m_renderLists.skins.clear();
    const Camera* camera = Camera::getActiveCamera();
    CalcThread* calc = runningCalcThread();
    const bool threaded = calc != nullptr;
    // A paused actor keeps its pose, but its skins are still updated and listed below.
    if (m_pAnimBlender != nullptr && !m_bPaused)
    {
        m_pAnimBlender->setCalcThread(calc);
        if (threaded)
            m_pAnimBlender->frameMoveAsync(static_cast<std::int32_t>(animMs));
        else
            m_pAnimBlender->frameMove(static_cast<std::int32_t>(animMs));
    }
    // Work left on a calc thread that no longer runs for the actors would race the main thread.
    if (!threaded && m_bPosedOnCalcThread)
    {
        if (m_pAnimBlender != nullptr)
            m_pAnimBlender->stopAsync();
        // Runs only on the first update after the thread went away: m_bPosedOnCalcThread is
        // overwritten just below, so later frames skip the stop.
        for (SkinedEntity* skin : m_skinnedEntities)
            skin->stopAsyncSkinning();
    }
    m_bPosedOnCalcThread = threaded;
    if (!threaded)
    {
        // On the main thread the new pose is complete at this point, so bone nodes are placed
        // first and children and skins follow the pose of this frame.
        updateBoneNodes();
        for (ActorObject* child : m_childActors)
            child->UpdateChildTransform();
    }
    updateSkinEntities(camera, calc);
    if (threaded)
    {
        updateBoneNodes();
        for (ActorObject* child : m_childActors)
            child->UpdateChildTransform();
    }
}

// Skins are posed even while the actor or their node is hidden; only the list entry is withheld. A
// null calc selects the synchronous path, which needs the camera's matrix.
void ActorObject::updateSkinEntities(const Camera* camera, CalcThread* calc)
{
    if (camera == nullptr)
        return;
    const auto update = [&](SkinedEntity* skin) {
        skin->setCalcThread(calc);
        if (calc != nullptr)
            skin->updateSkinFrameAsync(false);
        else
            skin->updateSkinFrame(&camera->getViewProjectionMatrix());
        if (entityShown(skin) && !m_bHidden)
            appendToList(m_renderLists.skins, ActorFrameRenderLists::Entry{skin, skin->getAlphaColor().w < 1.0f});
    };
    // The merged entity stands in for the single skins: the return below keeps them from being
    // updated and listed beside it.
    if (m_pMergedSkinEntity != nullptr)
    {
        if (auto* merged = dynamic_cast<MergeActorSkinEntity*>(m_pMergedSkinEntity); merged != nullptr && m_pMergedSkin != nullptr)
            merged->setInstanceMatrices(m_pMergedSkin->pieces);
        update(m_pMergedSkinEntity);
        return;
    }
    for (SkinedEntity* skin : m_skinnedEntities)
        update(skin);
}

void ActorObject::updateStaticMeshes(const Camera* camera)
{
    m_renderLists.staticMeshes.clear();
    if (m_bHiddenBySkill || camera == nullptr)
        return;
    for (const auto& [master, part] : m_bodyParts)
    {
        const ActorTemplateData::BodyPart* templatePart = part->templatePart;
        // Level 1 is used only by a part whose template has it. At m_nLodLevel 1 a part with
        // HasLod1 is kept when its Lod is 1 and skipped when it is 0; at level 2, or without
        // HasLod1, the wanted Lod is 0. A part without a template passes at every level.
        const std::int32_t lod = m_nLodLevel == 1 && templatePart != nullptr && templatePart->HasLod1 ? 1 : 0;
        if (templatePart != nullptr && templatePart->Lod != lod)
            continue;
        for (Static_Mesh& mesh : part->staticMeshes)
        {
            ModelEntity* entity = mesh.entity;
            if (entity == nullptr)
                continue;
            // The mesh's own alpha is multiplied by the actor's: 0.5 in the template and 0.8 on
            // the actor give 0.4. The product is made from the template value each frame, so it
            // does not shrink from frame to frame.
            const float factor = mesh.templateMesh != nullptr ? mesh.templateMesh->LocalAlpha : 1.0f;
            entity->setCustomColor(asVector(m_color));
            const Vector4& alphaColor = entity->getAlphaColor();
            entity->setAlphaColor(Vector4(alphaColor.x, alphaColor.y, alphaColor.z, factor * m_fAlpha));
            entity->updateFrame(&camera->getViewProjectionMatrix(), false, false);
            if (!m_bHidden && entityShown(entity))
                appendToList(m_renderLists.staticMeshes, ActorFrameRenderLists::Entry{entity, factor < 1.0f});
        }
    }
}

// An equip effect that stopped playing starts again from its beginning.
void ActorObject::updateEquipEffects(std::uint32_t animMs)
{
    m_renderLists.equipEffects.clear();
    if (!effectsUpdateOn() || m_bHidden || m_bHiddenBySkill || m_bFrozen || m_fAlpha < 0.0f)
        return;
    for (const auto& [master, part] : m_bodyParts)
    {
        for (Equip_Effect& record : part->effects)
        {
            EffectSystem* effect = record.effect;
            if (effect == nullptr)
                continue;
            // The restart is finished before the update below, so a restarted effect already moves
            // by this frame's time and is listed without a gap.
            if (effect->getState() != EffectSystem::ES_PLAYING)
            {
                effect->stop(false);
                effect->unprepare();
                effect->prepare(true);
                effect->start();
            }
            effect->update(scaledMs(static_cast<float>(animMs), record.timeScale));
            appendToList(m_renderLists.equipEffects, effect);
        }
    }
}

void ActorObject::updatePluginEffects(std::uint32_t animMs)
{
    // Removed effects are finished before the switch is asked, so their callbacks still run while
    // effect updates are off. The callback comes before the record is destroyed.
    for (auto& [name, record] : takePluginEffects(m_removedPluginEffects))
    {
        if (record.finishCallback)
            record.finishCallback();
        destroyPluginEffect(record);
    }
    m_renderLists.pluginEffects.clear();
    if (!effectsUpdateOn())
        return;
    for (auto& [name, record] : m_pluginEffects)
    {
        EffectSystem* effect = record.effect;
        if (effect == nullptr)
            continue;
        // An effect that does not follow its socket takes over the position alone; the node's
        // rotation and scale are not touched here.
        if (!record.follow && record.socketNode != nullptr && record.node != nullptr)
            record.node->setWorldPosition(record.socketNode->getWorldPosition());
        if (effect->getState() != EffectSystem::ES_PLAYING)
        {
            // Counts down the plays each time the effect is found stopped. With loops 3 it
            // restarts at 3 and at 2 and is destroyed at 1; a value of 0 or below restarts without
            // end.
            const bool lastPlay = record.loops == 1;
            if (record.loops >= 0)
                --record.loops;
            if (lastPlay)
            {
                destroyPluginEffect(record);
                continue;
            }
            effect->stop(true);
            effect->start();
        }
        if (record.stopping)
        {
            // A stopping effect fades by 0.004 per millisecond, so 100 ms take 0.4. From here on
            // it is neither updated nor listed, and it ends once the fade falls below zero.
            record.fade -= static_cast<float>(animMs) * 0.004f;
            if (record.fade < 0.0f)
                destroyPluginEffect(record);
            continue;
        }
        effect->update(scaledMs(static_cast<float>(animMs + static_cast<std::uint32_t>(record.pendingElapsed)),
                                record.timeScale));
        // The waiting time is used up by one update: 40 ms pending and a frame of 16 ms at scale 2
        // give 112 ms, and the next frame counts only itself.
        record.pendingElapsed = 0;
        if (!m_bHidden)
            appendToList(m_renderLists.pluginEffects, effect);
    }
    // Erasing waits for this second pass because the range loop above would lose its iterator. A
    // null effect marks a record for erasing, so records destroyed above are passed to
    // destroyPluginEffect once more.
    for (auto it = m_pluginEffects.begin(); it != m_pluginEffects.end();)
    {
        if (it->second.effect != nullptr)
        {
            ++it;
            continue;
        }
        destroyPluginEffect(it->second);
        it = erasePluginEffect(m_pluginEffects, it);
    }
}

void ActorObject::updateFollowingEffects(std::uint32_t animMs)
{
    if (!effectsUpdateOn())
        return;
    // The two effects have different conditions: hiding by a skill holds back the shadow effect, a
    // negative alpha the follow effect.
    if (m_pShadowEffect != nullptr && !m_bHiddenBySkill)
        m_pShadowEffect->update(static_cast<std::int32_t>(animMs));
    if (m_pFollowEffect != nullptr && m_fAlpha >= 0.0f)
        m_pFollowEffect->update(static_cast<std::int32_t>(animMs));
}

// Counts the meshes of every body part, whether or not its level of detail or visibility let it
// into a render list this frame.
void ActorObject::addTriangleStatistics() const
{
    std::int32_t triangles = 0;
    for (const auto& [master, part] : m_bodyParts)
    {
        for (const Skin_Mesh& skin : part->skins)
            if (skin.mesh != nullptr)
                triangles += static_cast<std::int32_t>(skin.mesh->getTriangleCount());
        for (const Static_Mesh& mesh : part->staticMeshes)
            if (mesh.mesh != nullptr)
                triangles += static_cast<std::int32_t>(mesh.mesh->getTriangleCount());
    }
    WorkQuotaTable::add(ActorManager::kQuotaName, triangles);
}
}
