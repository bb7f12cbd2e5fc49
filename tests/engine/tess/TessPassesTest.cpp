// The tess manager's set-up and its passes: every queue made once with its program and states,
// a clean tear-down and second set-up, the order in which the passes draw, the per-camera
// render-group mode, the depth map's levels, the wave clock, the draw statistics and the
// values the passes take from the scene.
#include "TessPassesFixture.h"

#include "engine/gizmo/GizmoRenderables.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/Mesh.h"
#include "engine/rendercore/GlobalClearColor.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/tess/TessBaseRenderer.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/tesspass/WaterRenderQueue.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/texture/TextureManager.h"

#include <functional>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Indexed by level and appended to a program's base name, so "Tess_Solid" at level 1 becomes
// "Tess_Solid_middle". The order has to follow the level numbers.
const char* const kLevelSuffixes[] = {"_low", "_middle", "_high"};

// The program and the colour, depth and blend state of every indexed draw.
struct DrawnWith
{
    GLuint program;
    // Taken from the red channel of the colour mask alone; the other three channels are read but
    // not kept.
    bool colourWrite;
    bool depthWrite;
    bool blend;
    // The factors are recorded even when blending is off, and then say nothing about the draw.
    // Expectations mark such entries with -1 and skip the comparison.
    GLint srcRGB;
    GLint dstRGB;
};
// The list and the saved table sit at file scope because the hook is a plain function pointer in
// the GL table and cannot carry an object with it.
std::vector<DrawnWith> s_drawn;
// A copy of the whole dispatch table from before the hook went in. The hook forwards through it,
// and the recorder's destructor restores from it.
GLES2CallTable s_passRecorderDriver;

// Asks GL for the state at the moment of the draw, so a queue that changes its state again
// afterwards does not alter what was recorded.
void GL_APIENTRY recordPassDraw(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    GLint program = 0;
    GLboolean colour[4] = {};
    GLboolean depth = GL_FALSE;
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    s_drawn.push_back({static_cast<GLuint>(program), colour[0] == GL_TRUE, depth == GL_TRUE,
                       glIsEnabled(GL_BLEND) == GL_TRUE, src, dst});
    // Forwarded through the saved table, so the frame is still drawn. Going through the live table
    // would enter this function again without end.
    s_passRecorderDriver.DrawElements(mode, count, type, offset);
}

// Records the indexed draws made during its lifetime. Keep one alive at a time: a second one
// inside the first would clear the list and save a table that already holds the hook, and
// forwarding would then call itself.
class PassRecorder
{
public:
    PassRecorder()
    {
        s_drawn.clear();
        // The table has to be saved before its entry is replaced, or the real driver function
        // would be lost.
        s_passRecorderDriver = GLES2Dispatch::table();
        GLES2Dispatch::table().DrawElements = &recordPassDraw;
    }
    ~PassRecorder() { GLES2Dispatch::table() = s_passRecorderDriver; }
    // A copy would put the table back when it went out of scope and so end the recording early.
    PassRecorder(const PassRecorder&) = delete;
    PassRecorder& operator=(const PassRecorder&) = delete;
    // Refers to the shared list, so the result is good until the next recorder is constructed and
    // clears it.
    const std::vector<DrawnWith>& draws() const { return s_drawn; }
};

// A sky-type object that notes each time it is drawn or given its extra pass.
class NotedObject : public TessObject_Sky
{
public:
    // The list of notes is held by reference and so has to outlive the object. The two flags are
    // what the object answers when asked whether it is a skybox or a volumetric cloud.
    NotedObject(std::vector<std::string>& notes, std::string name, bool skybox, bool cloud)
        : TessObject_Sky(nullptr, ""), m_notes(notes), m_name(std::move(name)), m_bSkybox(skybox), m_bCloud(cloud)
    {
    }
    // Adds a note and issues no GL call, so the order of the notes is the order in which the
    // manager reached the objects.
    void render(Renderer&) override { m_notes.push_back(m_name); }
    void renderExtraPass() override { m_notes.push_back(m_name + " extra"); }
    bool isSkybox() const override { return m_bSkybox; }
    bool isVolumetricCloud() const override { return m_bCloud; }

private:
    std::vector<std::string>& m_notes;
    std::string m_name;
    bool m_bSkybox;
    bool m_bCloud;
};

TEST_F(TessPassesTest, TheSetUpMakesEveryQueueOnceWithItsIdAndProgram)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTess->initRenderQueues();
    const TessManager::RenderQueues& queues = m_pTess->getRenderQueues();
    // Indexed by kind. Several kinds share a program and differ in their states, so the name alone
    // does not identify a queue.
    const char* programs[14] = {"Tess_Solid", "Tess_Solid", "Tess_UV_Anim", "Tess_Solid", "Tess_Pure_Color",
                                "Tess_Solid", "Tess_Solid", "Tess_Transparent_UV_Anim", "Tess_Transparent",
                                "Tess_Transparent_UV_Anim", "Tess_Solid", "Tess_Solid", "Tess_Solid_DepthMap",
                                "Tess_Frame_Color"};
    for (std::int32_t level = 0; level < 3; ++level)
    {
        for (std::int32_t kind = 0; kind < 14; ++kind)
        {
            // Ids run level by level in steps of 15: level 1, kind 6 is 21, and level 2, kind 13
            // is 43.
            SCOPED_TRACE(level * 15 + kind);
            const TessRenderQueue* queue = tessQueue(level, kind);
            ASSERT_NE(queue, nullptr);
            EXPECT_EQ(queue->getId(), level * 15 + kind);
            // Written with this-> because the local array of names hides the fixture's method of
            // the same name.
            EXPECT_EQ(queue->getShaderProgram(),
                      this->programs().findShaderProgram((std::string(programs[kind]) + kLevelSuffixes[level]).c_str()));
            EXPECT_EQ(queue->isDepthMapMode(), kind == 12);
        }
        // There are 14 kinds in a stride of 15, so slots 14, 29 and 44 stay null.
        EXPECT_EQ(queues.tess[level * 15 + 14], nullptr);
        for (std::int32_t kind = 0; kind < 2; ++kind)
        {
            // Water uses a stride of 3 with two kinds, so level 2, kind 1 is slot 7.
            const WaterRenderQueue* water = queues.water[level * 3 + kind];
            ASSERT_NE(water, nullptr);
            EXPECT_EQ(water->getId(), level * 3 + kind);
            EXPECT_EQ(water->isSurfaceMode(), kind == 1);
            EXPECT_EQ(water->getShaderProgram(),
                      this->programs().findShaderProgram(
                          (std::string(kind == 0 ? "Tess_Water" : "Tess_Water_Surface") + kLevelSuffixes[level]).c_str()));
        }
    }
    // Slots 2, 5 and 6 are expected to be empty and the other five filled.
    for (std::int32_t slot = 0; slot < 8; ++slot)
        EXPECT_EQ(queues.skined[slot] != nullptr, slot != 2 && slot != 5 && slot != 6) << slot;
    for (std::int32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(queues.item[slot] != nullptr, slot != 3 && slot != 4) << slot;
    // The pointers have unrelated types; casting them to const void* lets one loop check them all.
    for (const void* single : {static_cast<const void*>(queues.enchantItem), static_cast<const void*>(queues.widget),
                               static_cast<const void*>(queues.transparentGizmo),
                               static_cast<const void*>(queues.gizmoTransform),
                               static_cast<const void*>(queues.pureColorBlock), static_cast<const void*>(queues.font[2])})
        EXPECT_NE(single, nullptr);
    EXPECT_NE(m_pTess->getQuadIndexBuffer(), nullptr);

    // A copy of the pointers, not another reference: `queues` refers to the manager's own table,
    // and comparing that with itself would prove nothing.
    const TessManager::RenderQueues before = queues;
    GLCallCounter counter;
    m_pTess->initRenderQueues();
    // A second set-up has to return without one GL call and keep the same queues. The two samples
    // are level 1, kind 5 (slot 20) and water level 1, kind 1 (slot 4).
    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(queues.tess[20], before.tess[20]);
    EXPECT_EQ(queues.water[4], before.water[4]);
}

TEST_F(TessPassesTest, TheTessDeclarationCarriesTheTextureIndexOnlyFromGLES3)
{
    EXPECT_EQ(TessVertexLayouts::tess(2).size(), 5u);
    const RenderInput::VertexElements es3 = TessVertexLayouts::tess(3);
    // Asserted, not merely expected, because element 4 is read next. That element takes four of
    // the 32 bytes, two 16-bit values.
    ASSERT_EQ(es3.size(), 6u);
    EXPECT_EQ(es3[4].semantic, 14u);
    EXPECT_EQ(es3[4].format, PF_RG16_UINT);
    EXPECT_EQ(RenderInput::computeStride(es3), 32u);
}

// Draws one section through each of the 42 queues by itself, then asks GL which state the queue
// left behind.
TEST_F(TessPassesTest, EveryKindLeavesItsBlendDepthAndCullStateAfterADraw)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Made before anything is queued, because queued() hands this texture to each section it
    // makes.
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    struct Case
    {
        std::int32_t kind;
        bool colourWrite;
        bool blend;
        // Compared only for a kind that blends; the zeros in the other rows are placeholders.
        GLint src, dst, srcAlpha, dstAlpha;
        GLint depthFunc;
        bool depthWrite;
        bool cull;
    };
    // The rows fall into three groups. Kinds 0 to 5 and 11 write colour without blending, 5 and 11
    // of them without depth; kinds 6, 7, 12 and 13 write depth and no colour; kinds 8 to 10 blend
    // and leave depth alone. Face culling is on for 0, 1, 2 and 4.
    const Case cases[] = {
        {0, true, false, 0, 0, 0, 0, GL_LESS, true, true},
        {1, true, false, 0, 0, 0, 0, GL_LESS, true, true},
        {2, true, false, 0, 0, 0, 0, GL_LESS, true, true},
        {3, true, false, 0, 0, 0, 0, GL_LESS, true, false},
        {4, true, false, 0, 0, 0, 0, GL_LESS, true, true},
        {5, true, false, 0, 0, 0, 0, GL_LESS, false, false},
        {6, false, false, 0, 0, 0, 0, GL_LESS, true, false},
        {7, false, false, 0, 0, 0, 0, GL_LEQUAL, true, false},
        {8, true, true, GL_DST_COLOR, GL_SRC_COLOR, GL_DST_ALPHA, GL_SRC_ALPHA, GL_LEQUAL, false, false},
        {9, true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_LESS, false, false},
        {10, true, true, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_LEQUAL, false, false},
        {11, true, false, 0, 0, 0, 0, GL_LESS, false, false},
        {12, false, false, 0, 0, 0, 0, GL_LEQUAL, true, false},
        {13, false, false, 0, 0, 0, 0, GL_LEQUAL, true, false},
    };
    for (std::int32_t level = 0; level < 3; ++level)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(level) + " / " + std::to_string(c.kind));
            queued(level, c.kind);
            PassRecorder draws;
            tessQueue(level, c.kind)->renderQueue(nullptr);
            // The queue is driven directly here, without the passes that end a frame, so its entry
            // is removed by hand.
            tessQueue(level, c.kind)->clearRenderables();
            // Without exactly one draw, the state read below might belong to whatever ran before.
            ASSERT_EQ(draws.draws().size(), 1u);
            GLboolean colour[4] = {};
            glGetBooleanv(GL_COLOR_WRITEMASK, colour);
            EXPECT_EQ(colour[0] == GL_TRUE, c.colourWrite);
            EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blend);
            if (c.blend)
            {
                GLint factors[4] = {};
                glGetIntegerv(GL_BLEND_SRC_RGB, &factors[0]);
                glGetIntegerv(GL_BLEND_DST_RGB, &factors[1]);
                glGetIntegerv(GL_BLEND_SRC_ALPHA, &factors[2]);
                glGetIntegerv(GL_BLEND_DST_ALPHA, &factors[3]);
                EXPECT_EQ(factors[0], c.src);
                EXPECT_EQ(factors[1], c.dst);
                EXPECT_EQ(factors[2], c.srcAlpha);
                EXPECT_EQ(factors[3], c.dstAlpha);
            }
            // Expected for every kind, including those that write no depth: they are still hidden
            // by what stands in front.
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            GLint func = 0;
            glGetIntegerv(GL_DEPTH_FUNC, &func);
            EXPECT_EQ(func, c.depthFunc);
            GLboolean write = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
            EXPECT_EQ(write == GL_TRUE, c.depthWrite);
            EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.cull);
        }
    }
}

TEST_F(TessPassesTest, TearDownDeletesWhatTheSetUpMadeAndLetsItRunAgain)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTess->initRenderQueues();
    // The pointers have to come back as null and the initialised flag as false. With the flag left
    // set, the next set-up would have no reason to build anything, as a repeated call makes no GL
    // calls.
    m_pTess->destroyRenderQueues();
    EXPECT_FALSE(m_pTess->isInitialised());
    EXPECT_EQ(tessQueue(1, 6), nullptr);
    EXPECT_EQ(m_pTess->getRenderQueues().gizmoTransform, nullptr);
    EXPECT_EQ(m_pTess->getQuadIndexBuffer(), nullptr);
    m_pTess->initRenderQueues();
    EXPECT_TRUE(m_pTess->isInitialised());
    EXPECT_NE(tessQueue(1, 6), nullptr);
    EXPECT_NE(m_pTess->getRenderQueues().gizmoTransform, nullptr);
    // The sanitizer build sees what the second set-up or the tear-down would leave.
}

// Queues one section in each of four kinds at level 0 and checks the exact sequence of draws.
// Kinds 6, 7 and 13 appear twice, first for depth and then for colour; kind 10 also appears twice,
// both times for colour.
TEST_F(TessPassesTest, TheSecondPassDrawsTheDepthPrePassThenTheTranslucentKindsAndKindTenAgain)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    for (std::int32_t kind : {6, 7, 10, 13})
        queued(0, kind);
    // The text is given no quads and adds no draw to the expected list. It is here to show that
    // its queue is emptied by the end of the third pass.
    FontRenderable* text = m_pTess->createFontRenderable();
    text->kind = 1;
    m_pTess->addFontRenderable(text);
    ASSERT_EQ(m_pTess->getRenderQueues().font[1]->getRenderables().size(), 1u);

    {
        // The inner block ends this recorder before `last` is made, since two must not be alive
        // together.
        PassRecorder draws;
        m_pTess->endRender2(nullptr);
        // Kinds 6 and 10 share this program, so the destination factor tells them apart:
        // GL_ONE_MINUS_SRC_ALPHA for 6, GL_ONE for 10.
        const GLuint solid = handleOf("Tess_Solid_low");
        const GLuint animated = handleOf("Tess_Transparent_UV_Anim_low");
        const GLuint framed = handleOf("Tess_Frame_Color_low");
        struct Expected
        {
            GLuint program;
            bool colourWrite;
            bool depthWrite;
            // -1 means that the draw does not blend and the factor is not compared.
            GLint dst;
        };
        // Eight draws in this order: three for depth, four translucent, one repeat. The depth
        // draws have to come first, because the translucent ones write no depth themselves.
        const Expected expected[] = {
            // The depth pre-pass of kinds 6, 7 and 13 on their primary states.
            {solid, false, true, -1},
            {animated, false, true, -1},
            {framed, false, true, -1},
            // The translucent kinds, 6, 7 and 13 on their alternative states.
            {solid, true, false, GL_ONE_MINUS_SRC_ALPHA},
            {animated, true, false, GL_ONE_MINUS_SRC_ALPHA},
            {solid, true, false, GL_ONE},
            {framed, true, false, GL_ONE_MINUS_SRC_ALPHA},
            // Kind 10 once more among the other queues.
            {solid, true, false, GL_ONE},
        };
        // Asserted because the loop indexes both lists by the same number.
        ASSERT_EQ(draws.draws().size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i)
        {
            SCOPED_TRACE(i);
            const DrawnWith& drawn = draws.draws()[i];
            EXPECT_EQ(drawn.program, expected[i].program);
            EXPECT_EQ(drawn.colourWrite, expected[i].colourWrite);
            EXPECT_EQ(drawn.depthWrite, expected[i].depthWrite);
            if (expected[i].dst >= 0)
            {
                EXPECT_EQ(drawn.dstRGB, expected[i].dst);
            }
        }
        // The switch to the alternative state holds for all three levels, though only level 0 had
        // sections, and it is still in place when the pass returns.
        for (std::int32_t level = 0; level < 3; ++level)
        {
            for (std::int32_t kind : {6, 7, 13})
            {
                const TessRenderQueue* queue = tessQueue(level, kind);
                EXPECT_EQ(queue->getCurrentBlendState(), queue->getAlternativeBlendState());
            }
        }
    }
    PassRecorder last;
    // The third pass has nothing to draw here, yet after it the lists are empty, so the next frame
    // starts afresh.
    m_pTess->endRender3(nullptr);
    EXPECT_TRUE(last.draws().empty());
    EXPECT_TRUE(m_pTess->getRenderQueues().font[1]->getRenderables().empty());
    EXPECT_TRUE(tessQueue(0, 10)->getRenderables().empty());
    m_pTess->destroyFontRenderable(text);
}

TEST_F(TessPassesTest, ThePerCameraModeLeavesTheSkyObjectsToTheBaseRenderer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTess->initRenderQueues();
    std::vector<std::string> notes;
    m_pTess->getBackgroundObjects().push_back(new NotedObject(notes, "sky", false, false));
    m_pTess->getBackgroundObjects().push_back(new NotedObject(notes, "skybox", true, false));
    m_pTess->getOverlayObjects().push_back(new NotedObject(notes, "sun", false, false));
    m_pTess->getOverlayObjects().push_back(new NotedObject(notes, "cloud", false, true));
    // Runs the passes in frame order, with renderBetween between the first and the second, and
    // returns a copy of the notes, so a later clear does not change a result already taken.
    const auto frame = [&] {
        notes.clear();
        m_pTess->endRender1(nullptr, true);
        m_pTess->renderBetween(0, true);
        m_pTess->endRender2(nullptr);
        m_pTess->endRender3(nullptr);
        return notes;
    };
    // With the per-camera mode off, each object is drawn once, background objects before overlay
    // ones and each list in its own order.
    EXPECT_EQ(frame(), (std::vector<std::string>{"sky", "skybox", "sun", "cloud"}));
    // With false as the second argument nothing more is drawn: the notes still hold the four
    // entries of the frame above, as nothing has cleared them.
    m_pTess->renderBetween(0, false);
    EXPECT_EQ(notes.size(), 4u);

    // A static switch that outlives this test; the fixture's TearDown turns it off again, even
    // after a failed assertion.
    TessRootSwitches::perCameraRenderGroup = true;
    // With the mode on, the same calls draw the skybox and leave out the plain sky, the sun and
    // the cloud.
    EXPECT_EQ(frame(), (std::vector<std::string>{"skybox"}));
    notes.clear();
    TessBaseRenderer* base = m_pTess->getTessBaseRenderer();
    // The base renderer is kept by the manager: a second request gives the same object.
    EXPECT_EQ(m_pTess->getTessBaseRenderer(), base);
    base->render(*m_pRenderer);
    EXPECT_EQ(notes, (std::vector<std::string>{"skybox"}));
    EXPECT_EQ(base->getMesh(0)->getName(), "TessBaseRenderer");
    EXPECT_EQ(base->getMaterial()->getName(), "TessBaseRenderer");

    notes.clear();
    // The extra pass goes to the overlay objects and not to the background ones, and it does so
    // with the per-camera mode still on.
    m_pTess->renderOverlayObjectsExtraPass();
    EXPECT_EQ(notes, (std::vector<std::string>{"sun extra", "cloud extra"}));
}

TEST_F(TessPassesTest, TheDepthMapIsDrawnLevelZeroThenOneThenTwo)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    // Queued out of order on purpose, so that drawing in the order of queueing would fail.
    for (std::int32_t level : {2, 0, 1})
        queued(level, TessManager::DepthMapKind);
    PassRecorder draws;
    m_pTess->renderDepthMap(nullptr);
    ASSERT_EQ(draws.draws().size(), 3u);
    // Each level has its own program, so the program's handle shows which level was drawn.
    for (std::int32_t level = 0; level < 3; ++level)
        EXPECT_EQ(draws.draws()[level].program, handleOf(std::string("Tess_Solid_DepthMap") + kLevelSuffixes[level]));
}

TEST_F(TessPassesTest, TheWaveOffsetsGrowWithTheFrameTimeAndWrapBack)
{
    // A frame time of 1000 moves both offsets by 0.01, which is 0.00001 for each unit of time.
    m_pTess->advanceWaveClock(1000.0f);
    EXPECT_FLOAT_EQ(m_pTess->getWaveParams()[0], 0.01f);
    EXPECT_FLOAT_EQ(m_pTess->getWaveParams()[1], 0.01f);
    m_pTess->setWaveOffsets(999999.5f, 10.0f);
    // This step adds 1.0. The first offset passes 1000000, to 1000000.5, and comes back 2000000
    // lower at -999999.5; the second just goes from 10 to 11.
    m_pTess->advanceWaveClock(100000.0f);
    // The wide tolerance is needed because neighbouring floats near one million are about 0.06
    // apart.
    EXPECT_NEAR(m_pTess->getWaveParams()[0], -999999.5f, 0.1f);
    EXPECT_NEAR(m_pTess->getWaveParams()[1], 11.0f, 0.001f);
    EXPECT_FLOAT_EQ(m_pTess->getWaveParams()[2], 0.05f);
    EXPECT_FLOAT_EQ(m_pTess->getWaveParams()[3], 0.2f);
}

TEST_F(TessPassesTest, DrawsAreCountedByKindWhileProfilingWithDetailedMessages)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    RenderSwitches& switches = m_pRoot->getRenderSettings().switches();
    // Both switches are turned on before the pass, since the counts are gathered while it draws.
    switches.enableFrameProfile = true;
    switches.debugMessageDetail = true;
    queued(0, 3, 10);
    queued(0, 3, 4);
    m_pTess->endRender1(nullptr, true);
    // Two sections of 10 and 4 quads give the two draws, the 10, the 4 and their sum of 14.
    EXPECT_EQ(m_pTess->currentBatchInfos.at(3), (TessManager::TessRenderPassBatchInfo{2, 10, 4, 14}));
    switches.debugMessageDetail = false;
}

TEST_F(TessPassesTest, ThePassesTakeTheScenesValuesAndLeaveWaterOutWithoutTheSky)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Created before the pass runs, because the pass reads its fog colour and shadow matrix from
    // this singleton.
    SceneManager& scene = *Singleton<SceneManager>::create();
    const float fogColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    scene.setFogColor(fogColour);
    // One element set to a recognisable value is enough to show that the matrix reached the
    // section frame.
    scene.shadowMatrices()[0].m[5] = 4.0f;
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    queued(0, 9);
    WaterRenderable& surface = water(1, 1);
    // Put straight into the queue for level 0, kind 1. The scene has no sky, so this surface must
    // add no draw and the translucent section remains the only one.
    m_pTess->getRenderQueues().water[1]->addRenderable(&surface);
    PassRecorder draws;
    m_pTess->endRender2(nullptr);
    ASSERT_EQ(draws.draws().size(), 1u);
    EXPECT_EQ(draws.draws()[0].program, handleOf("Tess_Transparent_UV_Anim_low"));
    // The one fog colour has to arrive in two places, the global clear colour and the second fog
    // vector.
    EXPECT_EQ(GlobalClearColor::get(), Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(m_pTess->getSectionFrame().fog[1], Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(m_pTess->getSectionFrame().lightSpaceMatrix.m[5], 4.0f);

    m_pTess->connectScenePasses();
    EXPECT_TRUE(static_cast<bool>(scene.renderHooks().endRender2));
    EXPECT_TRUE(static_cast<bool>(ShadowMap::hooks().tessShadowPass));
    // Reached through a static call and not through the scene, so this hook is cleared by hand;
    // otherwise it could be called after this test's tess manager is gone.
    ShadowMap::hooks().tessShadowPass = nullptr;
    Singleton<SceneManager>::destroy();
}
}
}

namespace ZEPH
{
namespace
{
// An owner that queued its quads this frame may go before the passes draw them: queued twice, or
// once under an earlier kind, none of its entries may be left for the passes.
TEST_F(TessPassesTest, ADestroyedStandardRenderableLeavesEveryQueueBeforeThePassesDraw)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    const auto& passes = m_pTess->getRenderQueues().standard;
    auto withQuad = [&](std::int32_t kind) {
        StandardRenderable* made = m_pTess->createStandardRenderable(m_pTexture, kind);
        made->beginPolygon();
        made->quadCount = 1;
        made->endPolygon();
        return made;
    };
    StandardRenderable* kept = withQuad(0);
    // Queued as gone, kept, gone under kind 0, then once more under kind 3. Removal therefore has
    // to take out repeated entries and look beyond the renderable's present kind.
    StandardRenderable* gone = withQuad(0);
    m_pTess->addStandardRenderable(gone);
    m_pTess->addStandardRenderable(kept);
    m_pTess->addStandardRenderable(gone);
    gone->setTexture(m_pTexture, 3);
    m_pTess->addStandardRenderable(gone);
    ASSERT_EQ(passes[0]->getRenderables().size(), 3u);
    ASSERT_EQ(passes[3]->getRenderables().size(), 1u);

    m_pTess->destroyStandardRenderable(gone);
    // Both entries of the destroyed renderable are gone, and the one between them is untouched.
    EXPECT_EQ(passes[0]->getRenderables(), StandardRenderQueue::Renderables{kept});
    EXPECT_TRUE(passes[3]->getRenderables().empty());
    // The sanitizer build sees a freed record read here.
    m_pTess->endRender1(nullptr, false);
    m_pTess->endRender2(nullptr);
    m_pTess->endRender3(nullptr);
    m_pTess->destroyStandardRenderable(kept);
}
}
}

namespace ZEPH
{
namespace
{
// One renderable the manager made, with something to draw.
struct Made
{
    // Queues it as its owner may within one frame: more than once, and under a kind or level it
    // no longer has where it has one.
    std::function<void()> queue;
    // To be called once and last: the queue function holds the same raw pointer, which is dangling
    // afterwards.
    std::function<void()> destroy;
};

struct FreedKind
{
    // Also the suffix of the test's name, so it has to be unique and made of characters that
    // GoogleTest accepts there.
    const char* name;
    // A plain function pointer, which a lambda without captures converts to. That is why the
    // manager and texture are passed in.
    Made (*make)(TessManager& tess, Texture* texture);
    // The water passes draw only with the water normals and a sky.
    bool needsWaterTextures = false;
};

// Sets the count between begin and end without filling in any vertices, and returns its argument
// so that it can wrap a create call.
template <typename R>
R* withQuad(R* renderable)
{
    renderable->beginPolygon();
    renderable->quadCount = 1;
    renderable->endPolygon();
    return renderable;
}

// The kind changes between the entries; each pass draws its own kinds.
template <typename R>
std::function<void()> queuedUnderKinds(R* renderable, void (TessManager::*add)(R*), TessManager& tess,
                                       std::int32_t first, std::int32_t then)
{
    // The pointers and kinds are copied, because this closure outlives the call that makes it. The
    // manager is held by reference and has to outlive the closure.
    return [=, &tess] {
        // Set again on each call, so queueing a second time gives the same entries: one under
        // `first` and two under `then`.
        renderable->kind = first;
        (tess.*add)(renderable);
        // The renderable keeps this later kind, so a removal that searched the queue of its
        // present kind alone would miss the entry made under the first.
        renderable->kind = then;
        (tess.*add)(renderable);
        (tess.*add)(renderable);
    };
}

// For renderables queued without changing a kind. The second entry catches a removal that stops at
// the first match.
template <typename R>
std::function<void()> queuedTwice(R* renderable, void (TessManager::*add)(R*), TessManager& tess)
{
    return [=, &tess] {
        (tess.*add)(renderable);
        (tess.*add)(renderable);
    };
}

template <typename R>
std::function<void()> destroyedBy(R* renderable, void (TessManager::*destroy)(R*), TessManager& tess)
{
    return [=, &tess] { (tess.*destroy)(renderable); };
}

// At file scope because the gizmo stores its address, which has to stay valid until the gizmo is
// drawn.
const Vector3 kGizmoColour{1.0f, 1.0f, 1.0f};

const FreedKind kFreedKinds[] = {
    {"Tess",
     [](TessManager& tess, Texture* texture) {
         // The renderable keeps a reference; the test's is the last.
         texture->addRef();
         TessRenderable* made = tess.createTessRenderable(texture, 3, 0);
         made->beginPolygon();
         // A quad of zero bytes has no area, which does not matter: the test counts draws and does
         // not look at pixels.
         const std::vector<std::uint8_t> quad(TessRenderable::QuadBytes, 0);
         made->addQuads(1, quad.data(), false);
         made->endPolygon();
         made->setLevel(1);
         // Leaves entries under kind 3, in the depth map and under kind 7, then returns to kind 3,
         // so two of the three lie outside the queue of its present kind.
         return Made{[&tess, made, texture] {
                         tess.addTessRenderable(made);
                         tess.addTessRenderableToDepthMap(made);
                         made->setTexture(texture, 7);
                         tess.addTessRenderable(made);
                         made->setTexture(texture, 3);
                     },
                     destroyedBy(made, &TessManager::destroyTessRenderable, tess)};
     }},
    {"Water",
     [](TessManager& tess, Texture*) {
         WaterRenderable* made = tess.createWaterRenderable(0, 0);
         made->beginPolygon();
         made->setCount(1);
         made->endPolygonSplit();
         made->setDrawBuffer(1);
         // Goes back to kind 0 after queueing under kind 1, so the second entry sits under a kind
         // that the renderable no longer has.
         return Made{[&tess, made] {
                         tess.addWaterRenderable(made);
                         made->setKind(1);
                         tess.addWaterRenderable(made);
                         made->setKind(0);
                     },
                     destroyedBy(made, &TessManager::destroyWaterRenderable, tess)};
     },
     true},
    {"Fx",
     [](TessManager& tess, Texture* texture) {
         FxRenderable* made = withQuad(tess.createFxRenderable(texture, 0));
         return Made{queuedUnderKinds(made, &TessManager::addFxRenderable, tess, 0, 2),
                     destroyedBy(made, &TessManager::destroyFxRenderable, tess)};
     }},
    {"Line",
     [](TessManager& tess, Texture*) {
         LineRenderable* made = tess.createLineRenderable(0);
         made->beginPolygon();
         std::uint8_t* vertices = nullptr;
         // Two vertices make one line. Nothing is written through the pointer, since the count of
         // draws is all that is checked.
         made->lockVertices(2, &vertices);
         made->endPolygon();
         return Made{queuedUnderKinds(made, &TessManager::addLineRenderable, tess, 0, 1),
                     destroyedBy(made, &TessManager::destroyLineRenderable, tess)};
     }},
    {"Font",
     [](TessManager& tess, Texture* texture) {
         FontRenderable* made = withQuad(tess.createFontRenderable());
         made->setTexture(texture, nullptr, 0);
         return Made{queuedUnderKinds(made, &TessManager::addFontRenderable, tess, 1, 0),
                     destroyedBy(made, &TessManager::destroyFontRenderable, tess)};
     }},
    {"Widget",
     [](TessManager& tess, Texture*) {
         WidgetRenderable* made = withQuad(tess.createWidgetRenderable());
         return Made{queuedTwice(made, &TessManager::addWidgetRenderable, tess),
                     destroyedBy(made, &TessManager::destroyWidgetRenderable, tess)};
     }},
    {"Gizmo",
     [](TessManager& tess, Texture*) {
         GizmoRenderable* made = withQuad(tess.createGizmoRenderable());
         // One instance, so each of the two pointers set below needs to lead to a single element.
         made->instanceCount = 1;
         made->instanceMatrices = &Matrix4::IDENTITY;
         made->instanceColours = &kGizmoColour;
         return Made{queuedTwice(made, &TessManager::addGizmoRenderable, tess),
                     destroyedBy(made, &TessManager::destroyGizmoRenderable, tess)};
     }},
    {"PureColorBlock",
     [](TessManager& tess, Texture*) {
         PureColorBlockRenderable* made = tess.createPureColorBlockRenderable();
         made->setCount(1);
         // Queued once, so this entry covers plain removal without repeats.
         return Made{[&tess, made] { tess.addPureColorBlockRenderable(made); },
                     destroyedBy(made, &TessManager::destroyPureColorBlockRenderable, tess)};
     }},
};

class TessPassesFreedTest : public TessPassesTest, public ::testing::WithParamInterface<FreedKind>
{
protected:
    void SetUp() override
    {
        // Registered before the base set-up and, in mirror order, unregistered after the base
        // tear-down. The images written for the water case need them.
        ImageCodec::registerCodecs();
        TessPassesTest::SetUp();
    }
    void TearDown() override
    {
        // Set for the water case alone. The scene gives up its sky and is destroyed before the
        // base tear-down takes away the tess manager and the root.
        if (m_pScene != nullptr)
        {
            m_pScene->clearSky();
            Singleton<SceneManager>::destroy();
        }
        TessPassesTest::TearDown();
        ImageCodec::unregisterCodecs();
    }

    // Returns void because fatal assertions require it. They leave only this function, so the
    // caller wraps the call in ASSERT_NO_FATAL_FAILURE.
    void giveWaterItsTextures()
    {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        // The images have to be in the game folder before addSky names them. Writing one fails
        // when the convert command cannot run, and the test then stops here.
        ASSERT_TRUE(writeSolidImage("water_normal.png", white));
        const StringVector faces = TextureManager::cubeFaceNames("testsky");
        for (const String& face : faces)
            ASSERT_TRUE(writeSolidImage(face.c_str(), white));
        m_pScene = Singleton<SceneManager>::create();
        m_pScene->addSky(faces, 0.0f, 24.0f, 0.0f);
        // The sky texture is checked after this update, since without it the water passes would
        // draw nothing.
        m_pScene->onSkyUpdate(0.0f, 0);
        ASSERT_NE(m_pScene->getSkyState().skyTextureFrom, nullptr);
    }

    // The indexed draws of one whole frame, after which every queue is empty.
    std::size_t drawnFrame()
    {
        PassRecorder draws;
        // Part of the frame because a section may also be queued for the depth map, and a stale
        // entry there would show in no other pass.
        m_pTess->renderDepthMap(nullptr);
        m_pTess->endRender1(nullptr, false);
        m_pTess->endRender2(nullptr);
        m_pTess->endRender3(nullptr);
        // Counted while the recorder is alive, and covering indexed draws alone.
        return draws.draws().size();
    }

    SceneManager* m_pScene = nullptr;
};

// An owner that queued its renderable this frame may free it before the passes draw: none of its
// entries may be left for them. The sanitizer build sees a freed record read otherwise.
TEST_P(TessPassesFreedTest, ADestroyedRenderableLeavesEveryQueueBeforeThePassesDraw)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    if (GetParam().needsWaterTextures)
    {
        ASSERT_NO_FATAL_FAILURE(giveWaterItsTextures());
    }
    m_pTexture = texture({0xFFFFFFFF});
    m_pTess->initRenderQueues();
    const Made kept = GetParam().make(*m_pTess, m_pTexture);
    const Made gone = GetParam().make(*m_pTess, m_pTexture);
    kept.queue();
    const std::size_t keptDraws = drawnFrame();
    // Without this check, a kind that drew nothing would pass the comparison below as zero against
    // zero.
    ASSERT_GT(keptDraws, 0u);

    // Queued ahead of the kept one, so removal has to take entries from in front of one that
    // stays. The kept renderable can be queued again because the frame before emptied the queues.
    gone.queue();
    kept.queue();
    gone.destroy();
    // The same number as when the kept one was alone: a leftover entry could raise it, and a
    // removal that took too much would lower it.
    EXPECT_EQ(drawnFrame(), keptDraws);
    kept.destroy();
}

// Runs the test once per table row and ends each name with the row's own, such as Water, so that a
// failure shows its kind.
INSTANTIATE_TEST_SUITE_P(Kinds, TessPassesFreedTest, ::testing::ValuesIn(kFreedKinds),
                         [](const ::testing::TestParamInfo<FreedKind>& info) { return info.param.name; });
}
}
