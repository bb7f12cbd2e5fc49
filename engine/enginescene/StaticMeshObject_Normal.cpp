/*
 * Takes a placed static mesh from a resource name to queued entities. prepare makes the mesh, low
 * mesh and imposter references and queues an event; _load_obj reads the files on the stream
 * thread, then _prepare_obj builds the node, the entities and the world box. render works out a
 * level from distance and screen size, rebuilds the entities if the quality settings changed, then
 * passes on the full mesh, the low mesh, an imposter or a merged instance. update scrolls the
 * current entity's texture, and updateWorldBox keeps the bounds that the level and screen ratio
 * rest on.
 */
#include "engine/enginescene/StaticMeshObject_Normal.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/SceneImageRender.h"
#include "engine/enginescene/SceneObjectKeys.h"
#include "engine/enginescene/StaticMeshEvents.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr const char* PrepareCaller = "ZEPH::StaticMeshObject_Normal::_prepare_obj";
constexpr const char* RebuildCaller = "ZEPH::StaticMeshObject_Normal::updateRenderLevel";

// Base name up to the last dot, and the extension after it (empty without a dot).
std::pair<String, String> splitExtension(const String& resource)
{
    // The last dot counts, so "rock.v2.mesh" splits into "rock.v2" and "mesh".
    const std::size_t dot = resource.rfind('.');
    if (dot == String::npos)
        return {resource, String()};
    return {resource.substr(0, dot), resource.substr(dot + 1)};
}

String meshFolder(const Scene* scene)
{
    String folder = PathUtil::Join(scene != nullptr ? scene->getDirectory() : String(), String("mesh"));
    PathUtil::FormatFilePath(folder);
    return folder;
}

String inMeshFolder(const Scene* scene, const String& name)
{
    String path = PathUtil::Join(meshFolder(scene), name);
    PathUtil::FormatFilePath(path);
    return path;
}

// An empty file counts as absent, so a zero-byte low mesh or imposter is treated as if there were
// none.
bool fileHasBytes(const String& name)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr || !files->isResourceExist(name, true))
        return false;
    std::unique_ptr<DataStream> stream = files->openResource(name);
    return stream != nullptr && stream->size() > 0;
}

// Takes the pointer by reference and nulls it even when the manager is already gone, so a second
// call does nothing.
void releaseMesh(Mesh*& mesh)
{
    if (mesh == nullptr)
        return;
    if (MeshManager* meshes = MeshManager::Instance())
        meshes->releaseResource(mesh, true);
    mesh = nullptr;
}

void releaseTexture(Texture*& texture)
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(texture, true);
    texture = nullptr;
}

Mesh* createMesh(const String& path, const Scene* scene)
{
    MeshManager* meshes = MeshManager::Instance();
    Mesh* mesh = meshes != nullptr ? meshes->createMesh(path, false, false, false) : nullptr;
    if (mesh != nullptr)
    {
        // Texture names in the mesh are looked up in the mesh folder itself.
        const String folder = meshFolder(scene);
        mesh->setTextureDirectories({{folder, folder}});
    }
    return mesh;
}

const Root* root()
{
    return Root::Instance();
}

// Without a Root the answer is 0, which updateRenderLevel takes as low quality.
std::int32_t qualityLevel()
{
    return root() != nullptr ? root()->getRenderSettings().getCurQualityLevel() : 0;
}

std::uint64_t qualityChangeCounter()
{
    return root() != nullptr ? root()->getRenderSettings().getChangeCounter() : 0;
}

bool realTimeShadowSwitch()
{
    return root() != nullptr && root()->getRenderSettings().shadow().getEnableRealtimeShadow() > 0.0f;
}
}

StaticMeshObject_Normal::StaticMeshObject_Normal(Scene* scene) : GameObject(scene)
{
    m_nKind = KindStaticMesh;
}

StaticMeshObject_Normal::~StaticMeshObject_Normal()
{
    // Comes first, so that an event still waiting finds no object instead of one half torn down.
    cancelPendingPrepare();
    // The entities go before the meshes they draw.
    unprepare();
    releaseMesh(m_pMesh);
    releaseMesh(m_pLowMesh);
    releaseTexture(m_pImposter);
}

Mesh* StaticMeshObject_Normal::createSceneMesh(const Scene* scene, const String& resource)
{
    return createMesh(inMeshFolder(scene, resource), scene);
}

String StaticMeshObject_Normal::lowMeshName(const String& resource)
{
    const auto [base, extension] = splitExtension(resource);
    return base + "_low." + extension;
}

String StaticMeshObject_Normal::imposterName(const String& resource)
{
    return splitExtension(resource).first + "_low_img" + ".png";
}

// The object must not be null, as its kind is read before the cast.
StaticMeshObject_Normal* StaticMeshObject_Normal::ofScreenRatioKind(GameObject* object)
{
    // Kind 0x8000 is treated like a static mesh where it is one.
    const std::int32_t kind = object->getKind();
    return kind == KindStaticMesh || kind == 0x8000 ? dynamic_cast<StaticMeshObject_Normal*>(object) : nullptr;
}

bool StaticMeshObject_Normal::setProperty(const String& key, const String& value)
{
    // The base class gets the key first; only keys it declines are compared here.
    if (GameObject::setProperty(key, value))
        return true;
    const std::string_view name(key.data(), key.size());
    if (name == SceneObjectKeys::KEY_SM_UVSCALE)
    {
        m_scrollSpeed = StringUtil::ParseVec2(value);
        // A speed of zero also puts the texture back to its unscrolled position; otherwise it
        // would stay wherever the last update left it.
        if (m_scrollSpeed.x == 0.0f && m_scrollSpeed.y == 0.0f && m_pMainEntity != nullptr)
            for (ModelEntity* entity : {m_pMainEntity, m_pSecondEntity, m_pLowEntity})
                if (entity != nullptr)
                    entity->setTextureOffset(Vector2(0.0f, 0.0f));
        return true;
    }
    if (name == SceneObjectKeys::KEY_SM_VISIBLE)
    {
        m_bVisible = StringUtil::ParseBool(value);
        return true;
    }
    return false;
}

bool StaticMeshObject_Normal::importFromXml(rapidxml::xml_node<char>* node)
{
    return importChildren(node, "Property");
}

// Only records the names. Once m_pMesh exists, makeResources returns early, so a new name has to
// come before the first prepare to reach the meshes.
void StaticMeshObject_Normal::setResource(const String& name)
{
    m_strResource = name;
    m_strMeshPath = inMeshFolder(m_pScene, name);
}

void StaticMeshObject_Normal::makeResources()
{
    if (m_pMesh != nullptr)
        return;
    m_pMesh = createMesh(m_strMeshPath, m_pScene);
    // The low mesh and the imposter are made by name before it is known whether their files exist.
    // _load_obj looks for the files and _prepare_obj releases the references that have none.
    m_pLowMesh = createMesh(inMeshFolder(m_pScene, lowMeshName(m_strResource)), m_pScene);
    if (TextureManager* textures = TextureManager::Instance())
        m_pImposter = textures->createTexture(imposterName(m_strResource), ImposterUsage, Texture::LT_RESOURCE, false,
                                              false);
}

void StaticMeshObject_Normal::prepare()
{
    if (m_nPrepareState != Unprepared)
        return;
    if (m_bMerged && m_pScene != nullptr)
        m_pScene->prepareMergedEntity(m_strResource);
    // Set before the work is queued, so a second prepare returns at the check above instead of
    // queueing another event.
    m_nPrepareState = LoadRequested;
    makeResources();
    StreamThread* thread = StreamThread::Instance();
    if (thread == nullptr)
    {
        // Without a stream thread both stages run here, one after the other, and their results are
        // not looked at.
        _load_obj();
        _prepare_obj();
        return;
    }
    auto* event = new StaticMeshPrepareEvent(this);
    // Recorded before the event is handed over, because from then on another thread may process
    // it, while this object must still be able to cancel it.
    m_pendingEvent.set(event);
    thread->AddRequest(event, false);
}

// Loads and builds in the calling thread without looking at the prepare state. makeResources keeps
// the references that are already there.
void StaticMeshObject_Normal::reload()
{
    if (m_bMerged && m_pScene != nullptr)
        m_pScene->prepareMergedEntity(m_strResource);
    makeResources();
    _load_obj();
    _prepare_obj();
}

bool StaticMeshObject_Normal::_load_obj()
{
    // With no mesh reference there is nothing to read, so the stage counts as done; _prepare_obj
    // then reports the error.
    if (m_pMesh == nullptr)
        return true;
    if (!m_bExistenceLooked.load(std::memory_order_acquire))
    {
        m_bLowMeshExists.store(m_pLowMesh != nullptr && fileHasBytes(m_pLowMesh->getName()));
        m_bImposterExists.store(m_pImposter != nullptr && fileHasBytes(m_pImposter->getName()));
        // Stored last with release order, so a thread that sees this flag set also sees both
        // answers above. Later calls skip the file lookups, which also matters once _prepare_obj
        // has released and nulled a missing twin.
        m_bExistenceLooked.store(true, std::memory_order_release);
    }
    bool result = m_pMesh->prepare();
    // prepare stands before "&& result" so that it runs even when the full mesh failed; one
    // failure does not hold back the other files.
    if (m_bLowMeshExists.load())
        result = m_pLowMesh->prepare() && result;
    if (m_bImposterExists.load())
        result = m_pImposter->prepare() && result;
    // Alpha-tested meshes stay out of the batches while batching is switched on.
    if (!(isAlphaTest() && m_pScene != nullptr && m_pScene->isMeshBatching()))
    {
        // Each mesh first tries to join batch type 0, and tries type 1 only when that is refused.
        // A mesh refused by both is left unbatched without failing the load.
        for (Mesh* mesh : {m_pMesh, m_bLowMeshExists.load() ? m_pLowMesh : nullptr})
            if (mesh != nullptr && !mesh->joinStaticBatch(0, 0, NoBakeKey, 0))
                mesh->joinStaticBatch(1, 0, NoBakeKey, 0);
    }
    if (result)
        m_nPrepareState = Loaded;
    return result;
}

// Works on doubles with both bounds included: 0.95f widens to about 0.94999999 and still blends,
// while 0 and 1 both count as opaque.
bool StaticMeshObject_Normal::isBlend() const
{
    const double alpha = m_fBlendAlpha;
    return alpha >= BlendMinimum && alpha <= BlendMaximum;
}

bool StaticMeshObject_Normal::isAlphaTest() const
{
    return m_fDiscardAlpha > AlphaTestThreshold;
}

bool StaticMeshObject_Normal::_prepare_obj()
{
    SceneManager* manager = SceneManager::Instance();
    // Answers true so that the event ends; nothing is built and the state does not become
    // Prepared.
    if (manager == nullptr)
        return true;
    // From here on a null pointer means that the twin does not exist; buildEntities and render
    // test only the pointers. This must follow _load_obj, which fills in the flags.
    if (!m_bLowMeshExists.load())
        releaseMesh(m_pLowMesh);
    if (!m_bImposterExists.load())
        releaseTexture(m_pImposter);
    // The failing return comes before the node and entities are made, so a repeated attempt does
    // not build them twice.
    if (m_pMesh == nullptr || !m_pMesh->load())
    {
        ZEPH_LOG_ERROR("[StaticMeshObject_Normal] load mesh name %s error!",
                       m_pMesh != nullptr ? m_pMesh->getName().c_str() : m_strMeshPath.c_str());
        return false;
    }
    if (m_pLowMesh != nullptr)
        m_pLowMesh->load();
    if (m_pImposter != nullptr)
        m_pImposter->load();

    // A node left from an earlier build is used again, so reloading does not add a second child to
    // the root.
    if (m_pNode == nullptr)
    {
        m_pParentNode = manager->getRootSceneNode();
        m_pNode = m_pParentNode != nullptr ? m_pParentNode->createChild() : nullptr;
    }
    // The first sub-mesh speaks for the whole mesh: its batch type and key go to the entities
    // built below. A mesh without sub-meshes gets -1, meaning no batch.
    if (m_pMesh->getSubMeshCount() > 0)
    {
        const SubMesh* first = m_pMesh->getSubMesh(0);
        m_nBatchType = first->m_batchType;
        m_nBatchIndex = first->m_batchKey.index;
        m_strBatchTexture = first->m_batchKey.name;
    }
    else
    {
        m_nBatchType = -1;
        m_nBatchIndex = -1;
        m_strBatchTexture.clear();
    }
    // Only level 2 starts in high quality. At level 1 m_nLowQuality keeps its initial 1,
    // updateRenderLevel then works out 0, and the first render that gets that far rebuilds the
    // entities.
    if (qualityLevel() == 2)
        m_nLowQuality = 0;
    m_nLastLowQuality = m_nLowQuality;
    m_nLastQualityChange = qualityChangeCounter();
    buildEntities(false);
    m_pCurrentEntity = m_pMainEntity;
    // The order matters: updateWorldBox needs the main entity and the node's world matrix, and
    // requestTextures reads the box through getRenderLevel.
    placeNode();
    updateWorldBox();
    updateZoom(false);
    requestTextures(PrepareCaller, false);
    m_nPrepareState = Prepared;
    return true;
}

// Makes one entity on the object's node; the caller stores it and deleteEntities frees it. The low
// and rebuild flags change the texture options, render type and quality, so a rebuilt entity may
// differ from the first one.
ModelEntity* StaticMeshObject_Normal::buildEntity(Mesh* mesh, bool low, bool rebuild)
{
    auto* entity = new ModelEntity(m_pNode);
    entity->setMeshes(mesh, nullptr, nullptr);
    entity->setBatchType(m_nBatchType);
    entity->setBatchKey(m_nBatchIndex, m_strBatchTexture);
    // Applies only to meshes without a batch index.
    const bool firstOption = m_pScene != nullptr && m_pScene->getTextureOption(0) != 0 && m_nBatchIndex == -1;
    const bool secondOption = !rebuild && m_pScene != nullptr && m_pScene->getTextureOption(1) != 0;
    entity->setTextureOptions(firstOption, secondOption);
    // The first build takes the render type from the blend alpha, a rebuild from the discard
    // alpha (and the low entity none).
    const bool transparentType = rebuild ? (!low && isAlphaTest()) : isBlend();
    entity->setRenderType(transparentType ? 3 : 0);
    // The first low entity is low quality whatever the settings say; after a rebuild it follows
    // m_nLowQuality like the others.
    const bool lowQuality = low && !rebuild ? true : m_nLowQuality != 0;
    entity->setQualityLevel(low && !rebuild ? 1 : m_nLowQuality);
    entity->setBrightness(m_brightness);
    if (ActorManager* actors = ActorManager::Instance())
    {
        StaticMaterialKey key;
        key.kind = isAlphaTest() ? StaticMaterialKey::AlphaTest : StaticMaterialKey::Ordinary;
        key.transparent = isBlend();
        key.highQuality = !lowQuality;
        key.alphaTest = isAlphaTest();
        key.name = mesh->getMtlName();
        entity->setMaterial(actors->getStaticMaterial(key));
    }
    entity->setDiscardAlpha(m_fDiscardAlpha);
    entity->setAlphaColor(Vector4(0.0f, 0.0f, 0.0f, m_fBlendAlpha));
    entity->createRenderable(false, !lowQuality, 0, -1);
    return entity;
}

// Overwrites the entity pointers without freeing them, so a rebuild calls deleteEntities first.
void StaticMeshObject_Normal::buildEntities(bool rebuild)
{
    m_pMainEntity = buildEntity(m_pMesh, false, rebuild);
    m_pSecondEntity = buildEntity(m_pMesh, false, rebuild);
    if (m_pLowMesh != nullptr)
        m_pLowEntity = buildEntity(m_pLowMesh, true, rebuild);
}

void StaticMeshObject_Normal::deleteEntities()
{
    delete m_pLowEntity;
    delete m_pSecondEntity;
    delete m_pMainEntity;
    m_pLowEntity = nullptr;
    m_pSecondEntity = nullptr;
    m_pMainEntity = nullptr;
    // This one points at the main or low entity and owns nothing, so it is nulled, not deleted.
    m_pCurrentEntity = nullptr;
}

// Near objects (level 0) load textures at once on a rebuild, since the replaced entities were
// already on show, and in the background on the first build. From level 1 up, loading is in the
// background and not urgent in both cases.
void StaticMeshObject_Normal::requestTextures(const char* callerName, bool rebuild)
{
    const std::int32_t level = getRenderLevel();
    if (level < 1)
    {
        const bool sync = rebuild;
        if (m_pSecondEntity != nullptr)
            m_pSecondEntity->prepareTexture(sync, callerName, m_nBatchType);
        if (m_pMainEntity != nullptr)
            m_pMainEntity->prepareTexture(sync, rebuild ? callerName : "", rebuild ? m_nBatchType : -1);
        if (m_pLowEntity != nullptr)
            m_pLowEntity->prepareTexture(sync, callerName, m_nBatchType);
        return;
    }
    for (ModelEntity* entity : {m_pSecondEntity, m_pMainEntity, m_pLowEntity})
        if (entity != nullptr)
        {
            entity->setUrgentTextureLoad(false);
            entity->prepareTexture(false, callerName, m_nBatchType);
        }
}

// Drops the node and entities but keeps the mesh and imposter references, so preparing again finds
// them in makeResources.
void StaticMeshObject_Normal::_unprepare_obj()
{
    if (m_pNode != nullptr && m_pParentNode != nullptr)
        m_pParentNode->destroyChild(m_pNode);
    m_pNode = nullptr;
    if (m_pMainEntity != nullptr)
        deleteEntities();
    m_pCurrentEntity = nullptr;
}

void StaticMeshObject_Normal::updateZoom(bool add)
{
    (void)add;
    GameObject::updateZoom(false);
}

std::int32_t StaticMeshObject_Normal::getTriangleCount() const
{
    return m_pMesh != nullptr ? std::int32_t(m_pMesh->getTriangleCount()) : 0;
}

// The flag is what hasUVAnimation reports; update scrolls by the speed alone.
void StaticMeshObject_Normal::setUVAnimation(float u, float v)
{
    m_scrollSpeed = Vector2(u, v);
    m_bScrolling = true;
}

// Falls back to the main entity when there is no low one. The choice decides which entity update
// scrolls; render picks its entity by level.
void StaticMeshObject_Normal::useLowLOD(bool low)
{
    m_pCurrentEntity = low && m_pLowEntity != nullptr ? m_pLowEntity : m_pMainEntity;
}

// The ratio is squared radius over squared distance, which needs no square root: radius 2 seen
// from 10 away gives 4 / 100 = 0.04. An eye exactly at the centre gives 0 instead of dividing by
// zero.
float StaticMeshObject_Normal::updateScreenRatio(const Vector3& eye)
{
    const float d2 = eye.squaredDistance(m_boundingCentre);
    const float r2 = m_fBoundingRadius * m_fBoundingRadius;
    m_fScreenRatio = d2 > 0.0f ? r2 / d2 : 0.0f;
    return d2;
}

// The first render input stands for the whole entity; a batch id of -1 means it is drawn on its
// own.
bool StaticMeshObject_Normal::isDrawnByMeshBatch() const
{
    if (m_pMainEntity == nullptr || m_pMainEntity->getInputs().empty())
        return false;
    const RenderInput* input = m_pMainEntity->getInputs().front();
    return input != nullptr && input->getBatchId() != -1;
}

// Works out one level from distance and one from the share of the screen covered, and keeps the
// higher, coarser one. Without a camera, a usable viewport, a valid box or level of detail
// switched on, distance alone decides.
std::int32_t StaticMeshObject_Normal::getRenderLevel() const
{
    const Vector3 size = m_worldBox.getSize();
    // The radius is half the wider horizontal side, ignoring height: a box 4 wide, 10 high and 6
    // deep counts as 3.
    const std::int32_t distance =
        m_pScene != nullptr
            ? m_pScene->getDistanceLevel(m_worldBox.getCenter(), std::max(size.x, size.z) * 0.5f, m_fViewDistance)
            : 0;
    const Root* engine = root();
    const Renderer* renderer = Renderer::current();
    const Viewport* viewport = renderer != nullptr ? renderer->getDefaultViewport() : nullptr;
    const Camera* camera = Camera::getActiveCamera();
    if (engine == nullptr || viewport == nullptr || camera == nullptr || !engine->getRenderSettings().getEnableLod() ||
        viewport->getWidth() == 0 || viewport->getHeight() == 0 || !m_worldBox.isValid)
        return distance;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    const Matrix4& viewProjection = camera->getViewProjectionMatrix();
    for (const Vector3& corner : m_worldBox.getCorners())
    {
        const Vector4 clip = viewProjection.transform(Vector4(corner.x, corner.y, corner.z, 1.0f));
        // Keeps a corner lying in the camera's plane from dividing by zero.
        const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
        const float x = (clip.x / w * 0.5f + 0.5f) * float(viewport->getWidth());
        const float y = (clip.y / w * 0.5f + 0.5f) * float(viewport->getHeight());
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The larger share counts, so tall thin objects keep their detail: 270 of 1080 pixels high and
    // 96 of 1920 wide gives max(0.25, 0.05) = 0.25.
    const float ratio = std::max((maxY - minY) / float(viewport->getHeight()), (maxX - minX) / float(viewport->getWidth()));
    return std::max(distance, engine->getRenderSettings().getRenderLevel(ratio));
}

// Levels 0 and 1 draw the full mesh. Levels 2 and 3 draw the imposter if there is one, else the
// low mesh, else the full mesh. True means an entity was queued or a merged instance added; the
// imposter path answers false because the scene's image renderer draws it.
bool StaticMeshObject_Normal::render()
{
    if (!isPrepared() || !m_bVisible)
        return false;
    const std::int32_t level = getRenderLevel();
    if (level == 4 || (m_pScene != nullptr && m_pScene->isCulledByPVS(this)))
        return false;
    // May delete and rebuild the entities, so it has to run before an entity pointer is picked
    // below.
    updateRenderLevel();
    ModelEntity* entity = nullptr;
    if (level < 2)
        entity = m_pMainEntity;
    else if (m_pImposter != nullptr)
    {
        if (m_pScene != nullptr)
        {
            const Vector3 extent = m_worldBox.getSize();
            // The image is as wide as the larger horizontal side, whichever way the object faces.
            m_pScene->getSceneImages().addImage(m_position, Vector2(std::max(extent.x, extent.z), extent.y),
                                                *m_pImposter);
        }
        return false;
    }
    else
        entity = m_pLowEntity != nullptr ? m_pLowEntity : m_pMainEntity;
    // Only an entity without a batch is handed to the merged drawing. If the scene does not accept
    // the instance, the object goes on and queues itself.
    if (m_bMerged && entity != nullptr && entity->getBatchIndex() == -1 && m_pScene != nullptr &&
        m_pScene->addMergedInstance(m_strResource, m_nMergeIndex, level))
        return true;
    if (entity == nullptr)
        return false;

    SceneManager* manager = SceneManager::Instance();
    if (manager != nullptr && manager->getSwitch(SceneManager::SwitchSceneFollowAmbientLight))
    {
        // Colour channels are lifted by 0.2, so an ambient value of 0.5 becomes 0.7; the fourth
        // value passes unchanged.
        const float* colour = manager->lights().brightness;
        m_brightness = Vector4(colour[0] + 0.2f, colour[1] + 0.2f, colour[2] + 0.2f, colour[3]);
    }
    else
        m_brightness = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    entity->setBrightness(m_brightness);
    entity->setTextureLevel(level);
    entity->setReceiveRealShadow(realTimeShadowSwitch() ? 1.0f : 0.0f);
    entity->updateFrame(nullptr, false, false);
    if (manager != nullptr)
        if (RenderQueue* queue = manager->getRenderQueue(chooseRenderQueue()))
            entity->addToRenderQueue(queue, 0, false, false);
    if (m_bRealTimeShadow)
        entity->addToRealShadowQueue();
    return true;
}

const char* StaticMeshObject_Normal::chooseRenderQueue() const
{
    return isBlend() ? "SkinnedMeshSpecial" : "Scene_Static";
}

void StaticMeshObject_Normal::updateRenderLevel()
{
    if (SceneManager::Instance() == nullptr || m_pCurrentEntity == nullptr)
        return;
    // Levels 1 and 2 both count as high quality here. A move between them still rebuilds if it
    // raises the change counter, as either difference is enough.
    const std::int32_t lowQuality = qualityLevel() == 0 ? 1 : 0;
    const std::uint64_t counter = qualityChangeCounter();
    if (lowQuality == m_nLastLowQuality && counter == m_nLastQualityChange)
        return;
    m_nLowQuality = lowQuality;
    m_nLastLowQuality = lowQuality;
    m_nLastQualityChange = counter;
    deleteEntities();
    buildEntities(true);
    // The old current entity has just been deleted; a low choice made through useLowLOD has to be
    // made again.
    m_pCurrentEntity = m_pMainEntity;
    requestTextures(RebuildCaller, true);
}

void StaticMeshObject_Normal::update(std::int32_t elapsedMilliseconds)
{
    if (m_pCurrentEntity == nullptr)
        return;
    // Speed is in texture repeats per second. From 0.95 at speed 0.5, 200 ms adds 0.1, and 1.05
    // wraps to 0.05, which looks the same on a repeating texture and keeps the offset small.
    const auto scrolled = [&](float offset, float speed) {
        offset += speed * float(elapsedMilliseconds) * 0.001f;
        if (offset > 1.0f)
            offset -= 1.0f;
        else if (offset < -1.0f)
            offset += 1.0f;
        return offset;
    };
    const Vector2& offset = m_pCurrentEntity->getTextureOffset();
    m_pCurrentEntity->setTextureOffset(Vector2(scrolled(offset.x, m_scrollSpeed.x), scrolled(offset.y, m_scrollSpeed.y)));
}

// Needs the entities and the node, and does nothing before they are built. It has to run again
// after the node moves, as all the values below are in world space.
void StaticMeshObject_Normal::updateWorldBox()
{
    if (m_pMainEntity == nullptr || m_pNode == nullptr)
        return;
    const Matrix4& world = m_pNode->getWorldMatrix();
    m_worldBox = m_pMainEntity->getMeshBoundingBox().transform(world);
    if (!m_worldBox.isValid)
        m_worldBox.setEmpty();
    // Filled in the mesh's own order, so a box and its sub-mesh share an index.
    m_subMeshBoxes.clear();
    for (const SubMesh* subMesh : m_pMesh->getSubMeshes())
        m_subMeshBoxes.push_back(subMesh->m_box.transform(world));
    m_lowSubMeshBoxes.clear();
    if (m_pLowMesh != nullptr)
        for (const SubMesh* subMesh : m_pLowMesh->getSubMeshes())
            m_lowSubMeshBoxes.push_back(subMesh->m_box.transform(world));
    m_boundingCentre = m_worldBox.getCenter();
    // Half the box's diagonal: a box of 2 by 4 by 4 has a diagonal of 6 and a radius of 3.
    m_fBoundingRadius = m_worldBox.getSize().length() * 0.5f;
    m_inverseWorldMatrix = world.inverted();
}

void StaticMeshObject_Normal::cancelPendingPrepare() { m_pendingEvent.cancel(); }

// Called from the event's destructor with itself, so the object does not keep a pointer to an
// event that is gone.
void StaticMeshObject_Normal::clearPendingPrepare(StaticMeshPrepareEvent* event) { m_pendingEvent.clear(event); }
}
