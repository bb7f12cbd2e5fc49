/*
 * Poses the skin every frame, either by computing vertices on the CPU or by refreshing the bone
 * rows that the GPU passes read. For CPU skinning, createCpuBuffers first lays out a byte array
 * and a GPU buffer per sub-mesh; skinAllOnCpu then rewrites the arrays and uploadSkinBuffers sends
 * them. updateSkinFrame does this on the calling thread, while updateSkinFrameAsync queues a
 * single reusable SkinedEvent on the calc thread. The arrays and buffers share one index, the
 * sub-mesh number, and are filled and cleared together.
 */
#include "engine/model/SkinedEntity.h"

#include "engine/animation/AnimBlender.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEvent.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SkinVertexSemantics.h"
#include "engine/model/SubMesh.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/Buffer.h"
#include "engine/thread/CalcThread.h"

#include <array>
#include <cstring>

namespace ZEPH
{
namespace
{

// The bone matrix each of the 256 index values names; null where it names nothing, so such an
// influence adds nothing. A merged body's static pieces name the static entry, which keeps them
// where their own node puts them.
using InfluenceTable = std::array<const Matrix4*, 256>;

// Resolves each index value once per sub-mesh, so the vertex loop does a plain lookup; an index
// byte cannot leave a table of 256. With a palette, index 5 whose entry holds 42 gives bone 42;
// without one, index 5 is bone 5. The pointers refer to the blender's matrices and are meant for
// one skinning run.
InfluenceTable influenceTable(const AnimBlender& blender, const SubMesh& subMesh, bool paletted)
{
    // The braces set every slot to null, which is what indices beyond the end of the palette keep.
    InfluenceTable table{};
    for (std::size_t b = 0; b < table.size(); ++b)
    {
        if (!paletted)
            table[b] = blender.getBoneMatrix(std::int32_t(b));
        else if (b < subMesh.m_bonePalette.size() && subMesh.m_bonePalette[b] == SkinnedMesh::StaticBoneEntry)
            table[b] = &Matrix4::IDENTITY;
        else if (b < subMesh.m_bonePalette.size())
            table[b] = blender.getBoneMatrix(std::int32_t(subMesh.m_bonePalette[b]));
    }
    return table;
}
}

// Gives null when there is no renderer or nothing to store. The entity keeps the returned buffer
// and later gives it back through GPUBuffer::delayRelease.
GPUBuffer* SkinedEntity::makeSkinBuffer(std::uint32_t usage, const ByteArray& bytes)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || bytes.empty())
        return nullptr;
    // The renderer copies the bytes; the wrapper neither copies nor frees them.
    Buffer wrapper(static_cast<std::uint32_t>(bytes.size()), const_cast<std::uint8_t*>(bytes.data()), false);
    return renderer->createBuffer(GPUBuffer::Vertex, usage, wrapper);
}

void SkinedEntity::createCpuSkinBuffers()
{
    createCpuBuffers(false);
}

void SkinedEntity::createCpuColorBuffers()
{
    createCpuBuffers(true);
}

// Fills each array with the sub-mesh's unposed vertices in the target layout. Skinning later
// overwrites positions and normals only, so the colours and texture coordinates copied here remain
// for the life of the array.
void SkinedEntity::createCpuBuffers(bool colourLayout)
{
    if (m_pMesh == nullptr)
        return;
    const std::uint32_t stride = colourLayout ? ColourStride : StandardStride;
    // Every LOD build asks again; the main mesh's arrays are made once and kept while they fit.
    bool fits = m_cpuVertices.size() == m_pMesh->getSubMeshCount();
    // Compares sizes in bytes, which catches a change of layout as well as of vertex count: 100
    // vertices take 3200 bytes at a stride of 32 but 2400 at 24.
    for (std::size_t i = 0; fits && i < m_cpuVertices.size(); ++i)
        fits = m_cpuVertices[i].size() == std::size_t(m_pMesh->getSubMesh(std::int32_t(i))->getVertexCount()) * stride;
    if (fits)
        return;
    releaseCpuBuffers();
    m_cpuVertices.reserve(m_pMesh->getSubMeshCount());
    m_skinBuffers.reserve(m_pMesh->getSubMeshCount());
    const Root* root = Root::Instance();
    const std::uint32_t colourUsage = root == nullptr || root->isHardwareSkinning() ? DynamicUsage : StaticUsage;
    for (const SubMesh* subMesh : m_pMesh->getSubMeshes())
    {
        const std::uint32_t n = subMesh->getVertexCount();
        const std::uint32_t sourceStride = subMesh->getVertexStride();
        const bool hasNormal = subMesh->hasElement(SkinSemantic::Normal);
        const bool hasColour = subMesh->hasElement(SkinSemantic::Colour);
        const bool hasUV = subMesh->hasElement(SkinSemantic::TexCoord);
        // Offsets of normal, colour and texture coordinates are used below only behind the
        // matching flag. Position has no such flag, so each sub-mesh is expected to have one.
        const std::uint32_t positionAt = subMesh->elementOffset(SkinSemantic::Position);
        const std::uint32_t normalAt = subMesh->elementOffset(SkinSemantic::Normal);
        const std::uint32_t colourAt = subMesh->elementOffset(SkinSemantic::Colour);
        const std::uint32_t uvAt = subMesh->elementOffset(SkinSemantic::TexCoord);
        // Zero filled, so a sub-mesh without texture coordinates ends up with (0, 0) and needs no
        // branch of its own.
        ByteArray bytes(std::size_t(n) * stride, 0);
        for (std::uint32_t v = 0; v < n; ++v)
        {
            const std::uint8_t* from = subMesh->vertexData() + std::size_t(v) * sourceStride;
            std::uint8_t* to = bytes.data() + std::size_t(v) * stride;
            std::memcpy(to, from + positionAt, 12);
            if (colourLayout)
            {
                // Without a source colour all four bytes become 255, opaque white, which leaves a
                // colour that is multiplied in unchanged.
                if (hasColour)
                    std::memcpy(to + 12, from + colourAt, 4);
                else
                    std::memset(to + 12, 255, 4);
                if (hasUV)
                    std::memcpy(to + 16, from + uvAt, 8);
                // The colour layout is complete at this point. Going on would write a normal over
                // the colour and the texture coordinates.
                continue;
            }
            if (hasNormal)
                std::memcpy(to + 12, from + normalAt, 12);
            else
            {
                // A unit normal along y stands in for a missing one. Skinning leaves it alone,
                // because it updates normals only where the sub-mesh has them.
                const float up[3] = {0.0f, 1.0f, 0.0f};
                std::memcpy(to + 12, up, 12);
            }
            if (hasUV)
                std::memcpy(to + 24, from + uvAt, 8);
        }
        // Pushed even when null, so that buffer i and array i keep describing sub-mesh i. The
        // buffer is made before the move on the next line empties bytes.
        m_skinBuffers.push_back(makeSkinBuffer(colourLayout ? colourUsage : DynamicUsage, bytes));
        m_cpuVertices.push_back(std::move(bytes));
    }
}

void SkinedEntity::releaseCpuBuffers()
{
    for (GPUBuffer* buffer : m_skinBuffers)
        GPUBuffer::delayRelease(buffer, "SkinedEntity");
    m_skinBuffers.clear();
    m_cpuVertices.clear();
}

// Null for a number out of range. The pointer goes stale when createCpuBuffers rebuilds or
// releaseCpuBuffers clears the arrays, so fetch it again for each use.
const SkinedEntity::ByteArray* SkinedEntity::getCpuVertices(std::size_t subMesh) const
{
    return subMesh < m_cpuVertices.size() ? &m_cpuVertices[subMesh] : nullptr;
}

GPUBuffer* SkinedEntity::getSkinBuffer(std::size_t subMesh) const
{
    return subMesh < m_skinBuffers.size() ? m_skinBuffers[subMesh] : nullptr;
}

// Reads the unposed vertices from the sub-mesh and writes to the entity's array, so running it
// twice gives the same pose and nothing accumulates. Returns false, with the array untouched, when
// the mesh, the blender, the blend elements or enough room is missing.
bool SkinedEntity::skinSubMeshOnCpu(std::size_t index)
{
    if (m_pMesh == nullptr || m_pAnimBlender == nullptr || index >= m_cpuVertices.size() ||
        index >= m_pMesh->getSubMeshCount())
        return false;
    const SubMesh& subMesh = *m_pMesh->getSubMesh(std::int32_t(index));
    // Positions, normals and the skin are read where the sub-mesh's own layout puts them.
    if (!subMesh.hasElement(SkinSemantic::BlendIndex) || !subMesh.hasElement(SkinSemantic::BlendWeight))
        return false;
    const std::uint32_t stride = getCpuStride();
    ByteArray& target = m_cpuVertices[index];
    const std::uint32_t n = subMesh.getVertexCount();
    if (target.size() < std::size_t(n) * stride)
        return false;
    const InfluenceTable table = influenceTable(*m_pAnimBlender, subMesh, m_pMesh->getVersion() >= 3);
    // The colour layout has its colour at offset 12, where the standard one has the normal, so
    // normals are written for the standard stride alone.
    const bool withNormal = stride == StandardStride && subMesh.hasElement(SkinSemantic::Normal);
    const std::uint32_t positionAt = subMesh.elementOffset(SkinSemantic::Position);
    const std::uint32_t normalAt = subMesh.elementOffset(SkinSemantic::Normal);
    const std::uint32_t indexAt = subMesh.elementOffset(SkinSemantic::BlendIndex);
    const std::uint32_t weightAt = subMesh.elementOffset(SkinSemantic::BlendWeight);
    const std::uint32_t sourceStride = subMesh.getVertexStride();
    const std::uint8_t* source = subMesh.vertexData();
    std::uint8_t* out = target.data();
    for (std::uint32_t v = 0; v < n; ++v, source += sourceStride, out += stride)
    {
        float p[3], nrm[3] = {0.0f, 0.0f, 0.0f}, w[3];
        // Copied with memcpy because the source is a byte array whose offsets need not be aligned
        // for floats.
        std::memcpy(p, source + positionAt, 12);
        if (withNormal)
            std::memcpy(nrm, source + normalAt, 12);
        std::memcpy(w, source + weightAt, 12);
        float position[3] = {0.0f, 0.0f, 0.0f};
        float normal[3] = {0.0f, 0.0f, 0.0f};
        // Three influences per vertex, summed by weight. The weights are not rescaled, so an
        // influence whose table slot is null takes its share out of the sum.
        for (int k = 0; k < 3; ++k)
        {
            const Matrix4* bone = table[source[indexAt + k]];
            if (bone == nullptr)
                continue;
            const float* m = bone->m;
            for (int c = 0; c < 3; ++c)
            {
                // The point is a row vector and elements 12 to 14 hold the translation. With p =
                // (1, 0, 0), an identity rotation, m[12] = 2 and a weight of 0.5, x receives 0.5 *
                // (1 + 2) = 1.5. The normal below leaves the translation out, since a direction
                // does not move.
                position[c] += w[k] * (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
                normal[c] += w[k] * (nrm[0] * m[c] + nrm[1] * m[4 + c] + nrm[2] * m[8 + c]);
            }
        }
        std::memcpy(out, position, 12);
        if (withNormal)
            std::memcpy(out + 12, normal, 12);
    }
    return true;
}

// The results are ignored on purpose of the loop: a sub-mesh that cannot be skinned keeps the
// vertices it has and the others go on.
void SkinedEntity::skinAllOnCpu()
{
    for (std::size_t i = 0; i < m_cpuVertices.size(); ++i)
        skinSubMeshOnCpu(i);
}

// Sends each array whole, so it belongs after skinAllOnCpu; called earlier it would send the
// previous pose. Slots without a buffer or without bytes are skipped.
void SkinedEntity::uploadSkinBuffers()
{
    for (std::size_t i = 0; i < m_skinBuffers.size() && i < m_cpuVertices.size(); ++i)
        if (m_skinBuffers[i] != nullptr && !m_cpuVertices[i].empty())
            m_skinBuffers[i]->updateSubData(0, std::uint32_t(m_cpuVertices[i].size()), m_cpuVertices[i].data());
}

// The order matters: matrices first, then the pose, then the ghosts, which copy this frame's world
// matrix, vertices and bone rows. Without a current animation state the last pose stays, while
// palettes and ghosts are still updated.
void SkinedEntity::updateSkinFrame(const Matrix4* viewProj)
{
    if (m_pMesh == nullptr)
        return;
    // Unlike a plain model, a skin animates its "uvParam" whether or not a material asked for it.
    const bool hadUvParam = m_bHasUvParam;
    m_bHasUvParam = true;
    updateUvParam(false);
    // The flag was raised for the one call above; putting it back keeps its real meaning for other
    // readers.
    m_bHasUvParam = hadUvParam;
    if (m_pSceneNode != nullptr)
        updateMatrices(viewProj);
    for (std::int32_t i = 0; i < std::int32_t(m_pMesh->getSubMeshCount()); ++i)
        bindShadowTexture(i);
    if (m_bCpuSkinning)
    {
        if (hasCurrentState())
        {
            skinAllOnCpu();
            uploadSkinBuffers();
        }
    }
    else
    {
        if (hasCurrentState())
            refreshBoneRows();
        updateSubMeshPalettes();
    }
    updateSkinGhosts();
}

// The entity's own thread takes precedence over Root's. The result may be null, and then
// updateSkinFrameAsync queues nothing.
CalcThread* SkinedEntity::calcThread() const
{
    if (m_pCalcThread != nullptr)
        return m_pCalcThread;
    const Root* root = Root::Instance();
    return root != nullptr ? root->getCalcThread() : nullptr;
}

// Handles matrices and pose, but not the texture animation, shadow textures or ghosts that
// updateSkinFrame also covers. The GUI camera is used if asked for and present, else the active
// one; with neither, the matrices keep their old values.
void SkinedEntity::updateSkinFrameAsync(bool useGuiCamera)
{
    if (m_pMesh == nullptr)
        return;
    const SceneManager* scene = SceneManager::Instance();
    const Camera* camera = useGuiCamera && scene != nullptr && scene->getGuiCamera() != nullptr
                               ? scene->getGuiCamera()
                               : Camera::getActiveCamera();
    if (m_pSceneNode != nullptr && camera != nullptr)
        updateMatrices(&camera->getViewProjectionMatrix());
    if (hasCurrentState())
    {
        if (m_bCpuSkinning)
        {
            if (m_pSkinningEvent == nullptr)
                m_pSkinningEvent = new SkinedEvent(this);
            CalcThread* calc = calcThread();
            // A nonzero active state means the event is still with the calc thread. Not adding it
            // again keeps a single entry per entity; a slow thread then costs a skipped pose, not
            // a growing queue.
            if (m_pSkinningEvent->isActive() == 0 && calc != nullptr)
            {
                calc->AddEvent(m_pSkinningEvent);
                m_pSkinningEvent->setActive(1);
            }
        }
        else
            refreshBoneRows();
    }
    updateSubMeshPalettes();
}

// Cuts the tie between entity and event, after which the event is no longer the entity's to use.
// Calling it with no event does nothing.
void SkinedEntity::stopAsyncSkinning()
{
    SkinedEvent* event = m_pSkinningEvent;
    if (event == nullptr)
        return;
    // Cleared before the event is dealt with, so the entity never holds a pointer to a deleted
    // one, and a later updateSkinFrameAsync makes a new event.
    m_pSkinningEvent = nullptr;
    event->detach();
    // One the calc thread holds is deleted at its next pass; one it never got goes now.
    if (event->isActive() != 0)
        event->setActive(0);
    else
        delete event;
}

// Compares first, so a late call from an old event cannot wipe the pointer to a newer one.
void SkinedEntity::forgetSkinningEvent(SkinedEvent* event)
{
    if (m_pSkinningEvent == event)
        m_pSkinningEvent = nullptr;
}
}
