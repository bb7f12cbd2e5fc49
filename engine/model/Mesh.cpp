/*
 * Carries a static mesh from file to GPU and back. Preparing opens the file under the prepare lock
 * and parses the material list, then the sub-meshes; loading makes GPU buffers, sets default
 * textures and adds the ambient occlusion coordinates; unloading deletes the sub-meshes and clears
 * the lists that refer to them. The sub-mesh list owns its entries, while the side lists and
 * geometry copies only point into them.
 */
#include "engine/model/Mesh.h"

#include "engine/image/PixelFormat.h"
#include "engine/model/SubMesh.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kMeshSideCount = 6;
}

Mesh::Mesh(const String& name, std::int32_t kind) : Resource(name, kind)
{
    setStatKind(StatKind);
    for (std::uint32_t side = 0; side < kMeshSideCount; ++side)
        m_sideSubMeshes[side];
}

Mesh::~Mesh()
{
    // In a destructor this call resolves to Mesh's own version, so a derived class must free its
    // extra data itself.
    unloadImpl();
    m_pMeshStream.reset();
}

bool Mesh::prepareImpl() { return prepareImplInteral(false); }

bool Mesh::prepareImplInteral(bool skinned)
{
    std::unique_lock<std::mutex> guard(m_prepareLock);
    const FileResourceManager* files = FileResourceManager::Instance();
    m_pMeshStream = files != nullptr ? files->openResource(getName()) : nullptr;
    // A stream under 4 bytes counts as a missing file and leads to a download request.
    if (m_pMeshStream != nullptr && m_pMeshStream->size() >= 4)
    {
        // The result is ignored: a mesh without a material list still prepares.
        parseMtl();
        return parseMeshStream(skinned);
    }
    // Released first, so the download runs without holding the prepare lock.
    guard.unlock();
    download(getName());
    return false;
}

void Mesh::unprepareImpl()
{
    m_pMeshStream.reset();
    updateStatSize();
}

void Mesh::makeDrawable(SubMesh& subMesh)
{
    subMesh.createGPUBuffers();
    const Root* root = Root::Instance();
    Texture* blank = root != nullptr ? root->getBlankTexture() : nullptr;
    if (blank == nullptr)
        return;
    subMesh.setTexture(0, blank);
    if (m_bSecondDefaultTexture)
        subMesh.setTexture(1, blank);
}

void Mesh::applyAmbientOcclusionUVs()
{
    if (!m_bUseAO || m_aoUVs.empty())
        return;
    // Every sub-mesh reads from the start of the block; the block is padded to the largest one
    // so that none reads past the pairs it was given.
    std::size_t vertices = m_aoUVs.size();
    for (const SubMesh* subMesh : m_subMeshes)
        vertices = std::max<std::size_t>(vertices, subMesh->getVertexCount());
    // With 100 pairs and sub-meshes of 80 and 150 vertices, the block has 150 pairs, the last 50
    // of them zero.
    std::vector<float> block(vertices * 2, 0.0f);
    for (std::size_t i = 0; i < m_aoUVs.size(); ++i)
    {
        block[i * 2] = m_aoUVs[i].first;
        block[i * 2 + 1] = m_aoUVs[i].second;
    }
    // Has no effect unless the mesh was given an editable layout.
    insertVertexElement({5, PF_RG32_FLOAT}, block.data());
}

bool Mesh::loadImpl()
{
    for (SubMesh* subMesh : m_subMeshes)
        makeDrawable(*subMesh);
    applyAmbientOcclusionUVs();
    updateStatSize();
    return true;
}

void Mesh::unloadImpl()
{
    for (SubMesh* subMesh : m_subMeshes)
    {
        subMesh->releaseData();
        delete subMesh;
    }
    m_subMeshes.clear();
    // The side lists held the CSG faces just deleted.
    for (auto& [side, list] : m_sideSubMeshes)
        list.clear();
    m_geometryCopies.clear();
    for (StringVector* list : {&m_diffuseNames, &m_normalNames, &m_extraNames, &m_specularNames, &m_emissiveNames})
        list->clear();
    updateStatSize();
}

std::uint64_t Mesh::calculateSize() const
{
    std::uint64_t size = 0;
    for (const SubMesh* subMesh : m_subMeshes)
        size += subMesh->getDataSize();
    return size;
}

std::uint64_t Mesh::getMemorySize() const
{
    std::uint64_t size = sizeof(Mesh);
    for (const SubMesh* subMesh : m_subMeshes)
        size += subMesh->getMemorySize();
    return size;
}

std::uint32_t Mesh::getTriangleCount() const
{
    std::uint32_t count = 0;
    for (const SubMesh* subMesh : m_subMeshes)
        count += subMesh->getIndexCount() / 3;
    return count;
}

std::uint32_t Mesh::getVertexCount() const
{
    std::uint32_t count = 0;
    for (const SubMesh* subMesh : m_subMeshes)
        count += subMesh->getVertexCount();
    return count;
}

void Mesh::setTextureDirectories(const TextureDirectories& directories)
{
    // Insert keeps existing keys, so the first directory given for a name stays.
    m_textureDirs.insert(directories.begin(), directories.end());
}

void Mesh::setAmbientOcclusion(bool useAO, const String& textureName, std::vector<std::pair<float, float>> uvs)
{
    m_bUseAO = useAO;
    m_aoTextureName = textureName;
    m_aoUVs = std::move(uvs);
}

const std::vector<const SubMeshGeometryCopy*>& Mesh::getGeometryCopies()
{
    // A filled list is returned as it is until an unload clears it.
    if (m_geometryCopies.empty())
        for (SubMesh* subMesh : m_subMeshes)
            m_geometryCopies.push_back(subMesh->getGeometryCopy());
    return m_geometryCopies;
}

void Mesh::insertVertexElement(RenderInput::VertexElement element, const void* data)
{
    if (!m_bEditableLayout)
        return;
    for (SubMesh* subMesh : m_subMeshes)
        subMesh->insertVertexElement(element, data);
    updateStatSize();
}

void Mesh::removeVertexElement(std::uint16_t semantic)
{
    if (!m_bEditableLayout)
        return;
    for (SubMesh* subMesh : m_subMeshes)
        subMesh->removeVertexElement(semantic);
    updateStatSize();
}

const Mesh::SubMeshList* Mesh::findSideSubMeshes(std::uint32_t side) const
{
    const auto found = m_sideSubMeshes.find(side);
    return found == m_sideSubMeshes.end() ? nullptr : &found->second;
}
}
