#include "client/part/CSGShapeClient.h"

#include "client/network/ClientNetwork.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "engine/actor/ActorManager.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/Decal.h"
#include "logic/world/World.h"

#include <cstdio>
#include <utility>

namespace QUADRON
{
namespace
{
// Incremented before each use: the first mesh of the run is "mesh_name_2".
std::int32_t s_nMeshCounter = 1;

CSGShapeClient::Clock& installedClock()
{
    static CSGShapeClient::Clock s_clock;
    return s_clock;
}

bool highQuality()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getRenderSettings().getCurQualityLevel() != 0;
}

// The shared part material of the kind at the current quality, cloned under the name.
ZEPH::Ref<ZEPH::Material> clonePartMaterial(std::int32_t kind, const ZEPH::String& prefix)
{
    ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance();
    if (actors == nullptr)
        return {};
    const ZEPH::Ref<ZEPH::Material> shared =
        actors->GetStaticMaterial_Part(kind != CSGShapeClient::OperationKind, highQuality());
    if (!shared)
        return {};
    return shared->clone(prefix + shared->getName());
}

// The model takes a raw reference over: the held one is handed on, not shared.
void handMaterialTo(PartModel& model, ZEPH::Ref<ZEPH::Material> material)
{
    ZEPH::Material* raw = material.get();
    if (raw == nullptr)
        return;
    raw->addRef();
    material.reset();
    model.setMaterial(raw);
}

// Whether a decal on the face shows through the part batch's face test: every face of a box,
// the two caps of a cylinder, the base of a cone; never on other kinds or operations.
std::uint8_t decalFaceFlag(std::int32_t kind, std::int32_t face)
{
    switch (kind)
    {
    case 1:
        return 1;
    case 3:
        return face == 4 || face == 5 ? 1 : 0;
    case 4:
        return face == 5 ? 1 : 0;
    default:
        return 0;
    }
}

// The record's per-vertex list as the second texture coordinates, only with one entry a
// vertex; the list holds one number a vertex, taken as the first component.
ZEPH::Mesh::UVList extraCoordinates(const CSGShape::SurfaceData& record)
{
    ZEPH::Mesh::UVList extra;
    if (record.positions.empty() || record.values.size() != record.positions.size())
        return extra;
    extra.reserve(record.values.size());
    for (std::int32_t value : record.values)
        extra.emplace_back(float(value), 0.0f);
    return extra;
}
}

void CSGShapeClient::setClock(Clock clock) { installedClock() = std::move(clock); }

std::int32_t CSGShapeClient::tickCount()
{
    if (const auto& source = installedClock().tickCount)
        return source();
    const World* world = World::get();
    return world != nullptr ? world->getTickCount() : 0;
}

float CSGShapeClient::partialTick()
{
    if (const auto& source = installedClock().partialTick)
        return source();
    const ClientNetworkGameHooks& hooks = ClientNetwork::gameHooks();
    return hooks.partialTick ? hooks.partialTick() : 0.0f;
}

float CSGShapeClient::now()
{
    const Clock& clock = installedClock();
    if (clock.tickCount && clock.partialTick)
        return float(clock.tickCount()) + clock.partialTick();
    return float(tickCount()) + partialTick();
}

std::int32_t CSGShapeClient::lastMeshNumber() { return s_nMeshCounter; }

CSGShapeClient::CSGShapeClient() = default;

CSGShapeClient::~CSGShapeClient()
{
    {
        // A build running on the worker ends first; a later one finds the shape gone.
        const std::lock_guard<std::mutex> guard(m_pBuildGuard->lock);
        m_pBuildGuard->alive = false;
    }
    // The model still draws the mesh until it goes: it lets it go first.
    if (PartModel* model = getPartModel(); model != nullptr && m_pMesh != nullptr)
        model->setMesh(nullptr);
    releaseMesh();
    replaceModel(nullptr);
}

PartModel* CSGShapeClient::getPartModel() const
{
    return m_pModel != nullptr && m_pModel->getRenderType() == PartModel::RenderType
               ? static_cast<PartModel*>(m_pModel.get())
               : nullptr;
}

void CSGShapeClient::releaseMesh()
{
    ZEPH::Mesh* mesh = std::exchange(m_pMesh, nullptr);
    if (mesh == nullptr)
        return;
    if (ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance())
        meshes->releaseResource(mesh, false);
}

bool CSGShapeClient::initModel(std::int32_t kind, std::uint64_t ownerId)
{
    m_nKind = kind;
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    if (meshes == nullptr)
    {
        ZEPH_LOG_ERROR("CSGShapeClient::initModel: no mesh manager for %s", PlaceholderMeshName);
        return false;
    }
    releaseMesh();
    m_pMesh = meshes->createMesh(PlaceholderMeshName, false, false, false);
    if (m_pMesh == nullptr)
        return false;
    // Without the media's file the placeholder is still a valid, empty mesh.
    if (m_pMesh->getState() != ZEPH::Resource::Loaded)
        m_pMesh->createCSGSubMesh({}, {}, {}, ZEPH::String(), {});

    ModelManager* models = ModelManager::Instance();
    if (models == nullptr)
        return true;
    const std::int32_t index = models->getOrCreate(PlaceholderMeshName, kind, ownerId, 1.0f, 0.0f);
    replaceModel(models->getModelAt(index, ownerId));
    if (PartModel* part = getPartModel())
        part->setShape(kind);
    return true;
}

void CSGShapeClient::replaceModel(std::shared_ptr<ObjectModel> model)
{
    if (ModelManager* models = ModelManager::Instance())
        models->release(m_pModel);
    m_pModel = std::move(model);
}

void CSGShapeClient::updateMaterial(CSGShape& shape)
{
    PartModel* model = getPartModel();
    if (model == nullptr)
        return;
    const std::int32_t kind = model->getMeshKind();
    model->setMeshType(0);
    ZEPH::Ref<ZEPH::Material> material = model->getMaterial();
    if (!material)
        material = clonePartMaterial(kind, model->getName());
    if (material)
    {
        material->activeTexture(0, shape.getMaterialPath());
        material->color = shapeColour(shape);
        handMaterialTo(*model, std::move(material));
    }
    model->setAlpha(shape.getAlpha());
    model->setUseBloom(shape.getBloom());
    if (ZEPH::ModelEntity* entity = model->getEntity())
        entity->setCustomThreshold(shape.getCustomThreshold());
    model->setColor(shape.getColor());
    model->setUV(shape.getUV());
    model->setMaterialTextureIndex(shape.getMaterialTextureIndex());
    model->setScale(shape.getScale());
    model->rebuildEntity(0);
    applyShapeColour(shape);
}

void CSGShapeClient::applyShapeColour(CSGShape& shape)
{
    // The part materials bind their colour parameter to the entity's custom colour when they
    // are set up, and every rebuild makes a new entity: the colour goes to each new one.
    PartModel* model = getPartModel();
    if (ZEPH::ModelEntity* entity = model != nullptr ? model->getEntity() : nullptr)
    {
        const ZEPH::Color colour = shapeColour(shape);
        entity->setCustomColor(ZEPH::Vector4(colour.r, colour.g, colour.b, colour.a));
    }
}

ZEPH::Color CSGShapeClient::shapeColour(const CSGShape& shape)
{
    const ZEPH::Color& colour = shape.getColor();
    return ZEPH::Color(colour.r, colour.g, colour.b, shape.getAlpha());
}

void CSGShapeClient::replaceMaterialForQuality(CSGShape& shape)
{
    if (takeQualityMaterial())
        updateMaterial(shape);
}

bool CSGShapeClient::takeQualityMaterial()
{
    PartModel* model = getPartModel();
    if (model == nullptr || model->getEntity() == nullptr || !model->getEntity()->getMaterial())
        return false;
    if (ZEPH::Ref<ZEPH::Material> material = clonePartMaterial(model->getMeshKind(), ZEPH::String()))
        handMaterialTo(*model, std::move(material));
    return true;
}

void CSGShapeClient::rebuildMesh(CSGShape& shape)
{
    // While the worker builds the surfaces they are its own: the build's completion rebuilds.
    if (!shape.isBuildInFlight())
        buildMesh(shape);
}

void CSGShapeClient::buildMesh(CSGShape& shape)
{
    PartModel* model = getPartModel();
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    if (model == nullptr || meshes == nullptr)
        return;
    const std::vector<CSGShape::SurfaceData>& surfaces = shape.getSurfaces();
    if (surfaces.empty())
        return;
    const CSGShape::SurfaceData record = surfaces.back();

    char name[32];
    std::snprintf(name, sizeof(name), "mesh_name_%d", ++s_nMeshCounter);
    auto* mesh = new ZEPH::Mesh(name);
    mesh->setMadeByCode(true);
    const ZEPH::Mesh::UVList& uvs = m_nKind == OperationKind ? record.uv3s : record.uv2s;
    mesh->createCSGSubMesh(record.positions, record.normals, uvs, ZEPH::String(), extraCoordinates(record));
    for (std::size_t i = 0; i < shape.getChildrenCount(); ++i)
    {
        Instance* child = shape.getChildAt(i);
        if (child != nullptr && !child->getRemoved() && child->isA("Decal"))
            addDecalSubMesh(shape, static_cast<Decal&>(*child), *mesh);
    }
    // The new mesh is drawn before the old one goes, so the model never holds a freed mesh.
    model->setMesh(mesh);
    applyShapeColour(shape);
    meshes->addResource(name, mesh);
    // Textures are prepared only for meshes the manager knows: a decal's own picture reaches its
    // material here, once the new mesh is registered.
    if (ZEPH::ModelEntity* entity = model->getEntity())
        entity->prepareTexture(false, "QUADRON::CSGShapeClient::rebuildMesh", -1);
    ZEPH::Mesh* old = std::exchange(m_pMesh, mesh);
    if (old != nullptr)
        meshes->releaseResource(old, false);
}

void CSGShapeClient::updateDecal(CSGShape& shape, Decal& decal)
{
    // Appending the one decal again would draw a copy per change: the mesh is built again with
    // every decal once.
    (void)decal;
    rebuildMesh(shape);
}

void CSGShapeClient::addDecalSubMesh(CSGShape& shape, Decal& decal, ZEPH::Mesh& mesh)
{
    const std::int32_t face = decal.getSurface();
    const CSGShape::SideMap sides = shape.getSides();
    static const CSGShape::SideData s_none;
    const auto found = sides.find(face);
    const CSGShape::SideData& record = found != sides.end() ? found->second : s_none;
    ZEPH::Mesh::CSGSideInfo info;
    info.side = std::uint32_t(face);
    const ZEPH::Vector3& position = shape.getPosition();
    info.color[0] = position.x;
    info.color[1] = position.y;
    info.color[2] = position.z;
    info.flag = decalFaceFlag(m_nKind, face);
    const std::int64_t index =
        mesh.addCSGSubMesh(record.positions, record.normals, record.uvs, decal.getTexture(), info, record.uv2s);
    decal.setRenderIndex(index);
    if (index < 0)
        return;
    const ZEPH::Mesh::SubMeshList* list = mesh.findSideSubMeshes(info.side);
    if (list != nullptr && std::size_t(index) < list->size())
        applyDecalStates(*(*list)[std::size_t(index)], decal, partMaterial());
}

const ZEPH::Material* CSGShapeClient::partMaterial() const
{
    const PartModel* model = getPartModel();
    return model != nullptr ? model->getPartMaterial().get() : nullptr;
}

void CSGShapeClient::applyDecalStates(ZEPH::SubMesh& subMesh, const Decal& decal, const ZEPH::Material* material)
{
    // A decal tiles its image, lies blended over the face and is depth-tested against it.
    ZEPH::DecalRenderStates& states = subMesh.m_renderStates;
    states.ensureFrom(material);
    states.sampler->addrUMode = ZEPH::SamplerState::AM_WRAP;
    states.sampler->addrVMode = ZEPH::SamplerState::AM_WRAP;
    states.sampler->addrWMode = ZEPH::SamplerState::AM_WRAP;
    states.blend->blendEnable = true;
    states.blend->srcBlend = ZEPH::BlendState::BF_SRC_ALPHA;
    states.blend->dstBlend = ZEPH::BlendState::BF_INV_SRC_ALPHA;
    states.depthStencil->depthEnable = true;
    const ZEPH::Color& colour = decal.getColor();
    subMesh.m_color[0] = colour.r;
    subMesh.m_color[1] = colour.g;
    subMesh.m_color[2] = colour.b;
    subMesh.m_color[3] = colour.a;
    const bool placed = decal.getImageType() != 0;
    subMesh.m_offsetParam = placed ? decal.getOffset() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    subMesh.m_uvParam = placed ? decal.getTiling() : ZEPH::Vector3(1.0f, 1.0f, 1.0f);
    subMesh.m_alpha = decal.getAlpha();
}

bool CSGShapeClient::isScreenCulled(const ZEPH::Vector3& size, float squaredDistance) const
{
    if (!(m_fScreenCullSize > 0.0f))
        return false;
    const float smallest = std::min(size.x, std::min(size.y, size.z));
    return squaredDistance > m_fScreenCullSize * m_fScreenCullSize * smallest * smallest;
}
}
