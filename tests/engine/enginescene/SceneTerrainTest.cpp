/*
 * Loads scenes with a terrain element through the real terrain factory and checks what the Terrain
 * and its batches hold afterwards. Each test joins size elements and texture elements into scene
 * XML, and the fixture writes that XML, with a data file when one is named, into a temporary game
 * folder and loads it into a TestScene. The expected heights and colours follow from the position
 * of the sample, so a wrong index shows up as a wrong number. Sizes that are refused are
 * recognised by a null terrain together with the counts of logged messages.
 */
#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/engine/terrain/TerrainFixtureFiles.h"

#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
// A scene with zones of `blockSize`, the terrain element given, and one object after it.
std::string terrainScene(const std::string& terrain, const std::string& blockSize = "16")
{
    // Object "a" comes after the terrain, so finding it in the scene proves that loading went on
    // past the terrain element.
    return "<BlockSize>" + blockSize + ", 0</BlockSize><BlockCount>1, 0</BlockCount><TerrainRoot>" + terrain +
           "</TerrainRoot><GameObjectRoot><O t=\"1\" n=\"a\"/></GameObjectRoot>";
}

// The grid size is passed as text so that a case can write "0", "-2" or "nan" into the attribute
// as it stands.
std::string sizes(int columns, int rows, const std::string& grid = "1")
{
    return "<ColNum v=\"" + std::to_string(columns) + "\"/><RowNum v=\"" + std::to_string(rows) +
           "\"/><GridSize v=\"" + grid + "\"/>";
}

struct SceneTerrain : testing::Test
{
    SceneFiles files;
    MessageRecorder recorder;

    // The plain scene makes the terrain; the file numpy wrote is its data file when named.
    std::unique_ptr<TestScene> load(const std::string& xml, const std::string& dataFile = "", float offset = 0.0f)
    {
        // The data file carries the scene's name "s" as its prefix, whichever fixture it is copied
        // from, and has to be in place before the scene loads.
        if (!dataFile.empty())
            files.write("s_Terrain.data", terrainFixture(PELORIN_TERRAIN_DATA, dataFile));
        files.write("s.scene", xml);
        auto scene = std::make_unique<TestScene>("", "s", offset);
        // Set before loading: with the flag off, TestScene::createTerrain only records the
        // settings and returns null, and every getTerrain() here would be null.
        scene->realTerrain = true;
        scene->loadSceneFromXml();
        return scene;
    }
    // The count runs over everything recorded so far, so a test that loads several scenes compares
    // it with a count taken before.
    int logged(const std::string& text) { return countMessages(recorder, text); }
};
}

TEST_F(SceneTerrain, HeightsAndColoursLandInRowMajorOrder)
{
    auto scene = load(terrainScene(sizes(2, 1, "2") + "<WaveThreshold v=\"0.3\"/><LayerScale/>"), "grid_Terrain.data",
                      0.25f);
    const Terrain* terrain = scene->getTerrain();
    ASSERT_NE(terrain, nullptr);
    // Extents count cells, not world units: 2 columns of 16 give 32 and 1 row gives 16, and the
    // grid size of 2 does not enter.
    EXPECT_EQ(terrain->getXExtent(), 32);
    EXPECT_EQ(terrain->getZExtent(), 16);
    EXPECT_FLOAT_EQ(terrain->getRoughnessThreshold(), 0.3f);
    // Only WaveThreshold stands in the XML; this value and the next two are what the terrain has
    // when their elements are absent.
    EXPECT_FLOAT_EQ(terrain->getTextureThreshold(), 0.5f);
    EXPECT_FLOAT_EQ(terrain->getTextureFarThreshold(), 1.25f);
    EXPECT_FLOAT_EQ(terrain->getDiffuseBoost(), 1.0f);
    // The expected height is x + 40 * z plus the scene's offset of 0.25. As x is at most 32, below
    // the factor 40, no two samples share a value, and swapped axes or a wrong row length cannot
    // pass. The last sample, (32, 16), gives 672.25.
    for (const auto& [x, z] : {std::pair{0, 0}, std::pair{32, 0}, std::pair{5, 3}, std::pair{32, 16}})
        EXPECT_EQ(terrain->getDecodedHeight(x, z), float(x + 40 * z) + 0.25f) << x << ", " << z;
    // Grid size 2: world (10, 6) is sample (5, 3).
    EXPECT_FLOAT_EQ(terrain->getHeight(Vector3(10.0f, 0.0f, 6.0f)), 125.25f);
    ASSERT_EQ(terrain->getBatches().size(), 2u);
    // getBatch takes the row first and then the column, so (0, 1) is the second batch along x and
    // starts at cell 16.
    EXPECT_EQ(terrain->getBatch(0, 1)->getStartColumn(), 16);
    for (std::int32_t b = 0; b < 2; ++b)
    {
        const auto& colours = terrain->getBatches()[std::size_t(b)]->getColours();
        // A batch of 16 x 16 cells has 17 x 17 = 289 vertices, its border vertices included.
        ASSERT_EQ(colours.size(), 289u);
        // The first vertex, the first of the second row and the last. Index 288 is past 255, so it
        // also checks the blue channel: green is 288 % 256 = 32 and blue is 1.
        for (const std::size_t j : {std::size_t(0), std::size_t(17), std::size_t(288)})
        {
            EXPECT_EQ(colours[j].r, b);
            EXPECT_EQ(colours[j].g, j % 256);
            EXPECT_EQ(colours[j].b, j / 256);
            EXPECT_EQ(colours[j].a, 200 + b);
        }
    }
    EXPECT_NE(terrain->getCollisionShape(), nullptr);
    EXPECT_TRUE(terrain->isUpdatePending());

    // The scene's ground query stands on the terrain, and outside it on its minimum height.
    Vector3 ground;
    ASSERT_TRUE(scene->getGroundPosition(Vector3(10.0f, 500.0f, 6.0f), ground, false));
    EXPECT_FLOAT_EQ(ground.y, 125.25f);
    ASSERT_TRUE(scene->getGroundPosition(Vector3(-4.0f, 500.0f, 6.0f), ground, true));
    EXPECT_EQ(ground.y, 0.0f);
    EXPECT_EQ(ground.x, -4.0f);
}

TEST_F(SceneTerrain, AShortDataFileLeavesZerosAndHalfAlpha)
{
    auto shortScene = load(terrainScene(sizes(2, 1) + "<LayerScale/>"), "short_Terrain.data");
    const Terrain* cut = shortScene->getTerrain();
    ASSERT_NE(cut, nullptr);
    // With 33 samples to a row, (5, 2) is sample 71 and still comes from the file, while (1, 3) is
    // sample 100 and stays zero; if read, it would be 121.
    EXPECT_EQ(cut->getDecodedHeight(5, 2), float(5 + 40 * 2));
    EXPECT_EQ(cut->getDecodedHeight(1, 3), 0.0f);
    // The second batch's colours are not in the file either, so the vertex keeps black with an
    // alpha of 128.
    const TerrainBatch::VertexColour colour = cut->getBatches()[1]->getColours()[5];
    EXPECT_EQ(colour.r + colour.g + colour.b, 0);
    EXPECT_EQ(colour.a, 128);
}

TEST_F(SceneTerrain, WithoutADataFileTheTerrainIsFlatAndHasNoShape)
{
    auto flat = load(terrainScene(sizes(1, 1) + "<LayerScale/>"), "", 2.0f);
    ASSERT_NE(flat->getTerrain(), nullptr);
    // The scene's offset of 2 also applies when no height was read, so the flat ground lies at 2
    // and not at 0.
    EXPECT_EQ(flat->getTerrain()->getHeight(Vector3(3.0f, 0.0f, 3.0f)), 2.0f);
    EXPECT_EQ(flat->getTerrain()->getCollisionShape(), nullptr);
    EXPECT_EQ(flat->getTerrain()->getBatches()[0]->getColours()[0].a, 128);
}

TEST_F(SceneTerrain, NoColumnsMakeNoBatchesButAllTheHeights)
{
    auto scene = load(terrainScene(sizes(0, 2) + "<LayerScale/>"));
    const Terrain* terrain = scene->getTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->getBatches().empty());
    // Samples are one more than cells on each axis: (0 * 16 + 1) * (2 * 16 + 1) = 33. Without
    // columns a single line of heights along z remains, and z = 32 below is its last sample.
    EXPECT_EQ(terrain->getSampleCount(), 33u);
    EXPECT_EQ(terrain->getHeight(Vector3(0.0f, 0.0f, 32.0f)), 0.0f);
}

TEST_F(SceneTerrain, LayerScalesKeepTheFirstAndBatchesReadTheirLayers)
{
    // A 2 x 2 terrain has four batches, and the elements after LayerScale and Other fill them row
    // by row: BatchRoot is (0, 0), Any is (0, 1) and MaskTexture is (1, 0).
    auto scene = load(terrainScene(sizes(2, 2) +
                                   "<DefaultTexture v=\"grass.png\"/>"
                                   "<LayerScale a=\"1.5\" b=\"3\" a=\"9\"/><Other/>"
                                   "<BatchRoot Layer2=\"rock.png\" Layer3=\"defaultTex.tga\" UVScaleL1L2=\"1, 2, 3, 4\""
                                   " LightMapSize=\"64, 32\"/>"
                                   "<Any Layer1=\"sand.png\"/><MaskTexture v=\"m.png\"/>"));
    const Terrain* terrain = scene->getTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getLayerScales().size(), 2u);
    // The attribute "a" is given twice, and the first value, 1.5, wins over the later 9.
    EXPECT_FLOAT_EQ(terrain->getLayerScales().at("a"), 1.5f);
    EXPECT_EQ(terrain->getDefaultTexture(), "grass.png");
    // The mask still held the old default when the default changed.
    EXPECT_EQ(terrain->getMaskTexture(), "grass.png");

    const TerrainBatch* first = terrain->getBatch(0, 0);
    // Layer1 always follows the default; the layers that held the old default follow it too.
    EXPECT_EQ(first->getLayerName(0), "grass.png");
    EXPECT_EQ(first->getLayerName(1), "rock.png");
    // The element names defaultTex.tga for Layer3 explicitly, and it is still replaced: a layer is
    // matched by the name it holds, not by whether the element set it.
    EXPECT_EQ(first->getLayerName(2), "grass.png");
    EXPECT_EQ(first->getLayerName(3), "grass.png");
    EXPECT_FLOAT_EQ(first->getUVScale(0).w, 4.0f);
    EXPECT_FLOAT_EQ(first->getUVScale(1).x, 2.0f);
    EXPECT_FLOAT_EQ(first->getLightMapHeight(), 32.0f);
    // No mask given: the mask becomes the batch's Layer1 as read.
    EXPECT_EQ(first->getMaskName(), "defaultTex.tga");
    // The mask is copied from Layer1 before the default texture takes that layer over, so sand.png
    // survives here as the mask.
    EXPECT_EQ(terrain->getBatch(0, 1)->getMaskName(), "sand.png");
    // Batch elements after BatchRoot are taken whatever their names: "MaskTexture" is batch 2.
    EXPECT_EQ(terrain->getBatch(1, 0)->getMaskName(), "defaultTex.tga");
    // Three elements for four batches: the last keeps its defaults.
    const TerrainBatch* last = terrain->getBatch(1, 1);
    EXPECT_EQ(last->getLayerName(1), "grass.png");
    // A mask is decided while a batch's element is read; this batch has no element, so its mask
    // stays empty although its layers follow the default.
    EXPECT_EQ(last->getMaskName(), "");
    EXPECT_FLOAT_EQ(last->getLightMapWidth(), 128.0f);

    // A mask before the batches is every batch's mask.
    auto masked = load(terrainScene(sizes(1, 1) + "<LayerScale/><MaskTexture v=\"m.png\"/><BatchRoot/>"));
    ASSERT_NE(masked->getTerrain(), nullptr);
    EXPECT_EQ(masked->getTerrain()->getMaskTexture(), "m.png");
    EXPECT_EQ(masked->getTerrain()->getBatch(0, 0)->getMaskName(), "m.png");
}

TEST_F(SceneTerrain, NoDefaultTextureEmptiesTheLayersThatHeldTheDefault)
{
    auto scene = load(terrainScene(sizes(1, 1) +
                                   "<LayerScale/><BatchRoot Layer1=\"sand.png\" Layer4=\"rock.png\"/>"));
    const Terrain* terrain = scene->getTerrain();
    ASSERT_NE(terrain, nullptr);
    const TerrainBatch* batch = terrain->getBatch(0, 0);
    // Without a DefaultTexture the default becomes the empty name, and Layer1 follows it even
    // though the element gave sand.png. Layer4 held a name of its own and keeps it.
    EXPECT_EQ(batch->getLayerName(0), "");
    EXPECT_EQ(batch->getLayerName(1), "");
    EXPECT_EQ(batch->getLayerName(3), "rock.png");
    EXPECT_EQ(terrain->getMaskTexture(), "");
    EXPECT_EQ(terrain->getDefaultTexture(), "");
    // The batch's mask was decided when its element was read: the terrain's mask was the default.
    EXPECT_EQ(batch->getMaskName(), "sand.png");
}

TEST_F(SceneTerrain, SizesThatWouldOverrunTheGridAreRefused)
{
    // Each row breaks one rule and names the start of the logged reason. Both extent rows sit one
    // cell past the limit: 256 * 128 and 1 * 2048 * 16 are each 32768. The last row leaves
    // GridSize out, which is refused like a value that is not positive.
    const struct
    {
        std::string terrain;
        std::string blockSize;
        const char* reason;
    } cases[] = {
        {sizes(-1, 2), "16", "a negative batch count"},
        {sizes(2, -3), "16", "a negative batch count"},
        {sizes(2, 2), "20", "a batch size other than"},
        {sizes(2, 2), "256", "a batch size other than"},
        {sizes(256, 1), "128", "an extent beyond 32767 cells"},
        {sizes(1, 2048), "16", "an extent beyond 32767 cells"},
        {sizes(1, 1, "0"), "16", "a grid size that is not a positive number"},
        {sizes(1, 1, "-2"), "16", "a grid size that is not a positive number"},
        {sizes(1, 1, "nan"), "16", "a grid size that is not a positive number"},
        {"<ColNum v=\"1\"/><RowNum v=\"1\"/>", "16", "a grid size that is not a positive number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.terrain + " / " + c.blockSize);
        // Messages pile up over the loop, so each case checks that exactly one refusal and one
        // reason were added by its own load.
        const int before = logged("scene [s] has no terrain");
        const int reasons = logged(c.reason);
        auto scene = load(terrainScene(c.terrain + "<LayerScale/>", c.blockSize), "grid_Terrain.data");
        EXPECT_EQ(scene->getTerrain(), nullptr);
        EXPECT_EQ(logged("scene [s] has no terrain") - before, 1);
        EXPECT_EQ(logged(c.reason) - reasons, 1);
        // The scene loads on.
        EXPECT_NE(scene->getGameObject("a"), nullptr);
    }
    // The largest sound extent is made.
    auto widest = load(terrainScene(sizes(2047, 0) + "<LayerScale/>", "16"));
    ASSERT_NE(widest->getTerrain(), nullptr);
    // 2047 * 16 = 32752 is the widest extent with batches of 16 cells, as one more column reaches
    // 32768. Zero rows are accepted; only negative counts are refused.
    EXPECT_EQ(widest->getTerrain()->getXExtent(), 32752);
}
}
