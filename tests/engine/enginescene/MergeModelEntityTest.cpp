#include "tests/engine/enginescene/StaticMeshSceneFixture.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/enginescene/MergeModelEntity.h"
#include "engine/model/SubMesh.h"

#include <cstring>

namespace ZEPH
{
namespace
{
std::string placed(const std::string& name, const std::string& resource, const std::string& keys = "")
{
    return "<O t=\"1\" n=\"" + name + "\"><Property k=\"obj_resource\" v=\"" + resource + "\"/>" + keys + "</O>";
}

std::unique_ptr<Mesh> parsedMesh(const MeshRecord& record)
{
    auto mesh = std::make_unique<Mesh>("merged.mesh");
    EXPECT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {record})), false));
    return mesh;
}

MeshRecord thousandVertices()
{
    MeshRecord record;
    record.vertexCount = 1000;
    record.indices = {0, 1, 999};
    return record;
}

std::vector<MergeModelEntity::ModelItem> models(std::int32_t count, const Matrix4& world)
{
    std::vector<MergeModelEntity::ModelItem> out;
    for (std::int32_t id = 0; id < count; ++id)
        out.push_back(MergeModelEntity::ModelItem{id, world, {}});
    return out;
}

std::vector<std::uint16_t> indicesOf(const std::vector<MergeModelEntity::SubMeshInfo>& groups,
                                     const MergeModelEntity::ModelPart& part)
{
    const MergeModelEntity::SubMeshInfo& group = groups[std::size_t(part.group)];
    return {group.indicesOf(part), group.indicesOf(part) + group.indicesPerPlacement};
}

const float* vertexAt(const MergeModelEntity::SubMeshInfo& group, std::uint32_t index)
{
    return reinterpret_cast<const float*>(group.vertexData.data() + index * MergeModelEntity::MergedStride);
}
}

TEST_F(StaticMeshScene, OnlyAResourcePlacedThreeTimesOrMoreIsMerged)
{
    const std::string blend = "<Property k=\"obj_blendalpha\" v=\"0.5\"/>";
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
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2}));
    // A different blend alpha is refused and the object draws itself.
    EXPECT_FALSE(merged->getGameObject("b4")->isMerged());
}

TEST(MergeModelEntity, AGroupOfThousandVertexPlacementsClosesAfter33)
{
    const auto mesh = parsedMesh(thousandVertices());
    auto items = models(34, Matrix4::IDENTITY);
    const auto table = MergeModelEntity::buildGroups(*mesh, items);
    ASSERT_EQ(table.size(), 1u);
    ASSERT_EQ(table[0].size(), 2u);
    EXPECT_EQ(table[0][0].vertexCount, 33000u);
    EXPECT_EQ(table[0][0].vertexData.size(), 33000u * MergeModelEntity::MergedStride);
    EXPECT_EQ(table[0][1].vertexCount, 1000u);
    EXPECT_EQ(items[32].parts[0].group, 0);
    EXPECT_EQ(indicesOf(table[0], items[32].parts[0]), (std::vector<std::uint16_t>{32000, 32001, 32999}));
    // The 34th placement starts the next group at offset 0.
    EXPECT_EQ(items[33].parts[0].group, 1);
    EXPECT_EQ(indicesOf(table[0], items[33].parts[0]), (std::vector<std::uint16_t>{0, 1, 999}));
}

TEST(MergeModelEntity, PositionsAreMovedToTheWorldWhileNormalsAndTextureCoordinatesAreCopied)
{
    const auto mesh = parsedMesh(MeshRecord{});
    Matrix4 world = Matrix4::IDENTITY;
    // A quarter turn about y (row vectors: x goes to -z) and a move of (10, 20, 30).
    world.m[0] = 0.0f, world.m[2] = -1.0f, world.m[8] = 1.0f, world.m[10] = 0.0f;
    world.m[12] = 10.0f, world.m[13] = 20.0f, world.m[14] = 30.0f;
    auto items = models(3, world);
    const auto table = MergeModelEntity::buildGroups(*mesh, items);
    ASSERT_EQ(table[0].size(), 1u);
    // Vertex 2 of the second placement: position (2, 2.5, -2), normal (0, 0, 1), uv (0.5, 0.5).
    const float* v = vertexAt(table[0][0], 3 + 2);
    EXPECT_FLOAT_EQ(v[0], 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(v[1], 22.5f);
    EXPECT_FLOAT_EQ(v[2], 30.0f - 2.0f);
    EXPECT_EQ((std::vector<float>(v + 3, v + 8)), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.5f, 0.5f}));
}

TEST(MergeModelEntity, OnlyTheThirtyTwoByteLayoutMerges)
{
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
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entity.addModel(Matrix4::IDENTITY, data), i);
    EXPECT_FALSE(entity.markVisible(0, 1));
    EXPECT_FALSE(entity.render());
    EXPECT_TRUE(entity.getVisibleIds().empty());
}

TEST_F(StaticMeshScene, AMeshOutsideTheMergedLayoutIsRefusedAtItsLoad)
{
    MeshRecord coloured;
    coloured.color = true;
    files.write("mesh/painted.mesh", meshStream(2, {coloured}));
    GameObjectData data;
    MergeModelEntity entity("painted.mesh", data, scene.get());
    for (int i = 0; i < 3; ++i)
        entity.addModel(Matrix4::IDENTITY, data);
    entity.requestPrepare();
    EXPECT_TRUE(entity.isRefused());
    EXPECT_TRUE(entity.getGroups().empty());
    EXPECT_FALSE(entity.markVisible(0, 0));
}
}
