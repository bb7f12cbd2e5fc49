#pragma once

#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ZEPH
{
class GizmoInput;
class GizmoTransformBase2;
class QueryObject;
class SceneNode;
namespace actor_edit
{
class PhysicsWorld;
}
}

namespace Editor
{
// The editing mode's actor-template editor: one live actor built from an actor file's template,
// shown with an edit grid, a private physics world and a transform gizmo, whose template the
// editor's scripts change and read back as JSON. Scripts own it through a shared pointer.
//
// Across editors: the name of the last Reload, the bone-label registry, one gizmo input handler
// (in the input system while an editor lives) and at most one transform gizmo, owned by the
// editor that made it. Main thread only.
class ActorEditable
{
public:
    using BodyPartInfo = ZEPH::ActorObject::Body_Part_Info;
    using TemplateBodyPart = ZEPH::ActorTemplateData::BodyPart;
    // The live record of an element, or null when the element is not loaded, and the template's.
    using MeshVisit = std::function<void(ZEPH::ActorObject::Static_Mesh*, ZEPH::ActorTemplateData::StaticMesh&)>;
    using SkinVisit = std::function<void(ZEPH::ActorObject::Skin_Mesh*, ZEPH::ActorTemplateData::Skin&)>;
    using EffectVisit = std::function<void(ZEPH::ActorObject::Equip_Effect*, ZEPH::ActorTemplateData::ActorEffect&)>;
    using SkAnimationVisit = std::function<void(ZEPH::ActorTemplateData::AnimationInfo&)>;
    using SkEffectVisit = std::function<void(ZEPH::ActorTemplateData::ActorEffect&)>;

    ActorEditable(const ZEPH::String& name, bool visible);
    ~ActorEditable();
    ActorEditable(const ActorEditable&) = delete;
    ActorEditable& operator=(const ActorEditable&) = delete;

    // Script methods. Without an actor (the manager could make none) those that need one answer
    // 0, false, "{}" or nothing. A file a script names (the actor file, meshes, skins, effects,
    // animations, reflect textures) is read only from the folders scripts may read: another is
    // logged and answers as a file that cannot be read, and is never stored in the template,
    // whose elements later loads would read.
    void Reload(const ZEPH::String& name, bool visible);
    void Refresh();
    void ClearTemplateData();
    void SetVisible(bool on);
    void ShowSkeleton(bool on);
    void ShowBindPart(bool on);
    void ShowBindPartName(bool on);
    ZEPH::String CheckResource(const ZEPH::String& name) { return name; }
    ZEPH::String GetBoneList();
    ZEPH::String GetIDs();
    float GetBoundingRadius();
    void SetPosition(float x, float y, float z);
    ZEPH::Vector3 GetPosition();
    void SetRotation(float pitch, float yaw, float roll);
    float GetPitch();
    float GetYaw();
    float GetRoll();
    void SetScale(float x, float y, float z);
    ZEPH::Vector3 GetScale();
    void SetAlpha(float alpha);
    float GetAlpha();
    bool SetOriginalScale(float x, float y, float z);

    // Body parts, static meshes and skins: ids are the template records'; 0 is failure.
    std::uint32_t AddBodyPart(const ZEPH::String& master, const ZEPH::String& slave);
    bool RemoveBodyPart(std::uint32_t id);
    bool SetBodyPartMasterName(std::uint32_t id, const ZEPH::String& name);
    bool SetBodyPartSlaveName(std::uint32_t id, const ZEPH::String& name);
    bool SetBodyPartDefaultUse(std::uint32_t id, bool use);
    std::uint32_t AddMesh(std::uint32_t bodyPartId, const ZEPH::String& fileName);
    // The element id when an element was removed; 0 when nothing was.
    std::uint32_t RemoveMesh(std::uint32_t bodyPartId, std::uint32_t meshId);
    std::uint32_t ChangeMesh(std::uint32_t bodyPartId, std::uint32_t meshId, const ZEPH::String& newName,
                             const ZEPH::String& oldName);
    std::uint32_t AddSkin(std::uint32_t bodyPartId, const ZEPH::String& fileName);
    std::uint32_t RemoveSkin(std::uint32_t bodyPartId, std::uint32_t skinId);
    std::uint32_t ChangeSkin(std::uint32_t bodyPartId, std::uint32_t skinId, const ZEPH::String& newName,
                             const ZEPH::String& oldName);

    // Body-part effects. A live effect whose file still downloads counts as loaded: its record
    // stays until the load ends or is cancelled.
    std::uint32_t AddEffect(std::uint32_t bodyPartId, const ZEPH::String& fileName);
    std::uint32_t RemoveEffect(std::uint32_t bodyPartId, std::uint32_t effectId);
    std::uint32_t ChangeEffect(std::uint32_t bodyPartId, std::uint32_t effectId, const ZEPH::String& newName,
                               const ZEPH::String& oldName);
    ZEPH::String GetEffectProperties(std::uint32_t bodyPartId, std::uint32_t effectId);
    bool SetEffectVisible(std::uint32_t bodyPartId, std::uint32_t effectId, bool on);
    bool SetEffectBindPart(std::uint32_t bodyPartId, std::uint32_t effectId, const ZEPH::String& socket);
    bool SetEffectPosition(std::uint32_t bodyPartId, std::uint32_t effectId, float x, float y, float z);
    bool SetEffectRotation(std::uint32_t bodyPartId, std::uint32_t effectId, float pitch, float yaw, float roll);
    bool SetEffectScale(std::uint32_t bodyPartId, std::uint32_t effectId, float scale);
    bool SetEffectTimeScale(std::uint32_t bodyPartId, std::uint32_t effectId, float scale);
    bool SetEffectAlpha(std::uint32_t bodyPartId, std::uint32_t effectId, float alpha);
    // Milliseconds: the cached effect template's length, else one read now; -1 for an endless
    // effect, 0 when the file gives none.
    float GetEffectLength(const ZEPH::String& fileName);

    // Skills of the template and their playback on the actor; the pause, stop and position
    // calls act on the skill the actor plays only.
    bool AddSkill(const ZEPH::String& name);
    bool RemoveSkill(const ZEPH::String& name);
    bool SetSkillName(const ZEPH::String& oldName, const ZEPH::String& newName);
    // The play length in ms, -1 without the skill, -3 when the actor may not play.
    std::int32_t PlaySkill(const ZEPH::String& name, float speed);
    bool PauseSkill(const ZEPH::String& name);
    bool ResumeSkill(const ZEPH::String& name);
    bool IsSkillPaused(const ZEPH::String& name);
    bool StopSkill(const ZEPH::String& name);
    std::uint32_t GetSkillPosition(const ZEPH::String& name);
    // Stops, plays and holds the skill at the time; false when it has no animation to seek, and,
    // logged, for a time below 0 or past an hour.
    bool SetSkillPosition(const ZEPH::String& name, std::int32_t timeMs);
    void PlaySkAnimation(const ZEPH::String& name, std::int32_t loops);
    std::uint32_t GetSkAnimationPosition(const ZEPH::String& name);

    // A skill's animations by name and its effects by index.
    bool AddSkAnimation(const ZEPH::String& skill, const ZEPH::String& animation);
    bool ChangeSkAnimation(const ZEPH::String& skill, const ZEPH::String& newName, const ZEPH::String& oldName);
    bool RemoveSkAnimation(const ZEPH::String& skill, const ZEPH::String& animation);
    std::uint32_t GetSkAnimationLength(const ZEPH::String& animation);
    ZEPH::String GetSkAnimationList();
    ZEPH::String GetSkAnimationProperties(const ZEPH::String& skill, const ZEPH::String& animation);
    bool SetSkAnimationBeginTime(const ZEPH::String& skill, const ZEPH::String& animation, std::int32_t ms);
    bool SetSkAnimationChannel(const ZEPH::String& skill, const ZEPH::String& animation, const ZEPH::String& channel);
    bool SetSkAnimationFadeTime(const ZEPH::String& skill, const ZEPH::String& animation, std::int32_t ms);
    bool SetSkAnimationLoop(const ZEPH::String& skill, const ZEPH::String& animation, std::int32_t loops);
    bool SetSkAnimationTimeScale(const ZEPH::String& skill, const ZEPH::String& animation, float scale);
    // The new effect's index; -1 without the skill.
    std::int32_t AddSkEffect(const ZEPH::String& skill, const ZEPH::String& fileName);
    bool ChangeSkEffect(const ZEPH::String& skill, std::int32_t index, const ZEPH::String& fileName);
    bool RemoveSkEffect(const ZEPH::String& skill, std::int32_t index);
    ZEPH::String GetSkEffectProperties(const ZEPH::String& skill, std::int32_t index);
    bool SetSkEffectBindPart(const ZEPH::String& skill, std::int32_t index, const ZEPH::String& socket);
    bool SetSkEffectPosition(const ZEPH::String& skill, std::int32_t index, float x, float y, float z);
    bool SetSkEffectRotation(const ZEPH::String& skill, std::int32_t index, float pitch, float yaw, float roll);
    bool SetSkEffectScale(const ZEPH::String& skill, std::int32_t index, float scale);
    // Milliseconds, stored as float seconds.
    bool SetSkEffectBeginTime(const ZEPH::String& skill, std::int32_t index, std::int32_t ms);
    bool SetSkEffectTimeScale(const ZEPH::String& skill, std::int32_t index, float scale);
    bool SetSkEffectLoop(const ZEPH::String& skill, std::int32_t index, std::int32_t loops);
    bool SetSkEffectAlpha(const ZEPH::String& skill, std::int32_t index, float alpha);
    bool SetSkEffectCycleTime(const ZEPH::String& skill, std::int32_t index, float cycle);
    bool SetSkEffectFollowActor(const ZEPH::String& skill, std::int32_t index, bool on);
    bool SetSkEffectPersist(const ZEPH::String& skill, std::int32_t index, bool on);
    bool SetSkEffectSlowdownValuable(const ZEPH::String& skill, std::int32_t index, bool on);

    // Element properties: each writes the template element, then the live entity or node when
    // the element is loaded; true when the template element was found.
    ZEPH::String GetMeshProperties(std::uint32_t bodyPartId, std::uint32_t meshId);
    ZEPH::String GetSkinProperties(std::uint32_t bodyPartId, std::uint32_t skinId);
    bool SetMeshVisible(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetMeshBindPart(std::uint32_t bodyPartId, std::uint32_t meshId, const ZEPH::String& socket);
    bool SetMeshPosition(std::uint32_t bodyPartId, std::uint32_t meshId, float x, float y, float z);
    bool SetMeshRotation(std::uint32_t bodyPartId, std::uint32_t meshId, float pitch, float yaw, float roll);
    bool SetMeshScale(std::uint32_t bodyPartId, std::uint32_t meshId, float scale);
    bool SetMeshLocalAlpha(std::uint32_t bodyPartId, std::uint32_t meshId, float value);
    bool SetMeshDiscardAlpha(std::uint32_t bodyPartId, std::uint32_t meshId, float value);
    bool SetMeshUseBloom(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetMeshLocalBrightnessScale(std::uint32_t bodyPartId, std::uint32_t meshId, float value);
    bool SetMeshUseTransparentNearestSlice(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetMeshOverlayColor(std::uint32_t bodyPartId, std::uint32_t meshId, float r, float g, float b);
    bool SetMeshSpecularColor(std::uint32_t bodyPartId, std::uint32_t meshId, float r, float g, float b);
    bool SetMeshUseOverlayColorReplaceMode(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetMeshSpecularCoef(std::uint32_t bodyPartId, std::uint32_t meshId, float value);
    bool SetMeshSpecularStrength(std::uint32_t bodyPartId, std::uint32_t meshId, float value);
    bool SetMeshUseReflect(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetMeshReflectTexture(std::uint32_t bodyPartId, std::uint32_t meshId, const ZEPH::String& name);
    bool SetMeshReflectScale(std::uint32_t bodyPartId, std::uint32_t meshId, float value);
    bool SetMeshReflectMaskTexture(std::uint32_t bodyPartId, std::uint32_t meshId, const ZEPH::String& name);
    bool SetMeshUseEdge(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetMeshEdgeColor(std::uint32_t bodyPartId, std::uint32_t meshId, float r, float g, float b);
    bool SetMeshUseOriginalColor(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool SetSkinVisible(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    bool SetSkinLocalAlpha(std::uint32_t bodyPartId, std::uint32_t skinId, float value);
    bool SetSkinDiscardAlpha(std::uint32_t bodyPartId, std::uint32_t skinId, float value);
    bool SetSkinUseBloom(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    bool SetSkinLocalBrightnessScale(std::uint32_t bodyPartId, std::uint32_t skinId, float value);
    bool SetSkinUseTransparentNearestSlice(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    bool SetSkinOverlayColor(std::uint32_t bodyPartId, std::uint32_t skinId, float r, float g, float b);
    bool SetSkinSpecularColor(std::uint32_t bodyPartId, std::uint32_t skinId, float r, float g, float b);
    bool SetSkinUseOverlayColorReplaceMode(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    bool SetSkinSpecularCoef(std::uint32_t bodyPartId, std::uint32_t skinId, float value);
    bool SetSkinSpecularStrength(std::uint32_t bodyPartId, std::uint32_t skinId, float value);
    bool SetSkinUseReflect(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    bool SetSkinReflectTexture(std::uint32_t bodyPartId, std::uint32_t skinId, const ZEPH::String& name);
    bool SetSkinReflectScale(std::uint32_t bodyPartId, std::uint32_t skinId, float value);
    bool SetSkinReflectMaskTexture(std::uint32_t bodyPartId, std::uint32_t skinId, const ZEPH::String& name);
    bool SetSkinUseEdge(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    bool SetSkinEdgeColor(std::uint32_t bodyPartId, std::uint32_t skinId, float r, float g, float b);
    bool SetSkinUseOriginalColor(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    // Outlines a loaded element in red, or not, and binds the gizmo to it; true when the template
    // element was found, loaded or not.
    bool HighlightMesh(std::uint32_t bodyPartId, std::uint32_t meshId, bool on);
    bool HighlightSkin(std::uint32_t bodyPartId, std::uint32_t skinId, bool on);
    void ClearHighlights();

    // Inner operations of the editing methods.
    TemplateBodyPart* FindTemplateBodyPart(std::uint32_t id) const;
    ZEPH::ActorTemplateData::Skill* FindSkill(const ZEPH::String& name) const;
    static ZEPH::String BodyPartKey(const TemplateBodyPart& part);
    // The element of the body part: its live record when the body part is loaded (a static mesh
    // only with its entity and node), and its template element. False when neither is found.
    bool ModifyMesh(std::uint32_t bodyPartId, std::uint32_t meshId, const MeshVisit& visit);
    bool ModifySkin(std::uint32_t bodyPartId, std::uint32_t skinId, const SkinVisit& visit);
    // The live record is passed only when it has its effect and node.
    bool ModifyEffect(std::uint32_t bodyPartId, std::uint32_t effectId, const EffectVisit& visit);
    bool ModifySkAnimation(const ZEPH::String& skill, const ZEPH::String& animation, const SkAnimationVisit& visit);
    // A negative index or one past the list finds nothing.
    bool ModifySkEffect(const ZEPH::String& skill, std::int32_t index, const SkEffectVisit& visit);
    // A record with the values a new effect has, a new id and the file.
    static std::unique_ptr<ZEPH::ActorTemplateData::ActorEffect> NewEffectRecord(const ZEPH::String& fileName);
    static ZEPH::Quaternion EulerToQuaternion(float pitch, float yaw, float roll);
    void ReleaseActor();
    // The overlays' builders and per-frame updates.
    void BuildEditGrid();
    void BuildBoneLabels();
    void UpdateSkeleton();
    void UpdateBindPartLines();
    void OnActorUpdate(std::uint32_t elapsedMs);
    void SetGizmoMode(std::uint32_t mode);

    ZEPH::ActorObject* getActor() const { return mActor; }
    bool isVisible() const { return mVisible; }
    bool getShowSkeleton() const { return mShowSkeleton; }
    bool getShowBindPart() const { return mShowBindPart; }
    bool getShowBindPartName() const { return mShowBindPartName; }
    ZEPH::QueryObject* getGridObject() const { return mGridObject; }
    ZEPH::QueryObject* getSkeletonObject() const { return mSkeletonObject; }
    ZEPH::QueryObject* getBindPartLineObject() const { return mBindPartLineObject; }
    const std::vector<ZEPH::QueryObject*>& getBindPartMarkers() const { return mBindPartMarkers; }
    ZEPH::SceneNode* getGizmoTarget() const { return mGizmoTarget; }
    ZEPH::SceneNode* getGridNode() const { return mGridNode; }
    ZEPH::actor_edit::PhysicsWorld* getPhysicsWorld() const { return mPhysicsWorld; }
    const std::map<std::uint32_t, BodyPartInfo*>& getBodyParts() const { return mBodyParts; }
    const std::map<std::uint32_t, TemplateBodyPart*>& getTemplateBodyParts() const { return mTemplateBodyParts; }

    // The process-wide state.
    static const ZEPH::String& lastReloadName();
    static ZEPH::GizmoTransformBase2* currentGizmo();
    static const std::shared_ptr<ZEPH::GizmoInput>& gizmoInput();

private:
    // FileResourceManager::acceptsScriptPath, with the script method logged beside a refusal;
    // an empty name names no file and passes.
    static bool acceptsScriptFile(const ZEPH::String& name, const char* method);
    // The actor's per-frame callback and destroy hook off, the actor handed to the manager.
    void releaseShownActor();
    // Without DestroyActor: for the destroy hook, run by the actor's own destructor.
    void forgetActor();
    // The template refresh hook: whoever read the actor's file again (this editor's Refresh,
    // another editor of the file, a download), the actor's body parts, bone nodes and element
    // nodes are about to go. The editor lets go of them; the next frame takes the new ones.
    void forgetBodyParts();
    // After the template was read again: the maps of the new body parts, the overlays on the new
    // bones, and the body parts hidden again when the actor was.
    void takeRereadTemplate();
    void destroyOverlays();
    void rebuildBodyPartMaps();
    // The overlays with these switches, and the labels rebuilt.
    void showOverlays(bool skeleton, bool bindPart, bool names);
    // Bone and parent nodes of the bones with parents: bind-part pairs or the others.
    template <typename Visit>
    void forEachSkeletonBone(bool bindParts, Visit&& visit);
    // A live record for the template body part, loaded and entered in the actor and the maps.
    BodyPartInfo* loadBodyPart(TemplateBodyPart* part);
    bool renameBodyPart(std::uint32_t id, const ZEPH::String& name, bool master);
    // A body part the editor added leaves the template, after every live actor of the template
    // that wears it, by name from the template or as the editor's, took it off: their records
    // point into the part. Whatever still names it finds no such body part from then on.
    void freeAddedBodyPart(TemplateBodyPart* part);
    // A mesh node about to go: the gizmo and its target leave it first.
    void forgetMeshNode(ZEPH::SceneNode* node);
    // The same for every node of a loaded body part about to be freed: its static meshes' and
    // its effects'.
    void forgetBodyPartNodes(const BodyPartInfo& part);
    bool setLocalAlpha(bool skin, std::uint32_t bodyPartId, std::uint32_t id, float value);
    bool setSpecularStrength(bool skin, std::uint32_t bodyPartId, std::uint32_t id, float value);
    // Placeholders on the way are unloaded; the element's record is unloaded and erased, then
    // the template element destroyed. The id when anything of the element went, else 0.
    // The lookup of ModifyMesh, ModifySkin and ModifyEffect: counts tells a loaded record.
    template <typename List, typename Record, typename Element, typename Visit>
    bool modifyElement(std::uint32_t bodyPartId, std::uint32_t id, List BodyPartInfo::*live,
                       std::vector<std::unique_ptr<Element>> TemplateBodyPart::*elements, Element* Record::*templateOf,
                       bool (*counts)(const Record&), const Visit& visit);
    template <typename List, typename Record, typename Element>
    std::uint32_t removeElement(std::uint32_t bodyPartId, std::uint32_t id, List BodyPartInfo::*live,
                                std::vector<std::unique_ptr<Element>> TemplateBodyPart::*elements,
                                Element* Record::*templateOf, void (ZEPH::ActorObject::*unload)(Record&));
    void playSkill(const char* name, float speed);
    // Every live actor made from the shown actor's template: the shown one and any other of the
    // same file, which shares the template's records.
    void forEachActorOfTemplate(const std::function<void(ZEPH::ActorObject&)>& visit) const;
    // Before a skill, a skill animation or a skill effect of the template goes: every actor of
    // the template stops and lets its skill system go of the records it queued or plays, which
    // would be read freed.
    void releaseSkillRecords();
    // The template element of the id erased, after the other actors of the template let go of
    // it: their records of it (which the editor does not keep) name no element from then on, an
    // effect's also unloaded with its waiting load, which holds the element. They keep showing
    // a mesh or skin until they load the body part again.
    template <typename Element>
    bool eraseTemplateElement(std::vector<std::unique_ptr<Element>>& elements, std::uint32_t id);
    bool isCurrentSkill(const ZEPH::String& name) const;
    bool holdSkill(const ZEPH::String& name, bool paused);
    template <typename T>
    bool setSkAnimationField(const ZEPH::String& skill, const ZEPH::String& animation,
                             T ZEPH::ActorTemplateData::AnimationInfo::*field, T value);
    template <typename T>
    bool setSkEffectField(const ZEPH::String& skill, std::int32_t index, T ZEPH::ActorTemplateData::ActorEffect::*field,
                          T value);
    // An equip-effect record's load waiting on the stream thread holds the record's address.
    bool isEffectLoading(const ZEPH::ActorObject::Equip_Effect& record) const;
    // Loads the record; one that waits for its file is marked with its template effect, so that
    // the editor finds it and can load it again.
    bool loadEffectRecord(ZEPH::ActorObject::Equip_Effect& record, ZEPH::ActorTemplateData::ActorEffect& effect);
    // A change that may move the body part's effect records: the waiting loads are cancelled
    // before and issued again into their records after.
    template <typename Change>
    void changeEffectRecords(BodyPartInfo& part, Change&& change);
    // Marks the waiting records of a body part just loaded with their template effects.
    void markWaitingEffects(BodyPartInfo& part);
    void destroyCurrentGizmo();
    // Binds the current gizmo to an element's node, which becomes the gizmo's target.
    void attachGizmoTo(ZEPH::SceneNode* node);

    ZEPH::String mActorName;
    ZEPH::ActorObject* mActor = nullptr;
    std::map<std::uint32_t, BodyPartInfo*> mBodyParts;
    std::map<std::uint32_t, TemplateBodyPart*> mTemplateBodyParts;
    std::set<TemplateBodyPart*> mAddedBodyParts;
    ZEPH::QueryObject* mSkeletonObject = nullptr;
    ZEPH::QueryObject* mBindPartLineObject = nullptr;
    std::vector<ZEPH::QueryObject*> mBindPartMarkers;
    ZEPH::QueryObject* mGridObject = nullptr;
    ZEPH::SceneNode* mGridNode = nullptr;
    std::weak_ptr<const ZEPH::SceneNode> mGridNodeLifetime;
    bool mVisible = false;
    bool mShowSkeleton = false;
    bool mShowBindPart = false;
    bool mShowBindPartName = false;
    ZEPH::actor_edit::PhysicsWorld* mPhysicsWorld = nullptr;
    std::uint32_t mGizmoMode = 0;
    ZEPH::SceneNode* mGizmoTarget = nullptr;
    // Set by forgetBodyParts until takeRereadTemplate ran.
    bool mTemplateReread = false;
    // The template records have no specular strength: the editor keeps it by element id.
    std::map<std::uint32_t, float> mSpecularStrengths;
};
}
