/*
 * Checks the set that sorts renderables into render levels and draws the levels in ascending
 * order, and the camera group that switches render targets around such drawing. Observers,
 * callbacks and renderables all append to one list of steps, so a test can read the exact
 * sequence, while the renderables also draw real quads whose pixels and depth clears are checked.
 * A group is drawn by resetting the levels, adding the renderables and rendering the levels, in
 * that order. The tests need a working renderer and fail without one.
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/scene/Camera.h"
#include "engine/scene/CameraRenderGroup.h"
#include "engine/scenelevel/AbstractRender.h"
#include "engine/model/Mesh.h"
#include "engine/scenelevel/RenderLevelSet.h"

namespace ZEPH
{
namespace
{
// Supplies the camera, the material mappings and the event lists, and draws nothing itself, so the
// recorded steps come from the level set.
class LevelTestScene : public AbstractScene
{
public:
    void tick() override {}
    void lateTick() override {}
    void render() override {}
    void renderCamera(Camera*) override {}
    Camera* getCamera() override { return &m_camera; }
    const MaterialMappings& getMaterialMappings() override { return m_mappings; }

private:
    Camera m_camera{Camera::Perspective, false};
    MaterialMappings m_mappings;
};

// Draws like any renderable and notes its name in the steps.
class StepRender : public AbstractRender
{
public:
    StepRender(Mesh* mesh, std::string name, std::vector<std::string>& steps)
        : AbstractRender(nullptr), m_pMesh(mesh), m_strName(std::move(name)), m_steps(steps)
    {
    }
    Mesh* getMesh(std::int32_t lod) const override { return lod == 0 ? m_pMesh : nullptr; }
    void render(Renderer& renderer) override
    {
        // Noted before the real drawing, which the base class does so that the pixels can be
        // checked too.
        m_steps.push_back(m_strName);
        AbstractRender::render(renderer);
    }

private:
    Mesh* m_pMesh;
    std::string m_strName;
    std::vector<std::string>& m_steps;
};

class RenderLevelSetTest : public ScenePassTest
{
protected:
    void SetUp() override
    {
        ScenePassTest::SetUp();
        // Without a renderer the rest is left out and m_pSet stays null; each test checks for this
        // before it uses the set.
        if (m_pRenderer == nullptr)
            return;
        // Mesh i carries level i, so a renderable's level is chosen through its mesh. Level 4 lies
        // one past the range the set accepts, 0 to 3.
        for (std::int32_t level = 0; level < 5; ++level)
            m_meshes[level].setRenderLevel(level);
        useQueues({"Scene"});
        m_pSet = std::make_unique<RenderLevelSet>(&m_scene);
        // Observers and callbacks note the level they were told about.
        for (auto* events : {&m_scene.renderGroupEvents1(), &m_scene.renderGroupEvents2()})
        {
            const char* when = events == &m_scene.renderGroupEvents1() ? "before " : "after ";
            m_observers.push_back(events->addObserver([this, when](RenderGroupInfo* info, auto&) {
                m_steps.push_back(when + std::to_string(info->level));
            }));
        }
        // A second way to be told, besides the observers. Around the draws of level 0 the steps
        // read "before 0", "pre 0", the draws, "post 0", "after 0".
        m_scene.callbackList1().push_back({[this](std::int32_t level) { m_steps.push_back("pre " + std::to_string(level)); }});
        m_scene.callbackList2().push_back({[this](std::int32_t level) { m_steps.push_back("post " + std::to_string(level)); }});
    }

    void TearDown() override
    {
        // The set was handed plain pointers to the renders, so it goes first. Both go before the
        // base teardown, because the renders hold materials and input made through the base
        // fixture.
        m_pSet.reset();
        m_renders.clear();
        ScenePassTest::TearDown();
    }

    // A full quad of one colour at depth z in the level, depth-tested.
    StepRender* render(std::int32_t level, const char* name, const Color& colour, float z)
    {
        m_renders.push_back(std::make_unique<StepRender>(&m_meshes[level], name, m_steps));
        StepRender* made = m_renders.back().get();
        // The base fixture builds the quad; its input and material are then shared with the
        // StepRender, which adds the mesh and with it the level.
        Renderable* shape = quad("Scene", colourMaterial(colour), -1.0f, -1.0f, 1.0f, 1.0f, z);
        made->renderInput = shape->renderInput;
        made->setMaterial(shape->getMaterial());
        return made;
    }

    void drawGroup(const std::vector<StepRender*>& renders)
    {
        // Empties the levels of the previous group, but a level's list stays in existence once it
        // has been made, so later groups still walk it.
        m_pSet->resetLevels();
        for (StepRender* one : renders)
            m_pSet->addToLevel(one);
        m_pSet->renderLevels();
    }

    LevelTestScene m_scene;
    Mesh m_meshes[5]{Mesh("level0"), Mesh("level1"), Mesh("level2"), Mesh("level3"), Mesh("level4")};
    std::unique_ptr<RenderLevelSet> m_pSet;
    std::vector<std::unique_ptr<StepRender>> m_renders;
    std::vector<AbstractScene::RenderGroupObservable::ObserverPtr> m_observers;
    std::vector<std::string> m_steps;
};

const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

TEST_F(RenderLevelSetTest, LevelZeroAloneIsToldTwiceAndClearsNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    StepRender* first = render(0, "first", kRed, 0.0f);
    StepRender* second = render(0, "second", kGreen, -0.5f);
    beginTarget();
    // Counts from after the target was begun, so a clear made by beginning it is not included.
    GLCallCounter counter;
    drawGroup({first, second});
    EXPECT_EQ(m_steps, (std::vector<std::string>{"before 0", "pre 0", "first", "second", "post 0", "after 0"}));
    EXPECT_EQ(counter.count("Clear"), 0);
    // The second quad, at -0.5, is nearer than the first at 0 and covers it.
    EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 255, 0, 255}));
}

TEST_F(RenderLevelSetTest, AHigherLevelDrawsOverTheLevelsBeforeItWhereItsSettingsClearTheDepth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        std::int32_t level;
        std::initializer_list<int> rgba;
        int clears;
    };
    // The level-0 quad is nearer than the later level's.
    for (const Case& c : {Case{2, {0, 255, 0, 255}, 1}, Case{1, {255, 0, 0, 255}, 0}, Case{3, {0, 255, 0, 255}, 1}})
    {
        SCOPED_TRACE(c.level);
        m_steps.clear();
        // A new set for each case: the list made for level 2 in the first case would otherwise
        // still be walked in the following ones.
        m_pSet = std::make_unique<RenderLevelSet>(&m_scene);
        StepRender* near = render(0, "near", kRed, -0.5f);
        StepRender* later = render(c.level, "later", kGreen, 0.5f);
        beginTarget();
        GLCallCounter counter;
        // The later level is added first, so the drawing order must come from the levels and not
        // from the order of adding.
        drawGroup({later, near});
        // Levels 2 and 3 clear once, so the farther green quad covers the red one. Level 1 does
        // not clear, the green quad fails the depth test against the nearer red one, and red
        // stays.
        EXPECT_EQ(counter.count("Clear"), c.clears);
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, c.rgba));
        const auto drawn = std::find(m_steps.begin(), m_steps.end(), "later");
        EXPECT_LT(std::find(m_steps.begin(), m_steps.end(), "near"), drawn);
    }
}

TEST_F(RenderLevelSetTest, ObserversHearOnlyTheirLevelsAndLevelsNeverFiledAreSkipped)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::int32_t> heard;
    // The second argument is a bit mask of levels: 4 has just bit 2 set, so this observer hears
    // level 2 and not level 0.
    const auto onlyTwo = m_scene.renderGroupEvents1().addObserver(
        [&](RenderGroupInfo* info, auto&) { heard.push_back(info->level); }, 4);
    const auto onlyTwoAfter = m_scene.renderGroupEvents2().addObserver(
        [&](RenderGroupInfo* info, auto&) { heard.push_back(info->level); }, 4);
    beginTarget();
    drawGroup({render(0, "zero", kRed, 0.0f), render(2, "two", kGreen, 0.0f)});
    // One entry from the event before the level and one from the event after it.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "pre 1"), 0) << "level 1 was never filed";

    // A list once made is walked also when the group has nothing for it.
    m_steps.clear();
    heard.clear();
    // Nothing is filed in level 2 this time, yet its observers and callbacks are still told, with
    // no draw between them.
    drawGroup({render(0, "zero", kRed, 0.0f)});
    EXPECT_EQ(heard, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "pre 2"), 1);
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "two"), 0);
}

TEST_F(RenderLevelSetTest, RenderablesWithoutAMeshAMaterialOrALevelInRangeAreNotDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    StepRender* outside = render(4, "outside", kRed, 0.0f);
    StepRender* bare = render(0, "bare", kRed, 0.0f);
    bare->setMaterial(nullptr);
    // Made directly, since render() gives every renderable a mesh. It has no material either.
    m_renders.push_back(std::make_unique<StepRender>(nullptr, "meshless", m_steps));
    beginTarget();
    drawGroup({outside, bare, m_renders.back().get()});
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "outside"), 0);
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "bare"), 0);
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "meshless"), 0);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "RenderLevelSet: render level 4 is outside 0 to 3, not drawn"), 1);
    // Outside the range there is no list and the clear settings are marked invalid. Level 1 is
    // within it, and its settings ask for no clear.
    EXPECT_EQ(m_pSet->getLevel(4), nullptr);
    EXPECT_FALSE(m_pSet->getClearSettings(4).valid);
    EXPECT_EQ(m_pSet->getClearSettings(1).clear, 0);
}

TEST_F(RenderLevelSetTest, TheDefaultGroupClearsItsTargetAndOthersKeepIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    constexpr std::uint32_t kOuterId = 91;
    RenderTarget* outer = targets().createRenderTarget(kOuterId, RTCF_Fixed, float(Size), float(Size), 1,
                                                       PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true,
                                                       false, false, false, false);
    ASSERT_NE(outer, nullptr);
    struct Case
    {
        const char* name;
        std::initializer_list<int> rgba;
    };
    // The target is begun with blue first. The group named "Default" clears it to black, while
    // another name leaves the blue.
    for (const Case& c : {Case{"Default", {0, 0, 0}}, Case{"Gizmo", {0, 0, 255}}})
    {
        SCOPED_TRACE(c.name);
        RenderTarget* own = beginTarget(Size, Color(0.0f, 0.0f, 1.0f, 1.0f));
        // Begun after the group's own target, so this one is current when the group begins and is
        // the one it has to return to. Its yellow shows afterwards whether the return cleared it.
        targets().beginRenderTarget(kOuterId, true, Color(1.0f, 1.0f, 0.0f, 1.0f), true, 1.0f, false, 0);
        CameraRenderGroup group;
        group.name = c.name;
        group.renderTarget = own;
        group.begin();
        EXPECT_EQ(targets().getCurrentTarget(), TargetId);
        EXPECT_TRUE(pixelIs(1, 1, c.rgba));
        group.end();
        EXPECT_EQ(group.previousTarget, outer);
        EXPECT_EQ(targets().getCurrentTarget(), kOuterId);
        EXPECT_TRUE(pixelIs(1, 1, {255, 255, 0})) << "the previous target is begun again without a clear";
    }

    // A blocked group or one without a target leaves the current target.
    CameraRenderGroup blocked;
    // The group has a valid target, so the blocked flag alone must keep begin from switching to
    // it.
    blocked.renderTarget = target(TargetId);
    blocked.blocked = 1;
    blocked.begin();
    CameraRenderGroup targetless;
    targetless.begin();
    EXPECT_EQ(targets().getCurrentTarget(), kOuterId);
}
}
}
