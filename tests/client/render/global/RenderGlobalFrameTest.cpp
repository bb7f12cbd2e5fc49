/*
 * Checks what the render global does with its own objects each frame: filing line renderables,
 * moving the poison circle, and running the object pass over entities and dropped items. The first
 * fixture has no client world object and reads results from the tess manager's queue and the
 * circle's fields. The second has a block map and swaps the drawers for recorders, so a pass comes
 * back as an ordered list of what was drawn. The passes run synchronously, so a test can change a
 * setting, run the pass again and compare the two lists.
 */
#include "client/render/global/RenderGlobal.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/walltext/WallTextRenderer.h"
#include "client/world/Quadron.h"
#include "engine/actor/ActorObject.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObjectPoisonCircle.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/world/DropItem.h"
#include "logic/world/GameSettings.h"
#include "tests/client/entity/RecordingActorSource.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"
#include "tests/client/world/QuadronPickSupport.h"
#include "tests/client/render/global/RenderGlobalSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::RenderGlobal;
using ZEPH::Vector3;

// A render global without a client world object over a real tess manager, on the headless
// renderer.
class RenderGlobalFrameTest : public WorldlessRenderGlobalTest
{
protected:
    std::vector<ZEPH::LineRenderable*> queuedLines() const
    {
        // Both the render global's own renderable and the one the test adds are expected in line
        // queue 1. The list is copied as pointers, so the tests compare identity and order, and
        // clearing the queue later does not touch a list already taken.
        const auto& queued = m_pTess->getRenderQueues().line[1]->getRenderables();
        return {queued.begin(), queued.end()};
    }
    // Returns void because ASSERT_TRUE can only be used in a void function. The two vertices are
    // reserved but not written: the tests look at counts and queueing, not at positions.
    static void addLine(ZEPH::LineRenderable& lines)
    {
        std::uint8_t* vertices = nullptr;
        ASSERT_TRUE(lines.lockVertices(2, &vertices));
    }
};

TEST_F(RenderGlobalFrameTest, LineRenderablesAreQueuedAtTheFrameEndOnlyWhileTheyHoldLines)
{
    ZEPH::LineRenderable* own = global->getLineRenderable();
    ASSERT_NE(own, nullptr);
    ZEPH::LineRenderable* extra = m_pTess->createLineRenderable(1);
    global->addLineRenderable(extra);

    global->beginFrame();
    global->endFrame();
    EXPECT_TRUE(queuedLines().empty()) << "no lines, nothing queued";

    // The own renderable is filled before beginFrame and the extra one after it, because
    // beginFrame empties the extra one and leaves the own one alone. Filled in the other order,
    // the extra renderable would reach endFrame without lines.
    own->beginPolygon();
    addLine(*own);
    global->beginFrame();
    addLine(*extra);
    global->endFrame();
    EXPECT_EQ(queuedLines(), (std::vector<ZEPH::LineRenderable*>{own, extra}));
    EXPECT_NE(extra->vertexBuffer, nullptr) << "the extra renderable is finished before it is queued";

    // Emptied by hand so that the next list holds just what the second endFrame files, not the
    // entries of the first.
    m_pTess->getRenderQueues().line[1]->clearRenderables();
    global->beginFrame();
    EXPECT_EQ(extra->vertexCount, 0) << "the extra renderable starts each frame empty";
    global->endFrame();
    EXPECT_EQ(queuedLines(), (std::vector<ZEPH::LineRenderable*>{own})) << "the own renderable keeps its lines";
    m_pTess->destroyLineRenderable(extra);
}

TEST_F(RenderGlobalFrameTest, ThePoisonCircleStartsAtTheFirstStampThatIsNotZeroAndShrinksFromIt)
{
    ZEPH::TessObject_PoisonCircle& circle = *global->getPoisonCircle();
    circle.enabled = true;
    circle.speed = 2.0f;
    circle.start = {-50.0f, -50.0f, 50.0f, 50.0f};
    circle.target = {-10.0f, -10.0f, 10.0f, 10.0f};
    // A frame limit of 0 passes 0 every frame: the circle never starts.
    for (int frame = 0; frame < 3; ++frame)
        global->renderPoisonCircle(0.5f, 0);
    EXPECT_EQ(circle.startTime, 0);
    global->renderPoisonCircle(0.5f, 1000);
    EXPECT_EQ(circle.startTime, 1000);
    // Stamps are in milliseconds, and the start stays at the first one that was not zero: 6000 -
    // 1000 = 5000, so five seconds have passed.
    global->renderPoisonCircle(0.5f, 6000);
    EXPECT_EQ(circle.startTime, 1000);
    // Five seconds at 2 units a second.
    EXPECT_FLOAT_EQ(circle.corners[0][0], -40.0f);
    // Low bounds move up and high bounds move down by the same 10 units: -50 + 10 = -40 and 50 -
    // 10 = 40.
    EXPECT_FLOAT_EQ(circle.corners[2][1], 40.0f);
    EXPECT_FLOAT_EQ(circle.elapsed, 5.0f) << "the texture scrolls by the time between stamps";
    // 99 seconds after the start the bound would have moved 198 units, far more than the 40
    // between -50 and -10, so this shows the clamp.
    global->renderPoisonCircle(0.5f, 100000);
    EXPECT_FLOAT_EQ(circle.corners[0][0], -10.0f) << "each bound stops at its target";
}

// A render global of the client world object over a block map, drawing through recording
// renderers.
class RenderGlobalObjectPassTest : public QuadronTest::QuadronPickFixture
{
protected:
    // One call of a drawer. Order matters when lists of these are compared, so a test checks the
    // sequence of draws as well as their number. The stream operator lets a failed expectation
    // print readable records.
    struct Drawn
    {
        std::string kind;
        std::int32_t id;
        bool firstPerson;

        friend bool operator==(const Drawn&, const Drawn&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Drawn& drawn)
        {
            return out << drawn.kind << " " << drawn.id << (drawn.firstPerson ? " first person" : "");
        }
    };

    void SetUp() override
    {
        // The root exists before the base fixture is set up and is destroyed after that fixture is
        // torn down, so everything made in between can rely on it.
        root = ZEPH::Root::create();
        QuadronPickFixture::SetUp();
        global = std::make_unique<RenderGlobal>(quadron);
        // Called by changeActorPositions, while drawEntity and drawDropItem below are called by
        // renderObjects. The kinds "actor" and "entity" keep the two passes apart in the records.
        // The recorders capture the fixture, which outlives the render global holding them.
        global->objectDrawers.placeActor = [this](QUADRON::EntityClient& entity, float partial, bool firstPerson) {
            EXPECT_EQ(partial, Partial);
            drawn.push_back({"actor", entity.getObjID(), firstPerson});
        };
        global->objectDrawers.drawEntity = [this](QUADRON::EntityClient& entity, float seconds, float partial,
                                                  bool firstPerson) {
            EXPECT_EQ(seconds, Seconds);
            EXPECT_EQ(partial, Partial);
            drawn.push_back({"entity", entity.getObjID(), firstPerson});
        };
        // This drawer gets no first-person flag, so the record always says false.
        global->objectDrawers.drawDropItem = [this](QUADRON::DropItem& item, ZEPH::CameraMain*, float) {
            drawn.push_back({"item", item.getObjID(), false});
        };
    }
    void TearDown() override
    {
        // The render global was built on the quadron pointer, so it goes before the base fixture's
        // tear-down.
        global.reset();
        QuadronPickFixture::TearDown();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }
    std::vector<Drawn> renderObjects()
    {
        drawn.clear();
        global->renderObjects(Vector3(0.0f, 0.0f, 0.0f), nullptr, Seconds, Partial);
        // Moving the list out leaves the member in an unspecified state, which is why both helpers
        // clear it before they run a pass.
        return std::move(drawn);
    }
    std::vector<Drawn> changeActorPositions()
    {
        drawn.clear();
        global->changeActorPositions(Partial);
        return std::move(drawn);
    }

    // The two values differ, so a pass that swapped seconds and partial would fail the recorders'
    // checks.
    static constexpr float Seconds = 0.02f;
    static constexpr float Partial = 0.25f;
    ZEPH::Root* root = nullptr;
    std::unique_ptr<RenderGlobal> global;
    std::vector<Drawn> drawn;
};

TEST_F(RenderGlobalObjectPassTest, EntitiesOutsideModeTwoAndDroppedItemsAreDrawnTheViewEntityInFirstPerson)
{
    QUADRON::EntityClient* plain = addEntity(Vector3(2.5f, 40.0f, 2.5f));
    QUADRON::EntityClient* cheap = addEntity(Vector3(3.5f, 40.0f, 2.5f));
    cheap->setRenderMode(1);
    QUADRON::EntityClient* hidden = addEntity(Vector3(4.5f, 40.0f, 2.5f));
    // Mode 2 keeps the entity out of both passes, whereas mode 1 above is still drawn and placed.
    hidden->setRenderMode(2);
    QUADRON::DropItem* item = addItem(Vector3(5.5f, 40.0f, 2.5f));
    quadron->setViewEntity(plain);
    quadron->gameSettings->viewModeConfig.setViewMode(0);

    const std::vector<Drawn> objects = renderObjects();
    EXPECT_EQ(objects, (std::vector<Drawn>{{"entity", plain->getObjID(), true},
                                           {"entity", cheap->getObjID(), false},
                                           {"item", item->getObjID(), false}}));
    // Placing actors concerns entities alone, so the dropped item is missing from this list.
    EXPECT_EQ(changeActorPositions(),
              (std::vector<Drawn>{{"actor", plain->getObjID(), true}, {"actor", cheap->getObjID(), false}}));

    // Seen from behind the view entity is drawn as the others; the editor's first-person view
    // still draws it in first person, but places its actor as in third person.
    quadron->gameSettings->viewModeConfig.setViewMode(1);
    // Index 0 is the view entity, since the objects come back in the order they were added.
    EXPECT_FALSE(renderObjects()[0].firstPerson);
    quadron->isEditorFirstView = true;
    EXPECT_TRUE(renderObjects()[0].firstPerson);
    EXPECT_FALSE(changeActorPositions()[0].firstPerson);
}

TEST_F(RenderGlobalObjectPassTest, TheRootsObjectSwitchOrAMissingMapLeavesTheObjectsOut)
{
    addEntity(Vector3(2.5f, 40.0f, 2.5f));
    addItem(Vector3(5.5f, 40.0f, 2.5f));
    root->getRenderSettings().switches().enableObjectUpdate = false;
    EXPECT_TRUE(renderObjects().empty());
    // Switched on again so that the empty lists further down can be put down to the map change
    // alone.
    root->getRenderSettings().switches().enableObjectUpdate = true;
    EXPECT_EQ(renderObjects().size(), 2u);
    // No map with id 99 is made here, so the client world object is left without a current map and
    // both passes must cope with that.
    quadron->setCurMap(99, Vector3(0.0f, 64.0f, 0.0f));
    EXPECT_TRUE(renderObjects().empty());
    EXPECT_TRUE(changeActorPositions().empty());
}

// An entity's draw raises script events (its actions'), and a handler there may bring objects into
// the map or take them out (setMapID): the pass draws the objects the map held when it began that
// are still in it, each once.
TEST_F(RenderGlobalObjectPassTest, ObjectsAHandlerMovesDuringThePassAreDrawnOnceOrNotAtAll)
{
    QUADRON::EntityClient* first = addEntity(Vector3(2.5f, 40.0f, 2.5f));
    QUADRON::EntityClient* second = addEntity(Vector3(3.5f, 40.0f, 2.5f));
    QUADRON::EntityClient* third = addEntity(Vector3(4.5f, 40.0f, 2.5f));
    std::vector<QUADRON::EntityClient*> arrivals;
    // The arrivals are made up front and taken out of the map at once, so they exist when the pass
    // begins but are not among its objects.
    for (int i = 0; i < 64; ++i)
    {
        arrivals.push_back(addEntity(Vector3(5.5f, 40.0f, 2.5f)));
        arrivals.back()->setMapID(0);
    }
    const std::int32_t mapId = map->getMapId();
    // A copy of the recording drawer, called from inside the replacement so that draws are still
    // recorded.
    const auto handler = global->objectDrawers.drawEntity;
    global->objectDrawers.drawEntity = [&](QUADRON::EntityClient& entity, float seconds, float partial,
                                           bool firstPerson) {
        handler(entity, seconds, partial, firstPerson);
        // Moves happen once, during the first draw, while the second and third are still waiting.
        // The second must then be skipped although it was there at the start, the third must still
        // be drawn, and the 64 arrivals must wait for a later pass.
        if (&entity != first)
            return;
        // The map's vector of objects grows past its room, and the second leaves it.
        for (QUADRON::EntityClient* arrival : arrivals)
            arrival->setMapID(mapId);
        second->setMapID(0);
    };
    EXPECT_EQ(renderObjects(), (std::vector<Drawn>{{"entity", first->getObjID(), false},
                                                   {"entity", third->getObjID(), false}}));
    // Puts the map's objects back as they were before the pass.
    for (QUADRON::EntityClient* arrival : arrivals)
        arrival->setMapID(0);
    second->setMapID(mapId);
}

TEST_F(RenderGlobalObjectPassTest, WithoutDrawersOfItsOwnTheEntityRendererPlacesAndDrawsTheActors)
{
    // Creators are static and outlast this test, so the entry is cleared again at the end. It is
    // set before the manager is created, so that the recording source is behind the current entity
    // renderer when createActor is called.
    QUADRON::ObjectRenderManager::rendererCreators().entityRender = [] {
        auto actors = std::make_unique<EntityClientTest::RecordingActorSource>(std::map<std::string, float>{});
        return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(actors)));
    };
    ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
    QUADRON::EntityClient* entity = addEntity(Vector3(2.5f, 40.0f, 2.5f));
    entity->m_actorName = "walker.actor";
    entity->m_actor = QUADRON::EntityRender::current()->createActor(*entity, false);
    ASSERT_NE(entity->m_actor, nullptr);

    // The fixture's render global has recording drawers, so a second one, with its drawers
    // untouched, is needed to reach the default path.
    RenderGlobal fresh(quadron);
    fresh.changeActorPositions(Partial);
    EXPECT_EQ(entity->m_actor->getPosition(), entity->getInterpolatedPosition(Partial));
    fresh.renderObjects(Vector3(0.0f, 0.0f, 0.0f), nullptr, Seconds, Partial);
    EXPECT_TRUE(entity->m_actor->m_bVisibleThisFrame);

    // Destroying the manager also has to release the actor the entity still points at, which the
    // last expectation checks.
    ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
    QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
    EXPECT_EQ(entity->m_actor, nullptr);
}

TEST_F(RenderGlobalObjectPassTest, RequestedLightLabelsAreFiledWithTheFramesWallTextsAndLastOneFrame)
{
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    QUADRON::WallTextRenderer* texts = ZEPH::Singleton<QUADRON::WallTextRenderer>::create();
    WorldTextFixtureFont font;
    // Hands out the local font for whatever name is asked. The renderer is destroyed at the end of
    // the body, before the font goes out of scope.
    texts->setFontFinder([&](const ZEPH::String&) -> ZEPH::GUIFont* { return &font; });
    ZEPH::SceneManager::PointLight changed;
    changed.color[0] = 1.0f;
    changed.color[3] = 1.0f;
    changed.position[1] = 41.0f;
    scene->setVirtualPointLightInfo(4, changed);

    renderObjects();
    EXPECT_TRUE(texts->getTexts().empty()) << "not asked for";
    // The request is static and is used up by one pass: the next renderObjects files the label,
    // the one after does not.
    QUADRON::Quadron::requestLightLabels();
    renderObjects();
    ASSERT_EQ(texts->getTexts().size(), 1u) << "labelled in the frame that asked";
    // The label sits a quarter unit above its light: 41 + 0.25 = 41.25.
    EXPECT_EQ(texts->getTexts()[0].position, Vector3(0.0f, 41.25f, 0.0f));
    EXPECT_EQ(texts->getTexts()[0].duration, 0) << "drawn once, its time run out";
    renderObjects();
    EXPECT_TRUE(texts->getTexts().empty()) << "gone the next frame, and not filed again";

    ZEPH::Singleton<QUADRON::WallTextRenderer>::destroy();
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
}
}
