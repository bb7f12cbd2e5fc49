/*
 * Keeps a scene part's surface, box, anchor and collider in step with a named mesh. A new name
 * passes through setMesh, refreshMeshData and reloadMeshData, which takes the geometry from the
 * manager's collision record or else has buildFromMesh load the mesh and save that record. Both
 * routes set the box through applyMeshBox, and applyAnchor derives the offsets and bounds from it.
 * A mesh that fails to load is downloaded, and onDownloaded resumes the same path. Unloading or an
 * empty name detaches the part but keeps its mesh name and its parent's id, so reattach can put it
 * back.
 */
#include "logic/csg/MeshPart.h"

#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/csg/PartCollisionCache.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace QUADRON
{
namespace
{
constexpr std::int32_t ReadyCode = 19;

// A missing root counts as not being a client, so buildFromMesh then loads nothing.
bool runsAsClient()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->isClient();
}

// NaN on either side counts as unchanged, so setDiscardAlpha drops a NaN before it is stored.
bool sameOrNaN(float a, float b) { return a == b || std::isnan(a) || std::isnan(b); }

// Indices count from the start of their own submesh, so they are shifted by the positions already
// in the block: with 8 positions present, index 2 becomes 10.
void appendSubMesh(const ZEPH::SubMeshGeometryCopy& copy, CSGShape::SurfaceData& block)
{
    const std::size_t first = block.positions.size();
    const std::size_t count = copy.positions.size() / 3;
    for (std::size_t i = 0; i < count; ++i)
    {
        block.positions.emplace_back(copy.positions[3 * i], copy.positions[3 * i + 1], copy.positions[3 * i + 2]);
        // The size check covers the whole triple, so a copy with fewer normals than positions is
        // not read past its end.
        if (copy.normals.size() >= 3 * (i + 1))
            block.normals.emplace_back(copy.normals[3 * i], copy.normals[3 * i + 1], copy.normals[3 * i + 2]);
        if (copy.texcoords.size() >= 2 * (i + 1))
            block.uvs.emplace_back(copy.texcoords[2 * i], copy.texcoords[2 * i + 1]);
    }
    for (const std::uint32_t index : copy.indices)
        block.indices.push_back(static_cast<std::int32_t>(index + first));
}
}

MeshPart::MeshPart()
{
    setName(staticTypeName().str());
    const ZEPH::Vector3 half = getOriginSize() * 0.5f;
    // Until a mesh is applied, the box is the origin size centred on the origin.
    m_meshBox = ZEPH::Box(-half, half);
}

QUADRON_DEFINE_INSTANCE_TYPE(MeshPart, CSGShape, "MeshPart")

MeshPart* MeshPart::castToMeshPart(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<MeshPart*>(instance);
}

void MeshPart::destroy()
{
    if (MeshPartManager* manager = MeshPartManager::Instance())
        manager->unregisterMeshPart(this);
    CSGShape::destroy();
}

void MeshPart::notification(std::int32_t code, bool reversed)
{
    // The base runs first on a forward notification and last on a reversed one, so this class's
    // step nests inside it.
    if (!reversed)
        CSGShape::notification(code, false);
    if (code == ReadyCode)
    {
        if (MeshPartManager* manager = MeshPartManager::Instance())
            manager->registerMeshPart(this);
    }
    if (reversed)
        CSGShape::notification(code, true);
}

std::uint64_t MeshPart::getMemorySize() const { return getMemoryUsage() + sizeof(MeshPart); }

// Scales uniformly by whichever axis factor lies nearest to 1; on a tie the later axis wins. Size
// (2, 4, 6) asked to become (4, 6, 12) gives factors 2, 1.5 and 2, so the result is (3, 6, 9).
void MeshPart::setSize(const ZEPH::Vector3& size)
{
    const ZEPH::Vector3 current = getSize();
    const ZEPH::Vector3 factors = size / current;
    float factor = factors.x;
    if (std::fabs(factors.y - 1.0f) <= std::fabs(factor - 1.0f))
        factor = factors.y;
    if (std::fabs(factors.z - 1.0f) <= std::fabs(factor - 1.0f))
        factor = factors.z;
    MovableNode::setSize(current * factor);
}

// Setting one axis scales all three to keep the proportions: x = 3 on size (2, 4, 6) gives (3, 6,
// 9).
void MeshPart::setSizeX(float value) { MovableNode::setSize(getSize() * (value / getSize().x)); }

void MeshPart::setSizeY(float value) { MovableNode::setSize(getSize() * (value / getSize().y)); }

void MeshPart::setSizeZ(float value) { MovableNode::setSize(getSize() * (value / getSize().z)); }

void MeshPart::recalculateAABB()
{
    const ZEPH::Vector3 half = getOriginSize() * 0.5f;
    // With auto anchor the box is centred on the part's origin; otherwise it stays where the
    // mesh's own coordinates put it. A mesh box from 0 to 2 spans -1 to 1 in the first case.
    const ZEPH::Box local = m_bAutoAnchor ? ZEPH::Box(-half, half) : m_meshBox;
    m_aabb = transformBox(local, getWorldTransform());
}

void MeshPart::createCollisionShape(std::shared_ptr<btCollisionShape>& shape) { shape = createShapeByFidelity(); }

void MeshPart::buildBrush(std::shared_ptr<CSGBrush>& brush) { brush = std::make_shared<CSGBrush>(); }

void MeshPart::updateShape()
{
    if (getParent() == nullptr)
        return;
    markAncestorsBoundsDirty();
    // The mesh is the surface: the update is the whole build, and it ends as every build does,
    // handing the part to the batcher that deferred it.
    finishShapeBuild();
}

bool MeshPart::canStaticBatch()
{
    const World* world = World::get();
    if (world != nullptr && world->checkEditor(-1))
        return false;
    return CSGShape::canStaticBatch();
}

// The mesh box moved so that its centre is the origin, matching the vertices that buildFromMesh
// stores.
ZEPH::Box MeshPart::getMeshBounds()
{
    const ZEPH::Vector3 centre = m_meshBox.getCenter();
    return ZEPH::Box(m_meshBox.vMin - centre, m_meshBox.vMax - centre);
}

std::shared_ptr<btCollisionShape> MeshPart::createTriangleMeshShape()
{
    MeshPartManager* manager = MeshPartManager::Instance();
    if (manager == nullptr)
        return nullptr;
    return manager->createScaledMeshShape(m_strMesh, m_meshBox, getScale());
}

void MeshPart::setEnablePointLightMap(bool enable)
{
    m_bEnablePointLightMap = enable;
    markPropertyChanged("enablePointLightMap");
    notifyPropertyChanged("enablePointLightMap", ZEPH::String());
}

void MeshPart::setUseTextureAlpha(bool use)
{
    if (use == m_bUseTextureAlpha)
        return;
    m_bUseTextureAlpha = use;
    markPropertyChanged("useTextureAlpha");
    notifyPropertyChanged("useTextureAlpha", ZEPH::String());
}

void MeshPart::setDiscardAlpha(float value)
{
    if (sameOrNaN(value, m_fDiscardAlpha))
        return;
    m_fDiscardAlpha = value;
    markPropertyChanged("discardAlpha");
    notifyPropertyChanged("discardAlpha", ZEPH::String());
}

void MeshPart::setAutoAnchor(bool autoAnchor)
{
    if (autoAnchor == m_bAutoAnchor)
        return;
    m_bAutoAnchor = autoAnchor;
    markPropertyChanged("autoAnchor");
    notifyPropertyChanged("autoAnchor", ZEPH::String());
    applyAnchor(true);
}

// The parent is kept as a runtime id and looked up on each use; 0 means none was saved.
Instance* MeshPart::savedParent() const
{
    return m_nSavedParentRuntimeId != 0 ? Instance::getByRuntimeId(m_nSavedParentRuntimeId) : nullptr;
}

void MeshPart::detachFromParent()
{
    if (getParent() == nullptr)
        return;
    // The id must be read before setParent clears the parent.
    m_nSavedParentRuntimeId = getParent()->getRuntimeID();
    MovableNode::setParent(nullptr);
}

void MeshPart::reattach()
{
    if (getParent() != nullptr)
        return;
    if (Instance* parent = savedParent())
        MovableNode::setParent(parent);
}

void MeshPart::setMesh(const ZEPH::String& name)
{
    // An empty name only detaches. m_strMesh stays, so setting the same name again reattaches the
    // part without reloading.
    if (name.empty())
    {
        detachFromParent();
        return;
    }
    if (name == m_strMesh)
    {
        reattach();
        return;
    }
    m_strMesh = name;
    // A new name may try its own download, whatever happened to the previous one.
    m_bDownloadFailed = false;
    markPropertyChanged("mesh");
    notifyPropertyChanged("mesh", ZEPH::String());
    refreshMeshData();
    updateStatSize();
}

void MeshPart::refreshMeshData()
{
    // The surfaces and box are replaced before the shape update is requested, and the part rejoins
    // its parent only afterwards.
    reloadMeshData();
    requestShapeUpdate();
    onMeshRefreshed();
    reattach();
    m_bMeshRefreshed = true;
}

void MeshPart::reloadMeshData()
{
    std::vector<SurfaceData>& surfaces = mutableSurfaces();
    surfaces.clear();
    MeshPartManager* manager = MeshPartManager::Instance();
    if (manager == nullptr || m_strMesh.empty())
        return;
    const CollisionInfo& record = manager->getCollisionInfo(m_strMesh);
    if (!record.loaded)
    {
        buildFromMesh();
        return;
    }
    // buildFromMesh centres the vertices before saving them, so no centre is subtracted here.
    SurfaceData surface;
    surface.positions = record.vertices;
    surface.indices = record.indices;
    surfaces.push_back(std::move(surface));
    applyMeshBox(ZEPH::Box(record.boxVMin, record.boxVMax));
    m_bReloadRequested = false;
}

void MeshPart::buildFromMesh()
{
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    if (!runsAsClient() || meshes == nullptr || m_strMesh.empty())
        return;
    ZEPH::Mesh* resource = meshes->createMesh(m_strMesh, false, false, false);
    if (resource == nullptr)
        return;
    if (m_bReloadRequested)
    {
        // A requested reload drops both the loaded mesh and the cached hulls, which would
        // otherwise still describe the old geometry. A part without a collision key is cached
        // under its instance id.
        resource->unload();
        const ZEPH::String& key = getCollisionUniqueKey();
        PartCollisionCache::get().removeHullShapeData(
            key.empty() ? ZEPH::String(std::to_string(getInstanceID()).c_str()) : key);
        m_bReloadRequested = false;
    }
    if (!resource->load())
    {
        meshes->releaseResource(resource, false);
        // The name stays: the editor saves what the property holds. The download's end loads it.
        if (!m_bDownloadFailed)
        {
            m_strPendingMesh = m_strMesh;
            download(m_strPendingMesh);
        }
        return;
    }
    // With the pending name cleared, a later onDownloaded returns at once.
    m_strPendingMesh.clear();
    SurfaceData block;
    for (ZEPH::SubMesh* subMesh : resource->getSubMeshes())
    {
        if (const ZEPH::SubMeshGeometryCopy* copy = subMesh->getGeometryCopy())
            appendSubMesh(*copy, block);
    }
    // A mesh without a box gets the point box at its origin, which applyMeshBox widens.
    const ZEPH::Vector3 zero(0.0f, 0.0f, 0.0f);
    const ZEPH::Box box = resource->getBox().isValid ? resource->getBox() : ZEPH::Box(zero, zero);
    applyMeshBox(box);
    // applyMeshBox widens a box equally on both sides, so this centre is also that of m_meshBox.
    // With a box from 0 to 2, a vertex at 2 moves to 1.
    const ZEPH::Vector3 centre = box.getCenter();
    for (ZEPH::Vector3& position : block.positions)
        position = position - centre;
    CollisionInfo record;
    record.vertices = block.positions;
    record.indices = block.indices;
    // The box is recorded as it was before widening, because applyMeshBox works on its own copy.
    // reloadMeshData passes it through applyMeshBox again, so a flat box gets its margin once on
    // either route.
    record.boxVMax = box.vMax;
    record.boxVMin = box.vMin;
    record.loaded = true;
    if (MeshPartManager* manager = MeshPartManager::Instance())
        manager->saveCollisionInfo(m_strMesh, record);
    // The block is moved away here, so the record has to copy its positions and indices first.
    mutableSurfaces().push_back(std::move(block));
    meshes->releaseResource(resource, false);
}

void MeshPart::applyMeshBox(ZEPH::Box box)
{
    const ZEPH::Vector3 extent = box.getSize();
    // One thin axis is enough to widen the box on all three, each growing by twice FlatBoxMargin.
    // A flat plane thus gets a thickness.
    if (box.isValid && (std::fabs(extent.x) < FlatBoxExtent || std::fabs(extent.y) < FlatBoxExtent ||
                        std::fabs(extent.z) < FlatBoxExtent))
    {
        const ZEPH::Vector3 margin(FlatBoxMargin, FlatBoxMargin, FlatBoxMargin);
        box = ZEPH::Box(box.vMin - margin, box.vMax + margin);
    }
    MovableNode::setOriginSize(box.getSize());
    // applyAnchor reads the centre from m_meshBox, so the box is stored before the call.
    m_meshBox = box;
    applyAnchor(false);
}

void MeshPart::applyAnchor(bool rebuildBody)
{
    const ZEPH::Vector3 offset = -m_meshBox.getCenter();
    const ZEPH::Vector3 zero(0.0f, 0.0f, 0.0f);
    // Exactly one of the two offsets carries the negated box centre. For a centre of (1, 0, 0),
    // auto anchor puts (-1, 0, 0) in m_meshOffset and zero in the centre offset; without it they
    // swap. Both are set before the collider is rebuilt.
    setCentreOffset(m_bAutoAnchor ? zero : offset);
    m_meshOffset = m_bAutoAnchor ? offset : zero;
    if (rebuildBody && isInScene())
        buildCollider(true);
    setShapeOffset(getCentreOffset());
    recalculateAABB();
}

void MeshPart::onDownloaded(bool ok)
{
    if (m_strPendingMesh.empty())
        return;
    if (!ok)
    {
        ZEPH_LOG_ERROR("the mesh %s of a mesh part could not be downloaded", m_strPendingMesh.c_str());
        m_bDownloadFailed = true;
        return;
    }
    // A copy is needed because loading the mesh clears m_strPendingMesh while the name is still in
    // use.
    const ZEPH::String pending = m_strPendingMesh;
    // setMesh would merely reattach for an unchanged name, so the current mesh is refreshed
    // directly.
    if (pending == m_strMesh)
        refreshMeshData();
    else
        setMesh(pending);
    fireSceneEvent("on_downloaded");
}

void MeshPart::unloadMesh()
{
    // Each refresh allows one unload; further calls do nothing until refreshMeshData runs again.
    if (!m_bMeshRefreshed)
        return;
    detachFromParent();
    onMeshRemoving();
    fireSceneEvent("mesh_remove", Variant(m_strMesh));
    m_bMeshRefreshed = false;
}
}
