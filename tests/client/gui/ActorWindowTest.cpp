// The actor window over the library's system on a surfaceless Mesa context: its properties, the
// placement of its actor, its skills, its quad, the mouse turning the actor, and the actors that
// tell it when they go.
#include "tests/client/gui/GUIRendererTestSupport.h"
#include "tests/client/gui/SamplePlayerSupport.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/support/GoldenImageCompare.h"

#include "client/gui/ActorWindow.h"
#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITextureTarget.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/MeshManager.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace GUI
{
namespace
{
// A three-bone figure with an endless "idle" and a "wave".
constexpr const char* kFigure = R"(<Actor name="figure" Skeleton="figure.skel">
  <Skills>
    <Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill>
    <Skill Name="wave" UserDefineTime="1.2"><Animation Name="walk.anim" Times="1" Length="0.5"/></Skill>
  </Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";
}

// Puts one actor window, 200 by 100 pixels, at the root of the GUI, with the engine's actor
// managers running behind it. Without a renderer SetUp stops early and m_window stays null, which
// is why each test checks m_pRenderer before it touches the window.
class ActorWindowTest : public GUIRendererTest
{
protected:
    void SetUp() override
    {
        GUIRendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // The actor file names the skeleton and the animation, so all of them are on disk before a
        // test asks for an actor. Both actor files hold the same figure and differ only in name,
        // which is enough to make the window change actors.
        writeGameFile("figure.skel", AnimationStreamBytes::kThreeBoneSkeleton);
        writeGameFile("walk.anim", AnimationStreamBytes::kTwoFrameAnimation);
        writeGameFile("figure.actor", std::string(kFigure));
        writeGameFile("other.actor", std::string(kFigure));
        // Actors prepared on the calling thread.
        m_pRoot->setSynchronous(true);
        // The actor manager comes last because actors draw on the other three. TearDown destroys
        // them in the opposite order.
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::ActorManager>::create();
        // CEGUI creates windows by type name, so the factory must be registered before
        // createWindow or the type is unknown and it throws.
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<CEGUI::ActorWindow>>();
        m_window = static_cast<CEGUI::ActorWindow*>(
            CEGUI::WindowManager::getSingleton().createWindow(CEGUI::ActorWindow::WidgetTypeName, "figure"));
        // Only the pixel offsets are set and the relative parts are zero, so the size does not
        // depend on the display. The positions, scales and texture coordinates expected in the
        // tests follow from 200 by 100.
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
        // As the root window it receives the mouse input injected into the context.
        context().setRootWindow(m_window);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The order matters. The window goes while the actor manager still lives, because
            // destroying it also destroys the actor it holds. That destruction is delayed, so it
            // is settled before the managers are removed.
            context().setRootWindow(nullptr);
            destroyWindow();
            CEGUI::System::destroy();
            settleActors();
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            ZEPH::Singleton<ZEPH::AnimManager>::destroy();
            ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
        }
        GUIRendererTest::TearDown();
    }

    // Takes any container with data() and size(), so both the byte tables and the strings fit. The
    // stream is a temporary that closes at the end of the statement, so the file is complete when
    // the function returns.
    template <typename Bytes>
    void writeGameFile(const std::string& name, const Bytes& bytes)
    {
        std::ofstream(gameFolder() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }
    static ZEPH::ActorManager& actors() { return *ZEPH::ActorManager::Instance(); }
    // destroyWindow only moves the window to CEGUI's dead pool; cleanDeadPool is what deletes it.
    // Clearing the pointer lets a test destroy the window itself and makes the later call from
    // TearDown do nothing.
    void destroyWindow()
    {
        if (m_window == nullptr)
            return;
        CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        m_window = nullptr;
    }
    // The manager's delayed destruction, all at once.
    static void settleActors()
    {
        actors().preUpdateActors();
        actors().DestroyDelayActors(true);
    }
    // Destroyed by the engine, as its frame does it.
    static void engineDestroys(ZEPH::ActorObject* actor)
    {
        // DestroyActor alone may leave the actor waiting for the delayed destruction, so that is
        // run as well and the actor is gone on return.
        actors().DestroyActor(actor);
        settleActors();
    }
    // A live actor of the figure, not yet prepared.
    static ZEPH::ActorObject* unpreparedActor()
    {
        auto* actor = new ZEPH::ActorObject(true, false, 0, false, false);
        // Entered in the manager's live actors, so that it can be destroyed and looked up there
        // like an actor made from a file.
        actors().insertLiveActor(actor);
        return actor;
    }
    const GUIGeometryBuffer& geometry() const
    {
        // The window's buffer comes from the test's own renderer, so it can be read as the type
        // that records its quads.
        return static_cast<const GUIGeometryBuffer&>(m_window->getGeometryBuffer());
    }

    // Owned by CEGUI's window manager. Null without a renderer and after destroyWindow.
    CEGUI::ActorWindow* m_window = nullptr;
};

TEST_F(ActorWindowTest, PropertiesAreRegisteredWithTheirTypesAndTexts)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* name;
        const char* type;
        const char* help;
    };
    const Case cases[] = {
        {"ActorName", "String", "Property to get/set the actor name.  Value is a String."},
        {"SkillName", "String", "Property to get/set the actor skill name.  Value is a String."},
        {"RotateX", "float", "Property to get/set the actor x rotate.  Value is a float."},
        {"RotateY", "float", "Property to get/set the actor y rotate.  Value is a float."},
        {"RotateZ", "float", "Property to get/set the actor z rotate.  Value is a float."},
        {"ActorScale", "float", "Property to get/set the actor scale.  Value is a float."},
        {"PositionX", "float", "Property to get/set the actor x position.  Value is a float."},
        {"PositionY", "float", "Property to get/set the actor y position.  Value is a float."},
        {"PositionZ", "float", "Property to get/set the actor z position.  Value is a float."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Asserted rather than expected, because asking for a missing property's instance would
        // throw.
        ASSERT_TRUE(m_window->isPropertyPresent(c.name));
        const CEGUI::Property* property = m_window->getPropertyInstance(c.name);
        EXPECT_EQ(property->getDataType(), c.type);
        EXPECT_EQ(property->getHelp(), c.help);
        EXPECT_EQ(property->getOrigin(), "CEGUI/ActorWindow");
        EXPECT_TRUE(property->doesWriteXML());
        // The default is the registered text, not the window's starting value: ActorScale has the
        // default "0", yet the window starts with a scale of 1, as the last check shows.
        EXPECT_EQ(m_window->getPropertyDefault(c.name), std::string(c.type) == "float" ? "0" : "");
    }
    // The leading blank is skipped when the text is read as a float.
    m_window->setProperty("RotateY", " 12.5");
    EXPECT_EQ(m_window->getRotateY(), 12.5f);
    EXPECT_EQ(m_window->getProperty("ActorScale"), "1");
}

TEST_F(ActorWindowTest, TheActorStandsAtTheBottomCentreAndIsSizedByTheWindow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setProperty("ActorName", "figure.actor");
    ZEPH::ActorObject* actor = m_window->getActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(m_window->getActorName(), "figure.actor");
    // No skill was asked for, so "idle" is the one a new actor starts with.
    EXPECT_EQ(m_window->getSkillName(), "idle");
    EXPECT_EQ(m_window->getTextureTarget()->getArea().getSize(), CEGUI::Sizef(200.0f, 100.0f));
    // Half of the width 200 and the full height 100: y counts down from the top, so 100 is the
    // bottom edge.
    EXPECT_EQ(actor->getPosition(), ZEPH::Vector3(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(actor->getOrientation(), CEGUI::ActorWindow::rotationOf(0.0f, 0.0f, 0.0f));

    struct Case
    {
        bool adapt;
        float scale;
        float side;
    };
    // The side is proportional to the scale: 80 * 0.5 = 40 without adapting, and 40 * 2 = 80 with
    // it. Unlike a position, both settings reach the actor at once, with no draw in between.
    const Case cases[] = {{false, 1.0f, 80.0f}, {true, 1.0f, 40.0f}, {false, 0.5f, 40.0f}, {true, 2.0f, 80.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "adapt " << c.adapt << ", scale " << c.scale);
        m_window->setScaleAdaptWH(c.adapt);
        m_window->setActorScale(c.scale);
        EXPECT_EQ(actor->getScale(), ZEPH::Vector3(c.side, c.side, c.side));
    }

    // A position waits for the next draw or resize.
    m_window->setProperty("PositionX", "10");
    m_window->setProperty("PositionY", "20");
    EXPECT_EQ(actor->getPosition(), ZEPH::Vector3(100.0f, 100.0f, 0.0f));
    m_window->setSize(CEGUI::USize(CEGUI::UDim(0, 300), CEGUI::UDim(0, 100)));
    // The bottom centre of the new size is (150, 100). PositionX is added, 150 + 10 = 160, but
    // PositionY is subtracted, 100 - 20 = 80, so a positive value lifts the actor.
    EXPECT_EQ(actor->getPosition(), ZEPH::Vector3(160.0f, 80.0f, 0.0f));
}

TEST_F(ActorWindowTest, TheActorNameMakesAndDestroysTheActor)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setActorName("figure.actor");
    ZEPH::ActorObject* actor = m_window->getActor();
    ASSERT_NE(actor, nullptr);
    m_window->setProperty("ActorName", "figure.actor");
    EXPECT_EQ(m_window->getActor(), actor) << "the current name makes nothing";

    // The empty name is how the window lets go of its actor, and it clears the skill name along
    // with it.
    m_window->setActorName("");
    EXPECT_EQ(m_window->getActor(), nullptr);
    EXPECT_EQ(m_window->getActorName(), "");
    EXPECT_EQ(m_window->getSkillName(), "");
    // The actor is destroyed with a delay, so the manager can be asked about it only after this.
    settleActors();
    EXPECT_FALSE(actors().ValidActor(actor));
    // Nothing drawn at all, not even the base imagery.
    m_window->invalidate();
    m_window->render();
    EXPECT_EQ(geometry().getVertexCount(), 0u);
}

TEST_F(ActorWindowTest, ASkillAskedForBeforeThePreparationIsPlayedOnTheFirstPulseAfter)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setActorName("figure.actor");
    ZEPH::ActorObject* actor = m_window->getActor();
    ASSERT_NE(actor, nullptr);
    // The manager works synchronously here, so the actor is ready as soon as it is made. The test
    // then clears the flag by hand to get the waiting state.
    ASSERT_TRUE(m_window->isActorPrepared());
    // The actor as it is while its file still loads on the stream thread.
    actor->m_bPrepared = false;
    ASSERT_FALSE(m_window->isActorPrepared());
    m_window->setSkillName("wave");
    // While the actor is not prepared the request is only stored as pending, and the current skill
    // name stays as it was. Each update looks again, and the first one that finds the actor
    // prepared plays the skill and clears the pending name.
    EXPECT_EQ(m_window->getSkillName(), "idle");
    EXPECT_EQ(m_window->getPendingSkillName(), "wave");
    m_window->update(16.0f);
    EXPECT_EQ(m_window->getPendingSkillName(), "wave") << "still waiting";

    actor->m_bPrepared = true;
    EXPECT_TRUE(m_window->isExistAction("wave"));
    // The empty name is no skill of the actor, although setSkillName accepts it below.
    EXPECT_FALSE(m_window->isExistAction(""));
    EXPECT_FALSE(m_window->isExistAction("jump"));
    m_window->update(16.0f);
    EXPECT_EQ(m_window->getSkillName(), "wave");
    EXPECT_EQ(m_window->getPendingSkillName(), "");

    // The empty name plays "idle" and is kept as it is.
    m_window->setSkillName("");
    EXPECT_EQ(m_window->getSkillName(), "");
}

TEST_F(ActorWindowTest, TheQuadShowsTheInvertedTargetTopAtVOne)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setActorName("figure.actor");
    ASSERT_NE(m_window->getActor(), nullptr);
    m_window->render();
    ASSERT_EQ(geometry().getQuads().size(), 1u);
    const GUIGeometryBuffer::QuadRecord& quad = geometry().getQuads()[0];
    const CEGUI::Vector2f texel = m_window->getTextureTarget()->getTexture().getTexelScaling();
    // The four values are left, top, right and bottom. Top is 1 and v falls towards the bottom: in
    // a texture 128 texels high the bottom edge would be 1 - 100 / 128 = 0.21875. The subtraction
    // keeps the unused part of a larger texture out of the window.
    EXPECT_EQ(quad.texRect[0], 0.0f);
    EXPECT_EQ(quad.texRect[1], 1.0f) << "the top of the window";
    EXPECT_EQ(quad.texRect[2], 200.0f * texel.d_x);
    EXPECT_EQ(quad.texRect[3], 1.0f - 100.0f * texel.d_y);
    // Corner 1 is the top left and corner 3 the bottom right, in pixels of the window.
    EXPECT_EQ(quad.corners[1], CEGUI::Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(quad.corners[3], CEGUI::Vector3f(200.0f, 100.0f, 0.0f));
    EXPECT_EQ(geometry().getActiveTexture(), &m_window->getTextureTarget()->getTexture());
}

TEST_F(ActorWindowTest, AMouseMoveTurnsTheActorByItsHorizontalPixels)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setActorName("figure.actor");
    context().injectMousePosition(50.0f, 50.0f);
    // Read after the first injection, because that one is a mouse move too and may already have
    // turned the actor. From here the cursor goes 15 pixels to the right and 10 up, and only the
    // 15 count.
    const float before = m_window->getRotateY();
    context().injectMousePosition(65.0f, 40.0f);
    EXPECT_EQ(m_window->getRotateY(), before + 15.0f);
    EXPECT_EQ(m_window->getActor()->getOrientation(), CEGUI::ActorWindow::rotationOf(0.0f, before + 15.0f, 0.0f));
}

TEST_F(ActorWindowTest, OnlyTheHeldActorTellsTheWindowWhenItGoes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The actor taken over by another is no longer the window's to hear from.
    m_window->setActorName("figure.actor");
    ZEPH::ActorObject* made = m_window->getActor();
    ZEPH::ActorObject* other = unpreparedActor();
    // Taking another actor must end the window's interest in the first one. Otherwise the
    // destruction of the first, just below, would empty a window that now holds the other.
    m_window->setActor(other);
    engineDestroys(made);
    EXPECT_EQ(m_window->getActor(), other);

    // The actor the window holds empties it when the engine destroys it.
    engineDestroys(other);
    EXPECT_EQ(m_window->getActor(), nullptr);
    m_window->invalidate();
    m_window->render();
    EXPECT_EQ(geometry().getVertexCount(), 0u);

    // Its name went with it: setting the name it had makes a new actor.
    m_window->setActorName("figure.actor");
    ZEPH::ActorObject* remade = m_window->getActor();
    ASSERT_NE(remade, nullptr);
    engineDestroys(remade);
    // If the old name were kept, the next setActorName would see the current name and make
    // nothing.
    EXPECT_TRUE(m_window->getProperty("ActorName").empty());
    m_window->setActorName("figure.actor");
    EXPECT_NE(m_window->getActor(), nullptr);

    // A window gone before the actor it dropped: nothing calls into it.
    m_window->setActorName("other.actor");
    // Two actors are in play: one the window has dropped and one it still holds. The window is
    // destroyed first, so a callback left behind on the dropped actor would reach a deleted window
    // when the engine destroys that actor.
    ZEPH::ActorObject* dropped = m_window->getActor();
    ZEPH::ActorObject* held = unpreparedActor();
    m_window->setActor(held);
    // Taken out of the context first, so the context is not left pointing at a destroyed window.
    context().setRootWindow(nullptr);
    destroyWindow();
    engineDestroys(dropped);
    // The held actor was given up when the window was destroyed, and the settling inside
    // engineDestroys has completed that as well.
    EXPECT_FALSE(actors().ValidActor(held)) << "the window destroyed the actor it held";
}
}

namespace GUI
{
// The sample player, in a light grey skin and lit by a grey sun, drawn into the window's target
// through the main camera on the window's pixels.
TEST_F(ActorWindowTest, TheSamplePlayerDrawnIntoTheWindowsTargetMatchesItsGolden)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The player's files have to be in the game folder before the window is given the actor's
    // name.
    GUITest::copySamplePlayer(PELORIN_SAMPLE_ACTOR_DIR, PELORIN_SAMPLE_ACTOR_SOURCES, gameFolder());
    ZEPH::RenderSettings& settings = m_pRoot->getRenderSettings();
    // The render settings are made before the scene manager, the materials and the queues are set
    // up from them.
    settings.world().glesVersion = 3;
    settings.setDeferredRendering(false);
    ASSERT_TRUE(ZEPH::SceneManager::Instance()->initialize());
    ZEPH::ActorManager::connectRenderSettings(settings);
    actors().initActorMaterials();
    actors().initRenderQueues();
    // A grey ambient light and a grey sun from behind the camera, as the actor's own golden has.
    ZEPH::SceneManager& scene = *ZEPH::SceneManager::Instance();
    const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    const float sun[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    scene.setAmbientColor(grey);
    scene.setActorAmbientColor(grey);
    scene.setMainLightColor(sun);
    scene.setMainLightDir(0.0f, 0.6f, 0.8f);
    // The scene keeps these light values apart from the main light above, so both sets get the
    // same colours and direction.
    scene.setAmbientLightColor(grey);
    scene.setDirLightColor(sun);
    scene.setDirLightDir(0.0f, 0.6f, 0.8f);
    // Makes one world unit one pixel of the 200 by 100 window, which is the space the window
    // places its actor in, with the feet at (100, 100).
    GUITest::aimAtWindowPixels(*scene.getMainCamera(), 200.0f, 100.0f);

    m_window->setActorName("player.actor");
    ASSERT_NE(m_window->getActor(), nullptr);
    // The skins can be repainted only once the actor is loaded, so this is checked before they are
    // touched.
    ASSERT_TRUE(m_window->isActorPrepared());
    ASSERT_TRUE(GUITest::paintSkinsGrey(*m_window->getActor(), "ActorWindowGrey"));
    m_window->render();

    const std::string rgba = pixels(static_cast<GUITexture&>(m_window->getTextureTarget()->getTexture()));
    // Four bytes for each of the 200 * 100 pixels, 80000 in all. The conversion to rows below
    // relies on this size.
    ASSERT_EQ(rgba.size(), 200u * 100u * 4u);
    const std::vector<std::uint8_t> rows(rgba.begin(), rgba.end());
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_SCENES_GOLDENS) + "/actor-window-player.png",
                                           std::string(PELORIN_GUI_SCENES_DRAWN) + "/actor-window-player.ppm",
                                           TestSupport::rgbRowsFromTop(rows, 200, 100), 200, 100, "2%", 20));
}
}
