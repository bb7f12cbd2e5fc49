/*
 * Checks how repeated placements of one mesh are merged into shared vertex groups and drawn by
 * picking indices. A scene decides which placements join an entity; buildGroups() writes their
 * world-space vertices and index copies, and the part table says where each placement went. In a
 * frame, beginFrame() starts the marks, markVisible() adds ids and render() gathers their indices.
 * The static tests call buildGroups() and gather() directly, the others go through a scene or an
 * entity.
 */
#include "tests/engine/enginescene/StaticMeshSceneFixture.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/enginescene/MergeModelEntity.h"
#include "engine/model/SubMesh.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Type 1 is the number the scene test's factory turns into a static mesh. The keys argument is raw
// XML placed after the resource property.
std::string placed(const std::string& name, const std::string& resource, const std::string& keys = "")
{
    return "<O t=\"1\" n=\"" + name + "\"><Property k=\"obj_resource\" v=\"" + resource + "\"/>" + keys + "</O>";
}

std::unique_ptr<Mesh> parsedMesh(const MeshRecord& record)
{
    auto mesh = std::make_unique<Mesh>("merged.mesh");
    // EXPECT, not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {record})), false));
    return mesh;
}

MeshRecord thousandVertices()
{
    MeshRecord record;
    record.vertexCount = 1000;
    // One triangle that reaches the last vertex, so both ends of a placement's vertex range show
    // up in its shifted indices.
    record.indices = {0, 1, 999};
    return record;
}

std::vector<MergeModelEntity::ModelItem> models(std::int32_t count, const Matrix4& world)
{
    std::vector<MergeModelEntity::ModelItem> out;
    // Ids run from 0 without gaps, and every placement shares the same matrix.
    for (std::int32_t id = 0; id < count; ++id)
        out.push_back(MergeModelEntity::ModelItem{id, world});
    return out;
}

std::vector<std::uint16_t> indicesOf(const std::vector<MergeModelEntity::SubMeshInfo>& groups,
                                     const MergeModelEntity::ModelPart& part)
{
    const MergeModelEntity::SubMeshInfo& group = groups[std::size_t(part.group)];
    // The braces choose the iterator-pair constructor and copy one placement's indices, already
    // shifted to its place in the group.
    return {group.indicesOf(part), group.indicesOf(part) + group.indicesPerPlacement};
}

const float* vertexAt(const MergeModelEntity::SubMeshInfo& group, std::uint32_t index)
{
    // The stride is in bytes, so the offset is applied before the cast. Eight floats follow:
    // position, normal and texture coordinates.
    return reinterpret_cast<const float*>(group.vertexData.data() + index * MergeModelEntity::MergedStride);
}
}

TEST_F(StaticMeshScene, OnlyAResourcePlacedThreeTimesOrMoreIsMerged)
{
    const std::string blend = "<Property k=\"obj_blendalpha\" v=\"0.5\"/>";
    // Two placements of pair.mesh stay below the threshold. Of the four of rock.mesh, three have
    // matching keys and the fourth differs in blend alpha.
    files.write("m.scene", "<BlockSize>128, 0</BlockSize><BlockCount>4, 0</BlockCount><GameObjectRoot>" +
                               placed("a1", "pair.mesh") + placed("a2", "pair.mesh") + placed("b1", "rock.mesh") +
                               placed("b2", "rock.mesh") + placed("b3", "rock.mesh") + placed("b4", "rock.mesh", blend) +
                               "</GameObjectRoot>");
    auto merged = std::make_unique<TestScene>("", "m", 0.0f);
    merged->factory = [](Scene* owner, std::uint32_t type) -> GameObject* {
        return type == 1 ? new ExposedStaticMesh(owner) : nullptr;
    };
    merged->loadSceneFromXml();

    EXPECT_EQ(merged->getMergedEntity("pair.mesh"), nullptr);
    EXPECT_FALSE(merged->getGameObject("a1")->isMerged());
    const MergeModelEntity* rocks = merged->getMergedEntity("rock.mesh");
    ASSERT_NE(rocks, nullptr);
    EXPECT_EQ(rocks->getModels().size(), 3u);
    std::vector<std::int32_t> indices;
    for (const char* name : {"b1", "b2", "b3"})
    {
        ASSERT_TRUE(merged->getGameObject(name)->isMerged()) << name;
        indices.push_back(merged->getGameObject(name)->getMergeIndex());
    }
    // Sorted because only the set of indices is fixed: each merged object has its own, without
    // gaps or repeats.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2}));
    // A different blend alpha is refused and the object draws itself.
    EXPECT_FALSE(merged->getGameObject("b4")->isMerged());
}

TEST(MergeModelEntity, AGroupOfThousandVertexPlacementsClosesAfter33)
{
    const auto mesh = parsedMesh(thousandVertices());
    MergeModelEntity::PartTable parts;
    const auto table = MergeModelEntity::buildGroups(*mesh, models(34, Matrix4::IDENTITY), parts);
    ASSERT_EQ(table.size(), 1u);
    ASSERT_EQ(table[0].size(), 2u);
    // 33 x 1,000 vertices. A 34th placement would still be within reach of 16-bit indices, so the
    // group's limit is tighter than the index type's.
    EXPECT_EQ(table[0][0].vertexCount, 33000u);
    EXPECT_EQ(table[0][0].vertexData.size(), 33000u * MergeModelEntity::MergedStride);
    EXPECT_EQ(table[0][1].vertexCount, 1000u);
    EXPECT_EQ(parts.of(32, 0).group, 0);
    // Placement 32 comes after 32 others in its group, so its indices 0, 1 and 999 are raised by
    // 32,000.
    EXPECT_EQ(indicesOf(table[0], parts.of(32, 0)), (std::vector<std::uint16_t>{32000, 32001, 32999}));
    // The 34th placement starts the next group at offset 0.
    EXPECT_EQ(parts.of(33, 0).group, 1);
    EXPECT_EQ(indicesOf(table[0], parts.of(33, 0)), (std::vector<std::uint16_t>{0, 1, 999}));
}

TEST(MergeModelEntity, PositionsAreMovedToTheWorldWhileNormalsAndTextureCoordinatesAreCopied)
{
    const auto mesh = parsedMesh(MeshRecord{});
    Matrix4 world = Matrix4::IDENTITY;
    // A quarter turn about y (row vectors: x goes to -z) and a move of (10, 20, 30).
    world.m[0] = 0.0f, world.m[2] = -1.0f, world.m[8] = 1.0f, world.m[10] = 0.0f;
    // With row vectors the move sits in elements 12 to 14.
    world.m[12] = 10.0f, world.m[13] = 20.0f, world.m[14] = 30.0f;
    MergeModelEntity::PartTable parts;
    const auto table = MergeModelEntity::buildGroups(*mesh, models(3, world), parts);
    ASSERT_EQ(table[0].size(), 1u);
    // Vertex 2 of the second placement: position (2, 2.5, -2), normal (0, 0, 1), uv (0.5, 0.5).
    const float* v = vertexAt(table[0][0], 3 + 2);
    // The turn takes (2, 2.5, -2) to (-2, 2.5, -2), and the move then gives (8, 22.5, 28).
    EXPECT_FLOAT_EQ(v[0], 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(v[1], 22.5f);
    EXPECT_FLOAT_EQ(v[2], 30.0f - 2.0f);
    // The same turn would take the normal (0, 0, 1) to (1, 0, 0); the merge is expected to keep it
    // as the mesh has it.
    EXPECT_EQ((std::vector<float>(v + 3, v + 8)), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.5f, 0.5f}));
}

// What a gather must give: each group's index copies of the marked placements one by one, in
// the order marked, none beyond the group's room.
std::vector<std::vector<std::vector<std::uint16_t>>> placementByPlacement(
    const std::vector<std::int32_t>& ids, const MergeModelEntity::PartTable& parts,
    const std::vector<std::vector<MergeModelEntity::SubMeshInfo>>& table)
{
    // Shaped like the table, sub-mesh then group, so that a group without marked placements still
    // has an empty list to compare.
    std::vector<std::vector<std::vector<std::uint16_t>>> out(table.size());
    for (std::size_t s = 0; s < table.size(); ++s)
    {
        out[s].resize(table[s].size());
        for (const std::int32_t id : ids)
        {
            // Checked before the table is read, as marks may be negative or belong to a placement
            // the merge does not hold.
            if (id < 0 || std::size_t(id) >= parts.placements)
                continue;
            const MergeModelEntity::ModelPart& part = parts.of(id, s);
            std::vector<std::uint16_t>& gathered = out[s][std::size_t(part.group)];
            const MergeModelEntity::SubMeshInfo& group = table[s][std::size_t(part.group)];
            const std::uint16_t* copy = group.indicesOf(part);
            // A copy goes in whole or not at all. Copies within a group have equal length, so once
            // one does not fit, later ones for that group do not either.
            if (gathered.size() + group.indicesPerPlacement <= group.indexData.size())
                gathered.insert(gathered.end(), copy, copy + group.indicesPerPlacement);
        }
    }
    return out;
}

TEST(MergeModelEntity, AGatherCopiesTheMarkedPlacementsInTheirOrder)
{
    // Two sub-meshes of 1,000 vertices: 40 placements make groups of 33 and 7 in each.
    MeshRecord other = thousandVertices();
    other.indices = {999, 5, 7, 3, 2, 1};
    auto mesh = std::make_unique<Mesh>("merged.mesh");
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {thousandVertices(), other})), false));
    // Starts with 5 and then gets 0 to 32, which makes 34 marks for a group of 33. The repeated 5
    // takes a place, so 32 is the one left out.
    std::vector<std::int32_t> everyOther, all, reversed, afterATwin{5};
    // Goes up to id 40, which a merge of 40 placements does not hold and one of 41 does.
    for (std::int32_t id = 0; id < 41; ++id)
    {
        all.push_back(id);
        if (id < 33)
            afterATwin.push_back(id);
        reversed.insert(reversed.begin(), id);
        if (id % 2 == 0)
            everyOther.push_back(id);
    }
    // Expected results come from the one-by-one reference, so a case is only a list of ids. Nine
    // marks of id 34 exceed the second group, which has 7 placements out of 40 and 8 out of 41.
    const struct
    {
        const char* what;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"every placement in id order, and one the merge does not hold", all},
        {"every other one", everyOther},
        {"in reverse", reversed},
        {"none", {}},
        {"across the groups' border", {30, 31, 32, 33, 34}},
        {"runs broken by a gap and by a return", {3, 4, 5, 7, 8, 4, 5, 6}},
        {"ids out of range and marked twice", {-1, 2, 40, 2, 3, 2, 39, 39, 1000}},
        {"one id marked past its group's room", std::vector<std::int32_t>(9, 34)},
        {"a run that meets its group's room", afterATwin},
    };
    // 40 placements, then 41: the merge built again holds the new one and the gather follows it.
    for (std::int32_t placements : {40, 41})
        for (const auto& c : cases)
        {
            // Built anew for each case, because gather() writes its indices and counts into the
            // table.
            MergeModelEntity::PartTable parts;
            auto table = MergeModelEntity::buildGroups(*mesh, models(placements, Matrix4::IDENTITY), parts);
            ASSERT_EQ(table.size(), 2u);
            ASSERT_EQ(table[1].size(), 2u);
            // Taken before gather() runs, so the reference sees the table as it was built.
            const auto expected = placementByPlacement(c.ids, parts, table);
            MergeModelEntity::gather(c.ids, parts, table);
            for (std::size_t s = 0; s < table.size(); ++s)
                for (std::size_t g = 0; g < table[s].size(); ++g)
                {
                    const MergeModelEntity::SubMeshInfo& group = table[s][g];
                    // The gathered field counts placements, not indices. Only this front part of
                    // the index data is compared; what lies behind it is left open.
                    const auto count = std::size_t(group.gathered) * group.indicesPerPlacement;
                    EXPECT_EQ(std::vector<std::uint16_t>(group.indexData.begin(),
                                                         group.indexData.begin() + std::ptrdiff_t(count)),
                              expected[s][g])
                        << c.what << ", " << placements << " placements, sub-mesh " << s << ", group " << g;
                }
        }
}

TEST(MergeModelEntity, OnlyTheThirtyTwoByteLayoutMerges)
{
    // Colour or a second texture coordinate set makes a vertex larger than position, normal and
    // one coordinate pair: 12 + 12 + 8 = 32 bytes. The vertex count plays no part.
    MeshRecord coloured;
    coloured.color = true;
    MeshRecord second;
    second.uv2 = true;
    EXPECT_TRUE(MergeModelEntity::isMergeable(*parsedMesh(MeshRecord{})));
    EXPECT_TRUE(MergeModelEntity::isMergeable(*parsedMesh(thousandVertices())));
    for (const MeshRecord& record : {coloured, second})
        EXPECT_FALSE(MergeModelEntity::isMergeable(*parsedMesh(record)));
}

TEST_F(StaticMeshScene, AnEntityThatIsNotPreparedLetsItsPlacementsDrawThemselves)
{
    GameObjectData data;
    MergeModelEntity entity("rock.mesh", data, scene.get());
    // The returned id is the placement's number in order of adding, handed out before anything is
    // loaded.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entity.addModel(Matrix4::IDENTITY, data), i);
    // False tells the caller that the merge will not draw this placement. The mark is not kept
    // either, so the list of visible ids stays empty.
    EXPECT_FALSE(entity.markVisible(0, 1));
    EXPECT_FALSE(entity.render());
    EXPECT_TRUE(entity.getVisibleIds().empty());
}

TEST_F(StaticMeshScene, AFrameDrawsTheIndicesOfItsMarkedPlacementsOnly)
{
    GameObjectData data;
    MergeModelEntity entity("rock.mesh", data, scene.get());
    for (int i = 0; i < 3; ++i)
        entity.addModel(Matrix4::IDENTITY, data);
    entity.requestPrepare();
    // The request finishes before it returns in this fixture, so the groups can be read at once.
    ASSERT_EQ(entity.getState(), MergeModelEntity::Prepared);
    // Held by reference over both frames, so it shows each render's result; adding a placement
    // later must not rebuild the groups.
    const auto& group = entity.getGroups().at(0).at(0);
    const auto placement = [&](std::int32_t id) {
        return indicesOf(entity.getGroups()[0], entity.getParts().of(id, 0));
    };
    // The caller passes the number of placements because the group's own count is already back at
    // 0 after render(). Each placement has 3 indices here.
    const auto drawn = [&](std::size_t placements) {
        return std::vector<std::uint16_t>(group.indexData.begin(),
                                          group.indexData.begin() + std::ptrdiff_t(placements * 3));
    };
    // Placement 2 comes first because it is marked first: indices follow the order of marking, not
    // of ids.
    std::vector<std::uint16_t> expected = placement(2);
    const std::vector<std::uint16_t> first = placement(0);
    expected.insert(expected.end(), first.begin(), first.end());

    entity.beginFrame();
    entity.markVisible(2, 0);
    entity.markVisible(0, 0);
    ASSERT_TRUE(entity.render());
    EXPECT_EQ(drawn(2), expected);
    // A placement added after the load is outside the merge and gathers nothing.
    ASSERT_EQ(entity.addModel(Matrix4::IDENTITY, data), 3);
    entity.beginFrame();
    // Id 3 was given out but has no part in the groups built earlier. It must take no room, so
    // placement 1 lands at the front.
    entity.markVisible(3, 0);
    entity.markVisible(1, 0);
    ASSERT_TRUE(entity.render());
    EXPECT_EQ(drawn(1), placement(1));
    EXPECT_EQ(group.gathered, 0) << "counted afresh each frame";
}

TEST_F(StaticMeshScene, AMeshOutsideTheMergedLayoutIsRefusedAtItsLoad)
{
    MeshRecord coloured;
    coloured.color = true;
    // The file itself loads as a mesh; it is the extra colour in its vertices that rules it out.
    files.write("mesh/painted.mesh", meshStream(2, {coloured}));
    GameObjectData data;
    MergeModelEntity entity("painted.mesh", data, scene.get());
    for (int i = 0; i < 3; ++i)
        entity.addModel(Matrix4::IDENTITY, data);
    // Placements are accepted before the layout is known, so the refusal can only come here.
    // Afterwards there are no groups, and marking answers false so that the objects draw
    // themselves.
    entity.requestPrepare();
    EXPECT_TRUE(entity.isRefused());
    EXPECT_TRUE(entity.getGroups().empty());
    EXPECT_FALSE(entity.markVisible(0, 0));
}
}
