/*
 * Keeps an actor's colour, light, overlay and shadow values and pushes them to the entities of its
 * body parts, with several setters also reaching the merged skin entity and child actors. Many
 * setters compare with the stored value first and return when nothing changed. Timed colour
 * changes only set a target and three timers; UpdateColorChange then moves the natural colour
 * frame by frame through a blend-in, a hold and a fade back to white. Overlay colours may instead
 * be queued, depending on whether the actor is prepared and how it loads.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorEntityLook.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/math/Math.h"
#include "engine/model/SkinedEntity.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
// Marks a timer as not running. It lies well below zero because a phase's last frame can take its
// timer slightly negative: 10 ms left minus a 16 ms frame gives -6, which must not read as idle
// before the final reset has run.
constexpr std::int32_t ColorChangeIdle = -1000;
constexpr std::int32_t NaturalColorFadeOutMs = 500;
const Color White(1.0f, 1.0f, 1.0f, 1.0f);

// Blends all four channels, alpha included, without clamping t; callers keep it between 0 and 1.
// From 1 to 0 at t 0.25 gives 0.75.
Color mix(const Color& from, const Color& to, float t)
{
    return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t);
}

// Visits both entities of each skin record. The merged skin entity is not part of any record
// visited here, so callers that need it handle it separately.
template <typename Visit>
void forEachSkinRecordEntity(ActorObject& actor, Visit visit)
{
    for (const auto& [master, part] : actor.m_bodyParts)
        for (ActorObject::Skin_Mesh& skin : part->skins)
            for (SkinedEntity* entity : {skin.entity, skin.secondEntity})
                if (entity != nullptr)
                    visit(*entity);
}

template <typename Visit>
void forEachStaticEntity(ActorObject& actor, Visit visit)
{
    for (const auto& [master, part] : actor.m_bodyParts)
        for (ActorObject::Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                visit(*mesh.entity);
}

// Skips the setter when the entity already holds the colour, which matters for UpdateColorChange,
// as it comes here for each skinned entity on every active frame.
void setNaturalWhenDifferent(ModelEntity& entity, const Color& color)
{
    if (entity.getNaturalColor() != toVector4(color))
        entity.setNaturalColor(toVector4(color));
}

float templateAlpha(const ActorObject& actor)
{
    return actor.GetTemplateData() != nullptr ? actor.GetTemplateData()->Alpha : 1.0f;
}

float firstSkinFactor(const ActorObject& actor)
{
    return actor.m_skinnedEntities.empty() ? 1.0f : actor.SkinAlphaFactor(*actor.m_skinnedEntities.begin());
}

}

void ActorObject::SetLightFactor(const Color& color)
{
    if (color == m_lightFactor)
        return;
    m_lightFactor = color;
    forEachStaticEntity(*this, [&](ModelEntity& entity) { entity.setBrightness(toVector4(color)); });
    for (const auto& [master, part] : m_bodyParts)
        for (Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
                skin.entity->setBrightness(toVector4(color));
}

// Has no equality check, so each call pushes both colours to the entities even when they are
// unchanged.
void ActorObject::SetVoxelLight(const Color& light, const Color& blockLight)
{
    m_voxelLightColor = light;
    m_blockLightColor = blockLight;
    const auto apply = [&](ModelEntity& entity) { entity.setVoxelLight(toVector4(light), toVector4(blockLight)); };
    forEachStaticEntity(*this, apply);
    for (const auto& [master, part] : m_bodyParts)
        for (Skin_Mesh& skin : part->skins)
        {
            if (skin.entity != nullptr)
                apply(*skin.entity);
            if (skin.secondEntity != nullptr)
                apply(*skin.secondEntity);
        }
    if (m_pMergedSkinEntity != nullptr)
        apply(*m_pMergedSkinEntity);
}

void ActorObject::SetBrightness(float brightness)
{
    if (brightness == m_fBrightness)
        return;
    m_fBrightness = brightness;
    // Uses a different setter from SetLightFactor, so the scalar brightness and the light colour
    // are handed over separately.
    const auto apply = [brightness](ModelEntity& entity) { entity.setBrightnessScale(brightness); };
    forEachStaticEntity(*this, apply);
    for (const auto& [master, part] : m_bodyParts)
        for (Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
                apply(*skin.entity);
    if (m_pMergedSkinEntity != nullptr)
        apply(*m_pMergedSkinEntity);
}

void ActorObject::SetActorCustomColor(const Color& color)
{
    // This return also skips the children: repeating the parent's current colour does not reset a
    // child that was given another colour on its own.
    if (color == m_customColor)
        return;
    m_customColor = color;
    forEachSkinRecordEntity(*this, [&](ModelEntity& entity) {
        if (entity.getCustomColor() != toVector4(color))
            entity.setCustomColor(toVector4(color));
    });
    if (m_pMergedSkinEntity != nullptr)
        m_pMergedSkinEntity->setCustomColor(toVector4(color));
    for (ActorObject* child : m_childActors)
        child->SetActorCustomColor(color);
}

// The recursion sits outside the comparison, so children are brought to this colour even when the
// parent already has it. The timers are not touched: with no change running the colour stays,
// while a running change goes on blending from it.
void ActorObject::SetNaturalColor(const Color& color, bool recurse)
{
    if (color != m_naturalColor)
    {
        m_naturalColor = color;
        forEachSkinRecordEntity(*this, [&](ModelEntity& entity) { setNaturalWhenDifferent(entity, color); });
        if (m_pMergedSkinEntity != nullptr)
            m_pMergedSkinEntity->setNaturalColor(toVector4(color));
    }
    if (recurse)
        for (ActorObject* child : m_childActors)
            child->SetNaturalColor(color, true);
}

void ActorObject::SetNaturalColorTimed(const Color& color, bool animate, std::int32_t ms, bool recurse)
{
    // Set in both modes, so the colour is temporary either way: UpdateColorChange later fades it
    // to white over 500 ms. Any hold time still left from an earlier change runs down before that
    // fade.
    m_nColorChangeOutTime = NaturalColorFadeOutMs;
    if (animate)
    {
        m_nColorChangeInTime = ms;
        m_colorChangeTarget = color;
    }
    else
    {
        // With the blend-in idle, the colour shows at once and the next update goes straight to
        // the hold or fade-out phase.
        m_nColorChangeInTime = ColorChangeIdle;
        m_naturalColor = color;
        forEachSkinRecordEntity(*this, [&](ModelEntity& entity) { setNaturalWhenDifferent(entity, color); });
        if (m_pMergedSkinEntity != nullptr)
            m_pMergedSkinEntity->setNaturalColor(toVector4(color));
    }
    if (recurse)
        for (ActorObject* child : m_childActors)
            child->SetNaturalColorTimed(color, animate, ms, true);
}

// With flash, the way back to white is a 500 ms blend-in run by UpdateColorChange. Without it,
// white is written to the skinned entities immediately and their alpha is rebuilt from the
// template, actor and skin factors.
void ActorObject::SetDefaultColor(bool flash, bool recurse)
{
    const float effective = templateAlpha(*this) * m_fAlpha;
    if (flash)
    {
        m_nColorChangeInTime = 500;
        m_colorChangeTarget = White;
    }
    else
    {
        m_nColorChangeInTime = ColorChangeIdle;
        m_naturalColor = White;
        m_alphaColor = Color(1.0f, 1.0f, 1.0f, effective);
        for (SkinedEntity* entity : m_skinnedEntities)
        {
            setNaturalWhenDifferent(*entity, White);
            entity->setAlphaColor(withAlpha(White, SkinAlphaFactor(entity) * effective));
        }
    }
    // Runs in both modes. With flash the stored colours have not changed yet, so the merged entity
    // just receives its current ones again.
    if (m_pMergedSkinEntity != nullptr)
    {
        m_pMergedSkinEntity->setNaturalColor(toVector4(m_naturalColor));
        m_pMergedSkinEntity->setAlphaColor(withAlpha(m_alphaColor, firstSkinFactor(*this) * m_alphaColor.a));
    }
    if (recurse)
        for (ActorObject* child : m_childActors)
            child->SetDefaultColor(flash, true);
}

// Only loads the target and the timers; entities change once UpdateColorChange runs. Times are
// seconds turned into milliseconds, so a SmoothTime of 0.25 becomes 250.
void ActorObject::SetColorChange(const ActorTemplateData::ColorChange& change)
{
    m_colorChangeTarget = Color(change.R, change.G, change.B, change.A);
    // The phases' seconds come with the skill's file: held inside the int range.
    m_nColorChangeInTime = Math::TruncToInt(change.SmoothTime * 1000.0f);
    m_nColorChangeHoldTime = Math::TruncToInt(change.DurationTime * 1000.0f);
    m_nColorChangeOutTime = Math::TruncToInt(change.ResumeTime * 1000.0f);
    if (change.Cascade)
        for (ActorObject* child : m_childActors)
            child->SetColorChange(change);
}

// Each phase divides by the time it has left, so the colour lands on its goal as the phase ends.
void ActorObject::UpdateColorChange(std::uint32_t frameMs)
{
    // The hold timer is not tested, so a hold only counts down while the blend-in or fade-out
    // timer is above idle.
    if (m_nColorChangeInTime <= ColorChangeIdle && m_nColorChangeOutTime <= ColorChangeIdle)
        return;
    const auto d = static_cast<std::int32_t>(frameMs);
    if (m_nColorChangeInTime > 0)
    {
        // With 100 ms left and 50 ms frames, t is 0.5 and then 50/50 = 1, which reaches the target
        // exactly. The range test keeps the blend from running past the target.
        const float t = static_cast<float>(d) / static_cast<float>(m_nColorChangeInTime);
        if (t >= 0.0f && t <= 1.0f)
            m_naturalColor = mix(m_naturalColor, m_colorChangeTarget, t);
        m_nColorChangeInTime -= d;
    }
    else if (m_nColorChangeHoldTime > 0)
        m_nColorChangeHoldTime -= d;
    else if (m_nColorChangeOutTime > 0)
    {
        const float t = static_cast<float>(d) / static_cast<float>(m_nColorChangeOutTime);
        if (t >= 0.0f && t <= 1.0f)
            m_naturalColor = mix(m_naturalColor, White, t);
        m_nColorChangeOutTime -= d;
    }
    else
    {
        // Reached once all three timers are used up. Setting them to idle makes later calls return
        // early, and the exact white removes any rounding left by the fade.
        m_nColorChangeInTime = ColorChangeIdle;
        m_nColorChangeHoldTime = ColorChangeIdle;
        m_nColorChangeOutTime = ColorChangeIdle;
        m_naturalColor = White;
    }
    // The colour change leaves opacity alone: alpha is worked out again from the template and
    // m_fAlpha, not from the alpha of the blended natural colour.
    const float effective = templateAlpha(*this) * m_fAlpha;
    m_alphaColor.a = effective;
    for (SkinedEntity* entity : m_skinnedEntities)
    {
        setNaturalWhenDifferent(*entity, m_naturalColor);
        entity->setAlphaColor(withAlpha(m_alphaColor, SkinAlphaFactor(entity) * effective));
    }
    if (m_pMergedSkinEntity != nullptr)
        m_pMergedSkinEntity->setNaturalColor(toVector4(m_naturalColor));
}

// An unprepared actor queues the change as a delayed process, and a prepared one applies it
// directly or sends an event to the stream thread. The call has no effect when an unprepared actor
// loads synchronously, or when a prepared one needs the stream thread and it is not running.
void ActorObject::SetOverlayColor(const String& meshName, const Color& color)
{
    if (!IsPrepared())
    {
        if (!LoadsSynchronously())
            queueDelayedProcess(new SetOverlayColorDelayProcess(meshName, color), true);
        return;
    }
    // Through the stream thread, behind the body-part loads queued before it.
    if (LoadsSynchronously())
        ApplyOverlayColor(meshName, color);
    else if (streamThreadRuns())
        ActorThreadEvent::QueueForActor(new ActorSetOverlayColorEvent(this, meshName, color), false);
}

// Mirrors the branches of SetOverlayColor and must change with them. The sizes are those of the
// objects themselves, without heap memory their members may own.
std::size_t ActorObject::OverlayColorAddBytes() const
{
    if (LoadsSynchronously())
        return 0;
    if (!IsPrepared())
        return sizeof(ActorDelayedProcess*) + sizeof(SetOverlayColorDelayProcess);
    return streamThreadRuns() ? sizeof(ActorSetOverlayColorEvent) : 0;
}

void ActorObject::ApplyOverlayColor(const String& meshName, const Color& color)
{
    for (const auto& [master, part] : m_bodyParts)
    {
        // Compares the key from bodyPartKeyOf, not the map key, and carries on after a match so
        // that every part sharing the key is coloured.
        if (bodyPartKeyOf(*part) != meshName)
            continue;
        for (Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                mesh.entity->setOverlayColor(toVector4(color));
        for (Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
                skin.entity->setOverlayColor(toVector4(color));
    }
}

void ActorObject::SetUseOverlayColorReplaceMode(const String& name, bool on)
{
    for (const auto& [master, part] : m_bodyParts)
    {
        if (bodyPartKeyOf(*part) != name)
            continue;
        for (Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                mesh.entity->setUseOverlayColorReplaceMode(on);
        for (Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
                skin.entity->setUseOverlayColorReplaceMode(on);
    }
}

// Only records the colour, replacing an earlier one for the same key; no entity is updated here.
// SetBodyPartBloom works the same way.
void ActorObject::SetBodyPartColor(const String& key, const Color& color)
{
    m_bodyPartColors[key] = color;
}

void ActorObject::SetBodyPartBloom(const String& key, bool on)
{
    m_bodyPartBloom[key] = on;
}

void ActorObject::SetColorScale(const Color& color)
{
    if (color == m_colorScale)
        return;
    m_colorScale = color;
    const auto apply = [&](ModelEntity& entity) {
        entity.setColourFactor(toVector4(color));
        // Called after the new factor is set, so that the final colour is updated with it;
        // SetColorBias keeps the same order for its offset.
        entity.updateFinalColor();
    };
    forEachStaticEntity(*this, apply);
    forEachSkinRecordEntity(*this, apply);
}

void ActorObject::SetColorBias(const Color& color)
{
    if (color == m_colorBias)
        return;
    m_colorBias = color;
    const auto apply = [&](ModelEntity& entity) {
        entity.setColourOffset(toVector4(color));
        entity.updateFinalColor();
    };
    forEachStaticEntity(*this, apply);
    forEachSkinRecordEntity(*this, apply);
}

void ActorObject::SetReceiveRealShadow(bool on)
{
    const Root* root = Root::Instance();
    // The setting's own value is stored, not the flag. Calling again with true after the setting
    // has changed therefore gets past the comparison and pushes the new value. Without a Root the
    // value is 0.
    const float value = on && root != nullptr ? root->getRenderSettings().shadow().getEnableActorReceiveShadow() : 0.0f;
    if (value == m_fReceiveShadow)
        return;
    m_fReceiveShadow = value;
    const auto apply = [value](ModelEntity& entity) { entity.setReceiveRealShadow(value); };
    forEachStaticEntity(*this, apply);
    forEachSkinRecordEntity(*this, apply);
    if (m_pMergedSkinEntity != nullptr)
        apply(*m_pMergedSkinEntity);
}
}
