// Mesh items through the render global's object pass on headless Mesa, against their golden
// picture: a dropped mesh item (a sword from the mesh writer) lying at a fixed rotation on the
// ground, and a mesh missile flying level along +X at pitch 0, laid down by the renderer. The
// client world object's map holds both; the real drop item and missile renderers draw them
// through the scene manager's passes.
//
// To write the golden again after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/item/mesh-items.ppm, and if it is right
//     convert <that file> tests/client/item/golden/mesh-items.png
#include "client/item/DropItemClient.h"
#include "client/item/DropItemRender.h"
#include "client/item/MissileClient.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/model/MeshModel.h"
#include "client/render/global/RenderGlobal.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/media/shader/MediaShaderTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/TableVisitor.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/world/MapInstance.h"

#include <lua.hpp>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// Width and height of the square frame in pixels. The camera, the offscreen frame and the
// comparison all take it, so a change here also calls for a golden picture of the new size.
constexpr std::int32_t Side = 128;

class ItemGolden : public ZEPH::MediaShaderTest
{
protected:
    // Builds from the bottom up: Root, the shader test base, the engine managers and the frame,
    // then Quadron with its world and map, and last the sword model that the world's objects refer
    // to by id.
    void SetUp() override
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        MediaShaderTest::SetUp();
        // This return raises no failure, so gtest still runs the test body, which has to repeat
        // the check before it touches the null pointers.
        if (m_pRenderer == nullptr)
            return;
        std::ifstream mesh(PELORIN_MESH_ITEM, std::ios::binary);
        // The output stream is a temporary that dies at the end of this statement, so the copy is
        // flushed and closed before createModelFromMesh() asks for "sword.mesh". Binary mode on
        // both sides keeps the bytes unchanged.
        std::ofstream(gameFolder() + "/sword.mesh", std::ios::binary)
            << std::string(std::istreambuf_iterator<char>(mesh), {});
        root->getRenderSettings().setDeferredRendering(false);
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        ASSERT_TRUE(scene->initialize());
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(root->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        // The camera stands at x = 0 and aims at x = 0, so the item at x = -1.2 and the missile at
        // x = 1.6 end up on opposite sides of the picture and do not cover each other.
        TestSupport::aimMainCamera(*scene->getMainCamera(), ZEPH::Vector3(0.0f, 3.0f, 5.0f),
                                   ZEPH::Vector3(0.0f, 0.3f, 0.0f), 0.8f, 100.0f, Side);
        frame = std::make_unique<TestSupport::OffscreenFrame>(Side);

        // As the client's start-up does, before the world object makes the object render manager.
        QUADRON::DropItemRender::installCreator();
        // The maker is held outside the fixture and outlives it, so TearDown() sets it back to
        // null.
        QUADRON::ModelManager::modelMakers().meshModel = [](const ZEPH::String& name) {
            return std::make_shared<QUADRON::MeshModel>(name);
        };
        QuadronTest::installRecordingRenderWorld();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "items";
        ASSERT_TRUE(quadron->init());
        quadron->initWorld("", nullptr);
        ASSERT_NE(quadron->world, nullptr);
        map = quadron->world->createMap(1, "items#MEMORY#", false);
        ASSERT_NE(map, nullptr);
        quadron->setCurMap(1, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        ASSERT_NE(QUADRON::ModelManager::Instance(), nullptr);
        swordId = QUADRON::ModelManager::Instance()->createModelFromMesh("sword.mesh");
        ASSERT_NE(swordId, 0);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The fixture never deletes the placed objects itself. Each leaves the map first and
            // is then given to removeObject(), while map and world still exist.
            for (QUADRON::Object* object : placed)
            {
                map->leaveObject(object);
                quadron->world->removeObject(object);
            }
            // RenderGlobal was built on the quadron pointer, so it goes before the singleton
            // behind that pointer.
            global.reset();
            ZEPH::Singleton<QUADRON::Quadron>::destroy();
            // These hooks, makers and creators are process-wide. Emptying them keeps a later test
            // in the same process from running with this fixture's settings.
            QUADRON::Quadron::applicationHooks() = {};
            QUADRON::ModelManager::modelMakers().meshModel = nullptr;
            QUADRON::ObjectRenderManager::rendererCreators() = {};
            for (ZEPH::Texture* texture : painted)
                ZEPH::TextureManager::Instance()->releaseResource(texture, false);
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Material::clearCurrent();
            scene->shutdown();
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
            ZEPH::Singleton<ZEPH::CameraManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            frame.reset();
        }
        // From here on nothing depends on the renderer: SetUp() creates the root and runs the base
        // set-up before its early return, so both are undone in either case.
        MediaShaderTest::TearDown();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // Puts the object at its position before it joins the map and records it for TearDown().
    // Returning T* lets the caller keep the concrete type of a freshly made object.
    template <typename T>
    T* place(T* object, const ZEPH::Vector3& position)
    {
        object->setPosition(position);
        map->joinObject(object);
        placed.push_back(object);
        return object;
    }

    // The world entity of each holder's own copy of the sword painted one flat colour (the
    // sword's texture is not in the folder): light steel for the item, brass for the missile.
    void paint(const std::shared_ptr<QUADRON::ObjectModel>& model, const char* name, std::uint32_t bgra)
    {
        // The cast gives null for a model that is not a MeshModel. The ASSERT then leaves only
        // paint(), and the calling test goes on with its failure recorded.
        const auto* mesh = dynamic_cast<const QUADRON::MeshModel*>(model.get());
        ASSERT_NE(mesh, nullptr);
        ZEPH::Buffer pixel(4);
        // Copies the integer in the machine's byte order: on a little-endian machine 0xFF96B4C8
        // becomes the bytes C8 B4 96 FF.
        std::memcpy(pixel.getData(), &bgra, 4);
        painted.push_back(ZEPH::TextureManager::Instance()->createManual(name, ZEPH::Texture::TT_2D,
                                                                         ZEPH::PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel,
                                                                         true));
        // One texture serves all renderables of this entity. It was pushed just above, so back()
        // is the one made by this call.
        for (ZEPH::Renderable* renderable : mesh->getWorldEntity()->getRenderables())
            renderable->getMaterial()->setTexture(0, painted.back());
    }

    ZEPH::Root* root = nullptr;
    ZEPH::SceneManager* scene = nullptr;
    std::vector<ZEPH::Texture*> painted;
    std::unique_ptr<TestSupport::OffscreenFrame> frame;
    QUADRON::Quadron* quadron = nullptr;
    QUADRON::MapInstance* map = nullptr;
    std::unique_ptr<QUADRON::RenderGlobal> global;
    // Raw pointers in the order of placing; place() is what fills the list, and TearDown() walks
    // it once.
    std::vector<QUADRON::Object*> placed;
    // Id of the sword model, shared by the item and the missile. SetUp() takes 0 as a failure to
    // create it.
    std::int32_t swordId = 0;
};

TEST_F(ItemGolden, AFixedMeshItemOnTheGroundAndALevelMeshMissile)
{
    // Without a renderer SetUp() stopped early and quadron is still null, so the test must end
    // here. GTEST_FAIL() returns from the body.
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    QUADRON::World* world = quadron->world;
    auto* item = place(new QUADRON::DropItemClient(swordId, nullptr, world, 40), ZEPH::Vector3(-1.2f, 0.0f, 0.3f));
    item->setRotation(30.0f, 90.0f);
    item->setModelMatItem(0.8f, ZEPH::Vector3(0.0f, 0.0f, 0.0f), ZEPH::Vector3(0.0f, 0.0f, 0.0f));

    auto config = std::make_shared<QUADRON::MissileConfig>();
    // The missile is drawn without ever being ticked, and a missile that has not started is drawn
    // only with this switch on.
    config->initShow = true;
    auto* missile = new QUADRON::MissileClient(swordId, config, world, world->nextLocalID());
    // The startPos in the table below repeats this position, so both ways of placing the missile
    // agree.
    place(missile, ZEPH::Vector3(1.6f, 1.4f, 0.0f));
    lua_State* L = world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {startPos = {x = 1.6, y = 1.4, z = 0}, targetDir = {x = 1, y = 0, z = 0}}"),
              LUA_OK);
    // The visitor reads the table at the top of the stack, so the stack may be cleared only after
    // initFromTable() has returned.
    missile->initFromTable(LUA_REGISTER::TableVisitor(L, -1, true));
    lua_settop(L, 0);
    // The picture is meant to show a mesh at pitch 0, which the renderer lays down. If the table
    // gave another pitch, this stops the test before a misleading comparison.
    ASSERT_EQ(missile->getInterpolatedPitch(1.0f), 0.0f);

    // The holders exist before the first draw, so the textures can be replaced ahead of it. The
    // result of find() is used unchecked, which relies on both objects having been made with a
    // model.
    paint(QUADRON::DropItemRender::current()->getHolders().find(item)->model, "ItemGolden_steel", 0xFF96B4C8u);
    paint(QUADRON::MissileRender::current()->getHolders().find(missile)->model, "ItemGolden_brass", 0xFFD0A040u);

    global = std::make_unique<QUADRON::RenderGlobal>(quadron);
    frame->begin(0.2f, 0.3f, 0.4f, 1.0f);
    m_pRenderer->restoreDefaultStates();
    global->renderObjects(scene->getMainCamera()->getPosition(), scene->getMainCamera(), 0.016f, 1.0f);
    // The frame is bound once more between the object pass and renderScene(), because read() takes
    // the picture back from this frame.
    frame->bind();
    scene->renderScene();

    const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(frame->read(), Side, Side);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_ITEM_GOLDENS) + "/mesh-items.png",
                                           std::string(PELORIN_ITEM_DRAWN) + "/mesh-items.ppm", rgb, Side, Side, "2%",
                                           16));
}
}
