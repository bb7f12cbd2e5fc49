/*
 * Turns the triangle lists of CSG shapes into drawable sub-meshes of a mesh. The positions come as
 * a plain list, three to a triangle, so the indices simply count up from 0. addCSGSubMesh builds
 * through createCSGSubMesh, then stores the face data and files the result under its side. The
 * mesh is set to Loaded only after the sub-mesh is filled, listed and made drawable.
 */
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Indices of a face are 16-bit.
constexpr std::size_t kCSGMaxPositions = 65536;
}

SubMesh* Mesh::createCSGSubMesh(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                                const UVList& uvs, const String& textureName, const UVList& uv2)
{
    // 65536 positions still fit, as the last index is then 65535. An empty list passes too and
    // gives a sub-mesh without vertices.
    if (positions.size() % 3 != 0 || positions.size() > kCSGMaxPositions)
    {
        ZEPH_LOG_ERROR("Mesh::createCSGSubMesh %s: %u positions, not whole triangles or past 65536",
                       getName().c_str(), unsigned(positions.size()));
        return nullptr;
    }
    auto* subMesh = new SubMesh(this);
    subMesh->m_name = "form_csg";
    m_diffuseNames.push_back(textureName.empty() ? String("empty.png") : textureName);
    // The second UV set is all or nothing: 36 positions with 35 entries in uv2 get none. Normals
    // and uvs may be shorter and are checked per vertex.
    const bool hasUV2 = !positions.empty() && uv2.size() == positions.size();
    subMesh->m_bHasNormal = true;
    subMesh->m_bHasColor = false;
    subMesh->m_bHasUV2 = hasUV2;
    subMesh->addElement(0, PF_RGB32_FLOAT);
    subMesh->addElement(1, PF_RGB32_FLOAT);
    subMesh->addElement(4, PF_RG32_FLOAT);
    if (hasUV2)
        subMesh->addElement(5, PF_RG32_FLOAT);
    // Position 12, normal 12 and UV 8 bytes make 32; the second UV adds 8. The offsets in the loop
    // rely on this layout.
    const std::uint32_t stride = hasUV2 ? 40 : 32;
    const auto count = static_cast<std::uint32_t>(positions.size());
    subMesh->allocate(stride, count, 2, count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t* vertex = subMesh->vertexData() + std::size_t(i) * stride;
        const float position[3] = {positions[i].x, positions[i].y, positions[i].z};
        std::memcpy(vertex, position, 12);
        if (i < normals.size())
        {
            const float normal[3] = {normals[i].x, normals[i].y, normals[i].z};
            std::memcpy(vertex + 12, normal, 12);
        }
        if (i < uvs.size())
        {
            const float uv[2] = {uvs[i].x, uvs[i].y};
            std::memcpy(vertex + 24, uv, 8);
        }
        if (hasUV2)
        {
            const float uv[2] = {uv2[i].x, uv2[i].y};
            std::memcpy(vertex + 32, uv, 8);
        }
        const auto index = static_cast<std::uint16_t>(i);
        std::memcpy(subMesh->indexData() + std::size_t(i) * 2, &index, 2);
        m_box.mergePoint(positions[i]);
    }
    m_subMeshes.push_back(subMesh);
    makeDrawable(*subMesh);
    applyAmbientOcclusionUVs();
    setState(Loaded);
    updateStatSize();
    return subMesh;
}

std::int64_t Mesh::addCSGSubMesh(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                                 const UVList& uvs, const String& textureName, const CSGSideInfo& side,
                                 const UVList& uv2)
{
    SubMesh* subMesh = createCSGSubMesh(positions, normals, uvs, textureName, uv2);
    if (subMesh == nullptr)
        return -1;
    subMesh->m_side = static_cast<std::int32_t>(side.side);
    subMesh->m_faceColor = Vector3(side.color[0], side.color[1], side.color[2]);
    subMesh->m_csgFlag = side.flag;
    // Without normals the first triangle gives one, not normalised: (0,0,0), (2,0,0), (0,2,0)
    // yields (0,0,4).
    if (!normals.empty())
        subMesh->m_faceNormal = normals.front();
    else if (positions.size() >= 3)
        subMesh->m_faceNormal = (positions[0] - positions[1]).cross(positions[0] - positions[2]);
    SubMeshList& list = m_sideSubMeshes[side.side];
    list.push_back(subMesh);
    // The new sub-mesh's place in its side's list, so the first on a side returns 0.
    return static_cast<std::int64_t>(list.size()) - 1;
}
}
