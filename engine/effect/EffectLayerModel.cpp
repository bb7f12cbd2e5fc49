// Block of the model layer after the common layer block (EffectLayer.cpp), raw little-endian:
//   uint8    transparent: render type 3, the transparency colour follows the record's colour
//   uint32   n, the byte count of the mesh file name
//   n bytes  the mesh file name, no terminator (all read, at most 127 characters kept)
//   uint8    follow quality (from version 0x10004 on)
//   float32  brightness enhance, the entity's ambient offset (from version 0x10008 on)
#include "engine/effect/EffectLayerModel.h"

#include "engine/effect/EffectLayerEntities.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <set>

namespace ZEPH
{
namespace
{
// Shows a mesh as an effect layer by keeping a scene node and a model entity in step with the
// effect's particle record. prepare takes the mesh, creates a child node under the effect's node
// and builds the entity on it; update then moves the node, and _updateRenderQueue passes on the
// colour and queues the entity. reserveLayerEntity swaps the entity for one of the current quality
// on the same node. The layer owns the entity and holds the mesh and node until unprepare, which
// the destructor also runs.
constexpr const char* kModelPrepareLabel = "ZEPH::EffectLayerModel::prepare";
constexpr const char* kModelReserveLabel = "ZEPH::EffectLayerModel::reserveLayerEntity";

Vector4 modelBrightnessFor(bool high)
{
    // Without a scene manager the helper receives a null brightness, so a layer can be prepared
    // before a scene exists.
    const SceneManager* scene = SceneManager::Instance();
    return effectEntityBrightness(high, scene != nullptr ? scene->lights().brightness : nullptr);
}
}

// In file order. The last two entries carry the version that introduced them, because older blocks
// end before those bytes.
const EffectField<EffectLayerModel> EffectLayerModel::kFields[4] = {
    boolField("layer_smd_transparent", &EffectLayerModel::m_bTransparent),
    textField("layer_smd_name", EPT_MESH, &EffectLayerModel::m_strModelName),
    boolField("layer_smd_is_follow_quality", &EffectLayerModel::m_bFollowQuality, kEntityVersionWithFollowQuality),
    fineFloatField("layer_smd_brightness_enhance", &EffectLayerModel::m_fBrightnessEnhance,
                   kEntityVersionWithBrightness),
};

EffectLayerModel::EffectLayerModel() : EffectFieldLayer(kType) {}

EffectLayerModel::~EffectLayerModel()
{
    // Called from a destructor, this runs the version of this class even if a derived class
    // overrides it.
    unprepare();
}

bool EffectLayerModel::isMaterialReady()
{
    // Holds the layer back until the mesh reports itself prepared. A layer without a mesh depends
    // on the base answer alone.
    if (m_pMesh != nullptr && !m_pMesh->prepare())
        return false;
    return EffectLayer::isMaterialReady();
}

// Can be called repeatedly: the null test keeps the layer to one createMesh, matched by the one
// releaseResource in unprepare. A changed model name is therefore not picked up while a mesh is
// held.
void EffectLayerModel::acquireMesh()
{
    MeshManager* meshes = MeshManager::Instance();
    if (m_pMesh == nullptr && !m_strModelName.empty() && meshes != nullptr)
        m_pMesh = meshes->createMesh(m_strModelName, false, false, false);
    // At once: the entity builds its renderables from the loaded mesh. A missing file is the
    // mesh's own to report; the entity then draws nothing.
    if (m_pMesh != nullptr && !m_pMesh->isLoaded())
        m_pMesh->load();
}

bool EffectLayerModel::prepare()
{
    EffectLayer::prepare();
    const bool high = effectEntityHighQuality(m_bFollowQuality);
    // Must precede buildEntity, which hands m_pMesh on as it is.
    acquireMesh();
    SceneNode* parent = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
    // The node test makes a second prepare keep the existing node and entity; building again would
    // lose the pointers to both.
    if (!m_strModelName.empty() && parent != nullptr && m_pNode == nullptr)
    {
        m_pNode = parent->createChild();
        m_placement.reset();
        m_brightness = modelBrightnessFor(high);
        m_pEntity = buildEntity(high, kModelPrepareLabel);
    }
    return m_bPrepared;
}

// Returns a new entity that the caller has to delete. It reads m_brightness and m_pNode, so both
// must be set before the call.
ModelEntity* EffectLayerModel::buildEntity(bool high, const char* label) const
{
    const bool sky = effectEntitySky(*this);
    const EffectEntityBuild build{m_bTransparent, high, sky, m_pNode, m_brightness, m_fBrightnessEnhance, label};
    return buildEffectModelEntity(m_pMesh, true, *this, build);
}

void EffectLayerModel::reserveLayerEntity()
{
    // Only layers that follow the quality setting need a rebuild, and only once prepare has made a
    // node to attach the new entity to.
    if (!m_bFollowQuality || m_strModelName.empty() || m_pNode == nullptr)
        return;
    const bool high = effectEntityHighQuality(m_bFollowQuality);
    m_brightness = modelBrightnessFor(high);
    // The new entity is whole before the old one goes: a frame never finds the layer without one.
    ModelEntity* built = buildEntity(high, kModelReserveLabel);
    delete m_pEntity;
    m_pEntity = built;
}

std::int32_t EffectLayerModel::update(std::int32_t delta)
{
    const std::int32_t alive = EffectLayer::update(delta);
    // The node is touched only when the record's placement has changed, which spares a still
    // particle the work of placing it again.
    if (alive != 0 && m_bActive && m_pNode != nullptr && m_placement.changed(*this))
        placeNodeAtRecord(*m_pNode, *this);
    return alive;
}

void EffectLayerModel::_updateRenderQueue()
{
    if (!m_bActive || !m_bVisible || m_pEntity == nullptr || m_pNode == nullptr)
        return;
    SceneManager* scene = SceneManager::Instance();
    const Camera* guiCamera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    const bool ui = m_pEffect != nullptr && m_pEffect->isUI();
    // Effects of the user interface are given the GUI camera's matrix when there is one; the rest
    // pass null.
    m_pEntity->updateFrame(ui && guiCamera != nullptr ? &guiCamera->getViewProjectionMatrix() : nullptr, false, false);
    const Vector4 colour(m_colour.r, m_colour.g, m_colour.b, m_colour.a);
    // The final colour is recomputed only on a change, while the transparency colour below is set
    // on each call.
    if (colour != m_pEntity->getNaturalColor())
    {
        m_pEntity->changeDrawValues().naturalColor = colour;
        m_pEntity->updateFinalColor();
    }
    if (m_bTransparent)
        m_pEntity->setAlphaColor(colour);
    if (scene == nullptr)
        return;
    // A transparent model has render type 3 and so goes to the special queue; type 0 goes to the
    // ordinary scene queue.
    RenderQueue* queue = scene->getRenderQueue(m_pEntity->getRenderType() != 0 ? "SkinnedMeshSpecial" : "Scene");
    m_pEntity->addToRenderQueue(queue, 0, false, false);
    m_pEntity->addToBloomQueue();
}

void EffectLayerModel::mergeBoundingBox(Box& box)
{
    if (m_pNode != nullptr && m_pMesh != nullptr)
        mergePlacedMeshBox(box, *m_pMesh, *m_pNode, m_placement, *this);
}

void EffectLayerModel::unprepare()
{
    // The entity goes first because it was built on the node and the mesh that are given up next.
    delete m_pEntity;
    m_pEntity = nullptr;
    destroyEffectNode(m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr, m_pNode);
    if (m_pMesh != nullptr)
    {
        if (MeshManager* meshes = MeshManager::Instance())
            meshes->releaseResource(m_pMesh, false);
        m_pMesh = nullptr;
    }
    // The effect material stays prepared: the base is not asked.
    m_bPrepared = false;
}

void EffectLayerModel::importData(DataStream& stream, std::uint32_t version)
{
    EffectFieldLayer::importData(stream, version);
    // Runs after the import because the name it checks has only just been read.
    checkMeshFile();
}

void EffectLayerModel::checkMeshFile() const
{
    const Root* root = Root::Instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    // Only the editor looks for the file, and a missing one is reported without failing the
    // import.
    if (root != nullptr && root->isEditor() && files != nullptr)
        reportMissingEffectFile(*root, *files, m_strModelName, "EffectLayerModel Model [ %s ] Not Find");
}

bool EffectLayerModel::collectResources(StringVector& names) const
{
    if (m_pMesh != nullptr && m_pMesh->prepare())
    {
        // Materials of one mesh can share a texture; the set lists each name once. Names already
        // in the caller's list are not compared.
        std::set<String> textures;
        m_pMesh->collectTextureNames(textures);
        names.insert(names.end(), textures.begin(), textures.end());
        names.push_back(m_strModelName);
    }
    return EffectLayer::collectResources(names);
}

void EffectLayerModel::copyAttributesTo(EffectParticle* target) const
{
    EffectFieldLayer::copyAttributesTo(target);
    // The target must be a layer of this type. It takes its own hold on the mesh, by the name just
    // copied, so that its unprepare releases that hold and not this layer's.
    static_cast<EffectLayerModel*>(target)->acquireMesh();
}
}
