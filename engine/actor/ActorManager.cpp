/*
 * Sets the actor registry up, tears it down, and answers what actors draw with. Material lookups,
 * but for the shadow batch, read the rendering path from the root's settings, let a choose
 * function pick an entry id and return a counted reference to that entry of the table. Release and
 * the destructor both go through releaseOwnedManagers, and both get rid of scene actors before the
 * template manager, as actors point into its templates. The hooks given to the render settings
 * look the manager up at each call and so hold on to none.
 */
#include "engine/actor/ActorManager.h"

#include "engine/actor/ActorMaterialChoice.h"
#include "engine/actor/ActorMaterialTable.h"
#include "engine/actor/ActorQuerySources.h"
#include "engine/actor/ManagedActorTemplates.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/model/MergeMeshManager.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/ActorFaceRender.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/Request.h"

#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
// The order has to match ActorRenderQueue: initRenderQueues stores by index and getRenderQueue
// casts the enum value to that index.
constexpr const char* kActorRenderQueueNames[kActorRenderQueueCount] = {
    "Scene_Static", "Scene_Static_Transparent", "PartModel", "PartModel_AlphaTest", "PartModel_Transparent", "Scene",
    "SkinnedMeshSpecial", "Edge", "EdgeWithDepth", "FPV", "XRay"};

constexpr std::uint32_t kFaceNullTextureUsage = 36;

// Read at every lookup: a later switch of the path changes what the lookups hand out.
ActorMaterialPath currentMaterialPath()
{
    const Root* root = Root::Instance();
    if (root == nullptr)
        return {};
    const RenderSettings& settings = root->getRenderSettings();
    // The first flag needs both conditions: GLES 3 with the new lighting off still gives false.
    return {settings.world().glesVersion >= 3 && settings.world().enableNewLighting,
            settings.getDeferredRendering()};
}
}

ActorManager::ActorManager()
    : m_pTemplateManager(Singleton<ActorTemplateDataManager>::create())
    , m_pMergeActorManager(std::make_unique<MergeActorManager>())
{
    // Member queries go through this pointer, which setMergeActorSource may point elsewhere; the
    // owned manager stays in its unique_ptr.
    m_pMergeActors = m_pMergeActorManager.get();
    if (m_pTemplateManager != nullptr)
        m_pTemplateManager->setTemplateUsers(this);
    Singleton<MergeMeshManager>::create();
    Singleton<SkillAttackManager>::create();
    ActorTimeScale::setInstance(this);
}

// The actors left go first, as their nodes hang on the root node and they point into the
// templates; the table goes last entry first.
ActorManager::~ActorManager()
{
    // Another manager may have installed itself since, and its registration must stay.
    if (ActorTimeScale::instance() == this)
        ActorTimeScale::setInstance(nullptr);
    // Each aborted create moves its actor into the delayed set, which deleteAllActors empties.
    // Such actors are in no live set, so without this step they would leak.
    abortAllWaitingCreates();
    abortAllPendingLoads();
    deleteAllActors();
    releaseOwnedManagers();
    // The test reads the index before the decrement, so three entries go as 2, 1, 0 and the
    // unsigned index never wraps inside the loop.
    for (std::size_t i = m_entries.size(); i-- > 0;)
        m_entries[i].reset();
}

void ActorManager::releaseOwnedManagers()
{
    // Cleared only when it points at the owned manager, which goes next; a borrowed source stays
    // set.
    if (m_pMergeActors == m_pMergeActorManager.get())
        m_pMergeActors = nullptr;
    m_pMergeActorManager.reset();
    Singleton<MergeMeshManager>::destroy();
    Singleton<SkillAttackManager>::destroy();
    // Skipped when the singleton is gone or is another one by now, and on a second call, as the
    // pointer is null after the first.
    if (m_pTemplateManager != nullptr && Singleton<ActorTemplateDataManager>::Instance() == m_pTemplateManager)
    {
        // Unhooked before the destruction, so that templates going away cannot call back into this
        // manager.
        m_pTemplateManager->setTemplateUsers(nullptr);
        Singleton<ActorTemplateDataManager>::destroy();
    }
    m_pTemplateManager = nullptr;
}

void ActorManager::initRenderQueues()
{
    const SceneManager* scene = SceneManager::Instance();
    // Every slot is written, so calling this again without a scene manager sets all queues back to
    // null.
    for (std::size_t i = 0; i < kActorRenderQueueCount; ++i)
        m_renderQueues[i] = scene != nullptr ? scene->getRenderQueue(kActorRenderQueueNames[i]) : nullptr;
}

Ref<Material> ActorManager::getSkinMaterial(SkinMaterialKey key)
{
    return counted(chooseSkinMaterial(key, currentMaterialPath()));
}

Ref<Material> ActorManager::getStaticMaterial(StaticMaterialKey key)
{
    return counted(chooseStaticMaterial(key, currentMaterialPath()));
}

Ref<Material> ActorManager::GetStaticMaterial_Part(bool secondUV, bool highQuality)
{
    return counted(choosePartMaterial(secondUV, highQuality, currentMaterialPath()));
}

Ref<Material> ActorManager::GetStaticMaterial_PartBatch(bool highQuality)
{
    return counted(choosePartBatchMaterial(highQuality, currentMaterialPath()));
}

Ref<Material> ActorManager::GetStaticMaterial_ShadowBatch()
{
    return counted(ActorMaterial::StaticMaterial_shadow_batch);
}

void ActorManager::AddActorShaderMacro(const String& macro, std::int32_t value)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    if (programs == nullptr)
        return;
    for (const String& program : m_actorPrograms)
        programs->setProgramMacro(program, macro, value);
}

void ActorManager::RemoveActorShaderMacro(const String& macro)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    if (programs == nullptr)
        return;
    for (const String& program : m_actorPrograms)
        programs->removeProgramMacro(program, macro);
}

void ActorManager::connectRenderSettings(RenderSettings& settings)
{
    // Without captures the hook may outlive the manager; a macro change that finds no manager is
    // dropped, not kept for the next one.
    settings.shadow().setMacroHook([](const char* macro, bool add) {
        ActorManager* actors = ActorManager::Instance();
        if (actors == nullptr)
            return;
        if (add)
            actors->AddActorShaderMacro(macro, -1);
        else
            actors->RemoveActorShaderMacro(macro);
    });
    settings.setQualityHook([] {
        if (ActorManager* actors = ActorManager::Instance())
            actors->onQualityChanged();
    });
}

void ActorManager::onQualityChanged()
{
    const Root* root = Root::Instance();
    const Ref<Material>& part = getEntry(ActorMaterial::PartMaterialTransparent);
    if (root == nullptr || !part || root->getRenderSettings().world().useNewMaterial)
        return;
    // Level 0 alone counts as low, and there the path plays no part: level 0 gives the "Low"
    // program on ES3 too, level 2 gives the "ES3" one there and the plain one elsewhere.
    const bool high = root->getRenderSettings().getCurQualityLevel() != 0;
    const char* program = "StaticMeshForPartTransparentLow";
    if (high)
        program = currentMaterialPath().es3 ? "StaticMeshForPartTransparentES3" : "StaticMeshForPartTransparent";
    part->setShaderProgram(program);
    // Comes after the program change, so that the key is computed with the new program in place.
    part->updateSortKey();
}

Texture* ActorManager::getActorFaceNullTexture()
{
    if (m_pFaceNullTexture != nullptr || m_bFaceNullTextureTried)
        return m_pFaceNullTexture;
    TextureManager* textures = TextureManager::Instance();
    // A missing texture manager does not count as the one try; a later call can still make the
    // texture.
    if (textures == nullptr)
        return nullptr;
    m_bFaceNullTextureTried = true;
    const std::uint32_t size = ActorFaceRender::FaceSize;
    // Four bytes for each RGBA8 texel: a face size of 256 makes 262144 bytes.
    Buffer pixels(static_cast<std::size_t>(size) * size * 4);
    std::memset(pixels.getData(), 0, pixels.getSize());
    m_pFaceNullTexture = textures->createManual("actor_face_null_texture", Texture::TT_2D, PF_RGBA8_UNORM,
                                                kFaceNullTextureUsage, size, size, 1, 1, pixels, false);
    return m_pFaceNullTexture;
}

ActorManager::BodyPartTable ActorManager::getActorDefaultBodyPart(const String& fileName)
{
    BodyPartTable table;
    std::vector<ActorBodyPartInfo> parts;
    ManagedActorTemplates managed;
    // With no source set, the local one serves this single call.
    ActorTemplateSource* templates = m_pTemplates != nullptr ? m_pTemplates : &managed;
    if (!templates->getBodyParts(fileName, parts))
        return table;
    for (const ActorBodyPartInfo& part : parts)
    {
        if (part.defaultUse)
            table[part.masterName] = part.name;
    }
    return table;
}

std::int32_t ActorManager::getMergeActorMembers(std::int32_t id) const
{
    std::int32_t count = 0;
    // A failed lookup gives 0, whatever it left in count.
    if (m_pMergeActors == nullptr || !m_pMergeActors->getMemberCount(id, count))
        return 0;
    return count;
}

void ActorManager::Release()
{
    abortAllWaitingCreates();
    abortAllPendingLoads();
    ActorSet sceneActors;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The set is emptied and the live marks cleared under the lock, so ValidActor and
        // HoldsLiveActor already answer false when the deletions start outside it.
        sceneActors.swap(m_sceneActors);
        for (ActorObject* actor : sceneActors)
            actor->m_pLiveManager = nullptr;
    }
    for (ActorObject* actor : sceneActors)
        delete actor;
    // UI actors are their windows' and outlive this, but not the templates, which go below: they
    // let go of what they were built from.
    for (ActorObject* actor : m_uiActors)
    {
        // Unprepared while the template pointer is still there; releaseTemplateOf then cancels the
        // queued events and nulls it.
        actor->unprepare();
        releaseTemplateOf(actor);
    }
    // Forced, so nothing is left to the stream thread. The set includes the actors whose waiting
    // creates were aborted above.
    DestroyDelayActors(true);
    releaseOwnedManagers();
    m_pFaceRender.reset();
    for (std::size_t i = 0; i < kActorMaterialCount; ++i)
    {
        // Entries of other kinds keep their materials until the destructor.
        if (actorMaterialRows()[i].kind == ActorMaterialClass::Skin)
            m_entries[i].reset();
    }
    if (m_pFaceNullTexture != nullptr)
    {
        if (TextureManager* textures = TextureManager::Instance())
            textures->releaseResource(m_pFaceNullTexture, true);
        m_pFaceNullTexture = nullptr;
    }
    // Lets a later getActorFaceNullTexture try once more.
    m_bFaceNullTextureTried = false;
}

void ActorManager::createFaceRender() { m_pFaceRender = std::make_unique<ActorFaceRender>(); }
}
