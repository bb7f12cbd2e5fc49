#pragma once

#include "engine/actor/ActorDelayedProcessList.h"
#include "engine/actor/ActorFace.h"
#include "engine/actor/ActorFrameRenderLists.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/ActorThreadEventSet.h"
#include "engine/actor/SkillAnimActor.h"
#include "engine/actor/SkillSystem.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/InlineSlotAllocator.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace ZEPH
{
class ActorDelayedProcess;
class ActorLoadEquipEffectEvent;
class ActorManager;
class ActorThreadEvent;
class Animation;
class AnimBlender;
class Bone;
class Box;
class CalcThread;
class Camera;
class MergeActorAllBodyEvent;
struct Ray;
class EffectSystem;
class ModelEntity;
class SceneNode;
class Skeleton;
class SkinedEntity;
class SkinnedMesh;
class SkillAttack;

// One animated character or object of the engine, built from one actor template: a skeleton with
// its blender, body parts, child actors on sockets, a skill player, a shadow effect, and its
// appearance, transform and timed effects. Made, registered and deleted by the actor manager;
// main thread only.
//
// A threaded actor is prepared in steps by its prepare event on the stream thread; calls that
// need its loaded content meanwhile are recorded as delayed processes and replayed in call order
// once it is prepared, overlay colours last. A synchronous actor loads on the calling thread and
// refuses such calls while it is not prepared.
class ActorObject : public AllocatedObject<CategorisedAllocPolicy>, public SkillAnimActor
{
public:
    struct Skin_Mesh;
    struct Static_Mesh;
    struct Equip_Effect;
    struct MeshInfo;
    struct ReplaceableTextureInfo;
    struct Child_Mesh;
    // The merged body's mesh, atlas and pieces (MergedBodySkin.h).
    struct MergedBodySkin;

    // The body-part records (ActorBodyPart.h).
    struct Body_Part_Info;

    // A named place on the actor's skeleton where other things are attached.
    struct AttachPointConfig
    {
        String name;
        String bone;
        Vector3 position;
        Quaternion orientation;
        float scale = 1.0f;
        bool propagateScaling = false;
        bool matchActorOrientation = false;
        bool alignWorldYAxis = false;
    };

    // A plug-in effect hung on a socket: its play state, where it hangs and what it was asked with.
    struct Actor_Effect
    {
        bool follow = true;
        bool stopping = false;
        // Plays left; -1 for ever.
        std::int32_t loops = 1;
        float fade = 1.0f;
        float second = 0.0f;
        float timeScale = 1.0f;
        SceneNode* socketNode = nullptr;
        SceneNode* node = nullptr;
        EffectSystem* effect = nullptr;
        bool spare = false;
        std::function<void()> finishCallback;
        // Milliseconds the first update skips; 0 for none.
        std::int32_t pendingElapsed = 0;
        String socket;
        String effectFile;
        Vector3 position{0.0f, 0.0f, 0.0f};
        Quaternion orientation;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        std::int32_t elapsed = 0;
    };

    struct Attack_Event_Info
    {
        std::int32_t kind = 0;
        ActorObject* target = nullptr;
    };

    struct DefaultBodyPartInfo
    {
        String master;
        String slave;
        std::int32_t index = 0;
    };
    // Every actor keeps its default parts, most often one or two: that many fit in slots beside
    // the actor's list, and the binned allocator gives the block of a longer one or of a copy.
    static constexpr std::size_t kInlineDefaultBodyParts = 2;
    using DefaultBodyPartList =
        std::vector<DefaultBodyPartInfo, InlineSlotAllocator<DefaultBodyPartInfo, kInlineDefaultBodyParts>>;

    // The arguments of AddPluginEffect, kept by its delayed process.
    struct PluginEffectArgs
    {
        String name;
        String socket;
        String effectFile;
        float timeScale = 1.0f;
        float second = 0.0f;
        std::int32_t loops = 1;
        Vector3 position{0.0f, 0.0f, 0.0f};
        Quaternion orientation;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        bool follow = true;
    };

    // The client's hook for hits: actor, the attack's two names, its integer, attack index and
    // count, pass-through data and two extra integers.
    using WoundActionCallback = void (*)(ActorObject* actor, const String& first, const String& second,
                                         std::int32_t value, std::int32_t index, std::int32_t count,
                                         const void* passThrough, std::int32_t extra1, std::int32_t extra2);

    ActorObject(bool uiActor, bool syncLoad, std::int32_t tag, bool hidden, bool highEffect);
    ActorObject(const ActorObject&) = delete;
    ActorObject& operator=(const ActorObject&) = delete;

    // Virtual operations, in slot order.
    virtual ~ActorObject();
    virtual void prepare(ActorTemplateData* data, bool mainActor, bool noShadow, bool castShadow,
                         bool useSceneTexture, bool useSceneLight);
    virtual bool RefreshTemplateData(ActorTemplateData* data);
    virtual void unprepare();
    virtual void CancelThreadEvents();
    virtual void SetPosition(const Vector3& position);
    virtual void SetPositionOffset(const Vector3& offset);
    virtual void SetAttachOffset(const Vector3& offset);
    virtual void SetAttackEvents(const Attack_Event_Info* events, std::int32_t count);
    virtual void AddAttackTarget(ActorObject* target, std::int32_t kind);
    virtual void ClearAttackTargets();
    virtual void FireAttackEvent(const ActorTemplateData::AttackEvent& event, const String& skillName,
                                 std::int32_t passThrough1, std::int32_t passThrough2, std::int32_t total,
                                 std::int32_t index);
    virtual void GetAttackTargets(std::vector<ActorObject*>& targets);
    virtual void AllocateBoneNodes();

    // The second stage of preparation; true when finished, false when it must be called again.
    bool InitAfterIOprepared(std::int32_t& step);

    // -3 hidden, or not prepared and synchronous; 0 or the template's skill length while queued;
    // otherwise the skill system's answer.
    std::int32_t PlaySkill(const SkillPlayInfo& info);
    void PlayUpperAnim(const SkillPlayInfo& info);
    void StopSkill(bool recurse, std::uint8_t mode);
    void PlayWoundAction(const SkillAttack& attack);
    void AddCameraShake(float value, float scale, float duration, std::int32_t times, std::int32_t type);
    void BeginCameraPush(const ActorTemplateData::CameraPush& push);
    // The rise speed; 0 while a hit fly runs or for no height.
    float SetHitFly(const ActorTemplateData::HitFly& hitFly);

    // The overlay colour of the body part "master.slave": queued while loading, then applied at
    // once (synchronous) or through the stream thread behind the pending body-part loads.
    void SetOverlayColor(const String& meshName, const Color& color);
    void ApplyOverlayColor(const String& meshName, const Color& color);

    // Entity rebuilds (ActorObjectEntities.cpp): each switches the entities to render mode 1
    // (faded whole), 2 (see-through body parts) or 0 (normal), and is a no-op when they were
    // built for that mode, material kind and render-configuration word already.
    void CreateActorFadeEntity();
    void CreateLocalTransparentActorEntity();
    void ReserveActorEntity();

    // Drawing (ActorObjectRender.cpp): Render hands the frame's render lists to the Submit
    // functions below and empties them; the entities ReserveActorEntity set aside are deleted by
    // ReleaseDeferredEntities.
    // The actor's view id is set and is not the one the engine draws now.
    bool IsBoundToOtherView() const;

    // Skill attacks and timed set-ups (ActorObjectAttacks.cpp).
    void AddSkillAttack(SkillAttack* attack);
    void UpdateSkillAttacks(std::uint32_t elapsedMs);
    void BeginScaleChange(const ActorTemplateData::ActorScale& scale);
    // The equalize factor; 0, and nothing set, while a slow-down runs or for an equalize time
    // of 0 or less.
    float BeginSlowDownWithDelay(float delay, float factor, float slowTime, float equalizeTime);
    void BeginSlowDown(const ActorTemplateData::SlowDown& slowDown);
    void BeginSlowDownOnTargets(const ActorTemplateData::SlowDown& slowDown);

    // Queries (ActorObjectQueries.cpp).
    bool RayTestMeshes(const Ray& ray, String& bodyPartName, String& meshName, Vector3& hitPosition, Vector3& boxMin,
                       Vector3& boxMax, const String& filter);
    bool GetBodyPartAABB(const String& meshName, Box& box) const;
    String GetActionChannel(const String& skillName) const;
    std::int32_t GetSkillTimeLength(const String& skillName) const;
    bool HasSkill(const String& skillName) const;
    bool IsSkillExist(const String& skillName) const;
    float GetAttackScale() const;
    static String MakeActorEffectName() { return MakeEffectName(); }
    const Vector3& getPosition() const { return m_position; }
    const Quaternion& getOrientation() const { return m_orientation; }
    const Vector3& getScale() const { return m_effectiveScale; }
    SceneNode* getSceneNode() const { return m_pSceneNode; }

    // Appearance (ActorObjectAppearance*.cpp). Setters store the value and push it into every
    // entity there is; entities built later take the stored values.
    void SetAlpha(float alpha, std::set<String> excluded);
    void SetActorAlpha(float alpha, const std::set<String>& excluded);
    void RefreshAlpha(bool force);
    void SetLightFactor(const Color& color);
    // The voxel light around the actor and the block light alone, pushed to every entity for its
    // lit programs; entities built later take the stored colours.
    void SetVoxelLight(const Color& light, const Color& blockLight);
    const Color& GetVoxelLightColor() const { return m_voxelLightColor; }
    const Color& GetBlockLightColor() const { return m_blockLightColor; }
    void SetBrightness(float brightness);
    void SetActorCustomColor(const Color& color);
    const Color& GetActorCustomColor() const { return m_customColor; }
    void SetNaturalColor(const Color& color, bool recurse);
    void SetNaturalColorTimed(const Color& color, bool animate, std::int32_t ms, bool recurse);
    void SetDefaultColor(bool flash, bool recurse);
    void SetColorChange(const ActorTemplateData::ColorChange& change);
    void SetUseOverlayColorReplaceMode(const String& name, bool on);
    void SetBodyPartColor(const String& key, const Color& color);
    void SetBodyPartBloom(const String& key, bool on);
    void SetColorScale(const Color& color);
    void SetColorBias(const Color& color);
    void SetReceiveRealShadow(bool on);
    void SetEdge(bool on, const Color& color);
    void SetEdgeWithDepth(bool on, const Color& color, float width);
    void SetGhost(bool on, const Color& color, std::int32_t interval, std::int32_t count);
    void SetXRay(bool on, const Color& color);
    void SetTransparentPureColorMode(const String& key, const String& mesh, float alpha);
    void ApplyPureColorMode(Body_Part_Info& part);
    void ApplyReplaceableTextures(Body_Part_Info& part);
    void ChangeMeshTexture(const String& key, const String& mesh, const String& texture);
    void SetMergeActorEnabled(bool on);
    void SetMergeIndex(std::int32_t index) { m_nMergeIndex = index; }
    // The merge actors' name for the same write: the merge index is their id.
    void SetMergeId(std::int32_t id) { SetMergeIndex(id); }
    std::int32_t GetMergeIndex() const { return m_nMergeIndex; }
    bool IsMergeMember() const { return m_bMergeMember; }
    // A merge actor's host: animated whatever its visibility, never drawn itself nor merging its
    // own body, and updated by its merge actor only.
    void BecomeMergeHost();
    bool IsMergeHost() const { return m_bMergeHost; }
    // The updated-this-frame mark and both visibility marks cleared.
    void ResetFrameFlags();
    // The LocalAlpha of the template skin whose record holds the entity; 1 when none does.
    float SkinAlphaFactor(const ModelEntity* entity) const;
    // The mesh info's local alpha times the template static mesh's; 1 when no static mesh holds it.
    float StaticMeshAlphaFactor(const ModelEntity* entity) const;
    // A loaded skin or static mesh is see-through on its own.
    bool HasLocalTransparency() const;

    // Attachments (ActorObjectAttachments.cpp). A body part by master and slave name: a
    // synchronous actor wears it at once, a prepared one has its meshes prepared on the stream
    // thread, any other queues the call. "merge_face:<part>" goes to the face; no other name with
    // ':' is a body part.
    bool AttachSlave(const String& master, const String& slave, std::int32_t lod);
    // Every body part at once, or through the stream thread behind what is queued.
    void DeAttachAll();
    // DeAttachAll but for its event: true when the body parts were freed at once; false when the
    // step is only marked (m_bDeAttachAll) and the event is the caller's to queue.
    bool startDeAttachAll();
    // On the parent. Refuses the actor itself and its parent or any of the parent's ancestors,
    // which would close a loop of actors. True when the child is attached now or queued; false
    // also on a synchronous parent not prepared yet, which keeps the child recorded and places it
    // once it is prepared itself.
    bool AttachChild(ActorObject* child, const AttachPointConfig& parentPoint, const AttachPointConfig& childPoint);
    void DetachChild(ActorObject* child);
    // What a prepared parent does at once, an unprepared one on replay, and a synchronous one for
    // every recorded child once it is prepared.
    void FinishAttachChild(ActorObject* child);
    void FinishDetachChild(ActorObject* child);
    // On the child: its root node at the parent's attach point.
    void UpdateChildTransform();
    // Milliseconds the effect plays in all, -1 for ever or not known, 0 when none started now.
    float AddPluginEffect(const PluginEffectArgs& args, std::int32_t elapsedMs);
    void DelPluginEffect(const String& name, bool fadeOut);
    void MovePluginEffects(ActorObject* other);

    // Worn body parts (ActorObjectBodyPartChanges.cpp). The scale and move of a part's nodes log
    // a warning for each piece that is not loaded.
    bool ScaleBodyPart(Body_Part_Info* part);
    bool TranslateBodyPart(Body_Part_Info* part, const Vector3& delta);
    bool ScaleBodyPartByName(const String& master, const Vector3& scale);
    bool OffsetBodyPart(const String& master, const Vector3& offset);
    Vector3 GetBodyPartOffset(const String& master) const;
    Body_Part_Info* FindBodyPart(const String& master) const;
    // The main-thread form of AttachSlave; "custom_suits" keeps its other slaves.
    bool AttachSlaveNow(const String& master, const String& slave, std::int32_t lod);
    void ResetDefaultBodyParts();
    // A master name, or "merge_face:<part>" for the face.
    void UnloadBodyPart(const String& text);
    // Every slave of the master when slave is empty.
    void UnloadSlave(const String& master, const String& slave);
    void UnloadSlaveNow(const String& master, const String& slave);
    // Every worn record of the template's body part, at once and under whatever master name it
    // was worn: the template is about to free the part, which the records point into.
    void TakeOffBodyPart(const ActorTemplateData::BodyPart* templatePart);
    void FreeBodyPart(Body_Part_Info* part, bool force);
    void FreeAllBodyParts();
    void UnloadEquipEffect(Equip_Effect& record);

    // Bounds, bones and sockets (ActorObjectBounds.cpp).
    const Box& GetBoundingBox(bool skins, bool meshes, bool effects);
    void GetBoundingBoxes(std::vector<Box>& boxes, bool skins, bool meshes, bool effects);
    const Box& GetLocalBox();
    // "master.slave" to the file names of the part's static meshes.
    std::map<String, std::vector<String>> GetBodyMeshMap() const;
    SceneNode* getBoneSceneNode(const Bone* bone);
    // Null for a name that is no socket of the actor: neither reserved nor a bone that its
    // skeleton gives a node.
    SceneNode* FindSocketSceneNode(const String& name);
    // Never null: the actor's own node for a name that is no socket.
    SceneNode* GetSocketSceneNode(const String& name);
    void GetChildActorsAtSocket(const String& socket, std::vector<ActorObject*>& children) const;
    SkinedEntity* FindSkinEntityByMesh(const String& mesh) const;
    SceneNode* FindSkinNodeByMesh(const String& mesh) const;
    SceneNode* FindStaticMeshNodeByMesh(const String& mesh) const;
    bool IsRayTraceMeshInTheSameBodyPart(const Ray& ray, const String& a, const String& b) const;
    bool CheckSkeletonAndAnimations();

    // Body-part loading (ActorObjectBodyParts.cpp). meshes holds one created skinned mesh per
    // template skin, in order; those that fail are released and cleared. True when every skin
    // loaded.
    bool LoadBodyPart(Body_Part_Info& part);
    bool LoadBodyPartWithMeshes(Body_Part_Info& part, std::span<SkinnedMesh*> meshes);
    // The mesh, or null when it did not load or does not fit the skeleton.
    SkinnedMesh* LoadSkin(Skin_Mesh& record, ActorTemplateData::Skin& skin, SkinnedMesh* mesh);
    // With the root's level-of-detail switch on: "<base>_medium.<ext>" and "<base>_low.<ext>"
    // where they exist and load.
    void LoadSkinLodMeshes(Skin_Mesh& record, const String& meshName);
    void LoadStaticMeshLodMeshes(Static_Mesh& record, const String& fileName);
    ModelEntity* LoadStaticMesh(Static_Mesh& record, ActorTemplateData::StaticMesh& staticMesh);
    // Null when it failed or waits on the stream thread for its file's download.
    EffectSystem* LoadEquipEffect(Equip_Effect& record, ActorTemplateData::ActorEffect& effect);
    void FreeDeferredBodyParts();
    void UnloadSkin(Skin_Mesh& record);
    void UnloadStaticMesh(Static_Mesh& record);
    // "ActorEffect<n>", n counting every effect system made for any actor from 0.
    static String MakeEffectName();
    // Degrees: the yaw about Y times the pitch about X times the roll about Z, so a vector is
    // rolled first and turned by the yaw last.
    static Quaternion OrientationFromAngles(float yaw, float pitch, float roll);
    // The frame as the actor manager drives it.
    void BeginFrame();
    // At most once a frame, after the parent; a full update ends by calling m_updateCallback.
    void Update(std::uint32_t elapsedMs);
    void Render();
    // Advances a running colour change by the frame's milliseconds; part of the update.
    void UpdateColorChange(std::uint32_t frameMs);
    void ReleaseDeferredEntities();
    // The per-frame material check: a pending alpha applied again, the material kind chosen, and
    // the entities rebuilt when it or the root's render-configuration word changed (true then).
    bool CheckMaterialRefresh();
    // Distance from the position to the main camera, kept in m_fCameraDistance.
    float updateCameraDistance();
    void SetUpperRootBone(const String& name);
    void SetUpperRootParentBone(const String& name);

    // The preparation has ended.
    bool IsPrepared() const { return m_bPrepared.load(std::memory_order_acquire); }
    // Ready for everything: synchronous, or prepared with nothing queued and no attach in flight.
    bool IsActorPrepared() const;
    bool IsSyncLoad() const { return m_bSyncLoad.load(std::memory_order_acquire); }
    void SetSyncLoad(bool sync) { m_bSyncLoad.store(sync, std::memory_order_release); }
    // Synchronous by its own flag or by the engine root's switch.
    bool LoadsSynchronously() const;
    bool IsHidden() const { return m_bHidden || m_bHidden2 || m_nHideState > 0 || m_bHidden3; }
    // What the actor keeps for the calls made on it, for the charge of a script that makes them:
    // the calls queued until it is prepared, the effects, overlay colours and body-part changes
    // queued on the stream thread, its plug-in effects (each at EffectSystem::ScriptChargeBytes)
    // and the per-mesh texture and colour records, with their texts.
    std::size_t ScriptKeptBytes() const
    {
        return m_delayedProcesses.keptBytes() + m_delayedProcesses2.keptBytes() + m_threadEvents.scriptKeptBytes() +
               m_nScriptRecordBytes;
    }
    // What AddPluginEffect of name and file may add to ScriptKeptBytes beyond its texts: a new
    // name's effect on a prepared actor or the call queued until its file is there, or the call
    // queued until the actor is prepared; a name it plays costs nothing.
    std::size_t PluginEffectAddBytes(const String& name, const String& effectFile) const;
    // What SetOverlayColor may add to ScriptKeptBytes beyond its texts: the call queued until the
    // actor is prepared, or its event behind the body-part loads.
    std::size_t OverlayColorAddBytes() const;
    // What AttachSlave or UnloadSlave may add to ScriptKeptBytes beyond its texts: the call queued
    // until the actor is prepared, or its event behind the body-part loads.
    std::size_t BodyPartChangeAddBytes() const;
    // What PlaySkill may add to ScriptKeptBytes beyond its texts: the call queued until the actor
    // is prepared.
    std::size_t SkillPlayAddBytes() const;
    // Read by the overlay event's worker step: both lists empty.
    bool HasNoDelayedProcesses() const { return m_bDelayedListsEmpty.load(std::memory_order_acquire); }
    std::int32_t GetPendingAttachCount() const { return m_nPendingAttachCount.load(std::memory_order_acquire); }
    // The answer level of the actor's events: the template's, 1 without one.
    std::int32_t GetThreadPriority() const;
    ActorTemplateData* GetTemplateData() const { return m_pTemplateData; }
    Skeleton* GetSkeleton() const { return m_pSkeleton; }
    AnimBlender* GetAnimBlender() const { return m_pAnimBlender; }
    SkillSystem& GetSkillSystem() { return m_skillSystem; }
    const String& GetSceneName() const { return m_sceneName; }
    SceneNode* GetSceneNode() const { return m_pSceneNode; }

    // The skill's length as the template tells it, in milliseconds: 0 without such a skill.
    static std::int32_t TemplateSkillLength(const ActorTemplateData* data, const String& skillName);

    // Identity and ownership.
    std::function<void()> m_destroyCallback;
    // Run when the template is taken again (a re-read of its file), before the body parts, the
    // bone nodes and the element nodes go: for a holder of their records or nodes.
    std::function<void()> m_templateRefreshCallback;
    String m_actorFileName;
    String m_sceneName;
    ActorTemplateData* m_pTemplateData = nullptr;
    SceneNode* m_pSceneNode = nullptr;
    std::int32_t m_nTag = 0;

    // Flags of construction and preparation. The synchronous and prepared flags are read by
    // worker steps.
    bool m_bUIActor = false;
    std::atomic<bool> m_bSyncLoad{false};
    bool m_bHidden = false;
    bool m_bHidden2 = false;
    bool m_bHidden3 = false;
    bool m_bHighEffect = false;
    bool m_bMainActor = false;
    std::atomic<bool> m_bPrepared{false};
    bool m_bDestroyRequested = false;
    // The manager whose scene or UI set holds the actor, null while none does; written under its
    // lock as the actor enters or leaves the set.
    ActorManager* m_pLiveManager = nullptr;
    bool m_bCastShadow = false;
    bool m_bUseSceneTexture = false;
    bool m_bUseSceneLight = true;
    bool m_bNoShadow = false;
    std::int32_t m_nHideState = 0;
    std::atomic<std::int32_t> m_nPendingAttachCount{0};
    bool m_bDeAttachAll = false;
    bool m_bMergeMember = false;
    bool m_bMergeHost = false;
    std::int32_t m_nMergeIndex = -1;

    // Resources.
    Skeleton* m_pSkeleton = nullptr;
    // In pointer order without repeats, as a set would hold them: a template names two or three,
    // and the set's nodes were an allocation each at every creation. That many fit in the slots
    // beside the list, so the list needs no block of its own either.
    static constexpr std::size_t kInlineAnimations = 4;
    InlineSlots<Animation*, kInlineAnimations> m_animationSlots;
    std::vector<Animation*, InlineSlotAllocator<Animation*, kInlineAnimations>> m_animations{
        InlineSlotAllocator<Animation*, kInlineAnimations>(&m_animationSlots)};
    // Whether an animation without a name may be in m_animations: the drop that every preparation
    // step asks for walks the set (cold once the answers of other actors came between) only then.
    bool m_bUnnamedAnimationHeld = false;
    AnimBlender* m_pAnimBlender = nullptr;
    // Empty until the first bone node is made, then m_nBoneNodeSlots long.
    std::vector<SceneNode*, SA<SceneNode*>> m_boneNodes;
    // The skeleton's bone count when the slots were allotted: a bone past it gets no node.
    std::size_t m_nBoneNodeSlots = 0;
    bool m_bBoneNodesAllocated = false;
    // Whether m_boneNodes holds a node: most actors never make one, and the per-frame walk of
    // the slots, a line apart from the actor, is skipped for them.
    bool m_bBoneNodeMade = false;
    SkillSystem m_skillSystem;
    SceneNode* m_pShadowNode = nullptr;
    String m_upperRootBone;
    String m_upperRootParentBone;
    String m_pendingUpperRootBone;
    String m_pendingUpperRootParentBone;

    // What every frame of an actor reads, together: the frame touches these few lines of the
    // actor rather than one line for each, apart among the others.
    std::multimap<String, Body_Part_Info*> m_bodyParts;
    std::set<SkinedEntity*> m_skinnedEntities;
    std::set<ActorObject*> m_childActors;
    ActorObject* m_pParentActor = nullptr;
    EffectSystem* m_pShadowEffect = nullptr;
    std::map<String, Actor_Effect> m_pluginEffects;
    std::map<String, Actor_Effect> m_removedPluginEffects;
    ActorFrameRenderLists m_renderLists;
    Box m_worldBox;
    std::vector<SkillAttack*> m_skillAttacks;
    MergedBodySkin* m_pMergedSkin = nullptr;
    // The one entity of the merged body skins, when they were merged; owned.
    SkinedEntity* m_pMergedSkinEntity = nullptr;
    // Called with the frame's milliseconds at the end of every full update.
    std::function<void(std::uint32_t)> m_updateCallback;
    float m_fAlpha = 1.0f;
    float m_fPendingAlpha = -1.0f;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    // r, g, b go to every entity's alpha colour; a is the effective alpha (template Alpha x m_fAlpha).
    Color m_alphaColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bPositionDirty = true;
    bool m_bOrientationDirty = true;
    bool m_bScaleDirty = true;
    float m_fCameraDistance = -1.0f;
    float m_fTimeScale = 1.0f;
    float m_fSkillTimeScale = 1.0f;
    // 0 normal, 1 fade, 2 local transparency.
    std::int32_t m_nRenderMode = 0;
    // 0 the high-quality entries, 1 the low ones (quality level 0, or a far LOD without reflection
    // or edge). The low ones at first: lit at every quality level, where the high ones of the new
    // lighting read scene lights that quality level 0 does not bind.
    std::int32_t m_nMaterialKind = 1;
    // 0 the main meshes, 1 the medium, 2 and above the low.
    std::int32_t m_nLodLevel = 0;
    // -1: drawn in every view.
    std::int32_t m_nViewId = -1;
    bool m_bInView = false;
    bool m_bShadowInView = false;
    bool m_bUpdatedThisFrame = false;
    bool m_bXRay = false;
    bool m_bEdgeWithDepth = false;
    bool m_bNeedMerge = false;
    bool m_bNeedMergeArmed = false;

    // Body parts, attachments and effects.
    std::vector<Body_Part_Info*> m_bodyPartList;
    // Replaced entities waiting for the end of the frame that may still draw them.
    std::vector<ModelEntity*> m_entities;
    String m_parentSocketName;
    AttachPointConfig m_attachPointConfig;
    AttachPointConfig m_attachOffsetConfig;
    SceneNode* m_pBuffEffectNode = nullptr;
    SceneNode* m_pAoeEffectNode = nullptr;
    InlineSlots<DefaultBodyPartInfo, kInlineDefaultBodyParts> m_defaultBodyPartSlots;
    DefaultBodyPartList m_defaultBodyParts{
        InlineSlotAllocator<DefaultBodyPartInfo, kInlineDefaultBodyParts>(&m_defaultBodyPartSlots)};
    Box m_localBox;
    SceneNode* m_pTopBoxNode = nullptr;
    SceneNode* m_pCenterBoxNode = nullptr;
    // The latest merge request, read by its worker step on the stream thread.
    std::atomic<MergeActorAllBodyEvent*> m_pPendingAllBodyEvent{nullptr};
    // Whether the skin or static mesh loaded last reflects or draws an edge.
    bool m_bReflectOrEdge = false;
    // Set through the actor node: skins load their low-render textures.
    bool m_bForceLowRender = false;
    // The ColorParams of the body part loaded last.
    Vector4 m_colorParams{1.0f, 1.0f, 1.0f, 1.0f};

    // Worker events and queued calls.
    ActorThreadEventSet m_threadEvents;
    std::map<Equip_Effect*, ActorLoadEquipEffectEvent*> m_equipEffectEvents;
    ActorDelayedProcessList m_delayedProcesses;
    ActorDelayedProcessList m_delayedProcesses2;

    // Attack targets.
    std::vector<Attack_Event_Info> m_attackEvents;

    // Transform, time and timed effects.
    Vector3 m_position{0.0f, 10000.0f, 0.0f};
    Vector3 m_positionOffset{0.0f, 0.0f, 0.0f};
    Vector3 m_attachOffset{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation;
    Vector3 m_userScale{1.0f, 1.0f, 1.0f};
    Vector3 m_scale{1.0f, 1.0f, 1.0f};
    Vector3 m_effectiveScale{1.0f, 1.0f, 1.0f};
    float m_fHitFlyTime = -1.0f;
    float m_fHitFlyHeight = 0.0f;
    float m_fHitFlyElapsed = 0.0f;
    float m_fHitFlySpeed = 0.0f;
    float m_fCameraPushTime = 0.0f;
    float m_fCameraPushCloseTime = 0.0f;
    float m_fCameraPushCloseLeft = 0.0f;
    float m_fCameraPushDirWeight = 0.0f;
    float m_fCameraPushUpWeight = 0.0f;
    float m_fCameraPushRightWeight = 0.0f;
    float m_fCameraPushFarawayTime = 0.0f;
    float m_fCameraPushScale = 0.0f;
    float m_fCameraPushHoldTime = 0.0f;
    float m_fCameraPushCloseStep = 0.0f;
    float m_fCameraPushFarawayStep = 0.0f;
    bool m_bForceMaterialRefresh = false;

    // Playback direction and key-frame repeats.
    bool m_bAnimRewind = false;
    bool m_bEffectRewind = false;
    // The skill system drops the playing skill at each update while it is set.
    bool m_bSkillsDisabled = false;
    // Skill effects left in the world start on their socket's world transform.
    bool m_bKeepSocketTransform = false;
    // By skill name: the first and last frame its animation is held inside.
    std::map<String, std::pair<std::int32_t, std::int32_t>> m_abKeyFrameRepeats;
    bool IsAnimRewind() const override { return m_bAnimRewind; }
    bool GetSkillFrameWindow(const String& skillName, std::int32_t& first, std::int32_t& last) const override;

    // Appearance.
    Color m_edgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fBrightness = 1.0f;
    bool m_bOutline = false;

    // Entities and render (ActorObjectEntities*.cpp, ActorObjectRender.cpp).
    // The material kind and the root's render-configuration word the entities were built for.
    std::int32_t m_nAppliedMaterialKind = 1;
    std::uint64_t m_renderSettingsStamp = 0;
    // Meshes hung on sockets by name, owned; this system adds none, but releases and re-sockets
    // what it finds.
    std::map<String, Child_Mesh*> m_childMeshes;
    std::map<String, Child_Mesh*> m_childMeshes2;

    // Appearance values beyond those above.
    std::set<String> m_alphaExcludes;
    Color m_naturalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_customColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_lightFactor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_voxelLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_blockLightColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color m_colorScale{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_colorBias{0.0f, 0.0f, 0.0f, 1.0f};
    float m_fReceiveShadow = 0.0f;
    bool m_bEdge = false;
    float m_fEdgeWidth = 0.02f;
    Color m_xrayColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Milliseconds of the colour change's phases; -1000 when idle.
    std::int32_t m_nColorChangeInTime = -1000;
    std::int32_t m_nColorChangeHoldTime = -1000;
    std::int32_t m_nColorChangeOutTime = -1000;
    Color m_colorChangeTarget{0.0f, 0.0f, 0.0f, 1.0f};
    // By "master.slave.lod".
    std::map<String, Color> m_bodyPartColors;
    std::map<String, bool> m_bodyPartBloom;
    std::vector<MeshInfo> m_meshInfos;
    std::vector<ReplaceableTextureInfo> m_replaceableTextures;
    // What the plug-in effects (each at EffectSystem::ScriptChargeBytes) and the per-mesh records take with
    // their texts (ScriptKeptBytes), kept by their writers.
    std::size_t m_nScriptRecordBytes = 0;

    // Composed from the "merge_face:<part>" slaves; painted into the merged atlas once merged.
    ActorFace m_face{this};

    // The merged body (ActorObjectMergeBody.cpp): the request of all skins and static meshes, its
    // last worker step (stream thread, false when the request is void or fails) and its
    // main-thread end, which puts the one merged entity in place of the separate ones.
    void MergeAllBody();
    bool BuildMergedBodyMesh(MergeActorAllBodyEvent* request);
    void CompleteMergeAllBody(MergeActorAllBodyEvent* request);
    // The frame of a merged actor's member, posed by the leader's blender (ActorObjectUpdate.cpp).
    void MergeUpdate(std::uint32_t elapsedMs, AnimBlender* leaderBlender);
    // The whole frame of a UI actor inside its window: update, submit, and the queues drawn and
    // emptied before the return (ActorObjectUIFrame.cpp).
    void UpdateForUI(std::uint32_t ms, Camera* camera);
    bool UpdateUIFrame(std::uint32_t ms, Camera* camera);

    // The frame update (ActorObjectUpdate*.cpp, ActorObjectTransform.cpp,
    // ActorObjectTimedEffects.cpp).
    // Applies what the setters marked dirty to the scene node, the shadow node and the follow
    // effect's node.
    void UpdateTransform();
    void SetOrientation(const Quaternion& orientation);
    void SetScale(const Vector3& scale);
    void SetActorScale(const Vector3& scale);
    void SetTemplateScale(const Vector3& scale) override;
    void SetMirror(bool mirror);
    void SetShadowHeight(float height);
    void SetTimeScale(float scale, bool recurse);
    void MarkScaleDirty() { m_bScaleDirty = true; }
    void UpdateLodLevel();
    // Queue 1 also feeds the bloom queue and, for a shadow caster, the real-shadow queue.
    void SubmitStaticEntity(ModelEntity* entity, std::int32_t queue);
    void SubmitEntity(ModelEntity* entity, bool transparent);
    void SubmitXRay();
    // The calc thread the actors' blenders and skins run on: the root's unless one is given.
    static void SetCalcThread(CalcThread* calc) { s_pCalcThread = calc; }

    // Time and what the update reads each frame.
    // Milliseconds not yet counted at the skill time scale, and at the animations' time scale.
    std::uint32_t m_nElapsedMs = 0;
    std::uint32_t m_nAnimElapsedMs = 0;
    bool m_bTimePaused = false;
    bool m_bUpdateWhenHidden = false;
    bool m_bFrozen = false;
    bool m_bHiddenBySkill = false;
    bool m_bPaused = false;
    bool m_bUpdateOnDemand = false;
    bool m_bUpdateRequested = false;
    bool m_bVisibleThisFrame = false;
    bool m_bForceAnimate = false;
    bool m_bMirrorX = false;
    float m_fShadowHeight = 0.0f;
    // The effect that follows the actor's node, with its own node; drawn after its other effects.
    EffectSystem* m_pFollowEffect = nullptr;
    SceneNode* m_pFollowEffectNode = nullptr;
    // The screen-size level given to every entity.
    std::int32_t m_nRenderLevel = 0;
    // Slow-down: the delay runs first, then the slow factor for the slow time, then the equalize
    // factor for the equalize time, so that the skill loses no time overall.
    float m_fSlowDelay = -1.0f;
    float m_fSlowFactor = 1.0f;
    float m_fSlowTime = 0.0f;
    float m_fEqualizeTime = 0.0f;
    float m_fEqualizeFactor = 1.0f;
    // Scale change of the template scale factor, in seconds.
    bool m_bScaleChanging = false;
    float m_fScaleChangeDuration = 0.2f;
    float m_fScaleChangeElapsed = 0.0f;
    float m_fScaleChangeFrom = 1.0f;
    float m_fScaleChangeTo = 1.0f;
    float m_fScaleChangeRate = 1.0f;
    // The camera push's offset so far, taken back at its end, and the time towards its next step.
    float m_fCameraPushOffset = 0.0f;
    float m_fCameraPushStepTime = 0.0f;

private:
    // Calls visit with each chosen part's world box, in GetBoundingBoxes' order (ActorObjectBounds.cpp).
    template <typename Visit>
    void visitPartWorldBoxes(bool skins, bool meshes, bool effects, Visit&& visit);
    // Out of the merge registry: the waiting request erased and the merge actor left.
    void leaveMergeActor();
    // The frame update's steps. Null while no calc thread runs.
    static CalcThread* runningCalcThread();
    void updateTimedEffects(std::uint32_t animMs);
    void updateHitFly(float seconds);
    void updateSlowDown(float seconds);
    void updateCameraPush(float seconds);
    void runCameraPushStep();
    void moveCameraPush(float amount);
    void updateScaleChange(float seconds);
    void applyEffectiveScale(const Vector3& scale);
    // The in-view and shadow-in-view flags from the camera frustums.
    void refreshInViewFlags();
    bool countsAsOutOfView();
    void updateOutOfView(std::uint32_t animMs);
    void updatePoseAndSkins(std::uint32_t animMs);
    void updateBoneNodes();
    void updateStaticMeshes(const Camera* camera);
    void updateEquipEffects(std::uint32_t animMs);
    void updatePluginEffects(std::uint32_t animMs);
    void updateFollowingEffects(std::uint32_t animMs);
    void updateRenderLevel();
    void addTriangleStatistics() const;
    bool beginFrameUpdate(std::uint32_t elapsedMs, std::uint32_t& frameMs);
    // The merged entity only, when there is one; else every skin entity.
    void updateSkinEntities(const Camera* camera, CalcThread* calc);
    // The merged entity, its node, mesh and atlas; the record stays.
    void releaseMergedBody();
    // Voids the pending merge request: its worker step and answer reach the actor no more.
    void voidPendingAllBodyEvent();
    // The render lists submitted and emptied, then the effects (ActorObjectRender.cpp).
    void submitRenderLists();
    void submitEffects();

    // prepare's step 9 and 10.
    void prepareSynchronously();
    void prepareThreaded();
    static bool streamThreadRuns();
    static bool rootLoadsSynchronously();
    // Step 5's load of the skeleton with its failure branch; false when the skeleton failed.
    bool loadSkeletonAndBlender();
    void releaseSkeleton();
    void giveBoneName(const String& name, void (Skeleton::*setter)(const Bone&), String& given, String& pending);
    void releaseAnimations();
    // The template's animations, taken from the animation manager into m_animations.
    void retrieveAnimations(const ActorTemplateData& data);
    void dropUnnamedAnimations();
    void createShadowEffect();
    void startShadowEffect();
    void destroyShadowEffect();
    void initSkillSystem();
    void replayDelayedProcesses();
    // A default body part of the template, loaded and worn under its master name.
    void wearBodyPart(ActorTemplateData::BodyPart* templatePart);
    // The body part made for a template part: loaded with the meshes given (one a skin; created
    // here when null), scaled and moved by the kept values, and worn under its master.
    void wearBodyPartWithMeshes(ActorTemplateData::BodyPart* templatePart, std::vector<SkinnedMesh*>* meshes,
                                const Vector3& scale, const Vector3& offset);
    // The template part of "master.slave.lod"; null when it has none.
    ActorTemplateData::BodyPart* findTemplateBodyPart(const String& master, const String& slave,
                                                      std::int32_t lod) const;
    // The entities go round again for the alpha when the template or a body part is not opaque.
    void refreshAlphaAfterAttach();
    // Frees the master's slaves other than the one named (all of them under "custom_suits" are
    // kept); the last freed one's scale and offset are kept. True when the slave is worn.
    bool replaceSlaves(const String& master, const String& slave, bool keepOthers, Vector3& scale, Vector3& offset);
    void releasePluginEffects();
    void destroyPluginEffect(Actor_Effect& record);
    // The writers of the plug-in effect maps, which keep m_nScriptRecordBytes.
    using PluginEffectMap = std::map<String, Actor_Effect>;
    void keepPluginEffect(PluginEffectMap& effects, const String& name, const Actor_Effect& record);
    PluginEffectMap::iterator erasePluginEffect(PluginEffectMap& effects, PluginEffectMap::iterator entry);
    // Empties the map, its records given to the caller to stop or destroy.
    PluginEffectMap takePluginEffects(PluginEffectMap& effects);
    // Into the stopping map under its name.
    void stopPluginEffect(const String& name, const Actor_Effect& record);
    SceneNode* pluginSocketNode(const String& socket);
    SceneNode* boxSocketNode(SceneNode*& node, bool centre);
    void detachFromParentAndChildren();
    void finishAttachedChildren();
    // The dummies go with their parent bones' nodes.
    void releaseBoneNodes();
    // Deletes whatever skinned entities are left in the set; their records are freed already.
    void releaseSkinnedEntities();
    // The format with the name, cut to the box's 260-byte text, in a box titled "Error".
    static void showErrorBox(const char* format, const String& name);
    void cancelEquipEffectLoad(Equip_Effect& record);
    void deleteDelayedProcesses(ActorDelayedProcessList& list);
    // Appends to a list and keeps the emptiness flag the worker steps read.
    void queueDelayedProcess(ActorDelayedProcess* process, bool overlayList);
    void refreshDelayedListsEmpty();
    // Aborts and unbinds every event; the worker steps that use the actor are waited for.
    void detachThreadEvents();

    std::atomic<bool> m_bDelayedListsEmpty{true};
    static inline CalcThread* s_pCalcThread = nullptr;
    // The last pose was handed to the calc thread.
    bool m_bPosedOnCalcThread = false;

    friend class SkillSystem;
    friend class ActorPrepareEvent;
    friend class ActorAttachMeshEvent;
};
}
