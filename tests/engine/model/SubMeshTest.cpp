/*
 * Checks vertex bytes after layout edits, the positions of the outline, the geometry copy taken
 * from a stream and the faces built for CSG sides. Hand-made sub-meshes are filled by fillPNT with
 * 32-byte vertices and read back through floatsAt, while stream-based tests go through
 * prepareFromStream. Each test builds its own mesh, so no state passes between them. Expected
 * values are small distinct numbers, so a wrong offset shows up as a wrong value.
 */
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/image/PixelFormat.h"
#include "engine/model/SubMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace ZEPH
{
namespace
{
// Position, normal and texture coordinate 0 (32 bytes) of the float values given.
void fillPNT(SubMesh& subMesh, const std::vector<std::array<float, 8>>& vertices)
{
    subMesh.addElement(0, PF_RGB32_FLOAT);
    subMesh.addElement(1, PF_RGB32_FLOAT);
    subMesh.addElement(4, PF_RG32_FLOAT);
    // Set by hand because these vertices do not come through a mesh stream.
    subMesh.m_bHasNormal = true;
    subMesh.allocate(32, static_cast<std::uint32_t>(vertices.size()), 2, 0);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        std::memcpy(subMesh.vertexData() + i * 32, vertices[i].data(), 32);
}

// Copies out up to eight floats of one vertex. The copy avoids reading floats through a byte
// pointer, and values beyond count stay zero. The array holds eight, so count must not exceed
// that.
std::array<float, 8> floatsAt(const std::uint8_t* data, std::size_t vertex, std::uint32_t stride, int count = 8)
{
    std::array<float, 8> values{};
    std::memcpy(values.data(), data + vertex * stride, std::size_t(count) * 4);
    return values;
}

// Where the outline puts vertices of a 32-byte position, normal and texture coordinate layout.
struct OutlineCase
{
    std::size_t vertex;
    std::array<float, 3> position;
};

// Compares positions only, with a small tolerance for the square roots in the normals. The outline
// is read at stride 32, so it has to keep the layout of its source.
template <std::size_t N>
void expectOutlinePositions(const std::uint8_t* outline, const OutlineCase (&cases)[N])
{
    for (const OutlineCase& c : cases)
    {
        SCOPED_TRACE(c.vertex);
        const auto moved = floatsAt(outline, c.vertex, 32, 3);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(moved[axis], c.position[axis], 1e-5f);
    }
}
}

TEST(SubMesh, InsertingAndRemovingElementsMovesTheBytesAroundThem)
{
    Mesh mesh("layout.mesh");
    SubMesh subMesh(&mesh);
    fillPNT(subMesh, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}});
    // New element data is packed vertex by vertex: the first pair belongs to vertex 0, the second
    // to vertex 1.
    const float uv1[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    subMesh.insertVertexElement({5, PF_RG32_FLOAT}, uv1);
    ASSERT_EQ(subMesh.getVertexStride(), 40u);
    ASSERT_EQ(subMesh.getDeclaration().size(), 4u);
    EXPECT_EQ(subMesh.getDeclaration()[3].semantic, 5);
    float vertex[10];
    // Vertex 1 now starts at byte 40. Its eight old floats must be followed by its own pair, 0.75
    // and 1.
    std::memcpy(vertex, subMesh.vertexData() + 40, 40);
    EXPECT_EQ(std::vector<float>(vertex, vertex + 10),
              (std::vector<float>{9, 10, 11, 12, 13, 14, 15, 16, 0.75f, 1.0f}));

    const float colours[2] = {};
    subMesh.insertVertexElement({5, PF_RG32_FLOAT}, colours);
    EXPECT_EQ(subMesh.getVertexStride(), 40u) << "a semantic already there changes nothing";

    const std::uint8_t colourBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Elements stay ordered by semantic, so the colour goes in at offset 24, between the normal
    // and the first texture coordinate, which moves from 24 to 28. Byte 5 is the first colour byte
    // of vertex 1.
    subMesh.insertVertexElement({2, PF_RGBA8_UNORM}, colourBytes);
    ASSERT_EQ(subMesh.getVertexStride(), 44u);
    EXPECT_EQ(subMesh.getDeclaration()[2].semantic, 2);
    EXPECT_EQ(subMesh.vertexData()[44 + 24], 5);
    EXPECT_EQ(subMesh.elementOffset(4), 28u);

    subMesh.removeVertexElement(5);
    // The second removal finds no such element and must change nothing: the stride drops once,
    // from 44 to 36.
    subMesh.removeVertexElement(5);
    ASSERT_EQ(subMesh.getVertexStride(), 36u);
    // Vertex 1 starts at 36 and its first texture coordinate lies 28 bytes in, so the value read
    // is its u of 15.
    std::memcpy(vertex, subMesh.vertexData() + 36 + 28, 8);
    EXPECT_EQ(vertex[0], 15.0f);
    // Removing the leading element takes 12 bytes off, and vertex 0 now begins with its normal,
    // whose x is 4.
    subMesh.removeVertexElement(0);
    EXPECT_EQ(subMesh.getVertexStride(), 24u);
    std::memcpy(vertex, subMesh.vertexData(), 4);
    EXPECT_EQ(vertex[0], 4.0f);
}

TEST(SubMesh, AnEditableMeshEditsEverySubMeshAndAFixedOneNone)
{
    for (bool editable : {false, true})
    {
        Mesh mesh("m.mesh");
        mesh.setEditableLayout(editable);
        ASSERT_TRUE(mesh.prepareFromStream(meshMemoryStream(meshStream(2, {MeshRecord{}, MeshRecord{}})), false));
        // Two floats for each of the three vertices a default record holds.
        const float uv1[6] = {};
        mesh.insertVertexElement({5, PF_RG32_FLOAT}, uv1);
        for (SubMesh* subMesh : mesh.getSubMeshes())
            EXPECT_EQ(subMesh->getVertexStride(), editable ? 40u : 32u);
    }
}

// Vertices 0 and 2 are not neighbours in the list, so grouping must go by position. Each normal is
// brought to unit length before averaging; otherwise lengths 2 and 5 would pull the corner towards
// +y instead of along the diagonal.
TEST(SubMesh, TheOutlinePushesSharedPositionsAlongTheirAveragedNormal)
{
    Mesh mesh("outline.mesh");
    SubMesh subMesh(&mesh);
    // Two vertices at the origin with normals +x and +y (scaled), one lone vertex with -z,
    // and the group that sorts last (x = 5) with a zero normal.
    fillPNT(subMesh, {{0, 0, 0, 2, 0, 0, 0, 0}, {3, 0, 0, 0, 0, -1, 0, 0}, {0, 0, 0, 0, 5, 0, 0, 0},
                      {5, 0, 0, 0, 1, 0, 0, 0}, {5, 0, 0, 0, 1, 0, 0, 0}});
    subMesh.buildOutline(2.0f);
    const std::uint8_t* outline = subMesh.getOutlineData();
    ASSERT_NE(outline, nullptr);
    // The averaged direction is (1, 1, 0) over the square root of 2, so at width 2 each axis moves
    // by about 1.414.
    const float half = 2.0f / std::sqrt(2.0f);
    // The two vertices at x = 5 carry the normal +y in the data and move to (5, 2, 0), which shows
    // that the last group in the order is handled too.
    const OutlineCase cases[] = {{0, {half, half, 0}}, {2, {half, half, 0}}, {1, {3, 0, -2}}, {3, {5, 2, 0}}, {4, {5, 2, 0}}};
    expectOutlinePositions(outline, cases);
    subMesh.buildOutline(2.0f);
    EXPECT_EQ(subMesh.getOutlineData(), outline) << "the same width builds once";
    subMesh.buildOutline(1.0f);
    // Width 1 gives -1 measured from the source vertex. Adding to the earlier outline would give
    // -3.
    EXPECT_NEAR(floatsAt(subMesh.getOutlineData(), 1, 32, 3)[2], -1.0f, 1e-5f) << "rebuilt from the vertices";
}

TEST(SubMesh, TheOutlineGroupsMinusAndPlusZeroAndKeepsItsGroupsBesideANaNPosition)
{
    Mesh mesh("outline-nan.mesh");
    SubMesh subMesh(&mesh);
    // NaN compares unequal to everything, itself included, so a plain less-than sort over
    // positions has no consistent order and could split groups that belong together.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Vertices 0 and 2 share a corner written as x = -0 and x = +0; vertex 1 (also x = -0)
    // lies between them in a sort of the raw bits. Vertex 3 comes from a damaged file.
    fillPNT(subMesh, {{-0.0f, 1, 0, 1, 0, 0, 0, 0}, {-0.0f, 5, 0, 0, 0, 1, 0, 0}, {0.0f, 1, 0, 0, 1, 0, 0, 0},
                      {nan, 0, 0, 0, 0, 1, 0, 0}, {2, 2, 2, 0, nan, 0, 0, 0}, {7, 0, 0, -1, 0, 0, 0, 0}});
    subMesh.buildOutline(1.0f);
    const std::uint8_t* outline = subMesh.getOutlineData();
    ASSERT_NE(outline, nullptr);
    const float half = 1.0f / std::sqrt(2.0f);
    // Vertices 3 and 4, which hold the NaN values, are left out, so the test asks only that the
    // others stay correct.
    const OutlineCase cases[] = {{0, {half, 1 + half, 0}}, {2, {half, 1 + half, 0}}, {1, {0, 5, 1}}, {5, {6, 0, 0}}};
    expectOutlinePositions(outline, cases);
}

TEST(SubMesh, TheGeometryCopyReadsTheFileLayout)
{
    MeshRecord record;
    record.color = true;
    Mesh mesh("copy.mesh");
    ASSERT_TRUE(mesh.prepareFromStream(meshMemoryStream(meshStream(2, {record})), false));
    const SubMeshGeometryCopy* copy = mesh.getGeometryCopies().at(0);
    ASSERT_EQ(copy->positions.size(), 9u);
    EXPECT_EQ(copy->positions[3], 1.0f);
    EXPECT_EQ(copy->normals[2], 1.0f);
    // Colour bytes become floats from 0 to 1, so a stored byte of 1 reads as 1/255.
    EXPECT_FLOAT_EQ(copy->colors[5], 1.0f / 255.0f);
    EXPECT_EQ(copy->texcoords[2], 0.25f);
    EXPECT_EQ(std::vector<std::uint32_t>(copy->indices.begin(), copy->indices.end()),
              (std::vector<std::uint32_t>{0, 1, 2}));
    // The mesh's list and the sub-mesh give the same object, not two equal copies.
    EXPECT_EQ(mesh.getSubMesh(0)->getGeometryCopy(), copy);
}

TEST(MeshCSG, FacesAreWholeTrianglesOfTheirSide)
{
    Mesh mesh("csg");
    const std::vector<Vector3> triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Vector3> six = triangle;
    // No normals and no indices are passed. The indices then count up from 0, and the face normal
    // follows from the winding: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    six.insert(six.end(), {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    const Mesh::UVList uvs{{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}};
    Mesh::CSGSideInfo side;
    side.side = 2;
    side.color[1] = 0.5f;
    side.flag = 3;
    EXPECT_EQ(mesh.addCSGSubMesh(six, {}, uvs, "", side, {}), 0);
    const SubMesh& face = *mesh.findSideSubMeshes(2)->front();
    EXPECT_EQ(face.m_name, "form_csg");
    EXPECT_EQ(face.getIndexCount(), 6u);
    std::uint16_t indices[6];
    std::memcpy(indices, face.indexData(), sizeof(indices));
    EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 6), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(face.m_faceNormal, Vector3(0, 0, 1));
    EXPECT_EQ(face.m_faceColor, Vector3(0, 0.5f, 0));
    EXPECT_EQ(face.m_csgFlag, 3);
    EXPECT_EQ(face.getVertexStride(), 32u);
    EXPECT_EQ(mesh.getDiffuseNames(), StringVector{"empty.png"});
    EXPECT_EQ(mesh.getState(), Resource::Loaded);
    EXPECT_EQ(mesh.getBox(), Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));

    const Mesh::UVList uv2(3, Vector2{0.5f, 0.5f});
    // Given normals win over the winding, which would again yield +z. The second coordinate list
    // adds 8 bytes a vertex, hence a stride of 40.
    EXPECT_EQ(mesh.addCSGSubMesh(triangle, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, uvs, "wood.png", side, uv2), 1);
    const SubMesh& second = *mesh.findSideSubMeshes(2)->at(1);
    EXPECT_EQ(second.m_faceNormal, Vector3(0, 0, -1));
    EXPECT_EQ(second.getVertexStride(), 40u);
    // A side that never had a face yields null rather than an empty list, so callers must test the
    // pointer.
    EXPECT_EQ(mesh.findSideSubMeshes(7), nullptr);

    EXPECT_EQ(mesh.addCSGSubMesh({{0, 0, 0}, {1, 0, 0}}, {}, {}, "", side, {}), -1);
    // 65538 is 3 x 21846, whole triangles, so the refusal comes from the count: 16-bit indices
    // reach only 65536 vertices.
    EXPECT_EQ(mesh.addCSGSubMesh(std::vector<Vector3>(65538), {}, {}, "", side, {}), -1);
    EXPECT_EQ(mesh.getSubMeshCount(), 2u);

    mesh.unload();
    // The entry for side 2 remains but is emptied, so no pointers to the removed faces are left in
    // it.
    EXPECT_TRUE(mesh.findSideSubMeshes(2)->empty()) << "the side lists go with the faces";
    EXPECT_EQ(mesh.getSubMeshCount(), 0u);
}
}
