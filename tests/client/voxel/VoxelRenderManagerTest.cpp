// The terrain drawing on the surfaceless frame buffer: the engine's terrain programs, a client
// world, a terrain whose mesh blocks carry the manager's renderables, the "Terrain" queue.
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"

#include "client/voxel/VoxelRenderHooks.h"
#include "client/voxel/VoxelRenderManager.h"
#include "client/voxel/VoxelTerrainTexture.h"
#include "client/voxel/bindings/VoxelRenderManagerScriptClass.h"
#include "engine/config/WorldConfig.h"
#include "engine/image/ImageCodec.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/texture/Texture.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/TerrainVertexData.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/terrain/VoxelMeshMap.h"
#include "logic/voxel/terrain/VoxelProjectionTable.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/support/ClientFlagWorld.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/LuaEval.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace QUADRON
{
namespace
{
// One triangle of the block's vertex records, materials 1, 5 and 7.
std::vector<TerrainVertexDataInfo> oneTriangle()
{
    // Positions are 16-bit steps of 1 / 3276.75, so 65535 covers the 20 units of a padded block:
    // 10000 is about 3.05 units and 30000 about 9.16. The triangle is level, at one height.
    std::vector<TerrainVertexDataInfo> records(3);
    for (std::uint16_t corner = 0; corner < 3; ++corner)
    {
        TerrainVertexDataInfo& record = records[corner];
        record.position[0] = std::uint16_t(corner * 10000);
        record.position[1] = 30000;
        record.position[2] = std::uint16_t(corner == 2 ? 20000 : 0);
        record.corner = corner;
        record.normal[0] = 127;
        record.normal[1] = 255;
        record.normal[2] = 127;
        record.materials[0] = 1;
        record.materials[1] = 5;
        record.materials[2] = 7;
    }
    return records;
}

// Builds the whole path from a mesh block to the "Terrain" queue for the tests below. Tests add
// blocks, let the manager fill the queue, then look at the queue, the materials, the uniforms or
// the drawn pixels. The derived fixture repeats the set-up for GLES 3 by overriding
// glesSettings().
class VoxelRenderManagerTest : public ZEPH::HelperDrawTest
{
protected:
    void SetUp() override
    {
        HelperDrawTest::SetUp();
        // TearDown still runs after this early return, which is why it checks the terrain for
        // null.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Settings and the queue definition come before initialize(), so that the scene starts
        // with the wanted GLES version and has a "Terrain" queue.
        ZEPH::WorldConfig::ReLoad();
        ASSERT_TRUE(ZEPH::WorldConfig::Load(glesSettings()));
        writeGameFile("RenderQueueDefine.json", ZEPH::renderQueueDefine({"Scene", "Terrain"}));
        ASSERT_TRUE(m_pScene->initialize());
        for (const auto& entry : std::filesystem::directory_iterator(PELORIN_ENGINE_TEXTURES))
        {
            // rfind from position 0 matches at the start alone, so this is a prefix test: files
            // named "terrain_..." are copied into the game folder.
            if (entry.path().filename().string().rfind("terrain_", 0) == 0)
                std::filesystem::copy_file(entry.path(), std::filesystem::path(m_tree.path()) / "game" /
                                                             entry.path().filename());
        }
        // The root registers them when it starts; this one is not started.
        ZEPH::ImageCodec::registerCodecs();
        world = std::make_unique<ClientFlagWorld>();
        world->setSceneManager(&sceneManager);
        // Installed before the terrain is made, since a test expects the manager to know this
        // terrain without a setTerrain() call.
        installVoxelRenderHooks();
        terrain = new VoxelTerrain("hills");
    }

    // Takes things down from the inside out: blocks carry the manager's renderables, so the map is
    // cleared before the manager goes, and the terrain leaves its scene before the world does.
    void TearDown() override
    {
        if (terrain != nullptr)
        {
            terrain->getMeshMap()->clear();
            terrain->destroy();
            // destroy() leaves the removal to this call, so it has to run while the scene manager
            // and the world still stand.
            sceneManager.processRemoveList();
        }
        VoxelRenderManager::destroyInstance();
        world.reset();
        ZEPH::ImageCodec::unregisterCodecs();
        // Drops the GLES version loaded for this test, so that the next one does not inherit it.
        ZEPH::WorldConfig::ReLoad();
        HelperDrawTest::TearDown();
    }

    // SetUp() calls this on the finished object, so an override picks the version before the scene
    // is initialised.
    virtual const char* glesSettings() const { return R"({"glesVersion": 2})"; }

    // A stored, indexed block with a 20³ culling box and a slot-0 renderable unless told.
    VoxelMeshBlock* block(const ZEPH::Vector3i& position, bool withRenderable = true)
    {
        // 16 voxels a side plus 2 of padding on both ends give the 20, and the offset of -2 moves
        // the mesh back by that padding. Block (1, 0, 0) thus starts at 16 - 2 = 14.
        std::unique_ptr<VoxelMeshBlock> made(VoxelMeshBlock::create(position, 16, 0));
        made->m_typeSize = ZEPH::Vector3i(20);
        made->m_meshOffset = ZEPH::Vector3(-2.0f);
        // The map takes ownership in the next step; this plain pointer stays usable while the map
        // keeps the block.
        VoxelMeshBlock* stored = made.get();
        terrain->getMeshMap()->set_block(position, std::move(made));
        // Storing is not enough: the octree that the visible blocks come from has to be told too.
        terrain->getMeshMap()->index_block(stored);
        // Slot 1 leaves slot 0 empty, which makes a block that is visible but has nothing for the
        // manager to draw.
        stored->set_renderable(oneTriangle(), withRenderable ? 0 : 1);
        return stored;
    }

    // For blocks made with a slot-0 renderable; the result is what the queue lists.
    ZEPH::Renderable* slot0(const VoxelMeshBlock* of) { return of->get_renderable(0)->engineRenderable(); }

    ZEPH::RenderQueue& queue() { return *m_pScene->getRenderQueue("Terrain"); }

    // The camera at the eye looking along +x.
    void aim(const ZEPH::Vector3& eye)
    {
        ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
        camera.setPosition(eye);
        camera.setDirection(ZEPH::Vector3(1.0f, 0.0f, 0.0f));
        camera.setFarClip(500.0f);
        // The changed values reach the camera's derived state here, so a test has to aim before it
        // calls render().
        camera.update();
    }

    // Reads a uniform back from GL, out of the program the manager uses at the moment. The
    // caller's count must cover the uniform's components, since GL writes them all into the
    // buffer.
    std::vector<float> uniform(const char* name, std::size_t floats)
    {
        auto* program = static_cast<ZEPH::GLES2ShaderProgram*>(manager().getShaderProgram());
        // Starts at -1 so that a value which was never read differs from a uniform that is really
        // 0.
        std::vector<float> values(floats, -1.0f);
        EXPECT_TRUE(program->bind());
        const GLint location = glGetUniformLocation(program->getGLHandle(), name);
        // GL gives -1 for a name the linked program does not use; the test then fails with that
        // name and the values stay at -1.
        EXPECT_GE(location, 0) << name;
        if (location >= 0)
            glGetUniformfv(program->getGLHandle(), location, values.data());
        return values;
    }

    VoxelRenderManager& manager() { return *VoxelRenderManager::instance(); }

    // A hill of grass (material 1) over sand (5) in the block at the origin, meshed as a height
    // field over the padded area and drawn into a Side x Side target from a fixed camera and
    // light; the RGB rows from the top.
    std::vector<std::uint8_t> drawHill()
    {
        manager().setTerrain(terrain);
        manager().onQualityChanged(0);
        std::unique_ptr<VoxelMeshBlock> made(VoxelMeshBlock::create(ZEPH::Vector3i(0), 16, 0));
        // The surface is built in padded coordinates, from 2 to 18 across; this offset brings it
        // to 0 to 16 in the world.
        made->m_meshOffset = ZEPH::Vector3(-2.0f);
        ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
        voxels->create(20, 20, 20);
        // Fills the padding as well. Heights count in padded coordinates, so the change of
        // material at y 9 lies at 7 in the world.
        for (int y = 0; y < 20; ++y)
            for (int z = 0; z < 20; ++z)
                for (int x = 0; x < 20; ++x)
                    voxels->put_voxel(y >= 9 ? 1 : 5, x, y, z, VoxelBuffer::TYPE_CHANNEL);
        // The surface carries no materials, so the vertices built later take theirs from the types
        // saved here.
        made->saveTypeChannelWithPadding(voxels);
        VoxelMeshSurface surface;
        // A bell of height 10 on a floor of 4, centred at (10, 10): 14 at the top and about 4.0 at
        // the corners. It passes y 9 where the exponential is 0.5, about 3.5 units from the
        // centre, so grass caps the hill and sand lies around it.
        const auto height = [](float x, float z) {
            return 4.0f + 10.0f * std::exp(-((x - 10.0f) * (x - 10.0f) + (z - 10.0f) * (z - 10.0f)) / 18.0f);
        };
        // 17 points a side bound 16 cells: 289 vertices and 512 triangles.
        constexpr int kSide = 17;
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
            {
                const float px = 2.0f + float(x);
                const float pz = 2.0f + float(z);
                surface.positions.emplace_back(px, height(px, pz), pz);
                // The heights half a unit to both sides are one unit apart, so their difference is
                // the slope itself. The normal is (-dx, 1, -dz) brought to length 1; at the top
                // both slopes are 0 and it points straight up.
                const float dx = height(px + 0.5f, pz) - height(px - 0.5f, pz);
                const float dz = height(px, pz + 0.5f) - height(px, pz - 0.5f);
                const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
                surface.normals.emplace_back(-dx / length, 1.0f / length, -dz / length);
            }
        // Stops one short, as a cell needs the next row and column. Cell 0 gives the triangles 0,
        // 1, 17 and 1, 18, 17.
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x)
            {
                const std::int32_t corner = z * kSide + x;
                // Counter-clockwise seen from above.
                for (std::int32_t index : {corner, corner + 1, corner + kSide, corner + 1, corner + kSide + 1,
                                           corner + kSide})
                    surface.indices.push_back(index);
            }
        // Taken before the move below empties the owning pointer.
        VoxelMeshBlock* hill = made.get();
        terrain->getMeshMap()->set_block(ZEPH::Vector3i(0), std::move(made));
        terrain->getMeshMap()->index_block(hill);
        hill->set_renderable(build_render_vertices(*hill, surface), 0);

        ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
        const ZEPH::Vector3 eye(-10.0f, 20.0f, -12.0f);
        const ZEPH::Vector3 toHill = ZEPH::Vector3(8.0f, 4.0f, 8.0f) - eye;
        camera.setPosition(eye);
        // The direction is scaled to length 1 by hand: (18, -16, 20) is sqrt(980), about 31.3,
        // long.
        camera.setDirection(toHill / std::sqrt(toHill.x * toHill.x + toHill.y * toHill.y + toHill.z * toHill.z));
        camera.setUp(ZEPH::Vector3(0.0f, 1.0f, 0.0f));
        camera.setFov(0.9f);
        camera.setNearClip(0.5f);
        camera.setFarClip(200.0f);
        // Width and height match the square target, so the picture is not stretched.
        camera.setWidth(Side);
        camera.setHeight(Side);
        camera.update();
        m_pScene->setMainLightDir(-0.35f, -0.85f, -0.4f);

        beginTarget(Side, ZEPH::Color(0.55f, 0.7f, 0.9f, 1.0f));
        // render() puts the block's renderable in the queue, renderQueue() draws it, and the clear
        // leaves nothing behind for another pass. The pixels are read after that, from the target
        // begun above.
        manager().render();
        queue().renderQueue(false);
        queue().clearRenderables();
        std::vector<std::uint8_t> rgba(std::size_t(Side) * Side * 4);
        glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL hands over the bottom row first and with alpha; the golden comparison wants RGB from
        // the top.
        return TestSupport::rgbRowsFromTop(rgba, Side, Side);
    }

    ::testing::AssertionResult matches(const std::string& name, const std::vector<std::uint8_t>& rgb)
    {
        // The name picks both the golden PNG and the path of the drawn picture, so each caller
        // needs a name of its own.
        return TestSupport::matchesGolden(std::string(PELORIN_VOXEL_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_VOXEL_DRAWN) + "/" + name + ".ppm", rgb, Side, Side,
                                          "3%", 20);
    }

    static constexpr std::int32_t Side = 128;

    // Declared before the world, which holds its address, so it is destroyed after it.
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<ClientFlagWorld> world;
    // Destroyed, not deleted: an instance leaves through its removal.
    VoxelTerrain* terrain = nullptr;
};

TEST_F(VoxelRenderManagerTest, WithoutATerrainTheQueueAndTheUniformsStayAsTheyAre)
{
    // A terrain made is the manager's until it goes.
    EXPECT_EQ(manager().getTerrain(), terrain);
    // Without this step the manager would go on with the terrain that SetUp() made.
    manager().forgetTerrain(terrain);
    EXPECT_EQ(manager().getTerrain(), nullptr);
    ZEPH::Renderable* other = fullScreen("Terrain", ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The renderable already queued must survive, and nothing may join it.
    manager().render();
    ASSERT_EQ(queue().getRenderables().size(), 1u);
    EXPECT_EQ(queue().getRenderables()[0], other);
    ASSERT_NE(queue().beginListener, nullptr);
    queue().beginListener->onRender(true);
    // GL sets uniforms to 0 when a program links, so zeros here mean that the listener wrote
    // nothing.
    EXPECT_EQ(uniform("uLayerScale", 2), std::vector<float>({0.0f, 0.0f}));
}

TEST_F(VoxelRenderManagerTest, BlocksComeNearestFirstTiesInTheOctreesOrderAndBlocksWithoutSlotZeroAreSkipped)
{
    manager().setTerrain(terrain);
    aim(ZEPH::Vector3(-40.0f, 6.0f, 6.0f));
    // The farthest block is made first and the nearest almost last, so an order taken from
    // creation would fail.
    VoxelMeshBlock* far = block({3, 0, 0});
    VoxelMeshBlock* left = block({1, 0, 1});
    VoxelMeshBlock* right = block({1, 0, -1});
    VoxelMeshBlock* near = block({0, 0, 0});
    // Counts among the five visible blocks below but adds nothing to the queue, which ends with
    // four entries.
    block({2, 0, 0}, false);
    manager().render();
    const std::vector<VoxelMeshBlock*>& seen = manager().getVisibleBlocks();
    ASSERT_EQ(seen.size(), 5u);
    // The octree's order of the two blocks at the same distance.
    const bool leftFirst = std::find(seen.begin(), seen.end(), left) < std::find(seen.begin(), seen.end(), right);
    std::vector<ZEPH::Renderable*> expected = {slot0(near), slot0(leftFirst ? left : right),
                                               slot0(leftFirst ? right : left), slot0(far)};
    EXPECT_EQ(queue().getRenderables(), expected);
}

TEST_F(VoxelRenderManagerTest, AQualityChangeSwapsEveryProgramAndKeepsEachPlace)
{
    manager().setTerrain(terrain);
    manager().onQualityChanged(0);
    // Two different places, one of them with a negative coordinate, show that each block keeps its
    // own translation.
    VoxelMeshBlock* first = block({1, 0, 0});
    VoxelMeshBlock* second = block({-2, 3, 4});
    ZEPH::Material* before = slot0(first)->getMaterial();
    EXPECT_EQ(before->getShaderProgram()->getName(), "VoxelTerrain");
    EXPECT_EQ(before->getName(), "VoxelBlockMaterial");

    manager().onQualityChanged(1);
    // A place is the block position times 16 minus the padding of 2: (-2, 3, 4) gives (-34, 46,
    // 62). The fourth number turns the 16-bit vertex steps back into units, 20 / 65535 = 1 /
    // 3276.75.
    for (const auto& [block, place] : {std::pair{first, ZEPH::Vector4(14, -2, -2, 1 / 3276.75f)},
                                       std::pair{second, ZEPH::Vector4(-34, 46, 62, 1 / 3276.75f)}})
    {
        ZEPH::Material* material = slot0(block)->getMaterial();
        EXPECT_EQ(material->getShaderProgram()->getName(), "VoxelTerrainWithShadow");
        EXPECT_EQ(material->getShaderParamVector4("uPositionTranslate"), place);
    }
    ZEPH::Material* after = slot0(first)->getMaterial();
    EXPECT_NE(after, before);
    // Setting the level it already has must not build new materials: the pointer stays the same.
    manager().onQualityChanged(1);
    EXPECT_EQ(slot0(first)->getMaterial(), after);
    // Levels above 2 draw with level 2's program.
    manager().onQualityChanged(3);
    EXPECT_EQ(slot0(first)->getMaterial()->getShaderProgram()->getName(), "VoxelTerrainWithShadow");
}

TEST_F(VoxelRenderManagerTest, TheBeginListenerSetsTheAtlasLayoutTheProjectionsAndTheLayers)
{
    manager().setTerrain(terrain);
    manager().onQualityChanged(0);
    ASSERT_NE(manager().getTerrainTexture(), nullptr) << "terrain_atlas.tga";
    // Called by hand, as no queue is drawn here; the uniforms are read back from GL afterwards.
    queue().beginListener->onRender(true);
    // These are 1 / 1792 and 1 / 768, and the layer scale below is 1 / 7 and 1 / 3: an atlas of 7
    // columns and 3 rows of 256-pixel tiles.
    EXPECT_EQ(uniform("uInvTextureSize", 2), std::vector<float>({0.00055803574f, 0.0013020834f}));
    EXPECT_EQ(uniform("uLayerScale", 2), std::vector<float>({0.14285715f, 0.33333334f}));
    const VoxelProjectionTable& table = VoxelProjectionTable::get();
    for (std::size_t i = 0; i < VoxelProjectionTable::Entries; ++i)
    {
        SCOPED_TRACE(i);
        const std::string index = "[" + std::to_string(i) + "]";
        const std::vector<float> tangent = uniform(("uProjectionTangents" + index).c_str(), 3);
        // Compared exactly, since the floats come back as they were set, with no arithmetic
        // between.
        EXPECT_EQ(ZEPH::Vector3(tangent[0], tangent[1], tangent[2]), table.m_tangents[i]);
        const std::vector<float> bitangent = uniform(("uProjectionBitangent" + index).c_str(), 3);
        EXPECT_EQ(ZEPH::Vector3(bitangent[0], bitangent[1], bitangent[2]), table.m_bitangents[i]);
    }
    for (std::size_t id = 0; id < VoxelRenderManager::MaterialCount; ++id)
    {
        SCOPED_TRACE(id);
        const std::vector<float> layer = uniform(("uMaterialLayer[" + std::to_string(id) + "]").c_str(), 4);
        EXPECT_EQ(ZEPH::Vector4(layer[0], layer[1], layer[2], layer[3]), manager().getMaterialLayers()[id]);
    }
    // The last two numbers are the tile's corner in the atlas: material 4 sits in column 5 of row
    // 1, material 11 in column 0 of row 2, counted from 0.
    EXPECT_EQ(manager().getMaterialLayers()[4], ZEPH::Vector4(1, 1, 5 * 0.14285715f, 0.33333334f));
    EXPECT_EQ(manager().getMaterialLayers()[11], ZEPH::Vector4(1, 0, 0, 2 * 0.33333334f));
}

TEST_F(VoxelRenderManagerTest, AHillOfTwoMaterialsOnTheAtlas)
{
    EXPECT_TRUE(matches("hill-atlas", drawHill()));
}

TEST_F(VoxelRenderManagerTest, ScriptsReachTheManagerAndItsSwitchesChangeNothing)
{
    lua_State* L = world->getLuaState();
    // The class has to be opened in the world's state before the script can name
    // VoxelRenderManager.
    openVoxelRenderManagerScriptClass(L);
    // A level other than 0, so that a switch which reset the quality would show.
    manager().onQualityChanged(1);
    VoxelMeshBlock* drawn = block({0, 0, 0});
    ZEPH::Material* material = slot0(drawn)->getMaterial();
    EXPECT_EQ(TestSupport::runLua(L, R"(
        local manager = VoxelRenderManager.Instance()
        assert(manager ~= nil)
        manager:setUsedWire(true)
        manager:setCastShadow(false)
    )"),
              "");
    // The script was handed the same manager that the C++ side uses, not a second one.
    EXPECT_EQ(VoxelRenderManager::existing(), &manager());
    EXPECT_EQ(manager().getQualityLevel(), 1);
    // The same pointer, so neither switch made the block's material anew.
    EXPECT_EQ(slot0(drawn)->getMaterial(), material);
}

// Runs on GLES 3, where the terrain textures are the layers of a 2D array instead of tiles in one
// atlas.
class VoxelRenderManagerArrayTest : public VoxelRenderManagerTest
{
protected:
    const char* glesSettings() const override { return R"({"glesVersion": 3})"; }

    // The layer's first RGBA pixel, read through a frame buffer on the layer.
    std::array<std::uint8_t, 4> firstPixel(std::uint32_t layer)
    {
        // A texture cannot be read directly in GLES, so the layer is attached to a frame buffer of
        // its own, which has to be bound when the pixel is read.
        GLuint frame = 0;
        glGenFramebuffers(1, &frame);
        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, manager().getTerrainTexture()->getDeviceName(),
                                  0, GLint(layer));
        std::array<std::uint8_t, 4> pixel{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frame);
        return pixel;
    }
};

TEST_F(VoxelRenderManagerArrayTest, TheWaterLayerStaysEmptyAndRgbFilesAreConvertedBeforeUpload)
{
    // The water file is there, so its empty layer comes from being skipped and not from a missing
    // file.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(m_tree.path()) / "game" / "terrain_water.tga"));
    ZEPH::Texture* array = manager().getTerrainTexture();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getType(), std::uint32_t(ZEPH::Texture::TT_2D_ARRAY));
    EXPECT_EQ(firstPixel(VoxelTerrainTexture::SkippedLayer)[3], 0) << "never filled";
    // The grass file is 24-bit RGB: it arrives opaque, in its own colours.
    const std::array<std::uint8_t, 4> grass = firstPixel(0);
    // The file has no alpha, so 255 shows that the conversion filled it in. Green as the strongest
    // channel shows that the pixel is grass and not a blank one.
    EXPECT_EQ(grass[3], 255);
    EXPECT_GT(grass[1], grass[0]);
    EXPECT_GT(grass[1], grass[2]);
    // The array needs programs of its own: the names are those of the atlas with "ES3" at the end,
    // with the shadow variant at level 2.
    manager().onQualityChanged(0);
    EXPECT_EQ(manager().getShaderProgram()->getName(), "VoxelTerrainES3");
    manager().onQualityChanged(2);
    EXPECT_EQ(manager().getShaderProgram()->getName(), "VoxelTerrainWithShadowES3");
}
}

TEST_F(VoxelRenderManagerArrayTest, AHillOfTwoMaterialsOnTheLayerArray)
{
    // The same hill, camera and light as the atlas test, but against its own golden, as the
    // texture layout and the program differ.
    EXPECT_TRUE(matches("hill-array", drawHill()));
}
}
