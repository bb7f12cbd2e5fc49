// The merged copies of a mesh's sub-meshes, their GPU buffers and the per-frame instance list.
#include "engine/actor/MergeActorMeshRender.h"

#include "engine/actor/MergeActorRenderEvents.h"

#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SubMesh.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
// Repeats each sub-mesh once for every possible instance and stamps the copy number into the
// vertices, so that indices for the first n copies draw n instances together. prepare() runs two
// steps: initVertexData fills CPU arrays, on the stream thread when there is one, then
// createBuffers uploads the vertices and marks the render prepared. After that resetFrame empties
// the matrix list, appendInstanceMatrix fills it and bindFrameBuffers picks index buffers by its
// count; until then none of the three has an effect.
constexpr std::uint32_t kDynamicUsage = 6;
// Above this many vertices in all copies, 16-bit indices would wrap.
constexpr std::uint64_t kShortIndexVertices = 65536;

// Where the fields of a source vertex lie; a missing normal stays zero.
struct SourceLayout
{
    std::uint32_t stride = 0;
    std::uint32_t normal = 0;
    std::uint32_t uv = 0;
    std::uint32_t boneIndices = 0;
    std::uint32_t boneWeights = 0;
    bool hasNormal = false;
    bool hasUv = false;
    bool hasBones = false;
};

// The offsets are fetched even for elements the source lacks, so they may be used only behind the
// matching has-flag. Bones count as present only when both indices (9) and weights (10) exist.
SourceLayout layoutOf(const SubMesh& subMesh)
{
    SourceLayout layout;
    layout.stride = subMesh.getVertexStride();
    layout.hasNormal = subMesh.hasElement(1);
    layout.normal = subMesh.elementOffset(1);
    layout.hasUv = subMesh.hasElement(4);
    layout.uv = subMesh.elementOffset(4);
    layout.hasBones = subMesh.hasElement(9) && subMesh.hasElement(10);
    layout.boneIndices = subMesh.elementOffset(9);
    layout.boneWeights = subMesh.elementOffset(10);
    return layout;
}

// The position is taken from the first 12 bytes of the source vertex, with no offset looked up, so
// the source must start with it. Fields that are absent are not written; the caller must have
// zeroed them.
void convertCommon(const std::uint8_t* source, const SourceLayout& layout, float* position, float* normal, float* uv)
{
    std::memcpy(position, source, 12);
    if (layout.hasNormal)
        std::memcpy(normal, source + layout.normal, 12);
    if (layout.hasUv)
        std::memcpy(uv, source + layout.uv, 8);
}

void convertVertex(const std::uint8_t* source, const SourceLayout& layout, SkinVertexInfo& out)
{
    convertCommon(source, layout, out.position, out.normal, out.uv);
    if (layout.hasBones)
    {
        std::memcpy(out.boneIndices, source + layout.boneIndices, 4);
        std::memcpy(out.boneWeights, source + layout.boneWeights, 12);
    }
}

void convertVertex(const std::uint8_t* source, const SourceLayout& layout, StaticMeshVertexInfo& out)
{
    convertCommon(source, layout, out.position, out.normal, out.uv);
}

// Any size other than 4 is read as two bytes, which is why buildSubMeshInfo first reduces the
// source size to 2 or 4.
std::uint32_t readIndex(const std::uint8_t* data, std::uint32_t size, std::size_t i)
{
    if (size == 4)
    {
        std::uint32_t value;
        std::memcpy(&value, data + i * 4, 4);
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, data + i * 2, 2);
    return value;
}

// Copy j's indices move up by j times the vertex count: with 100 vertices, index 7 becomes 307 in
// copy 3. The copies lie one after another, so the first n of them are a plain prefix of the
// bytes, which getIndexBuffer relies on.
template <class Index>
void writeCopies(const std::uint8_t* source, std::uint32_t sourceSize, std::uint32_t count, std::uint32_t vertices,
                 std::int32_t copies, std::uint8_t* target)
{
    auto* out = reinterpret_cast<Index*>(target);
    for (std::int32_t j = 0; j < copies; ++j)
    {
        const std::uint32_t base = vertices * std::uint32_t(j);
        for (std::uint32_t k = 0; k < count; ++k)
            *out++ = Index(readIndex(source, sourceSize, k) + base);
    }
}

GPUBuffer* uploadBuffer(bool index, const void* bytes, std::size_t size)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || size == 0)
        return nullptr;
    Buffer buffer(std::uint32_t(size), const_cast<void*>(bytes), false);
    return index ? renderer->createIndexBuffer(kDynamicUsage, buffer) : renderer->createVertexBuffer(kDynamicUsage, buffer);
}
}

// The clamp to 1..MaxInstances keeps every instance count inside the matrix array and the index
// buffer slots. A request for 50 gives 20, and 0 gives 1.
template <class Vertex>
MergeActorMeshRender<Vertex>::MergeActorMeshRender(Mesh* mesh, ModelEntity* sourceEntity, std::int32_t maxInstances)
    : m_pMesh(mesh)
    , m_pSourceEntity(sourceEntity)
    , m_nMaxInstances(std::clamp(maxInstances, 1, MaxInstances))
{
    MeshManager* meshes = MeshManager::Instance();
    if (mesh != nullptr && meshes != nullptr && meshes->containsResource(mesh))
    {
        mesh->addRef();
        // Remembers that a reference was really taken, so the destructor gives back only what was
        // added here.
        m_bHoldsMeshReference = true;
    }
}

template <class Vertex>
MergeActorMeshRender<Vertex>::~MergeActorMeshRender()
{
    // Must come first: a prepare step still running writes m_subMeshInfos, and the cut waits for
    // it before the buffers are walked.
    cutPrepareEvent();
    for (SubMeshInfo& info : m_subMeshInfos)
    {
        for (GPUBuffer*& buffer : info.indexBuffers)
            GPUBuffer::delayRelease(buffer, "MergeActorMeshRender index");
        GPUBuffer::delayRelease(info.vertexBuffer, "MergeActorMeshRender vertex");
    }
    MeshManager* meshes = MeshManager::Instance();
    if (m_bHoldsMeshReference && meshes != nullptr)
        meshes->releaseResource(m_pMesh, false);
}

// The event is not deleted here. Both sides drop their pointer, so neither calls the other
// afterwards.
template <class Vertex>
void MergeActorMeshRender<Vertex>::cutPrepareEvent()
{
    if (m_pPrepareEvent != nullptr)
        m_pPrepareEvent->cut();
    m_pPrepareEvent = nullptr;
}

template <class Vertex>
void MergeActorMeshRender<Vertex>::prepare()
{
    StreamThread* stream = StreamThread::Instance();
    if (stream != nullptr)
    {
        auto* event = new MergeActorRenderPrepareEvent(this);
        // Stored before queueing, because a synchronous thread answers inside AddRequest and
        // clears this member. Setting it afterwards would leave a pointer to a deleted event.
        m_pPrepareEvent = event;
        // A synchronous thread has answered and deleted it, and the render forgot it.
        if (stream->AddRequest(event, false) != 0 || m_pPrepareEvent != event)
            return;
        // A stopping thread took nothing.
        delete event;
    }
    // Reached without a stream thread or after a refused request; in the second case the event's
    // destructor has already cleared m_pPrepareEvent.
    initVertexData();
    createBuffers();
}

template <class Vertex>
typename MergeActorMeshRender<Vertex>::SubMeshInfo MergeActorMeshRender<Vertex>::buildSubMeshInfo(std::size_t index)
{
    SubMeshInfo info;
    const SubMesh* subMesh = m_pMesh->getSubMesh(std::int32_t(index));
    const std::uint32_t c = subMesh != nullptr ? subMesh->getVertexCount() : 0;
    // The untouched info has a vertexCount of 0, which createBuffers and getIndexBuffer take as
    // "nothing to draw". It still fills its slot, so positions keep matching the mesh's sub-mesh
    // numbers.
    if (c == 0 || subMesh->vertexData() == nullptr)
        return info;
    const std::uint32_t d = subMesh->getIndexCount();
    const std::uint32_t sourceIndexSize = subMesh->getIndexSize() == 4 ? 4 : 2;
    // 1,000 vertices give 32 and pass quietly; 2,000 give 16 and log the warning. The number of
    // copies made does not depend on it.
    m_nInstancesByIndexRange = 32767u / c;
    if (m_nInstancesByIndexRange < 20)
        ZEPH_LOG_WARNING("MergeActorMeshRender:initVertexData vertex buff overflow");
    // Multiplied in 64 bits so the product cannot wrap before the test. With 20 instances, 3,000
    // vertices make 60,000 and keep 2-byte indices, while 4,000 make 80,000 and take 4-byte ones.
    const std::uint64_t allVertices = std::uint64_t(c) * std::uint64_t(m_nMaxInstances);
    info.indexSize = allVertices > kShortIndexVertices ? 4 : 2;

    const SourceLayout layout = layoutOf(*subMesh);
    info.vertexData.resize(std::size_t(allVertices));
    const std::uint8_t* source = subMesh->vertexData();
    for (std::uint32_t v = 0; v < c; ++v)
    {
        Vertex& out = info.vertexData[v];
        // Zeroes the fields the source may lack, and also sets the instance number of copy 0.
        std::memset(&out, 0, sizeof(Vertex));
        convertVertex(source + std::size_t(v) * layout.stride, layout, out);
    }
    // Later copies clone the converted first one and differ from it only in the instance number.
    for (std::int32_t j = 1; j < m_nMaxInstances; ++j)
    {
        Vertex* copy = info.vertexData.data() + std::size_t(c) * std::size_t(j);
        std::memcpy(copy, info.vertexData.data(), std::size_t(c) * sizeof(Vertex));
        for (std::uint32_t v = 0; v < c; ++v)
            copy[v].instance = float(j);
    }

    info.indexData.resize(std::size_t(d) * info.indexSize * std::size_t(m_nMaxInstances));
    if (d != 0 && subMesh->indexData() != nullptr)
    {
        if (info.indexSize == 4)
            writeCopies<std::uint32_t>(subMesh->indexData(), sourceIndexSize, d, c, m_nMaxInstances,
                                       info.indexData.data());
        else
            writeCopies<std::uint16_t>(subMesh->indexData(), sourceIndexSize, d, c, m_nMaxInstances,
                                       info.indexData.data());
    }
    info.vertexCount = std::int32_t(allVertices);
    // The size of one copy, which getIndexBuffer multiplies: 300 two-byte indices are 600 bytes,
    // so 5 instances upload 3,000.
    info.instanceIndexBytes = std::int32_t(d * info.indexSize);
    info.sourceIndexCount = d;
    return info;
}

template <class Vertex>
void MergeActorMeshRender<Vertex>::initVertexData()
{
    m_subMeshInfos.clear();
    if (m_pMesh == nullptr)
        return;
    const std::size_t count = m_pMesh->getSubMeshCount();
    m_subMeshInfos.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_subMeshInfos.push_back(buildSubMeshInfo(i));
}

template <class Vertex>
void MergeActorMeshRender<Vertex>::createBuffers()
{
    for (SubMeshInfo& info : m_subMeshInfos)
    {
        if (info.vertexCount != 0 && info.vertexBuffer == nullptr)
            info.vertexBuffer = uploadBuffer(false, info.vertexData.data(), info.vertexData.size() * sizeof(Vertex));
        // Swapping with an empty vector frees the memory, which clear() would keep. indexData
        // stays, since later index buffers are cut from it.
        std::vector<Vertex>().swap(info.vertexData);
    }
    // Set before the hook, so the kind's part already runs on a prepared render.
    m_bPrepared = true;
    onBuffersCreated();
}

template <class Vertex>
void MergeActorMeshRender<Vertex>::resetFrame()
{
    if (!m_bPrepared)
        return;
    // Only the count goes back; old matrices stay in the array until they are overwritten.
    m_nInstanceCount = 0;
    clearEntityBuffers();
}

template <class Vertex>
GPUBuffer* MergeActorMeshRender<Vertex>::getIndexBuffer(std::size_t subMesh, std::int32_t instances)
{
    if (subMesh >= m_subMeshInfos.size() || instances < 1 || instances > m_nMaxInstances)
        return nullptr;
    SubMeshInfo& info = m_subMeshInfos[subMesh];
    if (info.vertexCount == 0 || info.instanceIndexBytes == 0)
        return nullptr;
    // A reference to the slot, so the new buffer is kept for the next call with the same count. If
    // the upload gave null, the slot stays empty and that call tries again.
    GPUBuffer*& buffer = info.indexBuffers[std::size_t(instances)];
    if (buffer == nullptr)
        buffer = uploadBuffer(true, info.indexData.data(), std::size_t(info.instanceIndexBytes) * std::size_t(instances));
    return buffer;
}

template <class Vertex>
bool MergeActorMeshRender<Vertex>::appendInstanceMatrix(const Matrix4& matrix)
{
    if (!m_bPrepared || m_nInstanceCount >= std::uint32_t(m_nMaxInstances))
        return false;
    m_instanceMatrices[m_nInstanceCount++] = matrix;
    return true;
}

template <class Vertex>
void MergeActorMeshRender<Vertex>::bindFrameBuffers()
{
    if (!m_bPrepared || m_nInstanceCount == 0)
        return;
    for (std::size_t i = 0; i < m_subMeshInfos.size(); ++i)
    {
        const SubMeshInfo& info = m_subMeshInfos[i];
        if (info.vertexBuffer == nullptr)
            continue;
        // The vertex buffer is the same for any count; the choice of index buffer alone limits how
        // many copies are drawn.
        if (GPUBuffer* indices = getIndexBuffer(i, std::int32_t(m_nInstanceCount)))
            setSubMeshBuffers(i, info.vertexBuffer, sizeof(Vertex), indices, info.indexSize);
    }
}

// The template bodies live in this file, so a further vertex type needs an instantiation here, the
// extern line in the header and its own convertVertex overload.
template class MergeActorMeshRender<SkinVertexInfo>;
template class MergeActorMeshRender<StaticMeshVertexInfo>;
}
