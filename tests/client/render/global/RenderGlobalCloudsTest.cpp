/*
 * Checks how RenderGlobal places and rebuilds its two kinds of cloud: the flat layer read from
 * "clouds.png" and the volumetric layers. For the flat layer tests move the camera, call
 * renderClouds with the seconds passed, and compare the serializer's origin and offset with the
 * cloud node's position; emptying the geometry by hand in between tells a rebuild from a frame
 * that kept it. For the volumetric layers the camera height alone decides which are shown and
 * whether they are shifted. RenderGlobal runs without a client world except in the colour test.
 */
#include "client/render/cloud/CloudSerializer.h"
#include "client/render/global/RenderGlobal.h"

#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectCloud.h"
#include "engine/tess/TessObjectVolumetricCloud.h"
#include "tests/client/render/cloud/CloudImageFolder.h"
#include "tests/client/render/global/RenderGlobalSceneFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using QUADRON::CloudGridPoint;
using QUADRON::RenderGlobal;
using QUADRON::VolumetricCloudLayerInfo;
using ZEPH::Vector3;

// The first origin is the camera position cut toward zero: 100.75 gives 100 and -50.25 gives -50.
// The negative z matters, as rounding down would give -51.
constexpr Vector3 Start{100.75f, 70.0f, -50.25f};

// A render global over a real tess manager on the headless renderer, with a main camera and a
// game folder for "clouds.png".
class RenderGlobalCloudsTest : public RenderGlobalSceneTest
{
protected:
    void SetUp() override
    {
        RenderGlobalSceneTest::SetUp();
        if (IsSkipped())
            return;
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        camera = ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
        camera->setPosition(Start);
        folder = std::make_unique<CloudImageFolder>();
    }
    // Runs after a skipped SetUp too, where camera is still null and there is no manager to
    // destroy. RenderGlobal goes before the camera manager whose camera it follows.
    void TearDown() override
    {
        global.reset();
        folder.reset();
        if (camera != nullptr)
            ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        RenderGlobalSceneTest::TearDown();
    }

    // A 32 x 32 "clouds.png" with cloud at the pixels, then the render global.
    void makeGlobalWithCloudAt(const std::vector<CloudGridPoint>& cloud)
    {
        std::vector<std::uint8_t> alphas(32 * 32, 0);
        for (const CloudGridPoint& pixel : cloud)
            alphas[std::size_t(pixel.z) * 32 + std::size_t(pixel.x)] = 255;
        folder->writeImage("clouds.png", 32, 32, alphas);
        global = std::make_unique<RenderGlobal>(nullptr);
    }
    std::uint32_t cloudQuads() const { return global->getClouds()->getQuadCount(); }
    // Empties the cloud geometry behind the render global's back, so that a rebuild shows.
    void forgetCloudGeometry() const
    {
        // Beginning and ending with nothing in between leaves zero quads, so a later count above
        // zero can come only from a new build.
        global->getClouds()->beginPolygon();
        global->getClouds()->endPolygon();
    }
    void moveCameraBy(const Vector3& step) { camera->setPosition(camera->getPosition() + step); }

    ZEPH::CameraMain* camera = nullptr;
    std::unique_ptr<CloudImageFolder> folder;
    std::unique_ptr<RenderGlobal> global;
};

TEST_F(RenderGlobalCloudsTest, TheSerializerReadsTheCloudImageOnAThirtyTwoGrid)
{
    makeGlobalWithCloudAt({{1, 1}});
    const QUADRON::CloudSerializer& serializer = *global->getCloudSerializer();
    EXPECT_TRUE(serializer.hasImage());
    EXPECT_EQ(serializer.getSize(), (CloudGridPoint{32, 32}));
    EXPECT_EQ(serializer.getSpeed(), 0.5f);
    EXPECT_EQ(serializer.getOffset(), ZEPH::Vector2(0.0f, 0.0f));
    // Clouds count as hidden until the first renderClouds.
    EXPECT_TRUE(global->areCloudsHidden());
}

TEST_F(RenderGlobalCloudsTest, TheFirstFrameCentresTheLayerOnTheCameraAndBuildsIt)
{
    camera->setPosition(Vector3(0.5f, 70.0f, 0.5f));
    makeGlobalWithCloudAt({{1, 1}});
    global->renderClouds(0.0f);
    EXPECT_FALSE(global->areCloudsHidden());
    EXPECT_EQ(global->getCloudSerializer()->getOrigin(), (CloudGridPoint{0, 0}));
    // Bottom and top of the one cell, then its four walls.
    ASSERT_EQ(cloudQuads(), 6u);
    // The geometry's own units run from -32 in steps of 2 a cell: cell 1 starts at 1 * 2 - 32 =
    // -30 and ends at -28. The layer is 4 high, from 128 to 132.
    EXPECT_EQ(global->getClouds()->getBoundingBox().vMin, Vector3(-30, 128, -30));
    EXPECT_EQ(global->getClouds()->getBoundingBox().vMax, Vector3(-28, 132, -28));
    const ZEPH::TessObject_Cloud::Subset& subset = global->getClouds()->getSubsets().at(0);
    const std::uint8_t expected[6] = {153, 255, 230, 230, 230, 230};
    for (std::size_t quad = 0; quad < 6; ++quad)
    {
        SCOPED_TRACE(quad);
        for (std::size_t corner = 0; corner < 4; ++corner)
        {
            std::uint8_t colour[4];
            // A vertex is 16 bytes with its colour in the last four. Quad 1, corner 2 is vertex 6,
            // so its colour starts at 6 * 16 + 12 = 108. All four bytes carry the same shade.
            std::memcpy(colour, subset.vertices.get() + (quad * 4 + corner) * 16 + 12, 4);
            EXPECT_EQ(std::vector<std::uint8_t>(colour, colour + 4), std::vector<std::uint8_t>(4, expected[quad]));
        }
    }
    EXPECT_EQ(global->getCloudNode()->getLocalPosition(), Vector3(0.5f, 0.0f, 0.5f));

    // A later frame at the same place builds nothing.
    forgetCloudGeometry();
    global->renderClouds(0.0f);
    // Zero because the emptied geometry was left as it was; a needless rebuild would bring the six
    // quads back.
    EXPECT_EQ(cloudQuads(), 0u);
}

TEST_F(RenderGlobalCloudsTest, TheOriginStepsOneCellAFrameAndCarriesTheRest)
{
    struct Case
    {
        Vector3 step;
        float seconds;
        CloudGridPoint origin;
        ZEPH::Vector2 offset;
    };
    // A cell is 24 units; the layer scrolls by 0.5 a second.
    const Case cases[] = {
        {{30, 0, -30}, 0.0f, {101, -51}, {-6, 6}},
        {{60, 0, 0}, 0.0f, {101, -50}, {-36, 0}},
        {{-30, 5, 0}, 0.0f, {99, -50}, {6, 0}},
        {{10, 0, 0}, 0.0f, {100, -50}, {-10, 0}},
        {{0, 0, 0}, 10.0f, {100, -50}, {5, 5}},
        {{0, 0, 0}, 50.0f, {99, -51}, {1, 1}},
    };
    makeGlobalWithCloudAt({{1, 1}});
    // A camera step counts against the offset and scrolling adds to it. 30 along x gives -30, one
    // cell step adds 24, so -6 is left and the origin grows by one. 60 gives -60, and with a
    // single step a frame -36 is carried over. 50 seconds scroll 25 on both axes, one step takes
    // 24 off, 1 is left and the origin drops by one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.step.x << ", " << c.step.z << " in " << c.seconds << " s");
        camera->setPosition(Start);
        // Brings every case to the same start: the offset of the case before is cleared by hand,
        // and hiding makes the next frame take its origin from the camera again instead of
        // stepping toward it.
        global->getCloudSerializer()->setOffset(ZEPH::Vector2(0.0f, 0.0f));
        global->hideClouds();
        global->renderClouds(0.0f);
        ASSERT_EQ(global->getCloudSerializer()->getOrigin(), (CloudGridPoint{100, -50}));
        forgetCloudGeometry();

        moveCameraBy(c.step);
        global->renderClouds(c.seconds);
        EXPECT_EQ(global->getCloudSerializer()->getOrigin(), c.origin);
        EXPECT_NEAR(global->getCloudSerializer()->getOffset().x, c.offset.x, 1e-4f);
        EXPECT_NEAR(global->getCloudSerializer()->getOffset().y, c.offset.y, 1e-4f);
        const Vector3 node = global->getCloudNode()->getLocalPosition();
        // The node follows the camera and adds the offset, which keeps the layer in place while
        // the camera moves inside a cell.
        EXPECT_NEAR(node.x, c.offset.x + camera->getPosition().x, 1e-3f);
        EXPECT_NEAR(node.z, c.offset.y + camera->getPosition().z, 1e-3f);
        // The geometry is rebuilt exactly when the origin moved.
        const bool moved = !(c.origin == CloudGridPoint{100, -50});
        EXPECT_EQ(cloudQuads() != 0, moved);
    }
}

TEST_F(RenderGlobalCloudsTest, ACameraFarOutsideTheGridsRangeHoldsTheOriginAtItsEnds)
{
    struct Case
    {
        Vector3 start;
        Vector3 step;
    };
    // A float this far out moves in steps of 256, each past a 24-unit cell.
    const Case cases[] = {
        {{1e38f, 70.0f, -1e38f}, {0.0f, 0.0f, 0.0f}},
        {{3e9f, 70.0f, -3e9f}, {1024.0f, 0.0f, -1024.0f}},
    };
    makeGlobalWithCloudAt({{1, 1}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start.x);
        camera->setPosition(c.start);
        global->hideClouds();
        global->renderClouds(0.0f);
        // The second case starts with the origin already held at its ends, since 3e9 is past
        // 2147483647. 1024 is four float steps there and more than one cell, so the origin is
        // asked to go one further on both axes, where adding or subtracting 1 would overflow.
        moveCameraBy(c.step);
        global->renderClouds(0.0f);
        EXPECT_EQ(global->getCloudSerializer()->getOrigin(),
                  (CloudGridPoint{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}));
        // One clouded pixel still gives one cell of six quads: the image repeats every 32 cells,
        // so a grid of 32 meets each pixel once at any origin.
        EXPECT_EQ(cloudQuads(), 6u);
    }
}

TEST_F(RenderGlobalCloudsTest, HiddenCloudsAreRebuiltOnceByTheNextFrame)
{
    makeGlobalWithCloudAt({{1, 1}, {5, 7}});
    global->renderClouds(0.0f);
    // The two pixels do not touch, so each cell keeps its four walls and gives six quads.
    ASSERT_EQ(cloudQuads(), 12u);
    global->hideClouds();
    EXPECT_TRUE(global->areCloudsHidden());
    EXPECT_EQ(cloudQuads(), 0u);
    EXPECT_EQ(global->getClouds()->getRenderInput(), nullptr);
    // Hiding what is hidden already must change nothing; one frame is still enough to bring the
    // clouds back.
    global->hideClouds();

    moveCameraBy(Vector3(500, 0, 500));
    global->renderClouds(0.0f);
    EXPECT_EQ(cloudQuads(), 12u);
    // The origin jumps straight to the camera, 600.75 to 600 and 449.75 to 449, although 500 units
    // are many cells. Stepping one cell a frame applies to shown clouds only.
    EXPECT_EQ(global->getCloudSerializer()->getOrigin(), (CloudGridPoint{600, 449}));
    forgetCloudGeometry();
    global->renderClouds(0.0f);
    EXPECT_EQ(cloudQuads(), 0u);
}

TEST_F(RenderGlobalCloudsTest, ACloudImageThatArrivesLaterIsBuiltAtTheNextFrame)
{
    global = std::make_unique<RenderGlobal>(nullptr);
    global->renderClouds(0.0f);
    // A frame without an image still counts as shown, just with nothing in it, so the later image
    // cannot rely on the hidden state to get built.
    EXPECT_FALSE(global->areCloudsHidden());
    EXPECT_EQ(cloudQuads(), 0u);

    folder->writeImage("clouds.png", 4, 4, std::vector<std::uint8_t>(16, 255));
    // Tells the serializer that the file has arrived. The camera has not moved, so the rebuild in
    // the next frame comes from the new image and not from a change of origin.
    global->getCloudSerializer()->onDownloaded(true);
    global->renderClouds(0.0f);
    // A full image: every cell has a bottom and a top, and no walls.
    EXPECT_EQ(cloudQuads(), 32u * 32u * 2u);
}

// The render global of a client world object with a world.
class RenderGlobalCloudColourTest : public RenderGlobalCloudsTest
{
protected:
    void SetUp() override
    {
        RenderGlobalCloudsTest::SetUp();
        if (IsSkipped())
            return;
        makeClientWorld();
        if (HasFatalFailure())
            return;
        // Made with the client world object, unlike in the base tests, so that renderClouds has a
        // world to take the colour from. TearDown drops it before that world is destroyed.
        global = std::make_unique<RenderGlobal>(quadron);
    }
    void TearDown() override
    {
        global.reset();
        destroyClientWorld();
        RenderGlobalCloudsTest::TearDown();
    }
};

TEST_F(RenderGlobalCloudColourTest, TheCloudsTakeTheWorldsCloudColourOfTheTime)
{
    for (const double time : {0.0, 6000.0, 13000.0, 18000.0})
    {
        SCOPED_TRACE(time);
        quadron->world->setWorldTime(time);
        // The half second passed here is scroll time; the colour is expected as the world gives it
        // for 0.0.
        global->renderClouds(0.5f);
        const ZEPH::Color colour = quadron->world->getCloudColor(0.0f);
        EXPECT_EQ(global->getClouds()->ambient, ZEPH::Vector4(colour.r, colour.g, colour.b, colour.a));
    }
    // The colour at 18000, the last time set, is not plain white, so an ambient left at white
    // could not have passed the loop.
    EXPECT_NE(quadron->world->getCloudColor(0.0f), ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// Volumetric layers of (top, thickness) with distinct appearance values.
std::vector<VolumetricCloudLayerInfo> layersOf(const std::vector<std::pair<float, float>>& slabs)
{
    std::vector<VolumetricCloudLayerInfo> layers;
    for (const auto& [top, thickness] : slabs)
    {
        VolumetricCloudLayerInfo layer;
        layer.values[0] = top;
        layer.values[1] = thickness;
        for (int i = 2; i < 9; ++i)
            layer.values[i] = top / 1000.0f + float(i) / 10.0f;
        layers.push_back(layer);
    }
    return layers;
}

class RenderGlobalVolumetricTest : public RenderGlobalCloudsTest
{
protected:
    void SetUp() override
    {
        RenderGlobalCloudsTest::SetUp();
        if (IsSkipped())
            return;
        global = std::make_unique<RenderGlobal>(nullptr);
    }
    // The layer tops that the two cloud objects show, in object order.
    std::vector<float> shownTops(float cameraHeight)
    {
        camera->setPosition(Vector3(3.0f, cameraHeight, -4.0f));
        global->renderVolumetricClouds();
        std::vector<float> tops;
        for (std::size_t i = 0; i < global->getVolumetricClouds().size(); ++i)
            if (global->getVolumetricCloudNodes()[i]->isVisible())
                tops.push_back(global->getVolumetricClouds()[i]->cloudHeightMax);
        return tops;
    }
};

TEST_F(RenderGlobalVolumetricTest, LayersKnowTheCameraHeightsBetweenTheirNeighbours)
{
    global->setVolumetricCloudLayers(layersOf({{100, 20}, {200, 20}, {300, 20}}));
    const std::vector<QUADRON::VolumetricCloudInfo>& infos = global->getVolumetricCloudInfos();
    ASSERT_EQ(infos.size(), 3u);
    // Columns are bottom, top, lowest and highest camera height. The heights keep 5 off the
    // neighbours' facing boundaries: the middle layer gets 100 + 5 = 105 and 280 - 5 = 275. Where
    // there is no neighbour the limit is -99999 or 99999.
    const float expected[3][4] = {{80, 100, -99999, 175}, {180, 200, 105, 275}, {280, 300, 205, 99999}};
    for (std::size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(infos[k].bottom, expected[k][0]);
        EXPECT_EQ(infos[k].top, expected[k][1]);
        EXPECT_EQ(infos[k].lowestCameraHeight, expected[k][2]);
        EXPECT_EQ(infos[k].highestCameraHeight, expected[k][3]);
        for (int i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ(infos[k].appearance[i], expected[k][1] / 1000.0f + float(i + 2) / 10.0f);
    }
    // A new set replaces the old one whole, so the single layer has no neighbour above and its
    // upper limit is open again.
    global->setVolumetricCloudLayers(layersOf({{50, 10}}));
    ASSERT_EQ(global->getVolumetricCloudInfos().size(), 1u);
    EXPECT_EQ(global->getVolumetricCloudInfos()[0].highestCameraHeight, 99999.0f);
}

TEST_F(RenderGlobalVolumetricTest, TheLayersAroundTheCameraShowShiftedOffTheirBoundaries)
{
    struct Case
    {
        float camera;
        std::vector<float> tops; // as shown, shift included
    };
    // Slabs 80..100, 180..200 and 280..300; each is shown strictly between its neighbours'
    // facing boundaries and moves 5 away from the camera when the camera is near it.
    const Case cases[] = {
        {140, {100, 200}}, {105, {100}}, {175, {200}}, {178, {195}},
        {198, {205}},      {250, {200, 300}}, {-500, {100}}, {98, {105}},
    };
    global->setVolumetricCloudLayers(layersOf({{100, 20}, {200, 20}, {300, 20}}));
    // At 105 the middle layer is out, because its window from 105 to 275 leaves out its ends. At
    // 178 the bottom at 180 is within 5, so the slab drops to 175..195; at 198 the top at 200 is
    // near, so it rises to 185..205. Either way the camera ends up well inside.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.camera);
        EXPECT_EQ(shownTops(c.camera), c.tops);
    }
}

TEST_F(RenderGlobalVolumetricTest, AShownLayerCarriesItsShapeAndAppearance)
{
    const std::vector<VolumetricCloudLayerInfo> layers = layersOf({{100, 20}, {200, 20}});
    global->setVolumetricCloudLayers(layers);
    // At 178 the first layer is out, its window ending at 175, so the second layer is the only one
    // shown and lands in cloud object 0. Objects are filled in the order of shown layers, not by
    // layer index.
    ASSERT_EQ(shownTops(178), std::vector<float>{195});
    const ZEPH::TessObject_VolumetricCloud& cloud = *global->getVolumetricClouds()[0];
    EXPECT_EQ(cloud.cloudHeightMin, 175.0f);
    EXPECT_EQ(cloud.getLastBoxHeight(), 20.0f);
    EXPECT_TRUE(cloud.cameraInside);
    EXPECT_EQ(cloud.density, layers[1].values[2]);
    EXPECT_EQ(cloud.colourMin, Vector3(layers[1].values[3], layers[1].values[4], layers[1].values[5]));
    EXPECT_EQ(cloud.colourMax, Vector3(layers[1].values[6], layers[1].values[7], layers[1].values[8]));
    // The node sits under the camera in x and z and at the shifted bottom, 180 - 5 = 175, in y.
    EXPECT_EQ(global->getVolumetricCloudNodes()[0]->getWorldPosition(), Vector3(3.0f, 175.0f, -4.0f));
    // The ray-marching pass draws the box where the node is.
    EXPECT_EQ(cloud.getCloudMaterial()->findShaderParamValue("matWorld"),
              global->getVolumetricCloudNodes()[0]->getWorldMatrix().m);

    // Well away from the slab: unshifted, camera outside.
    ASSERT_EQ(shownTops(140), (std::vector<float>{100, 200}));
    // With both layers shown the second one has moved to object 1.
    EXPECT_FALSE(global->getVolumetricClouds()[1]->cameraInside);
    EXPECT_EQ(global->getVolumetricClouds()[1]->cloudHeightMin, 180.0f);
}

TEST_F(RenderGlobalVolumetricTest, OverlappingLayersShowTheFirstTwoInTheOrderGiven)
{
    // Slabs given upside down widen their neighbours' windows until all three hold the camera.
    global->setVolumetricCloudLayers(layersOf({{0, 10}, {10, -100}, {20, -200}}));
    // The negative thicknesses put the bottoms at 110 and 220, so the windows are up to 105, 5 to
    // 215 and from 15. All three contain 50, yet just the first two are shown.
    EXPECT_EQ(shownTops(50), (std::vector<float>{0, 10}));
    // Without layers nothing shows.
    global->setVolumetricCloudLayers({});
    // The nodes made visible a moment ago have to be hidden again, not merely left out of the
    // update.
    EXPECT_TRUE(shownTops(50).empty());
}
}
