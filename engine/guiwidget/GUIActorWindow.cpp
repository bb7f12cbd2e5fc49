/*
 * Shows an actor inside a GUI window by turning the window's area, offset, angles and scale into
 * the actor's position, orientation and size. Setters and property texts mostly just store values;
 * UpdateSelf and DrawSelf carry them to the actor through applyPlacement. DrawSelf does not draw
 * at once but queues a render task that shares ownership of the actor. Body part changes are
 * gathered in a map and handed over by UpdateSelf once the actor is reported prepared.
 */
#include "engine/guiwidget/GUIActorWindow.h"

#include "engine/actor/ActorObject.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIActorWindowActors.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <numbers>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

constexpr TypeCode KindString = static_cast<TypeCode>(3);
// Three numbers separated by spaces or commas.
constexpr TypeCode KindOffset = static_cast<TypeCode>(16);
// Under this master the slave text is a list joined by "-": "a-b" attaches "a", then "b".
constexpr const char* kCustomSuits = "custom_suits";

// Serves the name list and the type lookup only. A new property also needs its case in
// SetPropertyById and in GetProperty.
constexpr Row kActorWindowRows[] = {
    {"ActorWindowActorName", KindString},
    {"ActorWindowSkillName", KindString},
    {"ActorWindowRotateX", KindFloat},
    {"ActorWindowRotateY", KindFloat},
    {"ActorWindowRotateZ", KindFloat},
    {"ActorWindowOffset", KindOffset},
    {"ActorWindowScale", KindFloat},
    {"ActorWindowNeedNearOffset", KindBool},
};

String toString(const GUIString& text)
{
    return String(text.c_str());
}

Quaternion turnAbout(const Vector3& axis, float degrees)
{
    return Quaternion::fromAxisAngle(axis, degrees * std::numbers::pi_v<float> / 180.0f);
}
}

GUIActorWindow::GUIActorWindow(const GUIWindowType& type, const GUIString& name) : GUIWindow(type, name)
{
    KeepBeyondTextsForScripts();
}

// Takes ownership of the raw pointer, so a pointer already held must not be passed again. Null
// just drops the window's reference.
void GUIActorWindow::holdActor(ActorObject* actor)
{
    // Whoever lets go last (the window or a queued draw) destroys it.
    m_pActor = actor == nullptr ? nullptr
                                : ActorPtr(actor, [](ActorObject* held) { GUIActorWindowActors::current().DestroyActor(held); });
    if (actor != nullptr)
        actor->SetActorScale(Vector3(1.0f, 1.0f, 1.0f));
}

// The yaw starts again from zero even when the actor stays the same. A different name replaces the
// actor; the same name with another skill only plays that skill.
void GUIActorWindow::SetActor1(const GUIString& actorName, const GUIString& skillName)
{
    m_fRotateY = 0.0f;
    if (actorName != m_actorName)
    {
        // The old reference goes before the new actor is created, so an empty name or a failed
        // creation leaves the window without an actor.
        m_pActor.reset();
        m_actorName = GUIString();
        m_skillName = GUIString();
        if (!actorName.empty())
        {
            if (ActorObject* actor = GUIActorWindowActors::current().CreateUIActor(toString(actorName), toString(skillName)))
            {
                holdActor(actor);
                // The names are recorded only on success: after a failure m_actorName stays empty
                // and the next call with the same name tries again.
                m_actorName = actorName;
                m_skillName = skillName;
                applyPlacement();
            }
        }
    }
    // Skipped right after a creation, as both names then match. Going from "idle" to "run" on the
    // same actor gets here.
    if (actorName == m_actorName && skillName != m_skillName && m_pActor != nullptr)
    {
        GUIActorWindowActors::current().PlaySkill(*m_pActor, toString(skillName));
        m_skillName = skillName;
    }
}

void GUIActorWindow::SetActor(ActorObject* actor)
{
    // Holding the same pointer again would start a second reference count, and replacing the first
    // would destroy the actor still in use.
    if (actor == m_pActor.get())
        return;
    holdActor(actor);
    applyPlacement();
}

void GUIActorWindow::RemoveActor()
{
    m_pActor.reset();
    // With the name cleared, SetActor1 creates the actor anew even for the name it had before.
    m_actorName = GUIString();
}

std::int32_t GUIActorWindow::SetSkillName(const GUIString& skillName)
{
    if (skillName == m_skillName)
        return 0;
    // Stored before the actor is checked, so a skill named without an actor is still there for
    // PlaySkill and GetProperty.
    m_skillName = skillName;
    if (m_pActor == nullptr || skillName.empty())
        return 0;
    return GUIActorWindowActors::current().PlaySkill(*m_pActor, toString(skillName));
}

void GUIActorWindow::PlaySkill()
{
    if (m_pActor != nullptr)
        GUIActorWindowActors::current().PlaySkill(*m_pActor, toString(m_skillName));
}

void GUIActorWindow::keepBodyPart(const String& master, const String& slave)
{
    // One entry per master: a later change replaces an earlier one not yet applied. The old
    // entry's bytes come off before it is overwritten, so "red" replaced by "green" adds two to
    // the count.
    const auto [entry, added] = m_bodyParts.try_emplace(master);
    if (!added)
        m_nBodyPartBytes -= BodyPartEntryBytes(master, entry->second);
    entry->second = slave;
    m_nBodyPartBytes += BodyPartEntryBytes(master, slave);
    m_bBodyPartsDirty = true;
}

void GUIActorWindow::UseBodyPart(const String& master, const String& slave)
{
    // "0" means no part and is kept as an empty slave, which applyBodyParts turns into an unload.
    keepBodyPart(master, slave == "0" ? String() : slave);
}

void GUIActorWindow::UnloadBodyPart(const String& master) { keepBodyPart(master, String()); }

std::size_t GUIActorWindow::ScriptKeptBeyondTexts() const
{
    return m_nBodyPartBytes + (m_pActor != nullptr ? m_pActor->ScriptKeptBytes() : 0);
}

std::size_t GUIActorWindow::BodyPartEntryBytes(const String& master, const String& slave)
{
    return sizeof(std::pair<const String, String>) + master.size() + slave.size();
}

std::size_t GUIActorWindow::SkillPlayAddBytes(const GUIString& skillName) const
{
    // Without an actor nothing is played or stored on it, so the cost is zero.
    return m_pActor != nullptr ? m_pActor->SkillPlayAddBytes() + toString(skillName).size() : 0;
}

std::size_t GUIActorWindow::OverlayColorAddBytes(const String& meshName) const
{
    return m_pActor != nullptr ? m_pActor->OverlayColorAddBytes() + meshName.size() : 0;
}

void GUIActorWindow::SetActorCustomColor(const Color& colour)
{
    // A colour with all four channels zero counts as none and leaves the actor's colour alone.
    if (m_pActor != nullptr && colour != Color(0.0f, 0.0f, 0.0f, 0.0f))
        m_pActor->SetActorCustomColor(colour);
}

void GUIActorWindow::SetOverlayColor(const String& meshName, const Color& colour)
{
    if (m_pActor != nullptr)
        m_pActor->SetOverlayColor(meshName, colour);
}

void GUIActorWindow::SetUseOverlayColorReplaceMode(const String& meshName, bool on)
{
    if (m_pActor != nullptr)
        m_pActor->SetUseOverlayColorReplaceMode(meshName, on);
}

void GUIActorWindow::SetEdgeWithDepth(bool on, const Color& colour, float width)
{
    if (m_pActor != nullptr)
        m_pActor->SetEdgeWithDepth(on, colour, width);
}

Quaternion GUIActorWindow::GetActorOrientation() const
{
    // The X angle carries a fixed half turn: m_fRotateX of 0 gives 180 degrees. The order of the
    // factors matters, as rotations do not commute.
    return turnAbout(Vector3(1.0f, 0.0f, 0.0f), m_fRotateX + 180.0f) * turnAbout(Vector3(0.0f, 1.0f, 0.0f), m_fRotateY) *
           turnAbout(Vector3(0.0f, 0.0f, 1.0f), m_fRotateZ);
}

void GUIActorWindow::applyPlacement()
{
    if (m_pActor == nullptr)
        return;
    const Rect& area = GetRenderArea();
    const float width = area.getWidth();
    const GUIRenderManager* gui = GUIRenderManager::Instance();
    float depth = gui != nullptr ? gui->ScreenDepthToZ(m_offset.z) : 0.0f;
    if (m_bNeedNearOffset)
    {
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
        GUIActorWindowActors::current().GetNearFar(nearDistance, farDistance);
        // The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires: near 10 and far 0 give 10.
        depth = std::clamp(depth + nearDistance, nearDistance, std::max(nearDistance, farDistance));
    }
    // Offsets are fractions of the area, from the middle of its bottom edge. With left 100, width
    // 200 and x offset 0, x is 200; with top 100, bottom 300 and y offset -0.5, y is 200.
    // m_posOffset is added unscaled.
    m_pActor->SetPosition(Vector3(area.left + (m_offset.x + 0.5f) * width + m_posOffset.x,
                                  area.bottom + (area.bottom - area.top) * m_offset.y + m_posOffset.y,
                                  depth + m_posOffset.z));
    m_pActor->SetOrientation(GetActorOrientation());
    // Size follows the width alone: width 200 and m_fScale 0.5 give 100 on all three axes.
    const float scale = width * m_fScale;
    m_pActor->SetActorScale(Vector3(scale, scale, scale));
}

void GUIActorWindow::applyBodyParts(ActorObject& actor)
{
    GUIActorWindowActors& actors = GUIActorWindowActors::current();
    for (const auto& [master, slave] : m_bodyParts)
    {
        if (slave.empty())
            actors.UnloadBodyPart(actor, master);
        else if (master == kCustomSuits)
            for (const String& suit : StringUtil::Split(slave, "-"))
                actors.AttachSlave(actor, master, suit);
        else
            actors.AttachSlave(actor, master, slave);
    }
    // Each change is sent once. The byte count must be zeroed together with the map it measures.
    m_bodyParts.clear();
    m_nBodyPartBytes = 0;
    m_bBodyPartsDirty = false;
}

void GUIActorWindow::UpdateSelf(std::uint32_t elapsed)
{
    m_nFrameMs = elapsed;
    if (m_pActor == nullptr)
        return;
    // The flag stays set until the actor is prepared, so waiting parts are tried again on each
    // update.
    if (m_bBodyPartsDirty && GUIActorWindowActors::current().IsActorPrepared(*m_pActor))
        applyBodyParts(*m_pActor);
    applyPlacement();
    Invalidate();
}

void GUIActorWindow::DrawSelf()
{
    if (m_pActor == nullptr)
        return;
    // The area or the angles may have changed since the last update.
    applyPlacement();
    GUIRenderManager* gui = GUIRenderManager::Instance();
    if (gui == nullptr)
        return;
    // The task may run after the window let the actor go (a delayed flush draws a frame late):
    // its own reference keeps the actor until then.
    gui->AddCustomRenderTask(GetRenderArea(), [actor = m_pActor, frameMs = m_nFrameMs] {
        GUIActorWindowActors::current().DrawForUI(*actor, frameMs);
    });
}

bool GUIActorWindow::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    m_fLastTouchX = position.x;
    return GUIWindow::TouchDown(position, touchId);
}

bool GUIActorWindow::TouchMove(const Vector2& position, std::uint64_t touchId)
{
    // One degree a pixel.
    m_fRotateY += position.x - m_fLastTouchX;
    // Moving the reference point makes the steps add up: from 100 to 110 to 125 turns 10 and then
    // 15 degrees.
    m_fLastTouchX = position.x;
    return GUIWindow::TouchMove(position, touchId);
}

bool GUIActorWindow::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    // This resets the yaw and asks for "idle", so a skill or Y angle meant to last has to be set
    // after the name.
    case P::ActorWindowActorName: SetActor1(value, GUIString("idle")); return true;
    case P::ActorWindowSkillName: SetSkillName(value); return true;
    case P::ActorWindowRotateX: m_fRotateX = readFloat(value); return true;
    case P::ActorWindowRotateY: m_fRotateY = readFloat(value); return true;
    case P::ActorWindowRotateZ: m_fRotateZ = readFloat(value); return true;
    case P::ActorWindowOffset: m_offset = readFloats3(value); return true;
    case P::ActorWindowScale: m_fScale = readFloat(value); return true;
    case P::ActorWindowNeedNearOffset: m_bNeedNearOffset = readBool(value); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIActorWindow::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::ActorWindowActorName: value = m_actorName; return true;
    case P::ActorWindowSkillName: value = m_skillName; return true;
    case P::ActorWindowRotateX: value = writeFloat(m_fRotateX); return true;
    case P::ActorWindowRotateY: value = writeFloat(m_fRotateY); return true;
    case P::ActorWindowRotateZ: value = writeFloat(m_fRotateZ); return true;
    case P::ActorWindowOffset: value = writeFloats3(m_offset); return true;
    case P::ActorWindowScale: value = writeFloat(m_fScale); return true;
    case P::ActorWindowNeedNearOffset: value = writeBool(m_bNeedNearOffset); return true;
    default: return false;
    }
}

void GUIActorWindow::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kActorWindowRows);
}

bool GUIActorWindow::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kActorWindowRows, name, code);
}
}
