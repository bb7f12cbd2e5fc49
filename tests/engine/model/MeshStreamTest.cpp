/*
 * These tests feed hand-built byte streams to the mesh loader and check what it keeps. Good
 * streams are compared field by field: declaration, stride, raw vertex bytes, names and boxes.
 * Damaged ones must be refused as a whole, with no sub-mesh left behind. Options such as half
 * floats, dropped normals and vertex merging are set on the mesh before it parses, since they
 * shape the data while it is being read.
 */
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/image/PixelFormat.h"
#include "engine/model/HalfFloat.h"
#include "engine/model/SubMesh.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZEPH
{
namespace
{
// Appends each float's four bytes as stored in memory, with no separators, so the result can be
// joined directly to the other fields.
std::string floatBytes(std::initializer_list<float> values)
{
    std::string bytes;
    for (float value : values)
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
}

// Version 1, one triangle, texture "tri.png", normals, no colour: 229 bytes.
std::string version1Triangle()
{
    // The length 17 = 4 + 4 + 7 + 2 has to be given, because the text contains zero bytes and
    // would otherwise end at the first one. Unlike later versions, the record starts right after
    // the version, with no count and no sub-mesh name.
    std::string bytes("\x01\x00\x00\x00"
                      "\x07\x00\x00\x00"
                      "tri.png"
                      "\x01\x00",
                      17);
    // The total adds up as 17 + 78 + 4 + 96 + 10 + 24 = 229, where 96 is three vertices of 32
    // bytes.
    bytes.append(78, '\0');
    bytes.append("\x03\x00\x00\x00", 4);
    bytes += floatBytes({0, 0, 0, 0, 0, 1, 0, 0});
    bytes += floatBytes({1, 0, 0, 0, 0, 1, 1, 0});
    bytes += floatBytes({0, 1, 0, 0, 0, 1, 0, 1});
    bytes.append("\x01\x00\x00\x00"
                 "\x00\x00\x01\x00\x02\x00",
                 10);
    bytes += floatBytes({0, 0, 0, 1, 1, 0});
    return bytes;
}

// Version 2 with two sub-meshes: "a" (normal, one triangle) and "b" (colour, no normal).
std::string version2TwoSubMeshes()
{
    // The two records differ in their flags, so their vertices differ in size (32 and 24 bytes)
    // and the second is read correctly only if its own flags are used.
    MeshRecord a;
    a.name = "a";
    MeshRecord b;
    b.name = "b";
    b.texture = "";
    b.normal = false;
    b.color = true;
    b.box = {-1.0f, -1.0f, -5.0f, 3.0f, 3.5f, 0.0f};
    return meshStream(2, {a, b});
}

// Drops the parse result, so callers have to check the sub-mesh count before they touch a
// sub-mesh.
std::unique_ptr<Mesh> parsed(const std::string& bytes, bool skinned = false, const char* name = "test.mesh")
{
    auto mesh = std::make_unique<Mesh>(name);
    mesh->prepareFromStream(meshMemoryStream(bytes, name), skinned);
    return mesh;
}

// Reduces a declaration to its semantic numbers in order. In these tests 0 is position, 1 normal,
// 2 colour, 4 and 5 the texture coordinates, 9 and 10 the blend indices and weights.
std::vector<std::uint16_t> semantics(const SubMesh& subMesh)
{
    std::vector<std::uint16_t> out;
    for (const auto& element : subMesh.getDeclaration())
        out.push_back(element.semantic);
    return out;
}
}

// Without any option set, the vertices must arrive byte for byte, and the box must be the one
// stored in the stream.
TEST(MeshStream, TheVersion1TriangleKeepsItsBytesNameAndBox)
{
    const std::string bytes = version1Triangle();
    ASSERT_EQ(bytes.size(), 229u);
    auto mesh = std::make_unique<Mesh>("tri.mesh");
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(bytes), false));
    ASSERT_EQ(mesh->getSubMeshCount(), 1u);
    const SubMesh& subMesh = *mesh->getSubMesh(0);
    EXPECT_EQ(subMesh.m_textureName, "tri.png");
    EXPECT_EQ(mesh->getDiffuseNames(), StringVector{"tri.png"});
    EXPECT_EQ(semantics(subMesh), (std::vector<std::uint16_t>{0, 1, 4}));
    EXPECT_EQ(subMesh.getVertexStride(), 32u);
    // The vertices begin at offset 99, after version, name length, name, two flags, 78 bytes and
    // the vertex count, and run for 3 * 32 = 96 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(subMesh.vertexData()), 96), bytes.substr(4 + 4 + 7 + 2 + 78 + 4, 96));
    EXPECT_EQ(subMesh.getIndexCount(), 3u);
    EXPECT_EQ(subMesh.getIndexSize(), 2u);
    EXPECT_EQ(mesh->getBox(), Box(Vector3(0, 0, 0), Vector3(1, 1, 0)));
    EXPECT_EQ(mesh->getTriangleCount(), 1u);
    EXPECT_EQ(mesh->getVertexCount(), 3u);
}

// Cuts each fixture at every length from 0 to one byte short. This covers an end inside any field
// as well as exactly between two fields.
TEST(MeshStream, EveryPrefixOfTheFixturesIsRefusedAndLeavesNoSubMesh)
{
    for (const std::string& bytes : {version1Triangle(), version2TwoSubMeshes()})
    {
        // The whole fixture has to parse first; otherwise the refusals below would prove nothing
        // about the cut.
        ASSERT_TRUE(parsed(bytes)->getSubMeshCount() > 0);
        for (std::size_t length = 0; length < bytes.size(); ++length)
        {
            SCOPED_TRACE(length);
            auto mesh = std::make_unique<Mesh>("cut.mesh");
            EXPECT_FALSE(mesh->prepareFromStream(meshMemoryStream(bytes.substr(0, length)), false));
            // Matters most for the two-part fixture: a cut after "a" has been read completely must
            // still take "a" and its texture name away again.
            EXPECT_EQ(mesh->getSubMeshCount(), 0u);
            EXPECT_TRUE(mesh->getDiffuseNames().empty());
        }
    }
}

// The first record is complete and valid, so the count of 0 shows that a failure in a later record
// discards the earlier ones too.
TEST(MeshStream, AStreamEndingInsideTheSecondSubMeshsVerticesLeavesNone)
{
    MeshRecord second;
    second.vertexCount = 4;
    second.indices = {0, 1, 2};
    std::string bytes = meshStream(2, {MeshRecord{}, second});
    const std::size_t tail = 4 * 2 + 24 + 4 + 2 * 32; // indices, box, triangle count, two vertices
    auto mesh = std::make_unique<Mesh>("cut.mesh");
    EXPECT_FALSE(mesh->prepareFromStream(meshMemoryStream(bytes.substr(0, bytes.size() - tail)), false));
    EXPECT_EQ(mesh->getSubMeshCount(), 0u);
}

// An overlong version 1 name is shortened to 259 characters, yet all 300 bytes must be consumed.
// If only the kept part were skipped, the flags would be read from the remaining letters. From
// version 2 on, such a name fails the parse instead.
TEST(MeshStream, AVersion1NameOf300BytesKeeps259AndReadsTheNextField)
{
    MeshBytes out;
    // The two flags after the name say no normal, but colour.
    out.u32(1).u32(300).raw(std::string(300, 'n').data(), 300).u8(0).u8(1).zeros(78);
    out.u32(3);
    // Each vertex is 12 + 4 + 8 = 24 bytes: position, four colour bytes, one texture coordinate
    // pair.
    for (int i = 0; i < 3; ++i)
        out.f32(float(i)).f32(0).f32(0).u8(9).u8(8).u8(7).u8(6).f32(0.5f).f32(0.25f);
    out.u32(1).u16(0).u16(1).u16(2);
    for (float v : {0.f, 0.f, 0.f, 2.f, 0.f, 0.f})
        out.f32(v);
    auto mesh = parsed(out.str());
    ASSERT_EQ(mesh->getSubMeshCount(), 1u);
    const SubMesh& subMesh = *mesh->getSubMesh(0);
    EXPECT_EQ(subMesh.m_textureName, String(259, 'n'));
    EXPECT_FALSE(subMesh.m_bHasNormal);
    EXPECT_TRUE(subMesh.m_bHasColor);
    EXPECT_EQ(semantics(subMesh), (std::vector<std::uint16_t>{0, 2, 4}));
    EXPECT_EQ(subMesh.getVertexStride(), 24u);
    // Byte 12 directly follows the position, so it must be the first colour byte.
    EXPECT_EQ(subMesh.vertexData()[12], 9);
    EXPECT_EQ(mesh->getBox().vMax.x, 2.0f);
}

// Runs versions and counts at the edges of what is accepted, and shows when a bone palette is
// read: the stream must be skinned and of version 3 or later.
TEST(MeshStream, VersionsAndPalettes)
{
    MeshRecord palette;
    palette.palette = {4, 7};
    struct Case
    {
        const char* label;
        std::string bytes;
        bool skinned;
        // Kept apart from the sub-mesh count, because a mesh with no sub-meshes can still be a
        // successful parse.
        bool parses;
        std::size_t subMeshes;
        std::vector<std::uint32_t> palette;
    };
    // As signed numbers, 0xFFFFFFFF is -1 and 0x80000000 is negative too. A negative version is
    // refused, while a negative count is treated as zero and accepted. The static version 3 stream
    // carries no palette bytes, so a reader that expected them would lose its place.
    const Case cases[] = {
        {"version 2, no sub-mesh", meshStream(2, {}), false, true, 0, {}},
        {"version 0 answers false", MeshBytes().u32(0).zeros(8).str(), false, false, 0, {}},
        {"negative version", MeshBytes().u32(0xFFFFFFFFu).zeros(8).str(), false, false, 0, {}},
        {"negative count is none", MeshBytes().u32(2).u32(0x80000000u).zeros(72).str(), false, true, 0, {}},
        {"version 3 static has no palette", meshStream(3, {palette}, false), false, true, 1, {}},
        {"version 3 skinned reads it", meshStream(3, {palette}, true), true, true, 1, {4, 7}},
        {"version 2 skinned has none", meshStream(2, {MeshRecord{}}, true), true, true, 1, {}},
        {"version 7 reads as 3", meshStream(7, {palette}, true), true, true, 1, {4, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto mesh = std::make_unique<Mesh>("v.mesh");
        EXPECT_EQ(mesh->prepareFromStream(meshMemoryStream(c.bytes), c.skinned), c.parses);
        ASSERT_EQ(mesh->getSubMeshCount(), c.subMeshes);
        if (c.subMeshes == 0)
        {
            // With no sub-mesh there is no box to merge, so the mesh's box stays invalid, and the
            // checks below would have nothing to look at.
            EXPECT_FALSE(mesh->getBox().isValid);
            continue;
        }
        const SubMesh& subMesh = *mesh->getSubMesh(0);
        EXPECT_EQ(std::vector<std::uint32_t>(subMesh.m_bonePalette.begin(), subMesh.m_bonePalette.end()), c.palette);
        // Blend elements follow the skinned argument alone; the version 2 case has them without a
        // palette.
        EXPECT_EQ(subMesh.hasElement(9), c.skinned);
        EXPECT_EQ(subMesh.hasElement(10), c.skinned);
    }
}

// The three extra names of a version 4 record are, in order, normal, extra and specular. Empty
// ones are left out of their lists, whereas the diffuse list keeps an empty entry.
TEST(MeshStream, Version4NamesAreListedWhenGivenAndTwoSubMeshesMergeTheirBoxes)
{
    MeshRecord first;
    first.extraNames = {"n.png", "", "s.png"};
    MeshRecord second;
    second.texture = "";
    second.extraNames = {"", "x.png", ""};
    second.box = {-3.0f, 0.0f, 0.0f, 0.0f, 9.0f, 1.0f};
    auto mesh = parsed(meshStream(4, {first, second}));
    ASSERT_EQ(mesh->getSubMeshCount(), 2u);
    EXPECT_EQ(mesh->getDiffuseNames(), (StringVector{"t.png", ""}));
    EXPECT_EQ(mesh->getNormalNames(), StringVector{"n.png"});
    EXPECT_EQ(mesh->getExtraNames(), StringVector{"x.png"});
    EXPECT_EQ(mesh->getSpecularNames(), StringVector{"s.png"});
    // The index counts entries of the list, not sub-meshes. "x.png" comes from the second record,
    // but as the only extra name it stands at index 0, and index 1 is past the end and gives an
    // empty string.
    EXPECT_EQ(mesh->getSubMeshTextureName(1, 3), "");
    EXPECT_EQ(mesh->getSubMeshTextureName(0, 3), "x.png");
    EXPECT_EQ(mesh->getSubMesh(0)->m_name, "part");
    // The smaller minimum and larger maximum are taken per axis: x from -3 to 2, y from 0 to 9, z
    // from -2 to 1.
    EXPECT_EQ(mesh->getBox(), Box(Vector3(-3, 0, -2), Vector3(2, 9, 1)));
}

// One bad field in one record must fail the parse and leave nothing, even when a good record came
// before it. The sizes are chosen at the limits, and the counts so large that they have to be
// checked against the bytes that remain.
TEST(MeshStream, LongNamesBadIndicesAndOversizedBlocksFailTheWholeParse)
{
    MeshRecord longName;
    longName.name = std::string(260, 'a');
    MeshRecord longTexture;
    longTexture.texture = std::string(300, 'b');
    MeshRecord longExtra;
    longExtra.extraNames = {"", std::string(260, 'c'), ""};
    MeshRecord badIndex;
    // With three vertices the highest valid index is 2, so 3 is the first one out of range.
    badIndex.indices = {0, 1, 3};
    // The longest name that still fits, one short of the failing 260.
    MeshRecord longestAllowed;
    longestAllowed.name = std::string(259, 'a');
    struct Case
    {
        const char* label;
        std::string bytes;
        bool parses;
    };
    const Case cases[] = {
        {"sub-mesh name of 260", meshStream(2, {MeshRecord{}, longName}), false},
        {"texture name of 300", meshStream(2, {longTexture}), false},
        {"version 4 name of 260", meshStream(4, {longExtra}), false},
        {"index past the vertices", meshStream(2, {badIndex}), false},
        {"name of 259", meshStream(2, {longestAllowed}), true},
        // 0x80000000 vertices of 32 bytes pass as 0 in 32-bit arithmetic.
        {"vertex count past the stream",
         MeshBytes().u32(2).u32(1).zeros(72).name("p").name("").u8(1).u8(0).u8(0).u8(0).u32(0).zeros(72).u32(0x80000000u).zeros(64).str(),
         false},
        {"triangle count past the stream",
         MeshBytes().u32(2).u32(1).zeros(72).name("p").name("").u8(0).u8(0).u8(0).u8(0).u32(0).zeros(72).u32(0).u32(0xFFFFFFFFu).zeros(64).str(),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto mesh = std::make_unique<Mesh>("names.mesh");
        EXPECT_EQ(mesh->prepareFromStream(meshMemoryStream(c.bytes), false), c.parses);
        // The first case begins with a valid record, so a count of 0 there also proves that it was
        // dropped.
        EXPECT_EQ(mesh->getSubMeshCount(), c.parses ? 1u : 0u);
    }
    auto skinned = std::make_unique<Mesh>("palette.mesh");
    // A palette of 0x40000000 entries of 4 bytes is exactly 2^32 bytes, which is 0 in 32-bit
    // arithmetic. The stream ends right after the count, so the size must be compared in a wider
    // type or by division.
    EXPECT_FALSE(skinned->prepareFromStream(
        meshMemoryStream(MeshBytes().u32(3).u32(1).zeros(72).name("p").name("").u32(0).u32(0).zeros(72).u32(0x40000000u).str()),
        true));
}

// Works out the expected declaration and stride independently for all 64 combinations of six
// switches, adding elements in the order in which the stream stores them.
TEST(MeshStream, DeclarationsAndStridesForEveryFlagCombination)
{
    for (int bits = 0; bits < 64; ++bits)
    {
        // Each switch is one bit of the counter. For example, 9 = 1 + 8 is a skinned mesh with
        // normals, and its stride is 12 + 12 + 8 + 16 = 48.
        const bool normal = bits & 1, color = bits & 2, uv2 = bits & 4, skinned = bits & 8, half = bits & 16,
                   drop = bits & 32;
        SCOPED_TRACE(bits);
        MeshRecord record;
        record.normal = normal;
        record.color = color;
        record.uv2 = uv2;
        auto mesh = std::make_unique<Mesh>("flags.mesh");
        mesh->setHalfFloat(half);
        mesh->setDropNormals(drop);
        ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {record}, skinned)), skinned));
        const SubMesh& subMesh = *mesh->getSubMesh(0);
        std::vector<RenderInput::VertexElement> expected{{0, std::uint16_t(half ? PF_RGB16_FLOAT : PF_RGB32_FLOAT)}};
        std::uint32_t stride = half ? 6 : 12;
        // A normal counts only if the stream has one and it is not dropped.
        if (normal && !drop)
        {
            expected.push_back({1, std::uint16_t(half ? PF_RGB16_FLOAT : PF_RGB32_FLOAT)});
            stride += half ? 6 : 12;
        }
        if (color)
        {
            expected.push_back({2, PF_RGBA8_UNORM});
            stride += 4;
        }
        expected.push_back({4, std::uint16_t(half ? PF_RG16_FLOAT : PF_RG32_FLOAT)});
        stride += half ? 4 : 8;
        if (uv2)
        {
            expected.push_back({5, std::uint16_t(half ? PF_RG16_FLOAT : PF_RG32_FLOAT)});
            stride += half ? 4 : 8;
        }
        if (skinned)
        {
            // Blend data ignores the half-float option: four index bytes and three full floats, 16
            // bytes either way.
            expected.push_back({9, PF_RGBA8_UINT});
            expected.push_back({10, PF_RGB32_FLOAT});
            stride += 16;
        }
        ASSERT_EQ(subMesh.getDeclaration().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(subMesh.getDeclaration()[i].semantic, expected[i].semantic);
            EXPECT_EQ(subMesh.getDeclaration()[i].format, expected[i].format);
        }
        EXPECT_EQ(subMesh.getVertexStride(), stride);
        // The flag reports what the stream held, so it stays true even when the normals were
        // dropped from the vertices.
        EXPECT_EQ(subMesh.m_bHasNormal, normal);
        // The last vertex's last bytes: the blend weight 0, or its texture coordinate.
        if (!half && skinned)
        {
            float weight = -1.0f;
            // The three weights fill the last 12 bytes of a vertex, so this address is the first
            // weight of vertex 2, which the fixture writes as 1.
            std::memcpy(&weight, subMesh.vertexData() + 2 * stride + stride - 12, 4);
            EXPECT_EQ(weight, 1.0f);
        }
    }
}

// Checks the conversion alone first and then inside a parsed mesh, where position, normal and
// texture coordinates shrink but the colour bytes must not.
TEST(MeshStream, HalfFloatsFollowTheLoadersRounding)
{
    struct Case
    {
        float value;
        std::uint16_t half;
    };
    // For example, -2.5 is -1.25 * 2, which gives sign and exponent 0xC000 plus 0.25 * 1024 =
    // 0x100. 65504 is the largest finite half. 65536 gives the infinity pattern, but 131072 gives
    // 0x7FFF. 2^-14 is the smallest normal half, 2^-15 is already subnormal, and 1e-9 becomes 0.
    // Negative zero keeps its sign.
    const Case cases[] = {{1.0f, 0x3C00}, {-2.5f, 0xC100}, {65504.0f, 0x7BFF}, {65536.0f, 0x7C00},
                          {131072.0f, 0x7FFF}, {1e-9f, 0x0000}, {0.5f, 0x3800}, {6.1035156e-05f, 0x0400},
                          {3.0517578e-05f, 0x0200}, {-0.0f, 0x8000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(floatToHalf(c.value), c.half);
    }
    MeshRecord record;
    record.normal = true;
    record.color = true;
    auto mesh = std::make_unique<Mesh>("half.mesh");
    mesh->setHalfFloat(true);
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {record})), false));
    const SubMesh& subMesh = *mesh->getSubMesh(0);
    ASSERT_EQ(subMesh.getVertexStride(), 6u + 6u + 4u + 4u);
    std::uint16_t halves[10];
    // Read as ten 16-bit words: 0 to 2 position, 3 to 5 normal, 6 and 7 the four colour bytes, 8
    // and 9 the texture coordinate.
    std::memcpy(halves, subMesh.vertexData() + 20, 20); // vertex 1
    // Position (1, 1.5, -1), normal (0, 0, 1), colour bytes (1, 1, 2, 3), uv (0.25, 0.75).
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x3E00);
    EXPECT_EQ(halves[2], 0xBC00);
    EXPECT_EQ(halves[5], 0x3C00);
    // The colour is compared as a byte, because words 6 and 7 are not halves. Its first byte is
    // the vertex number, 1.
    EXPECT_EQ(subMesh.vertexData()[20 + 12], 1);
    EXPECT_EQ(halves[8], 0x3400);
    EXPECT_EQ(halves[9], 0x3A00);
}

// Removing the 12 bytes of the normal must close the gap, so that colour and both texture
// coordinates move up behind the position.
TEST(MeshStream, DroppedNormalsLeaveTheRestOfEachVertex)
{
    MeshRecord record;
    record.color = true;
    record.uv2 = true;
    auto mesh = std::make_unique<Mesh>("drop.mesh");
    mesh->setDropNormals(true);
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {record})), false));
    const SubMesh& subMesh = *mesh->getSubMesh(0);
    EXPECT_EQ(semantics(subMesh), (std::vector<std::uint16_t>{0, 2, 4, 5}));
    // 12 + 4 + 8 + 8 bytes, down from 44 with the normal.
    ASSERT_EQ(subMesh.getVertexStride(), 32u);
    MeshBytes expected;
    // Writing the same vertex with the normal switched off gives the layout that dropping must
    // produce. Vertex 2 starts at 2 * 32 = 64.
    writeMeshVertex(expected, 2, MeshRecord{.name = "", .texture = "", .normal = false, .color = true, .uv2 = true}, false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(subMesh.vertexData()) + 64, 32), expected.str());
}

// A sub-mesh gets a twin only if merging is on and both its vertex and triangle counts are large
// enough; a skinned one gets none.
TEST(MeshStream, LargeSubMeshesGetAWeldedTwinWhenMergingIsOn)
{
    auto withCounts = [](std::uint32_t vertices, std::uint32_t triangles) {
        MeshRecord record;
        record.vertexCount = vertices;
        record.indices.clear();
        for (std::uint32_t t = 0; t < triangles; ++t)
            for (std::uint32_t corner = 0; corner < 3; ++corner)
                record.indices.push_back(std::uint16_t((t * 3 + corner) % vertices));
        return record;
    };
    struct Case
    {
        std::uint32_t vertices;
        std::uint32_t triangles;
        bool merge;
        bool twin;
    };
    // The first row gets a twin, and each other row changes one condition: 128 vertices, 32
    // triangles, or merging switched off.
    const Case cases[] = {{129, 40, true, true}, {128, 40, true, false}, {129, 32, true, false}, {129, 40, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.triangles << " triangles");
        auto mesh = std::make_unique<Mesh>("twin.mesh");
        mesh->setMergeVertices(c.merge);
        ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {withCounts(c.vertices, c.triangles)})), false));
        const SubMesh* twin = mesh->getSubMesh(0)->getTwin();
        ASSERT_EQ(twin != nullptr, c.twin);
        if (twin == nullptr)
            continue;
        // Every vertex differs, so the twin holds them all and the same triangles.
        EXPECT_EQ(twin->getVertexCount(), c.vertices);
        // 40 triangles name only vertices 0 to 119, so together with the count of 129 above this
        // shows that unreferenced vertices are kept as well.
        EXPECT_EQ(twin->getIndexCount(), c.triangles * 3);
        EXPECT_EQ(twin->getVertexStride(), mesh->getSubMesh(0)->getVertexStride());
        EXPECT_EQ(0, std::memcmp(twin->vertexData(), mesh->getSubMesh(0)->vertexData(),
                                 std::size_t(c.vertices) * twin->getVertexStride()));
        EXPECT_EQ(semantics(*twin), semantics(*mesh->getSubMesh(0)));
    }
    auto skinned = std::make_unique<Mesh>("twin.skin");
    skinned->setMergeVertices(true);
    // Same counts and the same option as the first case, so being skinned is the one difference
    // that prevents the twin.
    ASSERT_TRUE(skinned->prepareFromStream(meshMemoryStream(meshStream(2, {withCounts(129, 40)}, true)), true));
    EXPECT_EQ(skinned->getSubMesh(0)->getTwin(), nullptr);
}
}
