/*
 * Prepares sub-meshes for drawing in shared static batches. The mesh passes each sub-mesh to the
 * current batch target, which turns its texture file name, sub-index and light map into a batch
 * key and an atlas rectangle. The sub-mesh and its twin are then widened with a three-float second
 * texture coordinate and the rectangle's corners, and the resulting layout is compared with the
 * one held for the batch. Type, key and light map are stored only after all of that has succeeded.
 */
#include "engine/debug/Fnv1aHash.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/StaticBatchTarget.h"
#include "engine/model/SubMesh.h"
#include "engine/render/LightBakeManager.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint16_t TexCoord0 = 4;
constexpr std::uint16_t TexCoord1 = 5;
constexpr std::uint16_t AtlasMin = 6;
constexpr std::uint16_t AtlasMax = 7;
// A widened vertex block must stay below this many bytes.
constexpr std::uint64_t MaxBatchVertexBytes = 0x200000;

String fileNameOf(const String& textureName)
{
    const std::size_t slash = textureName.find_last_of('/');
    return slash == String::npos ? textureName : textureName.substr(slash + 1);
}

RenderInput::VertexElement* findElement(SubMesh::Declaration& declaration, std::uint16_t semantic)
{
    for (RenderInput::VertexElement& element : declaration)
        if (element.semantic == semantic)
            return &element;
    return nullptr;
}

// Elements are compared in order, so the same elements in a different sequence count as another
// layout.
bool sameLayout(const StaticBatchTarget::VertexFormat& a, const StaticBatchTarget::VertexFormat& b)
{
    return a.stride == b.stride && a.indexSize == b.indexSize &&
           std::equal(a.elements.begin(), a.elements.end(), b.elements.begin(), b.elements.end(),
                      [](const RenderInput::VertexElement& x, const RenderInput::VertexElement& y)
                      { return x.semantic == y.semantic && x.format == y.format; });
}

// The light map the bake record of the key names, or the id given.
std::int32_t lightmapOf(std::uint64_t lightKey, std::int32_t lightmapId)
{
    LightBakeManager* bake = LightBakeManager::Instance();
    // A nonzero id from the caller wins; the bake record is consulted only for id 0.
    if (lightmapId != 0 || bake == nullptr)
        return lightmapId;
    const BakeRecord& record = bake->getRecord(lightKey);
    if (!record.valid || record.imageName.empty())
        return lightmapId;
    return static_cast<std::int32_t>(bake->getImageIndex(record.imageName));
}
}

// Stops at the first sub-mesh that cannot join; those before it stay joined although the result is
// false.
bool Mesh::joinStaticBatch(std::int32_t batchType, std::int32_t subIndex, std::uint64_t bakeKey,
                           std::int32_t lightmapId)
{
    StaticBatchTarget* target = StaticBatchTarget::current();
    if (target == nullptr || !target->isBatchTypeEnabled(batchType))
        return false;
    if (getState() != Prepared && getState() != Loaded)
        return false;
    const LightBakeManager* bake = LightBakeManager::Instance();
    for (SubMesh* subMesh : m_subMeshes)
    {
        // Name and texture name together tell the mesh's sub-meshes apart within its bake key.
        const std::uint32_t hash = fnv1a32(subMesh->m_name + subMesh->m_textureName);
        const std::uint64_t lightKey = bake != nullptr ? bake->makeKey(bakeKey, hash) : 0;
        if (!subMesh->joinStaticBatch(batchType, subIndex, lightKey, lightmapId))
            return false;
    }
    return true;
}

bool SubMesh::joinStaticBatch(std::int32_t batchType, std::int32_t subIndex, std::uint64_t lightKey,
                              std::int32_t lightmapId)
{
    StaticBatchTarget* target = StaticBatchTarget::current();
    if (target == nullptr || !target->isBatchTypeEnabled(batchType))
        return false;
    const String fileName = fileNameOf(m_textureName);
    if (StaticBatchTarget::isAtlasType(batchType))
    {
        lightmapId = lightmapOf(lightKey, lightmapId);
        // For atlas types the texture is handed in before the key and rectangle are looked up,
        // with the light map already resolved, as all three calls take its id.
        if (!target->appendBatchTexture(fileName, batchType, subIndex, lightmapId))
            return false;
    }
    const StaticBatchTarget::Key key = target->findBatchKey(batchType, fileName, subIndex, lightmapId);
    if (key.index == -1)
        return false;
    const StaticBatchTarget::Rect rect = target->findBatchRect(batchType, key, subIndex, lightmapId);
    // Accepts a positive source width, or a width of zero with a positive height: (0, 64) passes,
    // while (0, 0) and (-1, 64) do not.
    if (rect.sourceWidth <= 0 && !(rect.sourceWidth == 0 && rect.sourceHeight > 0))
        return false;
    for (SubMesh* part : {this, m_pTwin})
    {
        // Widening happens once per part. A second pass would fail, because ensureUV2Vec3 refuses
        // vertices that already carry the atlas corners.
        if (part == nullptr || part->m_bBatchLayoutDone)
            continue;
        if (!part->ensureUV2Vec3() || !part->addAtlasUVElements(rect))
            return false;
        // The product is taken in 64 bits. At a stride of 64 bytes, 32767 vertices pass and 32768
        // reach the limit and are refused.
        if (std::uint64_t(part->m_nVertexStride) * part->m_nVertexCount >= MaxBatchVertexBytes)
            return false;
        part->m_bBatchLayoutDone = true;
    }
    if (!checkVertexFormatForBatch(batchType, key))
        return false;
    // Types 3 to 5 must also agree with the layout held for type 6 under the same key.
    if (batchType >= 3 && batchType <= 5 && !checkVertexFormatForBatch(6, key))
        return false;
    setBatchType(batchType);
    setBatchKey(key);
    m_lightmapId = lightmapId;
    return true;
}

// Leaves every vertex with a three-float TexCoord1, zero-filled where data is added. It has to run
// before the atlas corners are appended.
bool SubMesh::ensureUV2Vec3()
{
    if (hasElement(AtlasMin))
        return false;
    if (RenderInput::VertexElement* uv2 = findElement(m_declaration, TexCoord1))
    {
        if (uv2->format == PF_RGB32_FLOAT)
            return true;
        if (uv2->format != PF_RG32_FLOAT)
            return false;
        // The third float goes at the end of the vertex, so this relies on TexCoord1 being the
        // last element. The format changes only once the bytes are in place, which keeps the
        // declaration true if the append fails.
        const std::uint8_t zero[4] = {};
        if (!appendToEveryVertex(zero, sizeof(zero)))
            return false;
        findElement(m_declaration, TexCoord1)->format = PF_RGB32_FLOAT;
        return true;
    }
    const std::uint8_t zero[12] = {};
    if (!appendToEveryVertex(zero, sizeof(zero)))
        return false;
    m_declaration.push_back({TexCoord1, PF_RGB32_FLOAT});
    m_bHasUV2 = true;
    return true;
}

// Gives every vertex the same rectangle, as normalised minimum and maximum corners. A sub-mesh
// without TexCoord0 needs none and succeeds unchanged.
bool SubMesh::addAtlasUVElements(const StaticBatchTarget::Rect& rect)
{
    const RenderInput::VertexElement* uv = findElement(m_declaration, TexCoord0);
    if (uv == nullptr)
        return true;
    if (hasElement(AtlasMin) || hasElement(AtlasMax))
        return false;
    // The rectangle is written as two-float pairs.
    if (uv->format != PF_RG32_FLOAT || rect.atlasWidth <= 0 || rect.atlasHeight <= 0)
        return false;
    const std::uint16_t format = uv->format;
    const float rx = 1.0f / float(rect.atlasWidth);
    const float ry = 1.0f / float(rect.atlasHeight);
    // A rectangle at (256, 0) of 128 by 64 in a 1024 by 512 atlas gives 0.25, 0, 0.375, 0.125. A
    // negative width or height collapses to zero size.
    const float corners[4] = {float(rect.x) * rx, float(rect.y) * ry,
                              float(std::max(rect.x + rect.width, rect.x)) * rx,
                              float(std::max(rect.y + rect.height, rect.y)) * ry};
    std::uint8_t bytes[sizeof(corners)];
    std::memcpy(bytes, corners, sizeof(corners));
    if (!appendToEveryVertex(bytes, sizeof(bytes)))
        return false;
    // Declared in the order the bytes were appended, minimum first.
    m_declaration.push_back({AtlasMin, format});
    m_declaration.push_back({AtlasMax, format});
    return true;
}

bool SubMesh::checkVertexFormatForBatch(std::int32_t batchType, const StaticBatchTarget::Key& key)
{
    StaticBatchTarget* target = StaticBatchTarget::current();
    if (target == nullptr)
        return false;
    StaticBatchTarget::VertexFormat mine{m_nVertexStride, m_nIndexSize, m_declaration};
    const StaticBatchTarget::VertexFormat slot = target->getBatchVertexFormat(batchType, key);
    // A stride of 0 marks a slot with no layout yet: the first sub-mesh to arrive sets it, and
    // later ones have to match.
    if (slot.stride == 0)
    {
        target->setBatchVertexFormat(batchType, key, mine);
        return true;
    }
    if (sameLayout(slot, mine))
        return true;
    ZEPH_LOG_ERROR("SubMesh vertex format mismatched ! : %s", m_textureName.c_str());
    return false;
}

void SubMesh::setBatchType(std::int32_t type)
{
    for (SubMesh* part = this; part != nullptr; part = part->m_pTwin)
        part->m_batchType = type;
}

void SubMesh::setBatchKey(const BatchKey& key)
{
    for (SubMesh* part = this; part != nullptr; part = part->m_pTwin)
        part->m_batchKey = key;
}

// Copies the vertices into a new block with the same bytes added after each. Growing a 32-byte
// stride by 12 moves vertex 2 from offset 64 to 88. A failed allocation leaves everything as it
// was; without vertices only the stride grows. Callers update the declaration themselves.
bool SubMesh::appendToEveryVertex(const std::uint8_t* bytes, std::uint32_t size)
{
    const std::uint32_t stride = m_nVertexStride + size;
    MeshBlock grown;
    if (m_nVertexCount > 0 && !grown.allocate(std::size_t(stride) * m_nVertexCount, false))
        return false;
    for (std::uint32_t vertex = 0; vertex < m_nVertexCount; ++vertex)
    {
        std::uint8_t* out = grown.data() + std::size_t(vertex) * stride;
        std::memcpy(out, m_vertexData.data() + std::size_t(vertex) * m_nVertexStride, m_nVertexStride);
        std::memcpy(out + m_nVertexStride, bytes, size);
    }
    // An existing vertex buffer was made for the old bytes and stride, so it is dropped before the
    // swap and made again from the widened block.
    const bool hadBuffer = m_pVertexBuffer != nullptr;
    if (hadBuffer)
        dropVertexBuffer();
    m_vertexData.swap(grown);
    m_nVertexStride = stride;
    if (hadBuffer)
        m_pVertexBuffer = makeVertexBuffer(m_vertexData.data());
    return true;
}
}
