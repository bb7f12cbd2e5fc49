#pragma once

#include "engine/actor/ActorMaterialId.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/Ref.h"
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

namespace ZEPH
{
class ActorFaceCompositor;
class ActorTemplateSource;
class MergeActorSource;
class RenderQueue;
class RenderSettings;
class SceneNode;
class Texture;

// The engine's keeper of what actors, models and parts draw with: the table of built-in skin,
// static-mesh and part materials (made once when the renderer first starts, from code or from
// material files), the actor render queues, the actor shader program set, the shared noise
// texture, the actor-face compositor and the face null texture. Lookups read the rendering path
// at each call and hand out one count each. Main thread only.
class ActorManager : public Singleton<ActorManager>, public NoiseTextureHolder
{
public:
    using ProgramNameSet = std::unordered_set<String, Fnv1aHash, std::equal_to<>>;
    using BodyPartTable = std::map<String, String>;

    ActorManager();
    ~ActorManager();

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
    // Physical-block material entries by second UV set, transparency and path.
    Ref<Material> GetStaticMaterial_Part(bool secondUV, bool transparent);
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

    ActorFaceCompositor* getActorFaceCompositor() const { return m_pFaceCompositor.get(); }
    // "actor_face_null_texture", 256 x 256 transparent black, made on the first call.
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

    // Shut-down: the skinned-mesh entries, the compositor and the face null texture go.
    void Release();

    // The parent of every actor node and actor shadow node, made on first use and not attached
    // to a scene.
    SceneNode* getActorRootNode();
    // Whether the pointer is a live actor of the scene or UI set. Worker steps ask too, so the
    // moves between the sets take m_lock.
    bool ValidActor(const ActorObject* actor);
    // ValidActor of the engine's manager; false when there is none.
    static bool ValidActorOfInstance(const ActorObject* actor);
    // Into the UI or the scene set, by the actor's flag.
    void insertLiveActor(ActorObject* actor);
    // Out of its live set into the delayed-destroy set.
    void moveToDelayDestroy(ActorObject* actor);
    // Synchronous actors, or all when forced, are deleted at once; the others are handed to the
    // pre-destroy event, queued behind everything queued for them before.
    void DestroyDelayActors(bool force);
    std::size_t getDelayDestroyCount() const { return m_delayDestroyActors.size(); }

    // Actors may shake or push the camera.
    bool m_bCameraEffects = true;
    // The embedding application's hook for hits; null by default.
    ActorObject::WoundActionCallback m_woundActionCallback = nullptr;

private:
    Ref<Material> counted(ActorMaterial id) const { return getEntry(id); }
    void createFaceCompositor();
    void deleteAllActors();

    std::array<Ref<Material>, kActorMaterialCount> m_entries;
    std::array<RenderQueue*, kActorRenderQueueCount> m_renderQueues{};
    ProgramNameSet m_actorPrograms;
    std::unique_ptr<ActorFaceCompositor> m_pFaceCompositor;
    Texture* m_pFaceNullTexture = nullptr;
    ActorTemplateSource* m_pTemplates = nullptr;
    MergeActorSource* m_pMergeActors = nullptr;

    std::unique_ptr<SceneNode> m_pActorRootNode;
    std::set<ActorObject*> m_sceneActors;
    std::set<ActorObject*> m_uiActors;
    std::set<ActorObject*> m_delayDestroyActors;
    std::recursive_mutex m_lock;
};
}
