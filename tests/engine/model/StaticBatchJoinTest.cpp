/*
 * Joins sub-meshes and whole meshes to a static batch and checks what reaches the batch renderer
 * and what happens to the vertex data. FakeBatchTarget installs itself on construction, so the
 * join calls find it without being handed it, and a test must create it before joining. The fake
 * records textures and vertex formats. FakeLightBake turns a sub-mesh's hash into a light map
 * index, which a mesh join passes on to the target. Hand-built sub-meshes start from one 32-byte
 * layout, so the strides expected after widening follow from simple sums.
 */
#include "engine/debug/Fnv1aHash.h"
#include "engine/image/PixelFormat.h"
#include "engine/model/Mesh.h"
#include "engine/model/StaticBatchTarget.h"
#include "engine/model/SubMesh.h"
#include "engine/render/LightBakeManager.h"
#include "platform/log/AsyncLogger.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The batch renderer as a mesh sees it: every texture placed at (64, 32) of a 256 x 128 atlas,
// each file name its own key, one vertex format a key.
class FakeBatchTarget : public StaticBatchTarget
{
public:
    // The destructor installs null, so a target has to stay in scope for the whole of a join, and
    // two of them must not overlap in one test.
    FakeBatchTarget() { install(this); }
    ~FakeBatchTarget() override { install(nullptr); }

    // Types 0 to 6 are accepted. The last test passes 7, the first value outside the range.
    bool isBatchTypeEnabled(std::int32_t type) const override { return type >= 0 && type <= 6; }
    bool appendBatchTexture(const String& fileName, std::int32_t, std::int32_t, std::int32_t lightmapId) override
    {
        // The name is recorded before the refusal is decided, so a refused texture still counts in
        // appended.
        appended.push_back(fileName);
        slots.push_back(lightmapId);
        return fileName != refused;
    }
    Key findBatchKey(std::int32_t, const String& fileName, std::int32_t, std::int32_t) override
    {
        // The index is 0 for every file name, so formats effectively holds one layout per batch
        // type.
        return {0, fileName};
    }
    Rect findBatchRect(std::int32_t, const Key&, std::int32_t, std::int32_t) override { return rect; }
    VertexFormat getBatchVertexFormat(std::int32_t type, const Key& key) const override
    {
        // A key with nothing stored yields a default-constructed format, which is what the first
        // sub-mesh to join a slot meets.
        const auto found = formats.find({type, key.index});
        return found != formats.end() ? found->second : VertexFormat{};
    }
    void setBatchVertexFormat(std::int32_t type, const Key& key, const VertexFormat& format) override
    {
        formats[{type, key.index}] = format;
    }

    // The texture is 16 x 8, so its far corner in the atlas is 64 + 16 = 80 across and 32 + 8 = 40
    // down.
    Rect rect{16, 8, 16, 8, 64, 32, 256, 128};
    std::vector<String> appended;
    std::vector<std::int32_t> slots;
    // No texture in these tests has this name, so nothing is refused until a test sets the field.
    String refused = "none";
    std::map<std::pair<std::int32_t, std::int32_t>, VertexFormat> formats;
};

// The client's bake records as a mesh sees them: every key made is recorded, and the key of
// sub-mesh hash 7 has the light map "lm.png" of image index 3.
class FakeLightBake : public LightBakeManager
{
public:
    void update() override {}
    std::uint64_t makeKey(std::uint64_t templateId, std::uint32_t meshId) const override
    {
        keys.emplace_back(templateId, meshId);
        // Handing the mesh id back as the key lets a test put a sub-mesh's hash into lit and have
        // getRecord match it directly.
        return meshId;
    }
    std::uint64_t registerRecord(std::uint64_t, std::uint32_t) override { return 0; }
    bool addBakeRenderable(std::uint64_t, Renderable*) override { return false; }
    const BakeRecord& getRecordByNames(std::uint64_t, const String&, const String&) override { return none; }
    // Both results are references to members, so they are valid only while the fake lives.
    const BakeRecord& getRecord(std::uint64_t key) override { return key == lit ? baked : none; }
    void setBakeResult(std::uint64_t, const Vector2&, const Vector2&, const String&) override {}
    void updateBounds(std::uint64_t, const Box&) override {}
    void clear() override {}
    void saveImage(Image*, const String&) override {}
    void saveBakeFile() override {}
    void loadBakeFile(const String&, bool) override {}
    std::uint64_t getImageIndex(const String& name) override { return name == "lm.png" ? 3 : 0; }
    Texture* getLightMapByName(const String&) override { return nullptr; }
    Texture* getLightMap(std::uint64_t) override { return nullptr; }
    void selectBakeLights(std::uint64_t) override {}
    const Box& getBakeBounds() const override { return bounds; }

    // Mutable because makeKey is const and still has to record its arguments.
    mutable std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    std::uint64_t lit = 0;
    BakeRecord none;
    BakeRecord baked;
    Box bounds;
};

// Copies message texts into a vector owned by the test. The sink itself is given away to the log
// worker, so the test could not read a list kept inside it; the vector must outlive the logger.
class CapturingSink : public Platform::LogSink
{
public:
    explicit CapturingSink(std::vector<std::string>& texts) : m_texts(texts) {}
    void receiveLogMessage(const Platform::LogMessage& message) override { m_texts.push_back(message.text); }

private:
    std::vector<std::string>& m_texts;
};

// Gives the part after the last slash, or the whole text when there is none: "a/b/c.png" becomes
// "c.png". It predicts the name under which a texture is offered to the target.
String fileNameOf(const String& texture)
{
    const std::size_t slash = texture.find_last_of('/');
    return slash == String::npos ? texture : texture.substr(slash + 1);
}

// Position, normal and texture coordinate 0: stride 32, vertex i at x = i.
std::unique_ptr<SubMesh> makeSubMesh(std::uint32_t vertexCount, const char* texture = "dir/tex.png")
{
    auto subMesh = std::make_unique<SubMesh>(nullptr);
    // The three elements take 12 + 12 + 8 = 32 bytes, which has to agree with the stride given to
    // allocate.
    subMesh->addElement(0, PF_RGB32_FLOAT);
    subMesh->addElement(1, PF_RGB32_FLOAT);
    subMesh->addElement(4, PF_RG32_FLOAT);
    subMesh->allocate(32, vertexCount, 2, 0);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        const float x = float(i);
        // Only x is written. It tells the vertices apart once widening has moved them.
        std::memcpy(subMesh->vertexData() + std::size_t(i) * 32, &x, 4);
    }
    subMesh->m_textureName = texture;
    return subMesh;
}

// The mesh test further down predicts light keys with this same hash, so the hash is pinned to
// known values on its own.
TEST(StaticBatchJoin, Fnv1aMatchesPublishedVectors)
{
    EXPECT_EQ(fnv1a32(""), 0x811c9dc5u);
    EXPECT_EQ(fnv1a32("a"), 0xe40c292cu);
    EXPECT_EQ(fnv1a32("foobar"), 0xbf9cf968u);
}

TEST(StaticBatchJoin, TextureJoinsUnderItsFileName)
{
    const struct Case
    {
        const char* texture;
        const char* fileName;
    } cases[] = {{"dir/tex.png", "tex.png"}, {"a/b/c.png", "c.png"}, {"tex.png", "tex.png"}, {"dir/", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texture);
        // A new target for each case starts with an empty list, so one entry means exactly one
        // append by this join.
        FakeBatchTarget target;
        auto subMesh = makeSubMesh(3, c.texture);
        ASSERT_TRUE(subMesh->joinStaticBatch(1, 0, 0, 0));
        ASSERT_EQ(target.appended.size(), 1u);
        EXPECT_EQ(target.appended[0], c.fileName);
        EXPECT_EQ(subMesh->m_batchType, 1);
        EXPECT_EQ(subMesh->m_batchKey.name, c.fileName);
    }
}

TEST(StaticBatchJoin, LayoutWidensOnceFrom32To60WithTheAtlasRectangle)
{
    FakeBatchTarget target;
    auto subMesh = makeSubMesh(2);
    ASSERT_TRUE(subMesh->joinStaticBatch(1, 0, 0, 0));
    ASSERT_EQ(subMesh->getVertexStride(), 60u);
    EXPECT_TRUE(subMesh->m_bBatchLayoutDone);
    EXPECT_TRUE(subMesh->m_bHasUV2);
    // Fifteen floats are the 60 bytes of vertex 1: floats 0 to 7 are the old layout, 8 to 10 the
    // second coordinate, 11 and 12 the near atlas corner, 13 and 14 the far one. The additions are
    // 12 + 8 + 8 = 28 bytes.
    float vertex[15];
    std::memcpy(vertex, subMesh->vertexData() + 60, sizeof(vertex));
    EXPECT_EQ(vertex[0], 1.0f);
    EXPECT_EQ(vertex[8], 0.0f);
    EXPECT_EQ(vertex[10], 0.0f);
    EXPECT_FLOAT_EQ(vertex[11], 64.0f / 256.0f);
    EXPECT_FLOAT_EQ(vertex[12], 32.0f / 128.0f);
    EXPECT_FLOAT_EQ(vertex[13], 80.0f / 256.0f);
    EXPECT_FLOAT_EQ(vertex[14], 40.0f / 128.0f);
    const SubMesh::Declaration& declaration = subMesh->getDeclaration();
    ASSERT_EQ(declaration.size(), 6u);
    EXPECT_EQ(declaration[3].semantic, 5);
    EXPECT_EQ(declaration[3].format, PF_RGB32_FLOAT);
    EXPECT_EQ(declaration[5].semantic, 7);

    // Another batch type takes the widened layout as it is.
    ASSERT_TRUE(subMesh->joinStaticBatch(2, 0, 0, 0));
    // Widening a second time would give 60 + 28 = 88 bytes and repeat semantics already declared.
    EXPECT_EQ(subMesh->getVertexStride(), 60u);
    EXPECT_EQ(subMesh->getDeclaration().size(), 6u);
}

TEST(StaticBatchJoin, TwoFloatSecondCoordinateGainsAThirdComponent)
{
    auto subMesh = makeSubMesh(1);
    subMesh->addElement(5, PF_RG32_FLOAT);
    // The element was added after the first allocation, so the block is allocated again at 32 + 8
    // = 40 bytes. The third float then makes it 44.
    subMesh->allocate(40, 1, 2, 0);
    ASSERT_TRUE(subMesh->ensureUV2Vec3());
    EXPECT_EQ(subMesh->getVertexStride(), 44u);
    EXPECT_EQ(subMesh->getDeclaration()[3].format, PF_RGB32_FLOAT);
    // A second call still reports success, since the element already has three components, and
    // must not grow the vertex again.
    ASSERT_TRUE(subMesh->ensureUV2Vec3());
    EXPECT_EQ(subMesh->getVertexStride(), 44u);
}

TEST(StaticBatchJoin, RefusedLayouts)
{
    FakeBatchTarget target;
    auto halfUV = std::make_unique<SubMesh>(nullptr);
    halfUV->addElement(0, PF_RGB32_FLOAT);
    halfUV->addElement(4, PF_RG16_FLOAT);
    halfUV->allocate(16, 1, 2, 0);
    // A texture coordinate of two half floats is refused, and the stride stays 12 + 4 = 16, so a
    // refusal leaves the layout as it was.
    EXPECT_FALSE(halfUV->addAtlasUVElements(target.rect));
    EXPECT_EQ(halfUV->getVertexStride(), 16u);

    auto widened = makeSubMesh(1);
    ASSERT_TRUE(widened->addAtlasUVElements(target.rect));
    // Once the atlas elements are in place both widening steps refuse, which keeps a direct second
    // call from adding them twice.
    EXPECT_FALSE(widened->addAtlasUVElements(target.rect));
    EXPECT_FALSE(widened->ensureUV2Vec3());

    auto noRect = makeSubMesh(1);
    // An all-zero rectangle means there is no place in the atlas. The join fails and the batch
    // type keeps its unjoined value of -1.
    target.rect = {};
    EXPECT_FALSE(noRect->joinStaticBatch(1, 0, 0, 0));
    EXPECT_EQ(noRect->m_batchType, -1);
}

// The limit applies to the widened size, not the size before it: 34952 x 60 = 2097120 bytes is
// below 2097152, while 34953 x 60 = 2097180 is above. At 32 bytes a vertex both would fit easily.
TEST(StaticBatchJoin, WidenedBlockMustStayBelowTwoMebibytes)
{
    const struct Case
    {
        std::uint32_t vertices;
        bool joins;
    } cases[] = {{34952, true}, {34953, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        FakeBatchTarget target;
        auto subMesh = makeSubMesh(c.vertices);
        EXPECT_EQ(subMesh->joinStaticBatch(1, 0, 0, 0), c.joins);
        EXPECT_EQ(subMesh->m_bBatchLayoutDone, c.joins);
    }
}

TEST(StaticBatchJoin, SecondLayoutInOneSlotIsRefusedWithTheMismatchMessage)
{
    std::vector<std::string> logged;
    auto worker = std::make_unique<Platform::LogWorker>();
    worker->addSink(std::make_unique<CapturingSink>(logged));
    Platform::AsyncLogger::initialize(std::move(worker));
    {
        FakeBatchTarget target;
        auto first = makeSubMesh(2, "same.png");
        auto second = makeSubMesh(2, "same.png");
        second->addElement(2, PF_RGBA8_UNORM);
        // The colour element makes this layout 36 bytes, so even after widening it differs from
        // the one the first sub-mesh stored for type 1.
        second->allocate(36, 2, 2, 0);
        EXPECT_TRUE(first->joinStaticBatch(1, 0, 0, 0));
        EXPECT_FALSE(second->joinStaticBatch(1, 0, 0, 0));
        EXPECT_EQ(second->m_batchType, -1);
    }
    // Messages are delivered asynchronously, so the queue is flushed and the logger shut down
    // before the captured texts are read.
    Platform::AsyncLogger::flush();
    Platform::AsyncLogger::shutdown();
    std::size_t found = 0;
    for (const std::string& text : logged)
        found += text.find("SubMesh vertex format mismatched ! : same.png") != std::string::npos ? 1 : 0;
    EXPECT_EQ(found, 1u);
}

// The twin gets its batch type and key from the sub-mesh at the head and is widened as well,
// although it has its own vertex count and was given no texture name. The light map id stays with
// the head: 7 there, 0 on the twin.
TEST(StaticBatchJoin, BatchTypeAndKeyGoDownTheTwinChain)
{
    FakeBatchTarget target;
    auto subMesh = makeSubMesh(4);
    auto* twin = new SubMesh(nullptr);
    twin->addElement(0, PF_RGB32_FLOAT);
    twin->addElement(1, PF_RGB32_FLOAT);
    twin->addElement(4, PF_RG32_FLOAT);
    twin->allocate(32, 3, 2, 0);
    subMesh->setTwin(twin);
    ASSERT_TRUE(subMesh->joinStaticBatch(1, 0, 0, 7));
    EXPECT_EQ(twin->m_batchType, 1);
    EXPECT_EQ(twin->m_batchKey.name, "tex.png");
    EXPECT_EQ(twin->getVertexStride(), 60u);
    EXPECT_EQ(subMesh->m_lightmapId, 7);
    EXPECT_EQ(twin->m_lightmapId, 0);
}

// Two sub-meshes, "a" on a.png and "b" on b.png, of the 32-byte layout.
std::unique_ptr<Mesh> twoPartMesh()
{
    MeshRecord a;
    a.name = "a";
    a.texture = "a.png";
    // Copying the first record keeps every other field equal, so the parts differ only in name and
    // texture.
    MeshRecord b = a;
    b.name = "b";
    b.texture = "b.png";
    auto mesh = std::make_unique<Mesh>("two.mesh");
    mesh->prepareFromStream(meshMemoryStream(meshStream(2, {a, b})), false);
    return mesh;
}

// The light key is made from the template id, here 42, and the hash of the sub-mesh's name
// followed by its texture name. For the first part that leads to the baked record, then "lm.png",
// then index 3; the second matches no lit key and gets 0.
TEST(StaticBatchJoin, AMeshJoinsEachSubMeshUnderItsLightKey)
{
    FakeBatchTarget target;
    FakeLightBake bake;
    auto mesh = twoPartMesh();
    ASSERT_EQ(mesh->getSubMeshCount(), 2u);
    // The names are read back from the prepared mesh, so the expected hash uses the strings the
    // join itself will see.
    const String first = mesh->getSubMesh(0)->m_name + mesh->getSubMesh(0)->m_textureName;
    bake.lit = fnv1a32(first);
    bake.baked.valid = true;
    bake.baked.imageName = "lm.png";
    ASSERT_TRUE(mesh->joinStaticBatch(1, 0, 42, 0));
    ASSERT_EQ(bake.keys.size(), 2u);
    EXPECT_EQ(bake.keys[0], std::make_pair(std::uint64_t(42), fnv1a32(first)));
    EXPECT_EQ(mesh->getSubMesh(0)->m_lightmapId, 3);
    EXPECT_EQ(mesh->getSubMesh(1)->m_lightmapId, 0);
    EXPECT_EQ(target.slots, (std::vector<std::int32_t>{3, 0}));
}

TEST(StaticBatchJoin, TheFirstRefusalStopsTheMeshAndAnUnpreparedMeshJoinsNothing)
{
    FakeBatchTarget target;
    auto mesh = twoPartMesh();
    target.refused = fileNameOf(mesh->getSubMesh(0)->m_textureName);
    EXPECT_FALSE(mesh->joinStaticBatch(1, 0, 0, 0));
    // One entry shows that the second sub-mesh was never offered after the first was refused.
    EXPECT_EQ(target.appended.size(), 1u);
    EXPECT_EQ(mesh->getSubMesh(1)->m_batchType, -1);

    Mesh unprepared("never.mesh");
    EXPECT_FALSE(unprepared.joinStaticBatch(1, 0, 0, 0));
    // A type the renderer has not enabled.
    target.refused = "none";
    // The refused name is reset beforehand, so the batch type alone can cause this failure.
    EXPECT_FALSE(mesh->joinStaticBatch(7, 0, 0, 0));
}
}
}
