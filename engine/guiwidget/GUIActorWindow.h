#pragma once

#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace ZEPH
{
class ActorObject;

// A 3-D actor shown in a window: made by name as a UI actor or adopted, stood at the window's
// bottom centre in screen pixels, scaled with the window's width and turned by the finger about
// its vertical axis. Body-part changes wait until the actor is prepared. The actor is drawn in
// the GUI pass by a task queued with the GUI render manager, which holds the actor too: the
// last of the two to let go destroys it through the actor system (GUIActorWindowActors).
class GUIActorWindow : public GUIWindow
{
public:
    using ActorPtr = std::shared_ptr<ActorObject>;

    GUIActorWindow(const GUIWindowType& type, const GUIString& name);
    ~GUIActorWindow() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    // The base's update is not run: the window's own is the body parts and the placement.
    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;

    // Resets rotate y; a new name replaces the actor (an empty one removes it); the same name
    // with another skill plays that skill.
    void SetActor1(const GUIString& actorName, const GUIString& skillName);
    // Adopts the actor, which this window then destroys when it lets go; the names stay.
    void SetActor(ActorObject* actor);
    void RemoveActor();
    // The play result, 0 when nothing was played.
    std::int32_t SetSkillName(const GUIString& skillName);
    void PlaySkill();
    // A slave of "0" unloads the master's part; "custom_suits" takes several suits joined by '-'.
    void UseBodyPart(const String& master, const String& slave);
    void UnloadBodyPart(const String& master);
    // 0 0 0 0 is no colour and is not passed on.
    void SetActorCustomColor(const Color& colour);
    void SetOverlayColor(const String& meshName, const Color& colour);
    void SetUseOverlayColorReplaceMode(const String& meshName, bool on);
    void SetEdgeWithDepth(bool on, const Color& colour, float width);
    // x and y in window sizes from the bottom centre, z as the fraction of the GUI's half depth.
    void SetActorOffset(const Vector3& offset) { m_offset = offset; }
    const Vector3& GetActorOffset() const { return m_offset; }
    // Screen pixels added to the placement.
    void SetPosOffset(const Vector3& offset) { m_posOffset = offset; }
    const Vector3& GetPosOffset() const { return m_posOffset; }

    // What a call may add to ScriptHeldBytes beyond the texts it is given: a waiting body part's
    // entry, or on an actor still loading a skill played or an overlay colour queued.
    static std::size_t BodyPartEntryBytes(const String& master, const String& slave);
    std::size_t SkillPlayAddBytes(const GUIString& skillName) const;
    std::size_t OverlayColorAddBytes(const String& meshName) const;

    ActorObject* GetActor() const { return m_pActor.get(); }
    const GUIString& GetActorName() const { return m_actorName; }
    const GUIString& GetSkillName() const { return m_skillName; }
    float GetRotateYAngle() const { return m_fRotateY; }
    // qX(rotate x + 180°) ⊗ qY(rotate y) ⊗ qZ(rotate z).
    Quaternion GetActorOrientation() const;

private:
    // Beside the held texts, the body parts waiting for the actor and what the actor keeps for
    // the calls made on it (ActorObject::ScriptKeptBytes).
    std::size_t ScriptKeptBeyondTexts() const override;
    void holdActor(ActorObject* actor);
    void applyPlacement();
    void applyBodyParts(ActorObject& actor);
    void keepBodyPart(const String& master, const String& slave);

    ActorPtr m_pActor;
    float m_fRotateX = 0.0f;
    float m_fRotateY = 0.0f;
    float m_fRotateZ = 0.0f;
    Vector3 m_offset{0.0f, 0.0f, 0.0f};
    float m_fScale = 1.0f;
    bool m_bNeedNearOffset = false;
    GUIString m_actorName;
    GUIString m_skillName;
    float m_fLastTouchX = 0.0f;
    bool m_bBodyPartsDirty = true;
    std::map<String, String> m_bodyParts;
    // What m_bodyParts takes (BodyPartEntryBytes), kept by its writers.
    std::size_t m_nBodyPartBytes = 0;
    Vector3 m_posOffset{0.0f, 0.0f, 0.0f};
    // The GUI update's last elapsed milliseconds: the frame time the queued draw updates with.
    std::uint32_t m_nFrameMs = 0;
};
}
