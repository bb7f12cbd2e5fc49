/*
 * Drives mesh parts on the client from their properties to the model that draws them. Setting the
 * mesh property builds a part's model from a template shared by parts of the same mesh; from then
 * on material values are read from the model's entity, and the part is registered as a drawable
 * with the client scene. The fixture starts the engine managers before the scene and its Lua
 * state, and tests change the world configuration before they add parts. Other tests follow a part
 * through lazy drawing, a quality change, leaving the scene and losing its mesh, and check what
 * light baking collects.
 */
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "client/part/MeshPartClient.h"
#include "client/part/PartClient.h"
#include "client/part/PartOperationClient.h"
#include "client/scene/LightBakeClient.h"
#include "engine/actor/ActorManager.h"
#include "engine/config/WorldConfig.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/bindings/ModelEntityScriptClass.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/csg/Decal.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/instance/InstanceConversion.h"
#include "engine/scene/SceneNode.h"
#include "tests/client/scene/PlacingBakeManager.h"
#include "tests/client/scene/SceneClientTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
using QUADRON::MeshPartClient;
using QUADRON::PartModel;

// The path is relative to the game folder, where SetUp puts a copy of the panel before any part
// asks for it.
constexpr const char* PanelMesh = "panel.mesh";

// The engine a part model needs (root over a game folder holding the mesh writer's panel, the
// mesh, scene and actor managers, the model manager with the part-model makers) under the
// client scene of the scene-client fixture, in a client world. Parts are made by the class name
// "MeshPart" and set up through their properties from Lua, as "p".
class MeshPartClientTest : public SceneClientTest::SceneClientFixture
{
protected:
    // The engine comes up from the bottom: the root and file manager first, then the mesh, scene,
    // actor and model managers, then the class registrations. The base fixture follows, and only
    // after it is there a Lua state to open the entity class on.
    void SetUp() override
    {
        // Starts each test from the plain configuration, since some tests load their own switches
        // over it.
        ZEPH::WorldConfig::ReLoad();
        root = ZEPH::Root::create();
        root->setClient(true);
        root->setGamePath(folder.str("game"));
        paths = std::make_unique<TestRootPaths>(folder.str("game"), folder.str("root/"), folder.str("cache"));
        files = std::make_unique<ZEPH::FileResourceManager>("meshpartgame");
        copyPanel(PanelMesh);
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize();
        ZEPH::Singleton<ZEPH::ActorManager>::create()->initActorMaterials();
        ZEPH::Singleton<QUADRON::ModelManager>::create();
        PartModel::installModelMakers();
        // Registered before any part is made, so that creating an instance by the name "MeshPart"
        // gives the client class; addPart relies on this for its cast.
        MeshPartClient::registerClass();
        QUADRON::PartClient::registerClass();
        QUADRON::PartOperationClient::registerClass();
        QUADRON::Decal::registerClass();
        SceneClientFixture::SetUp();
        // The scene manager's hook makes one only once the class is registered, which the
        // fixture's scene manager was made before.
        QUADRON::MeshPartManager::replace(folder.str("root/"));
        clientWorld();
        ZEPH::openModelEntityScriptClass(L);
    }

    // The base fixture goes first, so its scene and parts are gone before the managers that their
    // models came from. The root outlives the rest because it was created before them.
    void TearDown() override
    {
        SceneClientFixture::TearDown();
        QUADRON::MeshPartManager::destroy();
        ZEPH::Singleton<QUADRON::ModelManager>::destroy();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::SceneManager::Instance()->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        files.reset();
        paths.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        // Drops the switches a test loaded, such as the static merge or the lazy update, so that
        // they do not carry over into the next test.
        ZEPH::WorldConfig::ReLoad();
    }

    // Creates missing folders on the way, so a name may hold a subfolder, and replaces a file
    // already there.
    void copyPanel(const std::string& name) const
    {
        const std::filesystem::path target = std::filesystem::path(folder.path()) / "game" / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(PELORIN_PANEL_MESH, target, std::filesystem::copy_options::overwrite_existing);
    }

    // A mesh part made by name; before runs on it (with it as "p" in Lua), then it enters the
    // client scene and gets the mesh through its property, unless mesh is null.
    MeshPartClient* addPart(const std::function<void(MeshPartClient&)>& before = nullptr,
                            const char* mesh = PanelMesh)
    {
        QUADRON::Instance* made = QUADRON::Instance::createInstance("MeshPart");
        EXPECT_NE(made, nullptr);
        owned.push_back(made->getRuntimeID());
        auto* part = dynamic_cast<MeshPartClient*>(made);
        EXPECT_NE(part, nullptr);
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        setGlobal("p", part);
        if (before)
            before(*part);
        part->setParent(scene->getRoot());
        part->notification(19, false);
        if (mesh != nullptr)
        {
            EXPECT_EQ(run((std::string("p:setProperty('mesh', '") + mesh + "')").c_str()), "");
        }
        return part;
    }

    void setGlobal(const char* name, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, name);
    }

    // Gives back the error text, or an empty string on success, so that comparing with "" prints
    // the Lua message when a script fails. The text is copied into the string before the stack is
    // cleared, as the pointer from Lua need not outlive its stack entry.
    std::string run(const char* code)
    {
        const int status = luaL_dostring(L, code);
        std::string error = status == LUA_OK ? "" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }

    TempFolder folder;
    ZEPH::Root* root = nullptr;
    std::unique_ptr<TestRootPaths> paths;
    std::unique_ptr<ZEPH::FileResourceManager> files;
};

// A part is left to the batch only if the merge is switched on, it has a batch number, it is
// opaque, it carries no decal and the world is not an editor. Each row after the first breaks one
// of the last three conditions and so expects a model of the part's own.
TEST_F(MeshPartClientTest, TheStaticMergeLeavesOnlyPartsItCanBatchWithoutAModel)
{
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"meshPartStaticMergeRender": true})"));
    struct Case
    {
        const char* label;
        float alpha;
        bool decal;
        bool editor;
        bool drawnAlone;
    } const cases[] = {
        {"batched", 1.0f, false, false, false},
        {"translucent", 0.5f, false, false, true},
        {"with a decal", 1.0f, true, false, true},
        {"in the editor", 1.0f, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Set before the part is made, because the choice between batch and model falls when
        // addPart sets the mesh.
        world->setEditor(c.editor);
        MeshPartClient* part = addPart([&](MeshPartClient& shape) {
            shape.setStaticBatchNo("batch-1");
            shape.setAlpha(c.alpha);
            if (c.decal)
                make<QUADRON::Decal>()->setParent(&shape);
        });
        // The model and the drawable go together: a batched part must have neither, or it would be
        // drawn a second time beside its batch.
        EXPECT_EQ(part->getModel() != nullptr, c.drawnAlone);
        EXPECT_EQ(client->hasRenderable(part), c.drawnAlone);
        world->setEditor(false);
    }
}

TEST_F(MeshPartClientTest, PartsOfOneMeshShareATemplateTheSecondDoesNotChange)
{
    // Builds the step that sets both alphas before the mesh, so they are in place when the model
    // is made. The outer captures are by value, since the returned function runs after this call
    // has ended.
    const auto valued = [this](const char* discardAlpha, float alpha) {
        return [this, discardAlpha, alpha](MeshPartClient& part) {
            EXPECT_EQ(run((std::string("p:setProperty('discardAlpha', '") + discardAlpha + "')").c_str()), "");
            part.setAlpha(alpha);
        };
    };
    MeshPartClient* first = addPart(valued("0.25", 0.5f));
    MeshPartClient* second = addPart(valued("0.75", 0.8f));
    QUADRON::ModelManager* models = QUADRON::ModelManager::Instance();
    // Two parts of one mesh leave a single entry in the manager, yet each holds a copy of its own,
    // as the comparison of the two models shows.
    ASSERT_EQ(models->getModelCount(), 1u);
    ASSERT_NE(first->getPartModel(), nullptr);
    ASSERT_NE(second->getPartModel(), nullptr);
    EXPECT_NE(first->getModel(), second->getModel());

    // The template is the manager's own; a fresh copy of it shows the alpha it keeps (its
    // threshold reaches no entity until a part sets its own).
    const auto copy = models->getModelAt(1, 99);
    // The template was filled from the first part, alpha 0.5, and the second part's 0.8 did not
    // overwrite it. Were it shared by reference, the copy would show 0.8.
    EXPECT_FLOAT_EQ(static_cast<PartModel*>(copy.get())->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(first->getDiscardAlpha(), 0.25f);
    // Each part's copy carries its own values.
    EXPECT_FLOAT_EQ(second->getPartModel()->getAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(second->getDiscardAlpha(), 0.75f);
    EXPECT_EQ(second->getPartModel()->getMeshKind(), PartModel::MeshPartShape);
}

// The logic part and the cull record are two bases that each have these accessors. The test sets
// some values through one base and some through the other, then reads both, so a setter that wrote
// to one side alone would fail one of the two reads.
TEST_F(MeshPartClientTest, EachCullValueLandsInTheLogicPartAndTheCullRecord)
{
    MeshPartClient* part = addPart();
    QUADRON::CSGShape& logic = *part;
    QUADRON::CullBase& record = *part;
    logic.setViewDistance(100.0f);
    record.setScreenSpaceCullStartDis(20.0f);
    logic.setScreenSpaceCullRatioSQ(50.0f);
    EXPECT_FLOAT_EQ(logic.getViewDistance(), 100.0f);
    EXPECT_FLOAT_EQ(record.getViewDistance(), 100.0f);
    EXPECT_FLOAT_EQ(logic.getScreenSpaceCullStartDis(), 20.0f);
    EXPECT_FLOAT_EQ(record.getScreenSpaceCullStartDis(), 20.0f);
    EXPECT_FLOAT_EQ(logic.getScreenSpaceCullRatioSQ(), 50.0f);
    EXPECT_FLOAT_EQ(record.getScreenSpaceCullRatioSQ(), 50.0f);
}

TEST_F(MeshPartClientTest, MaterialValuesReadTheEntityOnceThereIsOne)
{
    MeshPartClient* part = addPart(
        [this](MeshPartClient&) {
            EXPECT_EQ(run("p:setProperty('roughness', '0.3') p:setProperty('metalness', '0.4')"), "");
        },
        nullptr);
    // Without a mesh there is no entity to write to, so the 0.3 and 0.4 set above are lost and the
    // getters answer with 0.9 and 0.0.
    EXPECT_EQ(part->getModel(), nullptr);
    EXPECT_FLOAT_EQ(part->getRoughness(), 0.9f);
    EXPECT_FLOAT_EQ(part->getMetalness(), 0.0f);

    EXPECT_EQ(run("p:setProperty('mesh', 'panel.mesh')"), "");
    ZEPH::ModelEntity* entity = part->getModelEntity();
    ASSERT_NE(entity, nullptr);
    // The value set before the model is not kept: the entity's own shows.
    EXPECT_FLOAT_EQ(part->getRoughness(), entity->getRoughNess());
    // Guards the check before it: if the entity had picked up the earlier 0.3, the two getters
    // would still agree.
    EXPECT_NE(part->getRoughness(), 0.3f);
    EXPECT_EQ(run("p:setProperty('roughness', '0.2') p:setProperty('metalness', '0.6')"), "");
    EXPECT_FLOAT_EQ(entity->getRoughNess(), 0.2f);
    EXPECT_FLOAT_EQ(entity->getMetalNess(), 0.6f);
    EXPECT_EQ(run("assert(p:getProperty('roughness') == '0.2', p:getProperty('roughness'))"), "");

    // The entity keeps this switch as a number, and the part reads it as on only above one half:
    // 0.6 is on, exactly 0.5 is off. The values are written straight to the entity to show that
    // the part keeps no copy.
    struct Case
    {
        float value;
        bool on;
    } const switches[] = {{0.6f, true}, {0.5f, false}};
    for (const Case& c : switches)
    {
        entity->changeDrawValues().textureAlpha = c.value;
        EXPECT_EQ(part->getUseTextureAlpha(), c.on) << c.value;
    }
    EXPECT_EQ(run("p:setProperty('useTextureAlpha', 'true') p:setProperty('discardAlpha', '0.4')"), "");
    // Switching on through the property writes the full 1.0, well clear of the limit at one half.
    EXPECT_FLOAT_EQ(entity->drawValues().textureAlpha, 1.0f);
    EXPECT_FLOAT_EQ(entity->getDiscardAlpha(), 0.4f);
}

// With the lazy update on, the first draw of a static part passes its transform to the model and
// then tells the model to skip updates. Later changes to the part do not reach the drawing, so a
// static part must be in place before it is first drawn.
TEST_F(MeshPartClientTest, ALazyStaticPartIsDrawnInFullOnceAndThenWhereItWas)
{
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"enableLazyUpdate": true})"));
    MeshPartClient* part = addPart([](MeshPartClient& shape) { shape.setStaticObject(true); });
    ASSERT_NE(part->getModel(), nullptr);
    part->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    // Culling stays off until the first draw is done; a part culled before that would not get its
    // one full update.
    EXPECT_FALSE(part->isCullEnabled());
    part->render(&camera, 0.0f);
    EXPECT_TRUE(part->isCullEnabled());
    EXPECT_TRUE(part->getModel()->isSkipUpdate());
    EXPECT_EQ(part->getRenderTransform().origin, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(part->getBoundsCenter(), part->getWorldAABB(false).getCenter());

    part->setPosition(ZEPH::Vector3(5.0f, 2.0f, 3.0f));
    part->setViewDistance(77.0f);
    part->render(&camera, 0.0f);
    // The part now stands at x 5 but is still drawn at x 1, and the view distance of 77 has not
    // reached the model either.
    EXPECT_EQ(part->getRenderTransform().origin, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NE(part->getModel()->getViewDistance(), 77.0f);
}

TEST_F(MeshPartClientTest, AQualityChangeSwapsTheMaterialAndReloadsTexturesOnce)
{
    MeshPartClient* part = addPart();
    PartModel* model = part->getPartModel();
    ASSERT_NE(model, nullptr);
    const ZEPH::Material* before = model->getPartMaterial().get();
    ASSERT_NE(before, nullptr);
    const std::string tag = "QUADRON::MeshPartClient::onQualityChanged";
    // Only changes the setting; the part takes it up when onQualityChanged is called on it, which
    // the test does by hand.
    root->getRenderSettings().setCurQualityLevel(1);
    part->onQualityChanged();
    EXPECT_NE(model->getPartMaterial().get(), before);
    // A clone of the high-quality shared material.
    const std::string high = ZEPH::ActorManager::Instance()->GetStaticMaterial_Part(false, true)->getName().c_str();
    const std::string held = model->getPartMaterial()->getName().c_str();
    // The clone's name ends with the name of the shared material, so the endings are compared. The
    // length test comes first because the subtraction is unsigned and would wrap round for a
    // shorter name.
    EXPECT_TRUE(held.size() >= high.size() && held.compare(held.size() - high.size(), high.size(), high) == 0) << held;
    // The entity has to be given the new material as well, or it would go on drawing with the old
    // one.
    EXPECT_EQ(model->getEntity()->getMaterial(), model->getPartMaterial());
    // The tag appears in the log once for the whole change, which stands for a single reload of
    // the textures.
    EXPECT_EQ(LogCapture::countContaining(tag), 1u);
}

TEST_F(MeshPartClientTest, TheDrawableFollowsThePartOutOfTheSceneAndBack)
{
    MeshPartClient* part = addPart();
    ASSERT_TRUE(client->hasRenderable(part));
    part->setParent(nullptr);
    EXPECT_FALSE(client->hasRenderable(part));
    part->setParent(scene->getRoot());
    EXPECT_TRUE(client->hasRenderable(part));
    // Moving the part after its return shows that the new record is kept up to date, and not
    // merely added again with the box from its entry.
    part->setPosition(ZEPH::Vector3(0.0f, 40.0f, 0.0f));
    const QUADRON::SceneClient::RenderableRecord* record = client->findRecord(part);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->box.getCenter(), part->getWorldAABB(false).getCenter());
}

TEST_F(MeshPartClientTest, AVanishedMeshFileTakesTheModelAndTheDrawable)
{
    MeshPartClient* part = addPart();
    ASSERT_NE(part->getModel(), nullptr);
    ASSERT_TRUE(client->hasRenderable(part));
    // Besides its model and its drawable the part also loses its parent, so code that unloads a
    // mesh must not expect to find the part in the scene afterwards.
    part->unloadMesh();
    EXPECT_EQ(part->getModel(), nullptr);
    EXPECT_FALSE(client->hasRenderable(part));
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST_F(MeshPartClientTest, ScriptAccessorsAnswerByModelKindAndNilForAnotherClass)
{
    MeshPartClient* part = addPart();
    part->setTemplateInstanceId(41);
    // A shape that is no mesh part, used to call the class's functions from Lua with the wrong
    // kind of instance.
    auto* other = make<CSGShapeTest::TestShape>();
    setGlobal("other", other);
    EXPECT_EQ(run(R"(
        local entity = p:getPartModelModelEntity()
        assert(entity ~= nil and type(entity:getRoughNess()) == 'number', 'no entity proxy')
        assert(p:getMeshModelModelEntityTPV() == nil and p:getMeshModelModelEntityFPV() == nil, 'mesh model')
        assert(p:getTemplateInstanceId() == 41, 'template id')
        p:setTemplateInstanceId(42)
        assert(MeshPartClient.getPartModelModelEntity(other) == nil, 'other class entity')
        assert(MeshPartClient.getTemplateInstanceId(other) == nil, 'other class id')
        MeshPartClient.setTemplateInstanceId(other, 7)
    )"),
              "");
    EXPECT_EQ(part->getTemplateInstanceId(), 42);
    // The setter called with 7 left the other shape alone: its template id is still its instance
    // id, which it reports when none was set.
    EXPECT_EQ(other->getTemplateInstanceId(), other->getInstanceID());
}

TEST_F(MeshPartClientTest, BakingPlacesEveryMeshPartButPassesOnlyStaticOnes)
{
    LightBakeTest::PlacingBakeManager manager;
    MeshPartClient* fixed = addPart([](MeshPartClient& shape) {
        shape.setStaticObject(true);
        shape.setTemplateInstanceId(300);
    });
    MeshPartClient* moving = addPart([](MeshPartClient& shape) { shape.setTemplateInstanceId(301); });
    fixed->setPosition(ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    moving->setPosition(ZEPH::Vector3(7.0f, 8.0f, 9.0f));
    // The version of the node's world matrix changes when the entity is placed, so comparing it
    // before and after tells whether a bake pass touched the part, without looking at positions.
    const auto placement = [](MeshPartClient* part) {
        return part->getModelEntity()->getSceneNode()->getWorldMatrixVersion();
    };
    // Taken after both moves, so that a difference later on can only come from collecting the bake
    // targets.
    const std::uint64_t fixedBefore = placement(fixed);
    const std::uint64_t movingBefore = placement(moving);
    QUADRON::LightBakeClient bake;
    bake.setSceneSource([this] { return std::vector<QUADRON::Scene*>{scene}; });
    bake.collectBakeTargets();

    ASSERT_EQ(manager.placed.size(), 2u);
    EXPECT_EQ(manager.placed[0].first, 300u);
    EXPECT_EQ(manager.placed[1].first, 301u);
    // The moving part's box is reported where the part stands now, although its entity was not
    // placed there.
    EXPECT_EQ(manager.placed[1].second.getCenter(), moving->getWorldAABB(false).getCenter());
    // Only the static part's bake pass ran: it placed its entity where the part stands.
    EXPECT_NE(placement(fixed), fixedBefore);
    EXPECT_EQ(placement(moving), movingBefore);
}

// The parts and part operations are asked as the mesh parts are, each after its own children.
TEST_F(MeshPartClientTest, BakingPlacesPartsAndOperationsInDescendantOrder)
{
    LightBakeTest::PlacingBakeManager manager;
    MeshPartClient* mesh = addPart([](MeshPartClient& shape) { shape.setTemplateInstanceId(500); });
    // Makes a part by class name and gives it its template id, by which the bake manager's record
    // identifies it, before it enters the tree.
    const auto made = [this](const char* className, std::int64_t templateId, QUADRON::Instance* parent) {
        QUADRON::Instance* instance = QUADRON::Instance::createInstance(className);
        EXPECT_NE(instance, nullptr);
        owned.push_back(instance->getRuntimeID());
        auto* part = dynamic_cast<QUADRON::BasePart*>(instance);
        part->setTemplateInstanceId(templateId);
        instance->setParent(parent);
        return instance;
    };
    made("Part", 501, mesh);
    made("PartOperation", 502, scene->getRoot());
    QUADRON::LightBakeClient bake;
    bake.setSceneSource([this] { return std::vector<QUADRON::Scene*>{scene}; });
    bake.collectBakeTargets();

    std::vector<std::uint64_t> ids;
    for (const auto& placed : manager.placed)
        ids.push_back(placed.first);
    // The part 501 is a child of the mesh part 500 and so comes before it, although it was made
    // later; 502 follows as the next child of the scene's root. Ordering by id or by creation
    // would put 500 first.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{501, 500, 502}));
}
}
