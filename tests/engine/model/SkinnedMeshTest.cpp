/*
 * Checks the two ways SkinnedMesh rebuilds sub-meshes: splitting one whose palette is larger than
 * 70 entries, and appending other meshes into one shared sub-mesh. Helpers write vertices and
 * indices into a SubMesh as raw bytes, in layouts that local structs mirror, and the tests read
 * them back the same way after the operation. The x positions tell a test which source vertex
 * ended up where. Palette values differ from their positions in the palette, which keeps an entry
 * number from being mistaken for a bone number.
 */
#include "engine/image/PixelFormat.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace ZEPH
{
namespace
{
// Position, blend indices and blend weights: 28 bytes a vertex.
struct SkinVertex
{
    float position[3];
    std::uint8_t indices[4];
    float weights[3];
};
// The helpers copy whole arrays of this struct with a stride of 28, so padding in it would shift
// each later vertex.
static_assert(sizeof(SkinVertex) == 28);

SubMesh* makeSkinSubMesh(Mesh* owner, const std::vector<SkinVertex>& vertices, const std::vector<std::uint16_t>& indices,
                         std::uint32_t paletteSize)
{
    auto* subMesh = new SubMesh(owner);
    subMesh->m_name = "body";
    subMesh->addElement(0, PF_RGB32_FLOAT);
    subMesh->addElement(9, PF_RGBA8_UINT);
    subMesh->addElement(10, PF_RGB32_FLOAT);
    subMesh->allocate(28, std::uint32_t(vertices.size()), 2, std::uint32_t(indices.size()));
    std::memcpy(subMesh->vertexData(), vertices.data(), vertices.size() * 28);
    std::memcpy(subMesh->indexData(), indices.data(), indices.size() * 2);
    for (std::uint32_t i = 0; i < paletteSize; ++i)
        subMesh->m_bonePalette.push_back(100 + i);
    return subMesh;
}

// The whole weight lies on the first bone. idleBone fills the second slot with weight 0, so the
// vertex names it without being influenced by it.
SkinVertex boneVertex(float x, std::uint8_t bone, std::uint8_t idleBone = 0)
{
    return SkinVertex{{x, 0, 0}, {bone, idleBone, 0, 0}, {1, 0, 0}};
}

// Triangle i of the first 23 uses bones 3i .. 3i + 2 (69 bones in all).
void addBoneTriangles(std::vector<SkinVertex>& vertices, std::vector<std::uint16_t>& indices)
{
    for (std::uint8_t t = 0; t < 23; ++t)
        for (std::uint8_t c = 0; c < 3; ++c)
        {
            // The index is pushed before its vertex, so size() is still the number that vertex
            // will get; the same number becomes its x. The last corner uses bone 3 * 22 + 2 = 68.
            indices.push_back(std::uint16_t(vertices.size()));
            vertices.push_back(boneVertex(float(vertices.size()), std::uint8_t(3 * t + c)));
        }
}

SkinVertex vertexAt(const SubMesh& subMesh, std::uint32_t index)
{
    SkinVertex vertex;
    std::memcpy(&vertex, subMesh.vertexData() + std::size_t(index) * 28, 28);
    return vertex;
}

std::vector<std::uint16_t> indicesOf(const SubMesh& subMesh)
{
    std::vector<std::uint16_t> indices(subMesh.getIndexCount());
    std::memcpy(indices.data(), subMesh.indexData(), indices.size() * 2);
    return indices;
}
}

TEST(SkinnedMeshSplit, SeventyPaletteEntriesStayOneSubMesh)
{
    SkinnedMesh mesh("seventy.skin");
    std::vector<SkinVertex> vertices;
    std::vector<std::uint16_t> indices;
    addBoneTriangles(vertices, indices);
    SubMesh* only = makeSkinSubMesh(&mesh, vertices, indices, 70);
    mesh.adoptSubMesh(only, "skin.dds");
    mesh.splitSubMeshes();
    ASSERT_EQ(mesh.getSubMeshCount(), 1u);
    EXPECT_EQ(mesh.getSubMesh(0), only);
    EXPECT_EQ(mesh.getDiffuseNames(), StringVector{"skin.dds"});
}

TEST(SkinnedMeshSplit, SeventyOneEntriesSplitIntoFaceSetsWithRemappedVerticesAndPalettes)
{
    SkinnedMesh mesh("split.skin");
    std::vector<SkinVertex> vertices;
    std::vector<std::uint16_t> indices;
    addBoneTriangles(vertices, indices);
    // Bones 69 and 70 are new to the first set, which has room for one: a second set starts even
    // though bone 0 is already in the first. Bone 5 rides along with zero weight.
    const std::uint16_t second = std::uint16_t(vertices.size());
    vertices.push_back(boneVertex(100, 70, 5));
    vertices.push_back(boneVertex(101, 69));
    vertices.push_back(boneVertex(102, 0));
    // Bones 1, 2 and 69: one new bone for the first set, two for the second; the first takes it.
    // Its first corner reuses a vertex of the first set.
    const std::uint16_t third = std::uint16_t(vertices.size());
    vertices.push_back(boneVertex(103, 69));
    // The source now has 73 vertices: 0 to 68 from the bone triangles, 69 to 71 for the next
    // triangle and 72 for the last corner. The first set holds bones 0 to 68; adding 69 and 70
    // would make 71, while the final triangle adds only 69 and fills it to exactly 70.
    indices.insert(indices.end(), {second, std::uint16_t(second + 1), std::uint16_t(second + 2), 1, 2, third});
    mesh.adoptSubMesh(makeSkinSubMesh(&mesh, vertices, indices, 71), "skin.dds");

    mesh.splitSubMeshes();

    ASSERT_EQ(mesh.getSubMeshCount(), 2u);
    const SubMesh& first = *mesh.getSubMesh(0);
    const SubMesh& other = *mesh.getSubMesh(1);
    EXPECT_EQ(mesh.getDiffuseNames(), (StringVector{"skin.dds", "skin.dds"}));
    // "+n" from one sequence.
    ASSERT_EQ(first.m_name.substr(0, 5), "body+");
    // The start of the sequence is not assumed, so the test holds whatever number earlier splits
    // in the same process have reached; only the step of one is checked.
    const int firstNumber = std::stoi(first.m_name.substr(5).c_str());
    EXPECT_EQ(other.m_name, ("body+" + std::to_string(firstNumber + 1)).c_str());

    ASSERT_EQ(first.m_bonePalette.size(), 70u);
    for (std::uint32_t i = 0; i < 70; ++i)
        EXPECT_EQ(first.m_bonePalette[i], 100 + i);
    ASSERT_EQ(first.getTriangleCount(), 24u);
    ASSERT_EQ(first.getVertexCount(), 70u) << "69 vertices of the bone triangles and one new corner";
    const std::vector<std::uint16_t> firstIndices = indicesOf(first);
    EXPECT_EQ(std::vector<std::uint16_t>(firstIndices.end() - 3, firstIndices.end()),
              (std::vector<std::uint16_t>{1, 2, 69}));
    // Source vertex 72 became vertex 69 of the first set. Its blend index stays 69, because this
    // set's palette keeps entries 0 to 69 in their old places.
    EXPECT_EQ(vertexAt(first, 69).position[0], 103.0f);
    EXPECT_EQ(vertexAt(first, 69).indices[0], 69);

    // The second set: bones 0, 69, 70 in ascending order, vertices in first-use order.
    EXPECT_EQ(std::vector<std::uint32_t>(other.m_bonePalette.begin(), other.m_bonePalette.end()),
              (std::vector<std::uint32_t>{100, 169, 170}));
    ASSERT_EQ(other.getVertexCount(), 3u);
    EXPECT_EQ(indicesOf(other), (std::vector<std::uint16_t>{0, 1, 2}));
    const SkinVertex a = vertexAt(other, 0);
    EXPECT_EQ(a.position[0], 100.0f);
    // Bone 70 is third in the new palette, so its index byte becomes 2; bone 69 becomes 1 and bone
    // 0 stays 0.
    EXPECT_EQ(a.indices[0], 2);
    EXPECT_EQ(a.indices[1], 0) << "a zero-weight bone outside the set becomes entry 0";
    EXPECT_EQ(vertexAt(other, 1).indices[0], 1);
    EXPECT_EQ(vertexAt(other, 2).indices[0], 0);
    EXPECT_EQ(other.getVertexStride(), 28u);
    EXPECT_EQ(other.getDeclaration().size(), 3u);
}

namespace
{
// Position, normal, texture coordinate: 32 bytes.
SubMesh* makePNTSubMesh(Mesh* owner, std::uint32_t vertexCount, const std::vector<std::uint16_t>& indices)
{
    auto* subMesh = new SubMesh(owner);
    subMesh->addElement(0, PF_RGB32_FLOAT);
    subMesh->addElement(1, PF_RGB32_FLOAT);
    subMesh->addElement(4, PF_RG32_FLOAT);
    subMesh->allocate(32, vertexCount, 2, std::uint32_t(indices.size()));
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        const float values[8] = {float(v), 1, 2, 0, 1, 0, 0.5f, 0.25f};
        std::memcpy(subMesh->vertexData() + std::size_t(v) * 32, values, 32);
    }
    // With no indices data() may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!indices.empty())
        std::memcpy(subMesh->indexData(), indices.data(), indices.size() * 2);
    subMesh->m_box = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    return subMesh;
}

struct MergedVertex
{
    float position[3];
    float normal[3];
    float uv[3];
    std::uint8_t indices[4];
    float weights[3];
};
static_assert(sizeof(MergedVertex) == SkinnedMesh::MergedStride);

MergedVertex mergedAt(const SubMesh& subMesh, std::uint32_t index)
{
    MergedVertex vertex;
    std::memcpy(&vertex, subMesh.vertexData() + std::size_t(index) * sizeof(MergedVertex), sizeof(MergedVertex));
    return vertex;
}
}

TEST(SkinnedMeshMerge, StaticThenSkinnedAppendsShareOneSubMeshAndPalette)
{
    SkinnedMesh prop("prop.skin");
    prop.adoptSubMesh(makePNTSubMesh(&prop, 3, {0, 1, 2}));
    SkinnedMesh skin("arm.skin");
    SubMesh* arm = makeSkinSubMesh(&skin, {boneVertex(5, 1), boneVertex(6, 0)}, {1, 0, 1}, 2);
    // Replaces the filler entries 100 and 101. Vertex 0 of the arm names entry 1, bone 9, and
    // vertex 1 names entry 0, bone 7.
    arm->m_bonePalette = {7, 9};
    skin.adoptSubMesh(arm);

    SkinnedMesh merged("ActorMergeSkinMesh1");
    // A rectangle is offset, then size: u = 0.5 + 0.5 * 0.5 = 0.75 and v = 0 + 0.25 * 0.5 = 0.125
    // in the checks below. The argument before it comes back as the third texture float.
    ASSERT_TRUE(merged.appendStaticMesh(&prop, 1, {{0.5f, 0.0f, 0.5f, 0.5f}}));
    ASSERT_TRUE(merged.appendSkinnedMesh(&skin, 0, {{0.0f, 0.0f, 1.0f, 1.0f}}));

    ASSERT_EQ(merged.getSubMeshCount(), 1u);
    EXPECT_EQ(merged.getVersion(), 3u);
    const SubMesh& m = *merged.getSubMesh(0);
    EXPECT_EQ(m.getVertexStride(), 52u);
    EXPECT_EQ(m.getIndexSize(), 2u);
    ASSERT_EQ(m.getVertexCount(), 5u);
    // The static append puts 255 at entry 0; the arm's bones follow, which moves its local entries
    // up by one.
    EXPECT_EQ(std::vector<std::uint32_t>(m.m_bonePalette.begin(), m.m_bonePalette.end()),
              (std::vector<std::uint32_t>{255, 7, 9}));

    const MergedVertex still = mergedAt(m, 2);
    EXPECT_EQ(still.position[0], 2.0f);
    EXPECT_EQ(still.normal[1], 1.0f);
    EXPECT_EQ(still.uv[0], 0.75f);
    EXPECT_EQ(still.uv[1], 0.125f);
    EXPECT_EQ(still.uv[2], 1.0f);
    EXPECT_EQ(std::vector<std::uint8_t>(still.indices, still.indices + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(still.weights, still.weights + 3), (std::vector<float>{1, 0, 0}));

    const MergedVertex bent = mergedAt(m, 3);
    EXPECT_EQ(bent.position[0], 5.0f);
    EXPECT_EQ(bent.indices[0], 2) << "local entry 1 (bone 9) sits at merged entry 2";
    EXPECT_EQ(mergedAt(m, 4).indices[0], 1);
    EXPECT_EQ(std::vector<float>(bent.weights, bent.weights + 3), (std::vector<float>{1, 0, 0}));

    // Three prop vertices come first, so the arm's indices 1, 0, 1 turn into 4, 3, 4.
    EXPECT_EQ(indicesOf(m), (std::vector<std::uint16_t>{0, 1, 2, 4, 3, 4})) << "offset by the earlier vertices";
    EXPECT_TRUE(merged.getBox().isValid);
}

TEST(SkinnedMeshMerge, AppendingPastSixteenBitIndicesIsRefused)
{
    SkinnedMesh small("small.mesh");
    small.adoptSubMesh(makePNTSubMesh(&small, 3, {0, 1, 2}));
    SkinnedMesh large("large.mesh");
    // 3 + 65,533 vertices make 65,536, whose last index 65,535 is the largest a 16-bit index can
    // hold. One more vertex could not be addressed.
    large.adoptSubMesh(makePNTSubMesh(&large, 65533, {0, 1, 2}));
    SkinnedMesh over("over.mesh");
    over.adoptSubMesh(makePNTSubMesh(&over, 1, {0, 0, 0}));

    SkinnedMesh merged("ActorMergeSkinMesh2");
    const SkinnedMesh::UVRects whole{{0, 0, 1, 1}};
    ASSERT_TRUE(merged.appendStaticMesh(&small, 0, whole));
    ASSERT_TRUE(merged.appendStaticMesh(&large, 1, whole)) << "exactly 65,536 vertices fit";
    EXPECT_EQ(merged.getSubMesh(0)->getVertexCount(), 65536u);
    EXPECT_EQ(indicesOf(*merged.getSubMesh(0)).back(), 5);
    EXPECT_FALSE(merged.appendStaticMesh(&over, 2, whole));
    // A refused append must leave the vertex and index counts as they were, so a caller can go on
    // using what was merged before.
    EXPECT_EQ(merged.getSubMesh(0)->getVertexCount(), 65536u);
    EXPECT_EQ(merged.getSubMesh(0)->getIndexCount(), 6u);
    EXPECT_FALSE(merged.appendStaticMesh(&small, 0, {})) << "a sub-mesh without its atlas rectangle";
}
}

namespace ZEPH
{
TEST(SkinnedMeshSplit, IndicesPastThePaletteOrTheVerticesNeverReachAFaceSet)
{
    std::vector<SkinVertex> vertices;
    std::vector<std::uint16_t> indices;
    addBoneTriangles(vertices, indices);
    // Bone byte 200 names no entry of a 71-entry palette: it weighs in but joins no set.
    const std::uint16_t stray = std::uint16_t(vertices.size());
    vertices.push_back(boneVertex(0, 200));
    vertices.push_back(boneVertex(1, 69));
    vertices.push_back(boneVertex(2, 70));
    indices.insert(indices.end(), {stray, std::uint16_t(stray + 1), std::uint16_t(stray + 2)});
    SkinnedMesh mesh("stray.skin");
    mesh.adoptSubMesh(makeSkinSubMesh(&mesh, vertices, indices, 71));
    mesh.splitSubMeshes();
    ASSERT_EQ(mesh.getSubMeshCount(), 2u);
    // A second set is needed because 69 + 2 bones exceed 70. It lists bones 69 and 70 only;
    // counting byte 200 would give three entries.
    EXPECT_EQ(mesh.getSubMesh(1)->m_bonePalette.size(), 2u);

    // An index past the vertices leaves the sub-mesh whole.
    indices.back() = 999;
    SkinnedMesh broken("broken.skin");
    // There are 72 vertices, so 999 names none of them. The palette of 71 would call for a split,
    // yet the sub-mesh is kept, since a corner with no vertex has no bones to assign to a set.
    SubMesh* whole = makeSkinSubMesh(&broken, vertices, indices, 71);
    broken.adoptSubMesh(whole);
    broken.splitSubMeshes();
    ASSERT_EQ(broken.getSubMeshCount(), 1u);
    EXPECT_EQ(broken.getSubMesh(0), whole);
}
}
