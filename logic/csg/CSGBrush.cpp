/*
 * Turns flat vertex and coordinate lists into boxed triangles and moves a finished brush between
 * frames. build fills the faces three vertices at a time, numbers their colours and ends by
 * regenerating the boxes. copyTransformed moves the vertices and rebuilds the boxes in the same
 * pass, so it needs no regenerateBoxes after it.
 */
#include "logic/csg/CSGBrush.h"

#include <map>

namespace QUADRON
{
namespace
{
// The face's three coordinates when the set has one per vertex, else (1, 1) at every corner.
void copyCornerSet(const std::vector<ZEPH::Vector2>& source, std::size_t vertexCount, std::size_t faceIndex,
                   ZEPH::Vector2 (&target)[3])
{
    // Corner k of face i reads entry 3i + k, so face 2 reads entries 6 to 8; the length check
    // keeps that index in range.
    for (std::size_t k = 0; k < 3; ++k)
        target[k] = source.size() == vertexCount ? source[faceIndex * 3 + k] : ZEPH::Vector2(1.0f, 1.0f);
}
}

CSGBrush& CSGBrush::operator=(const CSGBrush& other)
{
    // Self-assignment skips only the vector copies. Each face brings its own box along.
    if (this != &other)
    {
        faces = other.faces;
        colors = other.colors;
    }
    operation = other.operation;
    defaultUvMode = other.defaultUvMode;
    transform = other.transform;
    flag = other.flag;
    return *this;
}

std::shared_ptr<CSGBrush> CSGBrush::create() { return std::make_shared<CSGBrush>(); }

bool CSGBrush::build(const std::vector<ZEPH::Vector3>& vertices, const std::vector<ZEPH::Vector2>& uvs,
                     const std::vector<std::int32_t>& colorValues, const std::vector<ZEPH::Vector2>& uv2s,
                     const std::vector<ZEPH::Vector2>& lightmapUVs, const std::vector<ZEPH::Vector2>& uv3s)
{
    faces.clear();
    const std::size_t vertexCount = vertices.size();
    if (vertexCount % 3 != 0)
        return false;
    const std::size_t faceCount = vertexCount / 3;
    faces.resize(faceCount);
    for (std::size_t i = 0; i < faceCount; ++i)
    {
        Face& face = faces[i];
        for (std::size_t k = 0; k < 3; ++k)
            face.vertices[k] = vertices[i * 3 + k];
        copyCornerSet(uvs, vertexCount, i, face.uvs);
        copyCornerSet(uv2s, vertexCount, i, face.uv2s);
        copyCornerSet(lightmapUVs, vertexCount, i, face.lightmapUVs);
        // Falls back on the uvs filled just above, so with both sets missing uv3s is (1, 1) too.
        for (std::size_t k = 0; k < 3; ++k)
            face.uv3s[k] = uv3s.size() == vertexCount ? uv3s[i * 3 + k] : face.uvs[k];
    }

    std::map<std::int32_t, std::int32_t> denseIndex;
    if (colorValues.size() == faceCount)
    {
        for (std::size_t i = 0; i < faceCount; ++i)
        {
            // The size passed is the one before insertion, so a new value takes the next free
            // index and a known one keeps its own: 70, 40, 70 gives 0, 1, 0.
            const auto entry =
                denseIndex.try_emplace(colorValues[i], static_cast<std::int32_t>(denseIndex.size())).first;
            faces[i].colorIndex = entry->second;
        }
    }
    else
    {
        for (Face& face : faces)
            face.colorIndex = -1;
    }
    colors.assign(denseIndex.size(), 0);
    // The map runs by value, not by index: 40 is visited before 70, yet colors must become 70, 40.
    for (const auto& [value, index] : denseIndex)
        colors[static_cast<std::size_t>(index)] = value;

    regenerateBoxes();
    return true;
}

void CSGBrush::copyTransformed(const ZEPH::Transform& reference, const ZEPH::Transform& placement)
{
    // The reference frame without its scale: scaled shapes keep their size in the result.
    const ZEPH::Transform unscaledReference(ZEPH::Matrix3(reference.basis.getRotationQuaternion()),
                                            reference.origin);
    // A vertex passes through placement first, then through the inverse of the reference.
    ZEPH::Transform toReference = unscaledReference.affineInverse();
    toReference.concatenate(placement);

    aabb.setEmpty();
    for (Face& face : faces)
    {
        face.aabb.setEmpty();
        for (ZEPH::Vector3& vertex : face.vertices)
        {
            vertex = toReference.xformPoint(vertex);
            face.aabb.mergePoint(vertex);
        }
        aabb.merge(face.aabb);
    }
}

void CSGBrush::regenerateBoxes()
{
    aabb.setEmpty();
    for (Face& face : faces)
    {
        face.aabb.setEmpty();
        for (const ZEPH::Vector3& vertex : face.vertices)
            face.aabb.mergePoint(vertex);
        if (face.aabb.isValid)
            aabb.merge(face.aabb);
    }
}
}
