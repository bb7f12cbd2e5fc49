/*
 * Holds the geometry, GPU buffers and textures of one drawable part and keeps them in step when
 * its vertex layout changes. Allocation sets the byte blocks together with their strides and
 * counts, and the buffers are then created from those blocks. A layout edit rebuilds the vertex
 * block in a new allocation, swaps it in and remakes the vertex buffer. The sub-mesh owns its
 * twin, so buffer creation, release and memory totals reach the twin as well. The decal states at
 * the top are separate: they are copied once from a material and applied back to it later.
 */
#include "engine/model/SubMesh.h"

#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>

namespace ZEPH
{
// Fills just the states that are still empty, so adjustments made to a copy survive later calls,
// even with another material. A null material gives default descriptions.
void DecalRenderStates::ensureFrom(const Material* material)
{
    const RasterizerState* rasterizerState = material != nullptr ? material->getRasterizerState() : nullptr;
    const DepthStencilState* depthState = material != nullptr ? material->getDepthState() : nullptr;
    const BlendState* blendState = material != nullptr ? material->getBlendState() : nullptr;
    // The shared pointer keeps the sampler state alive until its description has been copied
    // below.
    const std::shared_ptr<SamplerState> samplerState = material != nullptr ? material->getSamplerState(0) : nullptr;
    if (!rasterizer)
        rasterizer = rasterizerState != nullptr ? rasterizerState->getDesc() : RasterizerState::RasterizerDesc{};
    if (!depthStencil)
        depthStencil = depthState != nullptr ? depthState->getDesc() : DepthStencilState::DepthStencilDesc{};
    if (!blend)
        blend = blendState != nullptr ? blendState->getDesc() : BlendState::BlendDesc{};
    if (!sampler)
        sampler = samplerState ? samplerState->getDesc() : SamplerState::SamplerDesc{};
}

// Missing states are filled from this same material first, so each optional holds a value when it
// is dereferenced.
void DecalRenderStates::applyTo(Material& material)
{
    ensureFrom(&material);
    material.setRasterizerState(*rasterizer);
    material.setDepthState(*depthStencil);
    material.setBlendState(*blend);
    material.setSamplerState(0, *sampler);
}

namespace
{
std::uint32_t elementBytes(const RenderInput::VertexElement& element)
{
    return PixelUtil::getNumElemBytes(static_cast<PixelFormat>(element.format));
}

// Returns null without a renderer, data or bytes, so callers must accept a sub-mesh without a
// buffer.
GPUBuffer* createStaticBuffer(std::uint32_t type, const std::uint8_t* data, std::uint64_t size)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || data == nullptr || size == 0)
        return nullptr;
    // The renderer copies the bytes; the wrapper neither copies nor frees them.
    Buffer wrapper(static_cast<std::uint32_t>(size), const_cast<std::uint8_t*>(data), false);
    return renderer->createBuffer(type, SubMesh::StaticUsage, wrapper);
}
}

SubMesh::SubMesh(Mesh* owner) : m_pMesh(owner) {}

// The geometry copy is dropped here because releaseData leaves it alone.
SubMesh::~SubMesh()
{
    m_pGeometryCopy.reset();
    releaseData();
}

// The elements are appended, not replaced, so the result equals the source layout only if this
// declaration was empty. The three flags are overwritten.
void SubMesh::copyLayout(const SubMesh& from)
{
    appendDeclaration(from);
    m_bHasNormal = from.m_bHasNormal;
    m_bHasColor = from.m_bHasColor;
    m_bHasUV2 = from.m_bHasUV2;
}

void SubMesh::appendDeclaration(const SubMesh& from)
{
    m_declaration.insert(m_declaration.end(), from.m_declaration.begin(), from.m_declaration.end());
}

bool SubMesh::hasElement(std::uint16_t semantic) const
{
    for (const RenderInput::VertexElement& element : m_declaration)
        if (element.semantic == semantic)
            return true;
    return false;
}

// Adds up the sizes of the elements before the match: with sizes 12, 12 and 8 the third starts at
// 24. The first element and a missing one both give 0, so hasElement must tell them apart.
std::uint32_t SubMesh::elementOffset(std::uint16_t semantic) const
{
    std::uint32_t offset = 0;
    for (const RenderInput::VertexElement& element : m_declaration)
    {
        if (element.semantic == semantic)
            return offset;
        offset += elementBytes(element);
    }
    return 0;
}

// If the vertices fail, the index allocation is not tried and the old index data stays.
bool SubMesh::allocate(std::uint32_t stride, std::uint32_t vertexCount, std::uint32_t indexSize,
                       std::uint32_t indexCount, bool zeroed)
{
    return allocateVertices(stride, vertexCount, zeroed) && allocateIndices(indexSize, indexCount, zeroed);
}

bool SubMesh::allocateVertices(std::uint32_t stride, std::uint32_t vertexCount, bool zeroed)
{
    // The product is formed in size_t so that it does not wrap at 32 bits where size_t is wider.
    // On failure stride and count become 0, which keeps the per-vertex loops from running.
    const bool made = m_vertexData.allocate(std::size_t(stride) * vertexCount, zeroed);
    m_nVertexStride = made ? stride : 0;
    m_nVertexCount = made ? vertexCount : 0;
    return made;
}

bool SubMesh::allocateIndices(std::uint32_t indexSize, std::uint32_t indexCount, bool zeroed)
{
    const bool made = m_indexData.allocate(std::size_t(indexSize) * indexCount, zeroed);
    m_nIndexSize = made ? indexSize : 0;
    m_nIndexCount = made ? indexCount : 0;
    return made;
}

// Takes ownership. The old twin is deleted first, along with any twins it owns, so the argument
// must not be the twin already held.
void SubMesh::setTwin(SubMesh* twin)
{
    delete m_pTwin;
    m_pTwin = twin;
}

// Refuses if either buffer exists, since overwriting the pointer would lose it. True means that
// nothing stood in the way; a buffer can still be null when there is no renderer or no data.
bool SubMesh::createOwnGPUBuffers()
{
    if (m_pVertexBuffer != nullptr || m_pIndexBuffer != nullptr)
    {
        ZEPH_LOG_ERROR("subMesh::createGPUBuffers find no null buffer mesh name [%s]", m_name.c_str());
        return false;
    }
    m_pVertexBuffer = createStaticBuffer(GPUBuffer::Vertex, m_vertexData.data(), m_vertexData.size());
    m_pIndexBuffer = createStaticBuffer(GPUBuffer::Index, m_indexData.data(), m_indexData.size());
    return true;
}

bool SubMesh::createGPUBuffers()
{
    if (!createOwnGPUBuffers())
        return false;
    // The twin's result is not passed on: a twin that already has buffers logs an error, but this
    // call still returns true.
    if (m_pTwin != nullptr)
        m_pTwin->createOwnGPUBuffers();
    return true;
}

GPUBuffer* SubMesh::getVertexBufferForOutline() const
{
    return m_pOutlineBuffer != nullptr ? m_pOutlineBuffer : m_pVertexBuffer;
}

Texture* SubMesh::getTexture(std::uint32_t unit) const
{
    switch (unit)
    {
    case 0:
        return m_pDiffuseTexture;
    case 1:
        return m_pAOTexture;
    case 2:
        return m_pNormalTexture;
    case 3:
        return m_pExtraTexture;
    case 4:
        return m_pSpecularTexture;
    default:
        return nullptr;
    }
}

// Takes its own reference to the new texture and releases the one held before. Setting the same
// texture again changes no count, and null empties the unit.
void SubMesh::setTexture(std::uint32_t unit, Texture* texture)
{
    // The order must match the switch in getTexture, or a texture would be read back from another
    // unit.
    Texture** slots[TextureUnitCount] = {&m_pDiffuseTexture, &m_pAOTexture, &m_pNormalTexture, &m_pExtraTexture,
                                         &m_pSpecularTexture};
    if (unit >= TextureUnitCount)
    {
        ZEPH_LOG_ERROR("submesh set Texture uint[%u] out of range", unit);
        return;
    }
    Texture*& slot = *slots[unit];
    if (slot == texture)
        return;
    if (texture != nullptr)
        texture->addRef();
    if (slot != nullptr)
        if (TextureManager* textures = TextureManager::Instance())
            textures->releaseResource(slot, true);
    slot = texture;
}

// The byte count comes from the current stride and vertex count, so after a layout edit the new
// stride must be stored before this is called.
GPUBuffer* SubMesh::makeVertexBuffer(const std::uint8_t* data) const
{
    return createStaticBuffer(GPUBuffer::Vertex, data, std::uint64_t(m_nVertexStride) * m_nVertexCount);
}

void SubMesh::dropVertexBuffer()
{
    GPUBuffer::delayRelease(m_pVertexBuffer, m_name.c_str());
    m_pVertexBuffer = nullptr;
}

// Places the element before the first one with a higher semantic number, which keeps an ordered
// declaration ordered. The data must hold one tightly packed element for each vertex: with 4-byte
// elements, vertex 2 reads from byte 8.
void SubMesh::insertVertexElement(RenderInput::VertexElement element, const void* data)
{
    if (hasElement(element.semantic) || data == nullptr)
        return;
    auto position = m_declaration.begin();
    std::uint32_t before = 0;
    while (position != m_declaration.end() && position->semantic < element.semantic)
    {
        before += elementBytes(*position);
        ++position;
    }
    const std::uint32_t size = elementBytes(element);
    // Everything from the insertion point to the end of the vertex moves back. With a stride of
    // 32, 24 bytes before and a new element of 4, after is 8 and the new stride 36.
    const std::uint32_t after = m_nVertexStride - before;
    const std::uint32_t stride = before + size + after;
    MeshBlock grown;
    // Allocated before anything is changed, so a failure leaves layout, data and buffer as they
    // were.
    if (!grown.allocate(std::size_t(stride) * m_nVertexCount, false))
        return;
    dropVertexBuffer();
    m_declaration.insert(position, element);
    const auto* source = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t vertex = 0; vertex < m_nVertexCount; ++vertex)
    {
        std::uint8_t* target = grown.data() + std::size_t(vertex) * stride;
        // Old vertices are found with the old stride, so m_nVertexStride may not change until the
        // loop is done.
        const std::uint8_t* old = m_vertexData.data() + std::size_t(vertex) * m_nVertexStride;
        std::memcpy(target, old, before);
        std::memcpy(target + before, source + std::size_t(vertex) * size, size);
        std::memcpy(target + before + size, old + before, after);
    }
    m_vertexData.swap(grown);
    m_nVertexStride = stride;
    // Made from the new bytes even if there was no buffer before; createOwnGPUBuffers refuses once
    // it exists.
    m_pVertexBuffer = makeVertexBuffer(m_vertexData.data());
}

// The reverse of insertVertexElement, removing the first element with this semantic. With a stride
// of 36, 24 bytes before and an element of 4, after is 8 and the new stride 32.
void SubMesh::removeVertexElement(std::uint16_t semantic)
{
    auto position = m_declaration.begin();
    std::uint32_t before = 0;
    while (position != m_declaration.end() && position->semantic != semantic)
    {
        before += elementBytes(*position);
        ++position;
    }
    if (position == m_declaration.end())
        return;
    const std::uint32_t size = elementBytes(*position);
    const std::uint32_t after = m_nVertexStride - before - size;
    const std::uint32_t stride = before + after;
    MeshBlock shrunk;
    // As with insertion, a failed allocation returns before the declaration or the buffer is
    // touched.
    if (!shrunk.allocate(std::size_t(stride) * m_nVertexCount, false))
        return;
    dropVertexBuffer();
    m_declaration.erase(position);
    for (std::uint32_t vertex = 0; vertex < m_nVertexCount; ++vertex)
    {
        std::uint8_t* target = shrunk.data() + std::size_t(vertex) * stride;
        const std::uint8_t* old = m_vertexData.data() + std::size_t(vertex) * m_nVertexStride;
        std::memcpy(target, old, before);
        std::memcpy(target + before, old + before + size, after);
    }
    m_vertexData.swap(shrunk);
    m_nVertexStride = stride;
    m_pVertexBuffer = makeVertexBuffer(m_vertexData.data());
}

// Reads position, normal, colour and first texture coordinate in that fixed order, guided by the
// flags and not by the declaration. The result is kept, so later layout edits do not show in it.
const SubMeshGeometryCopy* SubMesh::getGeometryCopy()
{
    if (m_pGeometryCopy != nullptr)
        return m_pGeometryCopy.get();
    m_pGeometryCopy = std::make_unique<SubMeshGeometryCopy>();
    SubMeshGeometryCopy& copy = *m_pGeometryCopy;
    // The 32-bit file layout; a layout narrower than that (half floats) is not read past its end.
    const std::uint32_t needed = 12 + (m_bHasNormal ? 12 : 0) + (m_bHasColor ? 4 : 0) + 8;
    // Position, normal and texture coordinate need 12 + 12 + 8 = 32 bytes, and a colour makes it
    // 36. With a smaller stride the float lists stay empty, but the indices are still copied.
    if (needed <= m_nVertexStride)
    {
        for (std::uint32_t vertex = 0; vertex < m_nVertexCount; ++vertex)
        {
            const std::uint8_t* cursor = m_vertexData.data() + std::size_t(vertex) * m_nVertexStride;
            float values[3];
            // Copied with memcpy because a byte position in the vertex block need not be aligned
            // for a float.
            std::memcpy(values, cursor, 12);
            copy.positions.insert(copy.positions.end(), values, values + 3);
            cursor += 12;
            if (m_bHasNormal)
            {
                std::memcpy(values, cursor, 12);
                copy.normals.insert(copy.normals.end(), values, values + 3);
                cursor += 12;
            }
            if (m_bHasColor)
            {
                // Maps each byte to the range 0 to 1: 255 becomes 1 and 51 becomes 0.2.
                for (int channel = 0; channel < 4; ++channel)
                    copy.colors.push_back(float(cursor[channel]) / 255.0f);
                cursor += 4;
            }
            std::memcpy(values, cursor, 8);
            copy.texcoords.insert(copy.texcoords.end(), values, values + 2);
        }
    }
    for (std::uint32_t index = 0; index < m_nIndexCount; ++index)
    {
        // Two-byte indices are widened to 32 bits; any other index size is read as four bytes.
        if (m_nIndexSize == 2)
        {
            std::uint16_t value = 0;
            std::memcpy(&value, m_indexData.data() + std::size_t(index) * 2, 2);
            copy.indices.push_back(value);
        }
        else
        {
            std::uint32_t value = 0;
            std::memcpy(&value, m_indexData.data() + std::size_t(index) * 4, 4);
            copy.indices.push_back(value);
        }
    }
    return m_pGeometryCopy.get();
}

void SubMesh::releaseTextures()
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    // Includes the emissive texture, which has no unit and so cannot be reached through
    // setTexture.
    for (Texture** slot : {&m_pDiffuseTexture, &m_pAOTexture, &m_pNormalTexture, &m_pExtraTexture,
                           &m_pSpecularTexture, &m_pEmissiveTexture})
    {
        if (*slot != nullptr)
            textures->releaseResource(*slot, true);
        *slot = nullptr;
    }
}

// Pointers are cleared after release, so the destructor can run this again after an explicit call.
// The declaration, strides and counts keep their values.
void SubMesh::releaseData()
{
    setTwin(nullptr);
    m_vertexData.release();
    m_indexData.release();
    GPUBuffer::delayRelease(m_pVertexBuffer, m_name.c_str());
    GPUBuffer::delayRelease(m_pIndexBuffer, m_name.c_str());
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_outlineData.release();
    delete m_pOutlineBuffer;
    m_pOutlineBuffer = nullptr;
    m_fOutlineWidth = 0.0f;
    releaseTextures();
}

// Computed from strides and counts, without the twin: 100 vertices of 32 bytes and 300 two-byte
// indices give 3800.
std::uint64_t SubMesh::getDataSize() const
{
    return std::uint64_t(m_nVertexStride) * m_nVertexCount + std::uint64_t(m_nIndexSize) * m_nIndexCount;
}

// Adds CPU blocks that are present, GPU buffers, textures and the twin. A texture shared by
// several sub-meshes is counted in each of them.
std::uint64_t SubMesh::getMemorySize() const
{
    std::uint64_t size = sizeof(SubMesh);
    if (!m_vertexData.empty())
        size += std::uint64_t(m_nVertexStride) * m_nVertexCount;
    if (!m_indexData.empty())
        size += std::uint64_t(m_nIndexSize) * m_nIndexCount;
    for (const GPUBuffer* buffer : {m_pVertexBuffer, m_pIndexBuffer})
        if (buffer != nullptr)
            size += buffer->getSize();
    for (std::uint32_t unit = 0; unit < TextureUnitCount; ++unit)
        if (const Texture* texture = getTexture(unit))
            size += texture->getMemorySize();
    // The outline is a copy of the vertices in the same layout, so it has the size of the vertex
    // data.
    if (!m_outlineData.empty())
        size += std::uint64_t(m_nVertexStride) * m_nVertexCount;
    if (m_pOutlineBuffer != nullptr)
        size += m_pOutlineBuffer->getSize();
    // Counts the structure itself, not the contents of its lists.
    if (m_pGeometryCopy != nullptr)
        size += sizeof(SubMeshGeometryCopy);
    // Recursive, so a chain of twins is added up to its end.
    if (m_pTwin != nullptr)
        size += m_pTwin->getMemorySize();
    return size;
}
}
