#include "tests/engine/enginescene/PvsFileBuilder.h"
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/enginescene/SceneTestSupport.h"

#include "engine/enginescene/ScenePvs.h"
#include "engine/model/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace ZEPH
{
namespace
{
struct Query
{
    std::int32_t code;
    std::vector<std::uint32_t> ids;
};

Query run(const std::string& bytes, float x, float y, float z)
{
    auto database = std::make_unique<PvsDatabase>();
    pvsSetData(database.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    auto result = std::make_unique<std::uint32_t[]>(PvsResultSize);
    Query query;
    query.code = pvsQuery(database.get(), x, y, z, result.get());
    query.ids.assign(result.get() + 1, result.get() + 1 + std::min<std::uint32_t>(result[0], 65536));
    if (query.code == PvsOk || query.code == PvsOutsideBounds)
        for (std::size_t i = 1 + query.ids.size(); i < PvsResultSize; ++i)
            if (result[i] != 0xFFFFFFFFu)
            {
                ADD_FAILURE() << "entry " << i << " after the count is " << result[i];
                break;
            }
    return query;
}

// Two regions side by side on x; each sees its own ids and lists the other as a neighbour.
PvsFileBuilder twoRegions()
{
    PvsFileBuilder file;
    file.regions.push_back({{0, 0, 0}, {4, 9, 9}, {1}, {5, 6, 5}});
    file.regions.push_back({{5, 0, 0}, {9, 9, 9}, {0, 7, 1}, {6, 8, -1, 1 << 20}});
    return file;
}
}

TEST(ScenePvs, TheQueryAnswersByItsCodes)
{
    const std::string good = twoRegions().build();
    auto result = std::make_unique<std::uint32_t[]>(PvsResultSize);
    EXPECT_EQ(pvsQuery(nullptr, 1, 1, 1, result.get()), PvsNoDatabase);
    PvsDatabase empty;
    EXPECT_EQ(pvsQuery(&empty, 1, 1, 1, result.get()), PvsNoData);
    EXPECT_EQ(pvsSetData(nullptr, nullptr, 0), PvsNoDatabase);
    EXPECT_EQ(pvsSetData(&empty, nullptr, 0), PvsNoData);

    PvsFileBuilder none = twoRegions();
    none.regions.clear();
    EXPECT_EQ(run(none.build(), 1, 1, 1).code, PvsNoData);

    struct Case
    {
        float x;
        std::int32_t code;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        // Own ids first, then the neighbours', each id once.
        {1.0f, PvsOk, {5, 6, 8}},
        // Neighbour 7 is past the table; ids -1 and 2^20 index no visited bit.
        {7.0f, PvsOk, {6, 8, 5}},
        // On the inclusive bound, cell 10 lies in no region.
        {10.0f, PvsOk, {}},
        {10.5f, PvsOutsideBounds, {}},
        {-0.5f, PvsOutsideBounds, {}},
        {std::numeric_limits<float>::quiet_NaN(), PvsOutsideBounds, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        const Query q = run(good, c.x, 1.0f, 1.0f);
        EXPECT_EQ(q.code, c.code);
        EXPECT_EQ(q.ids, c.ids);
    }
    // A cell inside the bounds but in no region.
    PvsFileBuilder gap = twoRegions();
    gap.regions[1].lo[0] = 6;
    const Query q = run(gap.build(), 5.5f, 1.0f, 1.0f);
    EXPECT_EQ(q.code, PvsOk);
    EXPECT_TRUE(q.ids.empty());
}

// A cell size divides: one that is not a positive finite number is refused once, when the data
// is set, and every query then answers "no data" whatever the point.
TEST(ScenePvs, ACellSizeThatIsNotPositiveAndFiniteAnswersNoData)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float size;
        std::int32_t code;
    } cases[] = {
        {"zero", 0.0f, PvsNoData},
        {"negative zero", -0.0f, PvsNoData},
        {"negative", -1.0f, PvsNoData},
        {"NaN", nan, PvsNoData},
        {"infinite", infinity, PvsNoData},
        {"negative infinite", -infinity, PvsNoData},
        // Positive and finite, however small: the cell lies beyond every region.
        {"smallest", std::numeric_limits<float>::denorm_min(), PvsOk},
    };
    const char* refusal = "Visibility data refused: cell size";
    MessageRecorder recorder;
    for (int axis = 0; axis < 3; ++axis)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " on axis " + std::to_string(axis));
            const int before = countMessages(recorder, refusal);
            PvsFileBuilder file = twoRegions();
            file.cell[axis] = c.size;
            const std::string bytes = file.build();
            for (const float x : {1.0f, 5.0f, nan})
            {
                const Query q = run(bytes, x, 1.0f, 1.0f);
                EXPECT_EQ(q.code, std::isnan(x) && c.code == PvsOk ? PvsOutsideBounds : c.code);
                EXPECT_TRUE(q.ids.empty());
            }
            // run() sets the data once per query.
            EXPECT_EQ(countMessages(recorder, refusal) - before, c.code == PvsOk ? 0 : 3);
        }
}

TEST(ScenePvs, TheResultStopsAtItsCapacity)
{
    PvsFileBuilder file;
    PvsFileBuilder::Region region{{0, 0, 0}, {9, 9, 9}, {}, {}};
    for (std::int32_t id = 0; id < 65537; ++id)
        region.visible.push_back(id);
    file.regions.push_back(region);
    const Query q = run(file.build(), 1, 1, 1);
    EXPECT_EQ(q.code, PvsFull);
    ASSERT_EQ(q.ids.size(), 65536u);
    EXPECT_EQ(q.ids.back(), 65535u);

    // Exactly the capacity fits.
    file.regions[0].visible.pop_back();
    EXPECT_EQ(run(file.build(), 1, 1, 1).code, PvsOk);
}

TEST(ScenePvs, EveryPrefixOfAFileIsReadSafely)
{
    const std::string good = twoRegions().build();
    for (std::size_t size = 0; size <= good.size(); ++size)
    {
        SCOPED_TRACE(size);
        // A buffer of exactly that size, so that the sanitizer sees any read past it.
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(size));
        PvsDatabase database;
        pvsSetData(&database, bytes.data(), bytes.size());
        auto result = std::make_unique<std::uint32_t[]>(PvsResultSize);
        const std::int32_t code = pvsQuery(&database, 7.0f, 1.0f, 1.0f, result.get());
        EXPECT_TRUE(code == PvsOk || code == PvsNoData) << code;
        EXPECT_LE(result[0], 3u);
    }
    // A list whose count runs past the end is read up to the end.
    PvsFileBuilder file;
    file.regions.push_back({{0, 0, 0}, {9, 9, 9}, {}, {1, 2, 3}});
    std::string bytes = file.build();
    bytes.resize(bytes.size() - 4);
    EXPECT_EQ(run(bytes, 1, 1, 1).ids, (std::vector<std::uint32_t>{1, 2}));
}

TEST(ScenePvs, TheSceneLoadsTheFileAndHidesWhatTheCameraCannotSee)
{
    SceneFiles files;
    MessageRecorder recorder;
    files.write("p.zpv", twoRegions().build());
    files.write("p.ocskip", "skipped.mesh\n");
    files.write("p.scene", "<BlockCount>4, 0</BlockCount><GameObjectRoot/>");
    TestScene scene("", "p", 0.0f);
    scene.loadSceneFromXml();
    ASSERT_TRUE(scene.isPvsLoaded());
    EXPECT_EQ(countMessages(recorder, std::to_string(twoRegions().build().size()) + " "), 1);
    auto camera = cameraAt(Vector3(1.0f, 1.0f, 1.0f));
    scene.updateRenderQueue(true, 0);
    EXPECT_EQ(scene.getVisiblePvsIds(), (std::set<std::int32_t>{5, 6, 8}));

    // A mesh 2 x 2.5 x 2 in size.
    Mesh mesh("box.mesh");
    ASSERT_TRUE(mesh.prepareFromStream(meshMemoryStream(meshStream(2, {MeshRecord{}})), false));
    TestGameObject* object = scene.add("o", Box());
    EXPECT_FALSE(scene.isCulledByPVS(object)) << "no mesh: never hidden";
    object->setMesh(&mesh);
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t id;
        const char* resource;
        Vector3 scale;
        bool culled;
    } cases[] = {
        {"hidden", 1, 9, "r.mesh", {1, 1, 1}, true},
        {"visible", 1, 6, "r.mesh", {1, 1, 1}, false},
        {"type 0", 0, 9, "r.mesh", {1, 1, 1}, false},
        {"skipped", 1, 9, "skipped.mesh", {1, 1, 1}, false},
        {"thin", 1, 9, "r.mesh", {1, 0.15f, 1}, false},
        {"just thick enough", 1, 9, "r.mesh", {1, 0.152f, 1}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        object->setPvsType(c.type);
        object->setPvsId(c.id);
        object->setResource(c.resource);
        object->setScale(c.scale);
        EXPECT_EQ(scene.isCulledByPVS(object), c.culled);
    }
    object->setPvsType(1);
    object->setResource("r.mesh");
    object->setScale(Vector3(1, 1, 1));
    // Outside the bounds nothing is visible: every object the set can hide is hidden.
    camera->setPosition(Vector3(50.0f, 1.0f, 1.0f));
    camera->update();
    object->setPvsId(6);
    scene.updateRenderQueue(true, 0);
    EXPECT_TRUE(scene.getVisiblePvsIds().empty());
    EXPECT_TRUE(scene.isCulledByPVS(object));
    object->setMesh(nullptr);
    scene.setPvsEnabled(false);
    EXPECT_FALSE(scene.isCulledByPVS(object));
}
}
