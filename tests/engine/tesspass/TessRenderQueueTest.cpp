// The block and water queues: what an empty queue leaves alone, when unit 0 is rebound, which
// renderables are drawn, the switches, the shadow unit, the state pairs, the values each level
// and renderable sends, and the water's two textures.
#include "TessSectionQueueTestSupport.h"

#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessStateDescs.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/tesspass/WaterRenderQueue.h"

#include <algorithm>
#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
// Counts how often a queue hands it a sampler, which it does at every bind.
class CountingTexture : public Texture
{
public:
    explicit CountingTexture(const char* name) : Texture(name, Texture::LT_RESOURCE) {}
    void setSamplerState(const std::shared_ptr<SamplerState>& sampler, std::int32_t unit) override
    {
        // Counted on entry, so a repeated bind with the same sampler and unit counts as well.
        ++binds;
        Texture::setSamplerState(sampler, unit);
    }
    int binds = 0;
};

// Indexed by level, the same number that a block queue's id gives when divided by 15.
const char* const kLevelSuffixes[] = {"_low", "_middle", "_high"};

// Leaves unit 0 active whatever was active before, so a caller that needs another unit must select
// it again.
GLuint boundOnUnit(GLenum unit)
{
    GLint name = 0;
    glActiveTexture(unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GL_TEXTURE0);
    return static_cast<GLuint>(name);
}

// The queues made here point at m_owner and read its frame while rendering. A case can therefore
// change a switch between two passes of one queue, and the owner has to outlive the queues.
class TessRenderQueueTest : public TessSectionQueueTest
{
protected:
    // A queue of the id with the program, the given states and the tess declaration.
    std::unique_ptr<TessRenderQueue> queue(std::int32_t id, const std::string& programName, bool depthMap = false)
    {
        auto made = std::make_unique<TessRenderQueue>(id);
        made->setOwner(&m_owner);
        // Ids run in blocks of 15 kinds a level: 27 is level 1, kind 12. An empty name gives a
        // queue with no program, for the cases that test just that or need no drawing.
        made->init(programName.empty() ? nullptr : program(programName.c_str()), id / 15, depthMap);
        made->setSamplerState(2, TessStateDescs::clampedLinear());
        made->setVertexDeclaration(TessVertexLayouts::tess(3));
        return made;
    }

    std::unique_ptr<WaterRenderQueue> waterQueue(std::int32_t id, const char* programName)
    {
        auto made = std::make_unique<WaterRenderQueue>(id);
        made->setOwner(&m_owner);
        // Water ids run in threes: 1 and 4 are levels 0 and 1, and both leave the remainder 1 that
        // sets the last argument.
        made->init(program(programName), id / 3, id % 3 == 1);
        made->setBlendState(TessStateDescs::alphaBlend());
        made->setDepthStencilState(TessStateDescs::depthTestOff(true));
        made->setRasterizerState(TessStateDescs::cull(RasterizerState::CULL_NONE));
        for (std::int32_t index = 0; index < 4; ++index)
            made->setSamplerState(index, TessStateDescs::clampedLinear());
        made->setVertexDeclaration(TessVertexLayouts::water());
        return made;
    }

    CountingTexture m_a{"a.png"};
    CountingTexture m_b{"b.png"};
    SectionQueueOwner m_owner;
};

TEST_F(TessRenderQueueTest, AnEmptyQueueBindsNoProgramAndChangesNoState)
{
    // A missing renderer fails the case instead of skipping it, so a machine without GL cannot
    // pass by running nothing.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto blocks = queue(9, "Tess_Transparent_UV_Anim_low");
    auto surface = waterQueue(1, "Tess_Water_Surface_low");
    // Made after both queues, so that GL calls from creating their states and programs are not
    // counted.
    GLCallCounter counter;
    blocks->renderQueue(nullptr);
    surface->renderQueue(nullptr);
    EXPECT_EQ(counter.total(), 0) << ::testing::PrintToString(counter.called());
}

TEST_F(TessRenderQueueTest, UnitZeroIsReboundOnlyWhenTheTextureChangesBetweenRenderables)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* order;
        int bindsOfA;
        int bindsOfB;
    };
    // Three renderables with one texture need a single bind. With A, B, A the texture changes at
    // each step, so A is bound twice and B once: the queue remembers the last texture, not all it
    // has seen.
    for (const Case& c : {Case{"AAA", 1, 0}, Case{"ABA", 2, 1}})
    {
        SCOPED_TRACE(c.order);
        m_a.binds = m_b.binds = 0;
        auto blocks = queue(0, "Tess_Solid_low");
        // _render is called directly here, without the renderQueue pass that would bind the
        // program, so the case binds it first.
        ASSERT_TRUE(blocks->getShaderProgram()->bind());
        for (const char* name = c.order; *name != '\0'; ++name)
            blocks->_render(*m_pRenderer, section(1, *name == 'A' ? &m_a : &m_b, 0));
        EXPECT_EQ(m_a.binds, c.bindsOfA);
        EXPECT_EQ(m_b.binds, c.bindsOfB);
    }
}

TEST_F(TessRenderQueueTest, OnlyTheRenderablesWithADrawableBufferAndATextureAreDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto blocks = queue(0, "Tess_Solid_low");
    TessRenderable& first = section(2, &m_a, 0);
    TessRenderable& noBufferIndex = section(2, &m_a, 0);
    // A section's buffers are 0 and 1, so index 2 names none that could be drawn.
    noBufferIndex.setDrawBuffer(2);
    TessRenderable& untextured = section(2, nullptr, 0);
    TessRenderable& last = section(3, &m_a, 0);
    for (TessRenderable* renderable : {&first, &noBufferIndex, &untextured, &last})
    {
        // The mark tells afterwards which renderables were drawn: drawing sets it to 0, while a
        // skipped one keeps its 7.
        renderable->setDrawMark(7);
        blocks->addRenderable(renderable);
    }
    DrawStateRecorder draws;
    blocks->renderQueue(nullptr);
    ASSERT_EQ(draws.draws().size(), 2u);
    // Six indices a quad: 2 quads make 12 and 3 quads make 18, which also shows that the order of
    // adding is kept.
    EXPECT_EQ(draws.draws()[0].count, 12);
    EXPECT_EQ(draws.draws()[1].count, 18);
    EXPECT_EQ(first.getDrawMark(), 0u);
    EXPECT_EQ(noBufferIndex.getDrawMark(), 7u);
    EXPECT_EQ(untextured.getDrawMark(), 7u);
    EXPECT_EQ(last.getDrawMark(), 0u);
    const std::vector<std::string> problems = loggedProblems();
    // One message for two skipped renderables: the one with the bad buffer index has a texture and
    // must not be reported as lacking it.
    EXPECT_EQ(std::count(problems.begin(), problems.end(), "TessRenderQueue::_render texture is null"), 1);
}

TEST_F(TessRenderQueueTest, WithBlockUVsOffTheAnimatedKindsDrawNothingButStillBindTheirMaterial)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_owner.frame.blockUVs = false;
    const std::unique_ptr<BlendState> opaque(m_pRenderer->createBlendState(TessStateDescs::blend()));
    struct Case
    {
        std::int32_t kind;
        const char* program;
        bool drawn;
    };
    // Kinds 2, 7, 9 and 13 depend on the switch; kind 0 is the control that must draw with it off.
    for (const Case& c : {Case{2, "Tess_UV_Anim_low", false}, Case{7, "Tess_Transparent_UV_Anim_low", false},
                          Case{9, "Tess_Transparent_UV_Anim_low", false}, Case{13, "Tess_Frame_Color_low", false},
                          Case{0, "Tess_Solid_low", true}})
    {
        SCOPED_TRACE(c.kind);
        auto blocks = queue(c.kind, c.program);
        blocks->setBlendState(TessStateDescs::alphaBlend());
        blocks->addRenderable(&section(1, &m_a, c.kind));
        // Cleared after the queue and section are made, since the texture is shared by all the
        // cases and its count would otherwise carry over.
        m_a.binds = 0;
        // Blending is turned off first, so finding it on after the pass proves that the queue
        // applied its own blend state even where it drew nothing.
        m_pRenderer->setBlendState(opaque.get());
        ASSERT_FALSE(glIsEnabled(GL_BLEND));
        DrawStateRecorder draws;
        blocks->renderQueue(nullptr);
        EXPECT_EQ(draws.draws().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(ShaderProgram::getCurrent(), blocks->getShaderProgram());
        // One bind comes with the material, which an undrawn kind gets too; the drawn kind adds
        // one for its renderable.
        EXPECT_EQ(m_a.binds, c.drawn ? 2 : 1);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(TessRenderQueueTest, WithBlockRenderOffNoDrawCallIsMadeAndTheDrawsAreStillCounted)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_owner.frame.countBatches = true;
    auto blocks = queue(3, "Tess_Solid_low");
    blocks->addRenderable(&section(10, &m_a, 3));
    blocks->addRenderable(&section(4, &m_a, 3));
    for (bool blockRender : {true, false})
    {
        SCOPED_TRACE(blockRender);
        m_owner.frame.blockRender = blockRender;
        // Emptied for each pass: the queue keeps its renderables, so the second pass would add the
        // same two entries again.
        m_owner.batches.clear();
        DrawStateRecorder draws;
        blocks->renderQueue(nullptr);
        EXPECT_EQ(draws.draws().size(), blockRender ? 2u : 0u);
        // Each entry is the queue's id and the quads of one renderable, not its indices: 10 and 4,
        // where the draws would show 60 and 24.
        const std::vector<std::pair<std::int32_t, std::int32_t>> counted = {{3, 10}, {3, 4}};
        EXPECT_EQ(m_owner.batches, counted);
    }
    m_owner.frame.countBatches = false;
    m_owner.batches.clear();
    blocks->renderQueue(nullptr);
    EXPECT_TRUE(m_owner.batches.empty());
}

TEST_F(TessRenderQueueTest, TheShadowTextureTakesUnitOneOnlyWhileTheShadowSwitchIsOn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* blockTexture = texture({0xFF0000FF});
    Texture* shadow = texture({0xFFFFFFFF});
    m_owner.frame.shadowDepthTexture = shadow;
    for (float useShadow : {0.0f, 1.0f})
    {
        SCOPED_TRACE(useShadow);
        m_owner.frame.useShadow = useShadow;
        // Unit 1 starts empty, so a shadow texture found there at the draw was bound by this pass
        // and is no leftover.
        m_pRenderer->bindTexture(1, Texture::TT_2D, 0);
        // Id 15 is the middle level's kind 0.
        auto blocks = queue(15, "Tess_Solid_middle");
        blocks->addRenderable(&section(1, blockTexture, 0));
        DrawStateRecorder draws;
        blocks->renderQueue(nullptr);
        ASSERT_EQ(draws.draws().size(), 1u);
        EXPECT_EQ(draws.draws()[0].unit0, blockTexture->getDeviceName());
        EXPECT_EQ(draws.draws()[0].unit1, useShadow > 0.0f ? shadow->getDeviceName() : 0u);
        // The pass must leave both units empty when it ends; the textures seen above were read at
        // the moment of the draw.
        EXPECT_EQ(boundOnUnit(GL_TEXTURE0), 0u);
        EXPECT_EQ(boundOnUnit(GL_TEXTURE1), 0u);
    }
}

TEST_F(TessRenderQueueTest, TheAlternativeStatesAreSelectedOnlyAsAPair)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto blendOnly = queue(12, "");
    // With a blend state but no depth state as the alternative, selecting the alternatives must
    // change neither. Switching just one would mix blending and depth rules that were not set up
    // together.
    blendOnly->setAlternativeBlendState(TessStateDescs::alphaBlend());
    BlendState* primaryBlend = blendOnly->getCurrentBlendState();
    DepthStencilState* primaryDepth = blendOnly->getCurrentDepthStencilState();
    blendOnly->selectStates(true);
    EXPECT_EQ(blendOnly->getCurrentBlendState(), primaryBlend);
    EXPECT_EQ(blendOnly->getCurrentDepthStencilState(), primaryDepth);

    auto paired = queue(6, "");
    paired->setAlternativeBlendState(TessStateDescs::alphaBlend());
    paired->setAlternativeDepthStencilState(TessStateDescs::depth(RenderState::CF_LESS_EQUAL, false));
    BlendState* pairedPrimary = paired->getCurrentBlendState();
    paired->selectStates(true);
    EXPECT_EQ(paired->getCurrentBlendState(), paired->getAlternativeBlendState());
    EXPECT_EQ(paired->getCurrentDepthStencilState(), paired->getAlternativeDepthStencilState());
    // Going back must work as well, or a queue once switched would stay on its alternative pair.
    paired->selectStates(false);
    EXPECT_EQ(paired->getCurrentBlendState(), pairedPrimary);
}

TEST_F(TessRenderQueueTest, EachLevelSendsItsOnceValuesAndEveryRenderableItsOrigin)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessSectionFrame& frame = m_owner.frame;
    frame.fog[0] = Vector4(1.0f, 2.0f, 0.5f, 0.0f);
    frame.fog[1] = Vector4(0.1f, 0.2f, 0.3f, 1.0f);
    frame.brightness = Color(0.9f, 0.8f, 0.7f, 1.0f);
    frame.lightDir = Vector3(0.0f, -1.0f, 0.0f);
    frame.lightColor = Color(0.25f, 0.5f, 0.75f, 1.0f);
    frame.useShadow = 1.0f;
    frame.specular = 0.5f;
    Camera::getActiveCamera()->setPosition(Vector3(3.0f, 4.0f, 5.0f));
    Camera::getActiveCamera()->update();
    // An element that differs from the identity shows that the matrix handed to renderQueue
    // reaches the shader, not a default.
    Matrix4 given = Matrix4::IDENTITY;
    given.m[0] = 2.0f;
    Texture* blockTexture = texture({0xFFFFFFFF});
    for (std::int32_t level = 0; level < 3; ++level)
    {
        SCOPED_TRACE(level);
        auto blocks = queue(level * 15, std::string("Tess_Solid") + kLevelSuffixes[level]);
        blocks->addRenderable(&section(1, blockTexture, 0, Vector3(16.0f, 0.0f, 32.0f)));
        blocks->addRenderable(&section(1, blockTexture, 0, Vector3(-16.0f, 48.0f, 0.0f)));
        // The origin changes between the two draws, so it is captured at each one; read after the
        // pass, the uniform would show the last origin alone.
        UniformAtDraw origins("sectionPos");
        blocks->renderQueue(&given);
        ASSERT_EQ(origins.values().size(), 2u);
        EXPECT_EQ(origins.values()[0], (std::vector<float>{16.0f, 0.0f, 32.0f, 1.0f}));
        EXPECT_EQ(origins.values()[1], (std::vector<float>{-16.0f, 48.0f, 0.0f, 1.0f}));
        ShaderProgram* shaderProgram = blocks->getShaderProgram();
        EXPECT_EQ(uniformValue(shaderProgram, "matWVP", 1)[0], 2.0f);
        // Exact comparison works because the floats are sent unchanged, with no arithmetic on the
        // way.
        EXPECT_EQ(uniformValue(shaderProgram, "fogParam", 4), (std::vector<float>{1.0f, 2.0f, 0.5f, 0.0f}));
        EXPECT_EQ(uniformValue(shaderProgram, "brightnessColor", 3), (std::vector<float>{0.9f, 0.8f, 0.7f}));
        // The values build up with the level: light direction and shadow switch from the middle
        // one on, light colour, view position and specular at the high one. Lower levels are not
        // asked for them, as their programs may lack the uniforms.
        if (level >= 1)
        {
            EXPECT_EQ(uniformValue(shaderProgram, "lightDir", 3), (std::vector<float>{0.0f, -1.0f, 0.0f}));
            EXPECT_EQ(uniformValue(shaderProgram, "useShadow", 1)[0], 1.0f);
        }
        if (level == 2)
        {
            EXPECT_EQ(uniformValue(shaderProgram, "lightColor", 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
            EXPECT_EQ(uniformValue(shaderProgram, "viewPos", 3), (std::vector<float>{3.0f, 4.0f, 5.0f}));
            EXPECT_EQ(uniformValue(shaderProgram, "useSpecularAndIntensity", 1)[0], 0.5f);
        }
    }
}

TEST_F(TessRenderQueueTest, ADepthMapQueueDrawsWithTheLightSpaceMatrixWhateverItIsGiven)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_owner.frame.lightSpaceMatrix = Matrix4::IDENTITY;
    // The same element is 3 here and 7 in the given matrix, so the value read back tells which of
    // the two was sent.
    m_owner.frame.lightSpaceMatrix.m[5] = 3.0f;
    Matrix4 given = Matrix4::IDENTITY;
    given.m[5] = 7.0f;
    // Level 1, kind 12, with the depth map argument set.
    auto depthMap = queue(15 + 12, "Tess_Solid_DepthMap_middle", true);
    depthMap->addRenderable(&section(1, texture({0xFFFFFFFF}), 12));
    DrawStateRecorder draws;
    depthMap->renderQueue(&given);
    EXPECT_EQ(draws.draws().size(), 1u);
    // Six floats are asked for because the element compared is the sixth.
    EXPECT_EQ(uniformValue(depthMap->getShaderProgram(), "matWVP", 6)[5], 3.0f);
}

TEST_F(TessRenderQueueTest, AnimatedAndFrameColouredKindsSendTheirValuesForEachRenderable)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_owner.frame.tickCounter = 3;
    // The strip needs a size before it is drawn: with a width and height of zero the animation
    // values would all be zero. 16 x 64 makes four square frames.
    m_a.setSize(16, 64, 1);
    auto animated = queue(2, "Tess_UV_Anim_low");
    animated->addRenderable(&section(1, &m_a, 2));
    {
        UniformAtDraw uvTime("uvTime");
        animated->renderQueue(nullptr);
        ASSERT_EQ(uvTime.values().size(), 1u);
        // The expected value comes from the renderable itself, so the sending is tested here and
        // not the formula. The last section is still the animated one, as the frame-coloured ones
        // are made further down.
        const Vector4 expected = m_sections.back()->getUVAnimParams(3);
        EXPECT_EQ(uvTime.values()[0], (std::vector<float>{expected.x, expected.y, expected.z, expected.w}));
    }
    auto framed = queue(13, "Tess_Frame_Color_low");
    const Color red[] = {{1.0f, 0.0f, 0.0f, 1.0f}};
    const Color cycle[] = {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.5f}};
    TessRenderable& first = section(1, &m_a, 13);
    first.setFrameColors(red, 1);
    TessRenderable& second = section(1, &m_a, 13);
    second.setFrameColors(cycle, 2);
    framed->addRenderable(&first);
    framed->addRenderable(&second);
    UniformAtDraw frameColor("frameColor");
    framed->renderQueue(nullptr);
    ASSERT_EQ(frameColor.values().size(), 2u);
    // The tick is 3. One colour gives index 3 % 1 = 0, red; two colours give 3 % 2 = 1, the
    // half-transparent green.
    EXPECT_EQ(frameColor.values()[0], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(frameColor.values()[1], (std::vector<float>{0.0f, 1.0f, 0.0f, 0.5f}));
}

TEST_F(TessRenderQueueTest, AQueueWithoutItsProgramDrawsNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto blocks = queue(0, "");
    // Without a renderable the queue would draw nothing for being empty, and the missing program
    // would go untested.
    blocks->addRenderable(&section(1, &m_a, 0));
    DrawStateRecorder draws;
    blocks->renderQueue(nullptr);
    EXPECT_TRUE(draws.draws().empty());
}

TEST_F(TessRenderQueueTest, WaterDrawsOnlyWithBothItsTexturesAndSendsTheWavesOnTheSurface)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* normals = texture({0xFF8080FF});
    Texture* sky = texture({0xFFFFFFFF});
    m_owner.frame.waveParams[0] = 0.25f;
    m_owner.frame.waveParams[1] = 0.5f;
    m_owner.frame.waterColor = Color(0.0f, 0.38f, 0.456f, 0.8f);
    auto surface = waterQueue(4, "Tess_Water_Surface_middle");
    surface->addRenderable(&water(3, 1, Vector3(8.0f, 60.0f, 8.0f)));
    struct Case
    {
        const char* name;
        Texture* normals;
        Texture* sky;
        std::size_t draws;
    };
    // One queue goes through all three cases and keeps its renderable, so the textures are the
    // sole difference. The case that draws comes last because the uniforms are read after the
    // loop.
    for (const Case& c : {Case{"no sky", normals, nullptr, 0}, Case{"no normals", nullptr, sky, 0},
                          Case{"both", normals, sky, 1}})
    {
        SCOPED_TRACE(c.name);
        m_owner.waterNormals = c.normals;
        m_owner.frame.skyTexture = c.sky;
        DrawStateRecorder draws;
        surface->renderQueue(nullptr);
        ASSERT_EQ(draws.draws().size(), c.draws);
        // The program is bound even when a texture is missing; what is held back is the draw.
        EXPECT_EQ(ShaderProgram::getCurrent(), surface->getShaderProgram());
        if (c.draws == 0)
            continue;
        EXPECT_EQ(draws.draws()[0].count, 18);
        EXPECT_EQ(draws.draws()[0].unit0, normals->getDeviceName());
        EXPECT_EQ(draws.draws()[0].unit1, sky->getDeviceName());
    }
    ShaderProgram* shaderProgram = surface->getShaderProgram();
    EXPECT_EQ(uniformValue(shaderProgram, "sectionPos", 4), (std::vector<float>{8.0f, 60.0f, 8.0f, 1.0f}));
    // The first two numbers are the wave parameters set above, which u_waveMovement receives as
    // well; 0.05 and 0.2 are not set by this case.
    EXPECT_EQ(uniformValue(shaderProgram, "u_waveScale", 4), (std::vector<float>{0.25f, 0.5f, 0.05f, 0.2f}));
    EXPECT_EQ(uniformValue(shaderProgram, "u_waveMovement", 2), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(uniformValue(shaderProgram, "waterColor", 4), (std::vector<float>{0.0f, 0.38f, 0.456f, 0.8f}));
    EXPECT_EQ(boundOnUnit(GL_TEXTURE0), 0u);
    EXPECT_EQ(boundOnUnit(GL_TEXTURE1), 0u);
}
}
}
