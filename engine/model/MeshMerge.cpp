/*
 * Welds equal vertices of a sub-mesh and writes the result into a twin sub-mesh. weldVertices
 * unpacks the file's packed vertices into fixed-layout records and runs the weld;
 * buildMergedSubMesh then packs the records again by the source's declaration. MeshWeldWork
 * carries vertices and triangles between the two, so the calls must come in that order, with the
 * same source, dropNormals and skinned. The record offsets 0, 12, 24, 28, 40, 52 and 56 are a
 * contract between both methods.
 */
#include "engine/model/HalfFloat.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshWeld.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"

#include <cstring>

namespace ZEPH
{
namespace
{
MeshWeldMode weldModeOfRoot()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().world().mergeCmpNormal ? MeshWeldMode::PositionNormalAndUV
                                                                                : MeshWeldMode::PositionAndUV;
}

// The source holds 32-bit floats in both cases; only the target's step changes, so three values
// take 6 bytes as halves and 12 as floats. memcpy is used so that neither address need be aligned.
void writeMergedFloats(std::uint8_t* target, const std::uint8_t* source, int count, bool halfFloat)
{
    for (int i = 0; i < count; ++i)
    {
        if (halfFloat)
        {
            float value = 0.0f;
            std::memcpy(&value, source + i * 4, 4);
            const std::uint16_t half = floatToHalf(value);
            std::memcpy(target + i * 2, &half, 2);
        }
        else
        {
            std::memcpy(target + i * 4, source + i * 4, 4);
        }
    }
}
}

bool Mesh::weldVertices(MeshWeldWork& work, std::uint32_t, std::uint32_t, SubMesh* source, std::uint32_t fileStride,
                        std::uint32_t, std::uint32_t fileIndexSize, std::uint32_t, std::uint32_t vertexCount,
                        const void* vertices, std::uint32_t triangleCount, const void* indices, bool,
                        bool dropNormals, bool skinned)
{
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    // Fresh records, so an attribute that the file lacks or that is dropped holds the same bytes
    // in each vertex and can't keep two apart.
    work.vertices.assign(vertexCount, MeshWeldVertex{});
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        const std::uint8_t* cursor = bytes + std::size_t(v) * fileStride;
        std::uint8_t* weld = work.vertices[v].bytes;
        std::memcpy(weld, cursor, 12);
        cursor += 12;
        // The cursor moves over a dropped normal too, since the file still holds it. With
        // position, normal and UV but no colour, the UV is read at byte 24 and stored at 28.
        if (source->m_bHasNormal)
        {
            if (!dropNormals)
                std::memcpy(weld + 12, cursor, 12);
            cursor += 12;
        }
        if (source->m_bHasColor)
        {
            std::memcpy(weld + 24, cursor, 4);
            cursor += 4;
        }
        // The first UV takes its 8 bytes in the file even when there are no diffuse names, so the
        // cursor moves on unconditionally.
        if (!m_diffuseNames.empty())
            std::memcpy(weld + 28, cursor, 8);
        cursor += 8;
        if (source->m_bHasUV2)
        {
            std::memcpy(weld + 40, cursor, 8);
            cursor += 8;
        }
        if (skinned)
        {
            std::memcpy(weld + 52, cursor, 4);
            std::memcpy(weld + 56, cursor + 4, 12);
        }
    }
    const auto* indexBytes = static_cast<const std::uint8_t*>(indices);
    work.triangles.assign(triangleCount, {});
    for (std::uint32_t t = 0; t < triangleCount; ++t)
        for (std::uint32_t corner = 0; corner < 3; ++corner)
        {
            std::uint16_t index = 0;
            std::memcpy(&index, indexBytes + (std::size_t(t) * 3 + corner) * fileIndexSize, 2);
            work.triangles[t][corner] = index;
        }
    work.weld(weldModeOfRoot());
    return true;
}

bool Mesh::buildMergedSubMesh(SubMesh* source, SubMesh* twin, MeshWeldWork& work, bool halfFloat, bool dropNormals,
                              bool skinned)
{
    // The twin takes stride and index width from the source, so halfFloat must match the
    // declaration the source was set up with.
    const std::uint32_t stride = source->getVertexStride();
    const std::uint32_t indexSize = source->getIndexSize();
    twin->allocate(stride, static_cast<std::uint32_t>(work.vertices.size()), indexSize,
                   static_cast<std::uint32_t>(work.triangles.size() * 3));
    const int floatBytes = halfFloat ? 2 : 4;
    for (std::size_t v = 0; v < work.vertices.size(); ++v)
    {
        const std::uint8_t* weld = work.vertices[v].bytes;
        std::uint8_t* target = twin->vertexData() + v * stride;
        for (const RenderInput::VertexElement& element : source->getDeclaration())
        {
            // The target moves on even when an element is not written, which keeps later elements
            // at their offsets. As halves, position, normal and UV end at 6, 12 and 16.
            switch (element.semantic)
            {
            case 0:
                writeMergedFloats(target, weld, 3, halfFloat);
                target += 3 * floatBytes;
                break;
            case 1:
                if (source->m_bHasNormal && !dropNormals)
                    writeMergedFloats(target, weld + 12, 3, halfFloat);
                target += 3 * floatBytes;
                break;
            case 2:
                if (source->m_bHasColor)
                    std::memcpy(target, weld + 24, 4);
                target += 4;
                break;
            case 4:
                if (!m_diffuseNames.empty())
                    writeMergedFloats(target, weld + 28, 2, halfFloat);
                target += 2 * floatBytes;
                break;
            case 5:
                if (source->m_bHasUV2)
                    writeMergedFloats(target, weld + 40, 2, halfFloat);
                target += 2 * floatBytes;
                break;
            // This element and the next are copied raw, 4 and 12 bytes, whatever halfFloat says.
            case 9:
                if (skinned)
                    std::memcpy(target, weld + 52, 4);
                target += 4;
                break;
            case 10:
                if (skinned)
                    std::memcpy(target, weld + 56, 12);
                target += 12;
                break;
            default:
                break;
            }
        }
    }
    for (std::size_t t = 0; t < work.triangles.size(); ++t)
        for (std::size_t corner = 0; corner < 3; ++corner)
        {
            std::uint8_t* target = twin->indexData() + (t * 3 + corner) * indexSize;
            const std::uint32_t index = work.triangles[t][corner];
            if (indexSize == 2)
            {
                // Narrowed first, so that the two bytes copied are the low ones on any byte order.
                const auto narrow = static_cast<std::uint16_t>(index);
                std::memcpy(target, &narrow, 2);
            }
            else
            {
                std::memcpy(target, &index, 4);
            }
        }
    // Drops the records once the twin is filled; the work has to go through weldVertices again
    // before another build.
    work = MeshWeldWork();
    return true;
}
}
