#pragma once

#include "engine/actor/ActorManagerEvents.h"
#include "engine/actor/ActorMaterialId.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/cameraanim/CameraAnimationActors.h"
#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/model/NoiseTextureHolder.h"
#include "engine/rendercore/Material.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_set>
#include <vector>

namespace ZEPH
{
class ActorFaceRender;
class ActorTemplateSource;
class MergeActorManager;
class MergeActorSource;
class RenderQueue;
struct Ray;
struct RayHit;
class RenderSettings;
class SceneNode;
class Texture;

// A set of actors whose nodes come from the engine's binned allocator: every creation adds one,
// and the system allocator's slow path met them once a frame's destroyed actors had filled its
// small caches.
using ActorSet = std::set<ActorObject*, std::less<ActorObject*>, SA<ActorObject*>>;

// The engine's one registry of actors and keeper of what actors, models and parts draw with.
//
// Every actor is made here from a template file, lives in the scene or the UI set until it is
// destroyed, and is deleted late: once the destroy pass has handed it through the stream thread
// behind every event queued for it. Each frame the visible actors are sorted by camera distance,
// updated within the "actor" triangle quota and drawn. The manager owns the template manager, the
// merge-mesh manager, the skill-attack manager and the merge-actor manager.
//
// The materials: the table of built-in skin, static-mesh and part materials (made once when the
// renderer first starts, from code or from material files), the actor render queues, the actor
// shader program set, the shared noise texture, the actor-face render and the face null
// texture. Lookups read the rendering path at each call and hand out one count each.
//
// Main thread only, but for ValidActor, which worker steps ask too: every move between the three
// sets and the test itself take m_lock.
class ActorManager : public Singleton<ActorManager>,
                     public NoiseTextureHolder,
                     public ActorTemplateUsers,
                     public ActorTimeScale
{
public:
    using ProgramNameSet = std::unordered_set<String, Fnv1aHash, std::equal_to<>>;
    using BodyPartTable = std::map<String, String>;
    using AnimLoopCallback = void (*)(const String& animationName, ActorObject* actor);
    using SkillBreakCallback = void (*)(const String& skillName, ActorObject* actor);

    static constexpr const char* kQuotaName = "actor";

    // Installs itself as the actors' time scale that camera animations set, while it lives.
    ActorManager();
    ~ActorManager() override;

    // Scales the milliseconds that UpdateActors gives the scene actors; 1 is real time. A scale
    // that is negative, above MaxTimeScale or not a number is refused with an error: a camera
    // animation file's point can give any number, and a frame scaled past the int range would be
    // no time the actors can count.
    static constexpr float MaxTimeScale = 1000.0f;
    float getTimeScale() const override { return m_fTimeScale; }
    void setTimeScale(float scale) override;

    // A new actor of the file, registered at once or, while its file downloads, when its create
    // event is answered; null when no template can be had. The actor keeps the name asked for.
    ActorObject* CreateActor(const String& fileName, const String& skillName, std::int32_t tag, bool uiActor,
                             bool mainActor, bool syncLoad, bool hidden, bool noShadow, bool castShadow,
                             bool useSceneTexture, bool useSceneLight, bool highEffect);
    ActorObject* CreateActorWithDefaults(const String& fileName, const String& skillName, bool uiActor,
                                         bool mainActor, bool noShadow, bool castShadow, bool useSceneTexture,
                                         bool useSceneLight);
    // Prepares the actor with the template and plays the skill; prepareNow prepares it on the
    // calling thread. The actor ends asynchronous whatever it was.
    void InitActorData(const String& fileName, ActorTemplateData* data, ActorObject* actor, const String& skillName,
                       const ActorPrepareFlags& flags, bool prepareNow);
    // The create event's answer: the actor rebuilt from the event's template and registered;
    // false, to be answered again, while the template is not there.
    bool AddActiveActor(CreateActorEvent& event);
    // The load event's answer; false, to be answered again, while the template fails to load.
    bool RespondLoadActorFile(LoadActorFileEvent& event);
    // The event goes; its actor no longer waits for it.
    void forgetPendingLoad(LoadActorFileEvent& event);

    // Marks the actor, stops its skill and aborts its file loads; the next preUpdateActors takes
    // it out of its live set.
    void DestroyActor(ActorObject* actor);
    // Synchronous actors, all when forced, and all while no stream thread runs are deleted at
    // once; the others go to the pre-destroy event, behind everything queued for them before.
    void DestroyDelayActors(bool force);
    // Whether the pointer is a live actor of the scene or UI set.
    bool ValidActor(const ActorObject* actor);
    // ValidActor of the engine's manager; false when there is none.
    static bool ValidActorOfInstance(const ActorObject* actor);
    // ValidActorOfInstance for an actor known to exist (itself, or an event's while it is bound),
    // read off the actor instead of searched. Main thread.
    static bool HoldsLiveActor(const ActorObject& actor);
    // Detaches and deletes at once: the destroy pass and the actor's destroy event.
    static void deleteActorNow(ActorObject* actor);
    // Into the UI or the scene set, by the actor's flag; for actors made outside CreateActor.
    void insertLiveActor(ActorObject* actor);

    // The frame: destroyed actors leave, the visible ones are sorted nearest first and at most one
    // of them rebuilds its materials; then every actor begins its frame.
    void preUpdateActors();
    // Scene actors while the "actor" quota has room, every UI actor.
    void UpdateActors(std::int32_t elapsedMs);
    void RenderActors();
    // After the frame is drawn: the entities set aside during it go.
    void RenderEnd();
    // The nearest scene actor whose boxes the ray from the screen point hits; never a hidden or
    // a UI actor.
    ActorObject* RayPickActorUints(float x, float y, RayHit& hit);
    ActorObject* RayPickActorUnits(const Ray& ray, RayHit& hit);

    // The template manager's hooks.
    bool RefreshActors(ActorTemplateData* oldTemplate, ActorTemplateData* newTemplate) override;
    void DestoryActorByTemplateData(ActorTemplateData* data) override;

    void AddCrameraShakeToAllActors(float scale, float duration, std::int32_t times, std::int32_t type);

    ActorTemplateDataManager* getTemplateManager() const { return m_pTemplateManager; }
    MergeActorManager* getMergeActorManager() const { return m_pMergeActorManager.get(); }
    const ActorSet& getSceneActors() const { return m_sceneActors; }
    const ActorSet& getUIActors() const { return m_uiActors; }
    std::size_t getDelayDestroyCount() const { return m_delayDestroyActors.size(); }
    std::size_t getPendingLoadCount(ActorObject* actor) const;
    // Actors whose create event has not been answered yet: not live, but the manager's.
    std::size_t getWaitingCreateCount() const { return m_waitingCreates.size(); }
    // The create event goes without having been answered.
    void forgetWaitingCreate(CreateActorEvent& event);

    // Looks the actor render queues up in the scene manager; a queue it lacks stays null.
    void initRenderQueues();
    // Plain materials with the table's programs and states; on ES3 with the new lighting also
    // the program set the actor macros go to.
    void initActorMaterials();
    // One material of its entry's kind per "<entry>.mtl"; an unreadable file leaves its entry
    // empty. The program set stays empty.
    void initActorMaterialsFromFiles();

    Ref<Material> getSkinMaterial(SkinMaterialKey key);
    Ref<Material> getStaticMaterial(StaticMaterialKey key);
    // Physical-block material entries by second UV set, quality and path.
    Ref<Material> GetStaticMaterial_Part(bool secondUV, bool highQuality);
    // Batched parts by quality and path.
    Ref<Material> GetStaticMaterial_PartBatch(bool highQuality);
    Ref<Material> GetStaticMaterial_ShadowBatch();
    // The entry itself, for the passes that draw with one fixed entry (edge, x-ray, ghost).
    const Ref<Material>& getEntry(ActorMaterial id) const { return m_entries[static_cast<std::size_t>(id)]; }

    RenderQueue* getRenderQueue(ActorRenderQueue queue) const
    {
        return m_renderQueues[static_cast<std::size_t>(queue)];
    }
    const ProgramNameSet& getActorShaderPrograms() const { return m_actorPrograms; }
    // On every program of the set, through the shader program manager; -1 defines without a value.
    void AddActorShaderMacro(const String& macro, std::int32_t value);
    void RemoveActorShaderMacro(const String& macro);

    // The settings' shadow-type macros go to the program set and their quality changes to
    // onQualityChanged, of whichever manager lives then.
    static void connectRenderSettings(RenderSettings& settings);

    // Re-points "PartMaterialTransparent" at the program of the new quality; a file-built table
    // is left as its files made it.
    void onQualityChanged();

    ActorFaceRender* getActorFaceRender() const { return m_pFaceRender.get(); }
    // "actor_face_null_texture", 256 x 256 transparent black, made on the first call; when it
    // cannot be made, null without trying again (faces ask every frame).
    Texture* getActorFaceNullTexture();

    // Script queries. Master name -> body-part name of the template's default body parts, the
    // later of two with one master winning; empty without a template.
    BodyPartTable getActorDefaultBodyPart(const String& fileName);
    // The member count of the merged actor of that id, 0 when there is none.
    std::int32_t getMergeActorMembers(std::int32_t id) const;
    // Where the queries look; null (the default) reads the template manager's templates and finds
    // nothing without one. Borrowed.
    void setActorTemplateSource(ActorTemplateSource* source) { m_pTemplates = source; }
    void setMergeActorSource(MergeActorSource* source) { m_pMergeActors = source; }

    // Shut-down, after the stream and calculation threads stopped: pending loads aborted, scene
    // and delayed actors deleted, then the owned managers, the skinned-mesh entries, the
    // face render and the face null texture. UI actors still registered are their windows'.
    void Release();

    // The parent of every actor node and actor shadow node, made on first use and not attached
    // to a scene.
    SceneNode* getActorRootNode();

    // Settings and hooks of an embedding application, with their defaults.
    // Actors may shake or push the camera.
    bool m_bCameraEffects = true;
    // UI actors advance by the frame's milliseconds divided by it.
    float m_fUITimeDivisor = 1.0f;
    // Four time values of a skill-attack record are multiplied by it when read.
    float m_fAttackTimeScale = 1.0f;
    ActorObject::WoundActionCallback m_woundActionCallback = nullptr;
    AnimLoopCallback m_animLoopCallback = nullptr;
    SkillBreakCallback m_skillBreakCallback = nullptr;
    // Set by every update pass, cleared by the scene once it has drawn: body parts freed meanwhile
    // wait for the end of the frame.
    bool m_bDeferUnload = false;
    // False: the render pass and the end of the frame leave the actors alone.
    bool m_bRenderEnabled = true;
    // Skill attacks whose record asks for a replacement start the attack named here under their
    // id instead, for ids below the table's size; an id without an entry starts none.
    std::map<std::int32_t, String> m_attackReplacements;
    // The view the engine draws now; an actor bound to another view is not drawn.
    std::int32_t m_nCurrentViewId = -1;

private:
    Ref<Material> counted(ActorMaterial id) const { return getEntry(id); }
    void createFaceRender();
    void deleteAllActors();
    // Each load event's request aborted and its actor pointer cleared; the entry goes.
    void abortPendingLoads(ActorObject* actor);
    void abortAllPendingLoads();
    // A destroyed actor still waiting for its create event: the event is aborted and forgets it,
    // and the actor goes to the destroy pass. False when it was not waiting.
    bool abortWaitingCreate(ActorObject* actor);
    void abortAllWaitingCreates();
    // Moves the destroyed actors out of the live sets and lists the others seen last frame with
    // their camera distance.
    void collectVisibleActors(std::vector<std::pair<ActorObject*, float>>& visible);
    void releaseTemplateOf(ActorObject* actor);
    void releaseOwnedManagers();

    std::array<Ref<Material>, kActorMaterialCount> m_entries;
    std::array<RenderQueue*, kActorRenderQueueCount> m_renderQueues{};
    ProgramNameSet m_actorPrograms;
    std::unique_ptr<ActorFaceRender> m_pFaceRender;
    Texture* m_pFaceNullTexture = nullptr;
    bool m_bFaceNullTextureTried = false;
    ActorTemplateSource* m_pTemplates = nullptr;
    MergeActorSource* m_pMergeActors = nullptr;

    ActorTemplateDataManager* m_pTemplateManager = nullptr;
    std::unique_ptr<MergeActorManager> m_pMergeActorManager;
    std::unique_ptr<SceneNode> m_pActorRootNode;
    ActorSet m_sceneActors;
    ActorSet m_uiActors;
    ActorSet m_delayDestroyActors;
    std::map<ActorObject*, std::vector<LoadActorFileEvent*>> m_pendingLoads;
    std::map<ActorObject*, CreateActorEvent*> m_waitingCreates;
    std::recursive_mutex m_lock;
    // The scene actors' share of a frame under the time scale.
    std::uint32_t scaledMilliseconds(std::int32_t elapsedMs);
    float m_fTimeScale = 1.0f;
    // The part of a scaled millisecond not yet handed out, so that a slow scale still moves.
    float m_fScaledRemainderMs = 0.0f;
};
}
