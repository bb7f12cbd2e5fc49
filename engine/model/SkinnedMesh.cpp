/*
 * Splits sub-meshes with large bone palettes into smaller ones, and merges whole meshes into a
 * single sub-mesh. Preparing a mesh runs the split: triangles are gathered greedily into sets of
 * at most 70 palette positions, and each set becomes a sub-mesh with its own vertices, indices and
 * palette. Merging sends skinned and static sources through one routine that appends vertices in
 * the fixed 52-byte layout, moves texture coordinates into the atlas and shifts indices past the
 * vertices already present. Both paths renumber palette positions, so the blend index bytes in the
 * vertices have to be rewritten along with the palette.
 */
#include "engine/model/SkinnedMesh.h"

#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/model/SkinVertexSemantics.h"
#include "engine/model/SubMesh.h"
#include "engine/stream/DataStream.h"

#include <atomic>
#include <cstring>
#include <set>
#include <unordered_map>

namespace ZEPH
{
namespace
{
// Split sub-meshes are named from one process-wide sequence; the stream thread prepares meshes.
std::atomic<std::uint32_t> s_nextSplitNumber{0};

// Widens either index size to 32 bits; a size other than 4 is read as 16-bit. The memcpy avoids
// any alignment demand on the byte block.
std::uint32_t readIndex(const SubMesh& subMesh, std::uint32_t at)
{
    const std::uint8_t* data = subMesh.indexData();
    if (subMesh.getIndexSize() == 4)
    {
        std::uint32_t value;
        std::memcpy(&value, data + std::size_t(at) * 4, 4);
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, data + std::size_t(at) * 2, 2);
    return value;
}

// With 16-bit indices the value is cut to its low half, so 65536 would be stored as 0; callers
// have to keep values within the index size.
void writeIndex(SubMesh& subMesh, std::uint32_t at, std::uint32_t value)
{
    std::uint8_t* data = subMesh.indexData();
    if (subMesh.getIndexSize() == 4)
        std::memcpy(data + std::size_t(at) * 4, &value, 4);
    else
    {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(data + std::size_t(at) * 2, &narrow, 2);
    }
}

// Where the skin elements of a sub-mesh's vertices lie.
struct SkinOffsets
{
    // Byte offsets from the start of a vertex, filled in only when findSkinOffsets returns true.
    std::uint32_t indices = 0;
    std::uint32_t weights = 0;
};

// A sub-mesh the split can read: skin elements, and every index naming one of its vertices.
bool findSkinOffsets(const SubMesh& subMesh, SkinOffsets& offsets)
{
    if (!subMesh.hasElement(SkinSemantic::BlendIndex) || !subMesh.hasElement(SkinSemantic::BlendWeight))
        return false;
    // Every index is checked up front because triangleBones and makeFaceSetSubMesh turn indices
    // straight into vertex addresses without a check of their own.
    for (std::uint32_t i = 0; i < subMesh.getTriangleCount() * 3; ++i)
        if (readIndex(subMesh, i) >= subMesh.getVertexCount())
        {
            ZEPH_LOG_ERROR("SkinnedMesh split: sub-mesh [%s] has an index past its vertices; left whole",
                           subMesh.m_name.c_str());
            return false;
        }
    offsets.indices = subMesh.elementOffset(SkinSemantic::BlendIndex);
    offsets.weights = subMesh.elementOffset(SkinSemantic::BlendWeight);
    return true;
}

// The palette positions a triangle's corners weigh in with.
std::set<std::int32_t> triangleBones(const SubMesh& subMesh, const SkinOffsets& offsets, std::uint32_t triangle)
{
    // Bones shared between corners count once. Three corners with three weights give at most 9
    // entries, so a triangle fits into an empty set under the limit of 70.
    std::set<std::int32_t> bones;
    for (std::uint32_t corner = 0; corner < 3; ++corner)
    {
        const std::uint32_t vertex = readIndex(subMesh, triangle * 3 + corner);
        const std::uint8_t* base = subMesh.vertexData() + std::size_t(vertex) * subMesh.getVertexStride();
        // Weights are floats four bytes apart, indices single bytes. An influence of weight zero
        // is left out, so unused slots take up no palette room.
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            float weight;
            std::memcpy(&weight, base + offsets.weights + k * 4, 4);
            // An index past the palette names no bone; it joins no set.
            if (weight != 0.0f && base[offsets.indices + k] < subMesh.m_bonePalette.size())
                bones.insert(base[offsets.indices + k]);
        }
    }
    return bones;
}

// One future sub-mesh: triangle numbers in the source, and the union of the source palette
// positions they use. The bones are positions in the palette, not the entries stored there.
struct FaceSet
{
    std::vector<std::uint32_t> triangles;
    std::set<std::int32_t> bones;
};

// Greedy grouping in triangle order: each triangle joins the set that needs the fewest new bones
// and still stays within the limit, or starts a set of its own. On a tie the earlier set wins.
// Each triangle lands in exactly one set.
std::vector<FaceSet> buildFaceSets(const SubMesh& subMesh, const SkinOffsets& offsets)
{
    const std::uint32_t triangles = subMesh.getTriangleCount();
    std::vector<FaceSet> sets;
    sets.reserve(triangles / 7 + 1);
    for (std::uint32_t triangle = 0; triangle < triangles; ++triangle)
    {
        const std::set<std::int32_t> bones = triangleBones(subMesh, offsets, triangle);
        FaceSet* chosen = nullptr;
        std::size_t chosenNew = 0;
        for (FaceSet& set : sets)
        {
            std::size_t fresh = 0;
            for (std::int32_t bone : bones)
                fresh += set.bones.count(bone) == 0 ? 1 : 0;
            // With sets of 68 and 69 bones and a triangle that adds 3 to the first and 1 to the
            // second, the first would reach 71 and is passed over; the second reaches exactly 70
            // and is chosen.
            if (set.bones.size() + fresh <= SkinnedMesh::MaxPaletteSize && (chosen == nullptr || fresh < chosenNew))
            {
                chosen = &set;
                chosenNew = fresh;
            }
        }
        // Adding a set may move the others in memory; that is harmless because the pointer is
        // searched for afresh for each triangle.
        if (chosen == nullptr)
            chosen = &sets.emplace_back();
        chosen->triangles.push_back(triangle);
        chosen->bones.insert(bones.begin(), bones.end());
    }
    return sets;
}

// Builds a sub-mesh that holds just the set's triangles. Vertices used by several sets are copied
// into each of them, since every set numbers its bones differently. The caller owns the result;
// null means the allocation failed.
SubMesh* makeFaceSetSubMesh(Mesh* owner, const SubMesh& source, const SkinOffsets& offsets, const FaceSet& set)
{
    // New vertex numbers in order of first use.
    std::unordered_map<std::uint32_t, std::uint32_t> vertexMap;
    std::vector<std::uint32_t> usedVertices;
    for (std::uint32_t triangle : set.triangles)
        for (std::uint32_t corner = 0; corner < 3; ++corner)
        {
            const std::uint32_t vertex = readIndex(source, triangle * 3 + corner);
            // The insert succeeds only the first time a vertex is seen. Source indices 7, 9, 8, 9,
            // 7, 12 give the vertices 7, 9, 8, 12 and the new indices 0, 1, 2, 1, 0, 3.
            if (vertexMap.emplace(vertex, std::uint32_t(usedVertices.size())).second)
                usedVertices.push_back(vertex);
        }

    auto* subMesh = new SubMesh(owner);
    subMesh->m_name = source.m_name + "+" + std::to_string(s_nextSplitNumber.fetch_add(1)).c_str();
    // The source's whole box is kept, not one fitted to the set's own triangles.
    subMesh->m_box = source.m_box;
    subMesh->copyLayout(source);
    for (std::uint32_t unit = 0; unit < SubMesh::TextureUnitCount; ++unit)
        subMesh->setTexture(unit, source.getTexture(unit));
    // Stride and index size stay those of the source, so the offsets found there still apply to
    // the copies. The new vertex numbers cannot outgrow the index size, as a set uses no more
    // distinct vertices than the source indices could name.
    const std::uint32_t stride = source.getVertexStride();
    if (!subMesh->allocate(stride, std::uint32_t(usedVertices.size()), source.getIndexSize(),
                           std::uint32_t(set.triangles.size() * 3), false))
    {
        ZEPH_LOG_ERROR("SkinnedMesh split: no memory for sub-mesh [%s]", subMesh->m_name.c_str());
        delete subMesh;
        return nullptr;
    }
    for (std::size_t i = 0; i < usedVertices.size(); ++i)
        std::memcpy(subMesh->vertexData() + i * stride,
                    source.vertexData() + std::size_t(usedVertices[i]) * stride, stride);
    std::uint32_t at = 0;
    for (std::uint32_t triangle : set.triangles)
        for (std::uint32_t corner = 0; corner < 3; ++corner)
            writeIndex(*subMesh, at++, vertexMap[readIndex(source, triangle * 3 + corner)]);

    // The set's bones in ascending order become the new palette.
    std::unordered_map<std::int32_t, std::uint8_t> boneMap;
    // For the set {4, 9, 30} the map is 4 to 0, 9 to 1 and 30 to 2, and the new palette holds the
    // source entries at 4, 9 and 30. The lookup stays in range because triangleBones dropped
    // positions past the palette.
    for (std::int32_t bone : set.bones)
    {
        boneMap.emplace(bone, static_cast<std::uint8_t>(subMesh->m_bonePalette.size()));
        subMesh->m_bonePalette.push_back(source.m_bonePalette[std::size_t(bone)]);
    }
    for (std::size_t i = 0; i < usedVertices.size(); ++i)
    {
        std::uint8_t* indices = subMesh->vertexData() + i * stride + offsets.indices;
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            // A position is missing here when its weight is zero or it lay past the source
            // palette. It becomes 0, so that no old number is left pointing beyond the smaller
            // palette.
            const auto found = boneMap.find(indices[k]);
            indices[k] = found != boneMap.end() ? found->second : 0;
        }
    }
    return subMesh;
}
}

SkinnedMesh::SkinnedMesh(const String& name, std::int32_t kind) : Mesh(name, kind) {}

SkinnedMesh::~SkinnedMesh() = default;

bool SkinnedMesh::prepareImpl()
{
    if (!prepareImplInteral(true))
        return false;
    // The split needs parsed sub-meshes, so it runs only after the base preparation has succeeded.
    splitSubMeshes();
    return true;
}

// The mesh takes ownership. An empty name adds no entry, and names are matched to sub-meshes by
// position, so give names to all adopted sub-meshes or to none if they are to line up.
void SkinnedMesh::adoptSubMesh(SubMesh* subMesh, const String& diffuseName)
{
    m_subMeshes.push_back(subMesh);
    if (!diffuseName.empty())
        m_diffuseNames.push_back(diffuseName);
}

// Rebuilds the sub-mesh list and the four texture name lists side by side. Sub-meshes within the
// limit, or without readable skin data, move over unchanged and in order.
void SkinnedMesh::splitSubMeshes()
{
    SubMeshList subMeshes;
    StringVector* nameLists[] = {&m_diffuseNames, &m_normalNames, &m_extraNames, &m_specularNames};
    StringVector newNames[4];
    // Called once for each sub-mesh put into the new list, which keeps names and sub-meshes
    // parallel: names a, b, c become a, b, b, c when the second sub-mesh splits in two. A list
    // that is shorter than the sub-meshes is padded with empty names, while an empty list stays
    // empty.
    auto copyNames = [&](std::size_t source) {
        for (std::size_t list = 0; list < 4; ++list)
            if (!nameLists[list]->empty())
                newNames[list].push_back(source < nameLists[list]->size() ? (*nameLists[list])[source] : String());
    };
    for (std::size_t index = 0; index < m_subMeshes.size(); ++index)
    {
        SubMesh* source = m_subMeshes[index];
        SkinOffsets offsets;
        if (source->m_bonePalette.size() <= MaxPaletteSize || !findSkinOffsets(*source, offsets))
        {
            subMeshes.push_back(source);
            copyNames(index);
            continue;
        }
        for (const FaceSet& set : buildFaceSets(*source, offsets))
            if (SubMesh* made = makeFaceSetSubMesh(this, *source, offsets, set))
            {
                subMeshes.push_back(made);
                copyNames(index);
            }
        // The source can go only now, since the sets refer to its triangles by number and its
        // vertices are copied from it. The old list holds a stale pointer until the swap below.
        delete source;
    }
    m_subMeshes.swap(subMeshes);
    for (std::size_t list = 0; list < 4; ++list)
        if (!nameLists[list]->empty())
            nameLists[list]->swap(newNames[list]);
}

// Returns the first sub-mesh as the merge target, creating an empty one on first use. The elements
// are added in the order of the merged layout: three triples of floats fill 36 bytes, the blend
// indices end at 40 and the weights at 52.
SubMesh* SkinnedMesh::mergedSubMesh()
{
    m_version = 3;
    if (m_subMeshes.empty())
    {
        m_box.setEmpty();
        auto* subMesh = new SubMesh(this);
        subMesh->allocate(MergedStride, 0, 2, 0);
        // Being pushed first, this entry holds palette position 0, the position that static
        // vertices and unresolved blend indices refer to.
        subMesh->m_bonePalette.push_back(StaticBoneEntry);
        subMesh->addElement(SkinSemantic::Position, PF_RGB32_FLOAT);
        subMesh->addElement(SkinSemantic::Normal, PF_RGB32_FLOAT);
        subMesh->addElement(SkinSemantic::TexCoord, PF_RGB32_FLOAT);
        subMesh->addElement(SkinSemantic::BlendIndex, PF_RGBA8_UINT);
        subMesh->addElement(SkinSemantic::BlendWeight, PF_RGB32_FLOAT);
        subMesh->m_bHasNormal = true;
        m_subMeshes.push_back(subMesh);
    }
    return m_subMeshes.front();
}

bool SkinnedMesh::appendSkinnedMesh(const Mesh* source, std::int32_t layer, const UVRects& uvRects)
{
    return appendMesh(source, layer, uvRects, true);
}

bool SkinnedMesh::appendStaticMesh(const Mesh* source, std::int32_t layer, const UVRects& uvRects)
{
    return appendMesh(source, layer, uvRects, false);
}

// Shared by both append methods; the flag decides whether the source's palette and blend data are
// carried over. The merged sub-mesh is set up even when the source is then refused. Size and
// rectangle count are checked for the whole source before the first part is touched.
bool SkinnedMesh::appendMesh(const Mesh* source, std::int32_t layer, const UVRects& uvRects, bool skinned)
{
    SubMesh& merged = *mergedSubMesh();
    if (source == nullptr)
        return false;
    // Summed in 64 bits so that large counts cannot wrap round and slip under the limit.
    std::uint64_t total = merged.getVertexCount();
    for (const SubMesh* part : source->getSubMeshes())
        total += part->getVertexCount();
    if (total > MaxMergedVertices || uvRects.size() < source->getSubMeshCount())
    {
        ZEPH_LOG_ERROR("SkinnedMesh merge: [%s] refused into [%s] (%llu vertices, %zu rectangles)",
                       source->getName().c_str(), getName().c_str(), static_cast<unsigned long long>(total),
                       uvRects.size());
        return false;
    }

    for (std::size_t k = 0; k < source->getSubMeshCount(); ++k)
    {
        const SubMesh& part = *source->getSubMesh(std::int32_t(k));
        if (part.m_box.isValid)
            merged.m_box.merge(part.m_box);

        // Maps the part's palette positions to merged ones, reusing entries already there. Merged
        // palette 255, 3, 8 and part palette 8, 5 give the map 2, 3 and the merged palette 255, 3,
        // 8, 5.
        std::vector<std::uint8_t> paletteMap(part.m_bonePalette.size(), 0);
        if (skinned)
            for (std::size_t i = 0; i < part.m_bonePalette.size(); ++i)
            {
                std::size_t at = 0;
                while (at < merged.m_bonePalette.size() && merged.m_bonePalette[at] != part.m_bonePalette[i])
                    ++at;
                if (at == merged.m_bonePalette.size())
                    merged.m_bonePalette.push_back(part.m_bonePalette[i]);
                paletteMap[i] = static_cast<std::uint8_t>(at);
            }

        // Grow both blocks, keeping what is there.
        const std::uint32_t base = merged.getVertexCount();
        const std::uint32_t baseIndices = merged.getIndexCount();
        std::vector<std::uint8_t> oldVertices(merged.vertexData(), merged.vertexData() + std::size_t(base) * MergedStride);
        std::vector<std::uint8_t> oldIndices(merged.indexData(), merged.indexData() + std::size_t(baseIndices) * 2);
        if (!merged.allocate(MergedStride, base + part.getVertexCount(), 2, baseIndices + part.getIndexCount(), true))
        {
            ZEPH_LOG_ERROR("SkinnedMesh merge: no memory for [%s]", getName().c_str());
            return false;
        }
        if (!oldVertices.empty())
            std::memcpy(merged.vertexData(), oldVertices.data(), oldVertices.size());
        if (!oldIndices.empty())
            std::memcpy(merged.indexData(), oldIndices.data(), oldIndices.size());

        const bool hasNormal = part.hasElement(SkinSemantic::Normal);
        const bool hasUV = part.hasElement(SkinSemantic::TexCoord);
        const bool hasSkin = skinned && part.hasElement(SkinSemantic::BlendIndex) && part.hasElement(SkinSemantic::BlendWeight);
        const std::uint32_t positionAt = part.elementOffset(SkinSemantic::Position);
        const std::uint32_t normalAt = part.elementOffset(SkinSemantic::Normal);
        const std::uint32_t uvAt = part.elementOffset(SkinSemantic::TexCoord);
        const std::uint32_t indexAt = part.elementOffset(SkinSemantic::BlendIndex);
        const std::uint32_t weightAt = part.elementOffset(SkinSemantic::BlendWeight);
        const UVRect& rect = uvRects[k];
        for (std::uint32_t v = 0; v < part.getVertexCount(); ++v)
        {
            const std::uint8_t* from = part.vertexData() + std::size_t(v) * part.getVertexStride();
            std::uint8_t* to = merged.vertexData() + std::size_t(base + v) * MergedStride;
            std::memcpy(to, from + positionAt, 12);
            if (hasNormal)
                std::memcpy(to + 12, from + normalAt, 12);
            if (hasUV)
            {
                float uv[2];
                std::memcpy(uv, from + uvAt, 8);
                // Scales the coordinate into the rectangle, then offsets it. With offset (0.5, 0)
                // and scale (0.25, 0.5), the coordinate (0.5, 1) lands at (0.625, 0.5). The layer
                // travels as the third float.
                const float atlas[3] = {rect[0] + rect[2] * uv[0], rect[1] + rect[3] * uv[1], float(layer)};
                std::memcpy(to + 24, atlas, 12);
            }
            if (hasSkin)
            {
                for (std::uint32_t b = 0; b < 3; ++b)
                {
                    const std::uint8_t local = from[indexAt + b];
                    // A position past the part's palette falls back to merged position 0.
                    to[36 + b] = local < paletteMap.size() ? paletteMap[local] : 0;
                }
                std::memcpy(to + 40, from + weightAt, 12);
            }
            else if (!skinned)
            {
                // A static vertex gives its full weight to the first influence. Only the weights
                // are written here; the index bytes stay as the allocation left them.
                const float weights[3] = {1.0f, 0.0f, 0.0f};
                std::memcpy(to + 40, weights, 12);
            }
        }
        // Indices are shifted by the vertices that were there before: with 100 present, the part's
        // index 5 becomes 105. The limit of 65536 vertices keeps the highest valid one at 65535.
        for (std::uint32_t i = 0; i < part.getIndexCount(); ++i)
            writeIndex(merged, baseIndices + i, static_cast<std::uint16_t>(readIndex(part, i) + base));
    }
    m_box.merge(merged.m_box);
    return true;
}
}
