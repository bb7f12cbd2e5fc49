/*
 * Exercises the render targets of the GLES2 renderer against a live GL context: creation,
 * resizing, retirement, clearing, copying, read-back and lending the window's buffer to the scene.
 * Most tests make small targets through the fixture's manager, paint them with raw scissored
 * clears and read pixels or GL state back to compare. Some tests build a manager of their own,
 * because its switches have to be set before it initializes. State that outlives a single call,
 * such as GL bindings, the experiment switch, the GL-off flag and the renderer's screen size, is
 * shared by the steps of a test, so the order of calls matters and borrowed settings are put back.
 */
#include "GLES2RenderTargetTestSupport.h"

#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gles2/GLES2FrameBufferNames.h"
#include "engine/gles2/GLES2RenderTargetView.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/image/Image.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/RenderView.h"
#include "engine/render/SamplerState.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/Material.h"
#include "engine/texture/Texture.h"

#include <array>
#include <functional>
#include <memory>

namespace ZEPH
{
namespace
{
// Remembers the ids in the order the manager creates them.
class RecordingTargetManager : public GLES2RenderTargetManager
{
public:
    // Holds one entry per creation, so an id that was made twice would show up twice and fail the
    // order comparison.
    std::vector<std::uint32_t> created;

protected:
    RenderTarget* doCreateRenderTarget(std::uint32_t id, std::uint32_t creationFlags, float widthOrScale,
                                       float heightOrScale, std::uint32_t colourCount, std::uint16_t format0,
                                       std::uint16_t format1, std::uint16_t format2, std::uint16_t format3,
                                       bool hasDepth, bool flag, bool multiResolution, bool depthTexture,
                                       bool secondFlag) override
    {
        // Noted before the base class does the work, so an id whose creation fails is still in the
        // list.
        created.push_back(id);
        return GLES2RenderTargetManager::doCreateRenderTarget(id, creationFlags, widthOrScale, heightOrScale,
                                                              colourCount, format0, format1, format2, format3,
                                                              hasDepth, flag, multiResolution, depthTexture,
                                                              secondFlag);
    }
};

// Fit only for state that is a single integer: the query writes into one GLint, so boxes such as
// GL_VIEWPORT need an array of their own. A query that GL refuses leaves the result at 0.
GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Clears a rectangle of the bound frame buffer to a colour.
void fillRect(GLint x, GLint y, GLsizei width, GLsizei height, float r, float g, float b, float a)
{
    // glClear obeys the scissor box but not the viewport, so a scissored clear paints an exact
    // rectangle without any shader. y counts from the bottom row, as GL does. The box itself stays
    // set afterwards; only the test is switched off.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The state cache believes its own clear colour: put it back.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Clears a rectangle of the bound frame buffer's depth, through the state cache that tracks it.
void fillDepth(GLint x, GLint y, GLsizei width, GLsizei height, float depth)
{
    // A depth clear is masked by the depth write mask, so the mask has to be open before glClear.
    // Both values go through the cache because a raw GL call would leave it believing the old ones
    // and skipping a later change.
    GLES2StateCache& cache = *GLES2StateCache::Instance();
    cache.setClearDepth(depth);
    cache.setDepthMask(true);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Asks about whichever frame buffer is bound now, so the caller binds the one it means first. The
// result stays 0 when no depth is attached.
GLint boundDepthAttachment()
{
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    return name;
}

// A fixed 8 x 8 RGBA8 target with depth, sampleable when depthTexture is set.
GLES2RenderTarget* makeDeepTarget(RenderTargetManager& manager, std::uint32_t id, bool depthTexture)
{
    // A null result passes through the cast unchanged, so callers check the pointer before using
    // it.
    return static_cast<GLES2RenderTarget*>(manager.createRenderTarget(id, RTCF_Fixed, 8.0f, 8.0f, 1, PF_RGBA8_UNORM,
                                                                      PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false,
                                                                      false, depthTexture, false));
}

// Copies the pixels out, so two whole images can be compared in one expectation and a mismatch
// prints the bytes.
std::vector<std::uint8_t> imageBytes(const Image& image)
{
    return std::vector<std::uint8_t>(image.getData(), image.getData() + image.getSize());
}
}

// Names start at 1 because 0 is GL's name for the default frame buffer and must not be handed out.
TEST(FrameBufferNameTable, HandsOutFromOneAndReusesReleasedNames)
{
    FrameBufferNameTable table;
    EXPECT_EQ(table.allocate(), 1u);
    EXPECT_EQ(table.allocate(), 2u);
    EXPECT_EQ(table.allocate(), 3u);
    // Releasing 2 twice may return it only once, and 0 and the never allocated 99 must be ignored.
    // The next names are then 2 and 4; had the second release counted, 2 would come out twice and
    // two frame buffers would share a name.
    table.release(2);
    table.release(2);
    table.release(0);
    table.release(99);
    EXPECT_EQ(table.allocate(), 2u);
    EXPECT_EQ(table.allocate(), 4u);
}

// The creation order is fixed as well as the sizes, so a target added, dropped or moved during
// initialization shows up here.
TEST_F(GLES2RenderTargetTest, StandingTargetsAt800x600InCreationOrder)
{
    struct Case
    {
        bool deferred;
        // Deferred rendering puts 8, 9 and 10 between 7 and 11 and leaves the rest of the order
        // alone.
        std::vector<std::uint32_t> order;
    } cases[] = {
        {false, {3, 13, 4, 5, 7, 11}},
        {true, {3, 13, 4, 5, 7, 8, 9, 10, 11}},
    };
    // One table serves both modes; rows 8 to 10 must be missing in forward mode. At 800 x 600,
    // target 5 is half the screen at 400 x 300, while 11 is 1280 x 720 and so does not follow the
    // screen.
    struct Expected
    {
        std::uint32_t id, width, height, colourCount;
        PixelFormat format0;
        bool depth;
    } sizes[] = {
        {3, 800, 600, 1, PF_RGBA8_UNORM, true},     {13, 800, 600, 1, PF_RGBA8_UNORM, true},
        {4, 800, 600, 1, PF_RGBA8_UNORM, true},     {5, 400, 300, 1, PF_RGBA8_UNORM, true},
        {7, 800, 600, 1, PF_RGB8_UNORM, true},      {11, 1280, 720, 1, PF_RGBA8_UNORM, true},
        {8, 800, 600, 3, PF_RGBA32_FLOAT, true},    {9, 800, 600, 1, PF_R16_FLOAT, false},
        {10, 800, 600, 1, PF_R16_FLOAT, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deferred ? "deferred" : "forward");
        // The screen size and the deferred switch are both in place before initialize, which
        // creates the targets from them.
        m_pRenderer->setScreenSize(800, 600);
        RecordingTargetManager manager;
        manager.switches().deferredRendering = c.deferred;
        ASSERT_TRUE(manager.initialize());
        EXPECT_EQ(manager.created, c.order);
        ASSERT_NE(manager.findRenderTarget(RTI_DefaultBackBuffer), nullptr);
        // The back buffer is not in the creation order above, and it has to be current after the
        // last target is made, or the first draws would land in that target.
        EXPECT_EQ(manager.getCurrentTarget(), std::uint32_t(RTI_DefaultBackBuffer)) << "bound again last";
        for (const Expected& e : sizes)
        {
            RenderTarget* t = manager.findRenderTarget(e.id);
            // In forward mode the three deferred ids must be absent altogether, so the size checks
            // are skipped for them.
            if (!c.deferred && e.id >= 8 && e.id <= 10)
            {
                EXPECT_EQ(t, nullptr);
                continue;
            }
            SCOPED_TRACE(e.id);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getWidth(), e.width);
            EXPECT_EQ(t->getHeight(), e.height);
            EXPECT_EQ(t->getColourCount(), e.colourCount);
            EXPECT_EQ(t->getFormat(0), e.format0);
            EXPECT_EQ(t->hasDepth(), e.depth);
        }
        // The scene target's depth has to be a texture here, not a renderbuffer, since only a
        // texture can be sampled later.
        EXPECT_EQ(manager.findRenderTarget(RTI_LDRSceneColorMap)->getDepthTexture() != nullptr, true);
    }
}

TEST_F(GLES2RenderTargetTest, ScaledTargetIsNeverNarrowerThanOnePixel)
{
    // The renderer gets its new size first and the manager is told second, the order used wherever
    // the tests change the window.
    m_pRenderer->setScreenSize(4, 4);
    targets().onResize(4, 4);
    ASSERT_TRUE(targets().initVolumetricCloudRT());
    // A screen this small scales the target down to its lower bound. A side of zero would leave an
    // attachment without an image and the frame buffer incomplete.
    EXPECT_EQ(target(RTI_VolumetricCloud)->getWidth(), 1u);
    EXPECT_EQ(target(RTI_VolumetricCloud)->getHeight(), 1u);
}

// A window manager may make the window wider than the device's largest texture (16384 on this
// GL): the window's targets then draw at that size, complete, where each frame's draws into an
// incomplete target would be GL errors; the window's own buffer keeps the window's size.
TEST_F(GLES2RenderTargetTest, AWindowLargerThanTheDeviceTakesGivesTargetsOfTheLargestSide)
{
    // A target can mix textures and renderbuffers, so the smaller of the two limits counts: with
    // 16384 for textures and 8192 for renderbuffers, a side may be 8192 at most.
    const auto limit = std::uint32_t(std::min(glInteger(GL_MAX_TEXTURE_SIZE), glInteger(GL_MAX_RENDERBUFFER_SIZE)));
    ASSERT_GT(limit, 0u);
    // One pixel over the limit in width only, so the test also shows that the height of 16 is not
    // shrunk along with it.
    m_pRenderer->setScreenSize(limit + 1, 16);
    targets().onResize(limit + 1, 16);
    for (std::uint32_t id : {RTI_SceneColorMap, RTI_LDRSceneColorMap, RTI_MainUI})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(target(id)->getWidth(), limit);
        EXPECT_EQ(target(id)->getHeight(), 16u);
        // Bound by a raw GL call only to ask for completeness, and set back to 0 after the loop so
        // that the GL binding does not stay on the last target.
        glBindFramebuffer(GL_FRAMEBUFFER, target(id)->getFrameBufferName());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The half-size target is under the limit and needs no cutting: with a limit of 16384 it is
    // 16385 / 2 = 8192.
    EXPECT_EQ(target(RTI_LDRSceneColorMap_Viewport)->getWidth(), (limit + 1) / 2);
    EXPECT_EQ(target(RTI_DefaultBackBuffer)->getWidth(), limit + 1);
    EXPECT_FALSE(logged("Create RenderTarget Failed !"));
    // GL keeps an error until it is asked for, so a single query here covers the resize and
    // everything since the last query.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The target created next asks for limit + 1 itself, which shows that creation applies the
    // limit as well as resizing.
    m_pRenderer->setScreenSize(limit + 1, limit + 1);
    ASSERT_NE(makeTarget(40, limit + 1, 8), nullptr) << "a target made at that size is fitted as well";
    EXPECT_EQ(target(40)->getWidth(), limit);
}

TEST_F(GLES2RenderTargetTest, ResizeFollowsTheCreationFlag)
{
    ASSERT_TRUE(targets().initBakeRT());
    Material holder("holder");
    Texture* colour = target(RTI_SceneColorMap)->getColourTexture(0);
    // The material's hold on the texture is what makes the identity check after the resize
    // meaningful: the object has to survive and be given new storage.
    holder.setTexture(0, colour);
    // The frame buffer's GL name serves as a witness: it must not change when the resize asks for
    // the size the target already has.
    const GLuint uiFrameBuffer = target(RTI_MainUI)->getFrameBufferName();

    targets().onResize(1280, 720);
    EXPECT_EQ(target(RTI_MainUI)->getFrameBufferName(), uiFrameBuffer) << "same size: nothing re-created";

    m_pRenderer->setScreenSize(100, 80);
    targets().onResize(100, 80);
    EXPECT_EQ(target(RTI_SceneColorMap)->getWidth(), 100u);
    EXPECT_EQ(target(RTI_SceneColorMap)->getHeight(), 80u);
    // Scaled from the new window, 100 / 2 = 50, and not from the old one.
    EXPECT_EQ(target(RTI_LDRSceneColorMap_Viewport)->getWidth(), 50u);
    // The bake target keeps its 2048 because its size does not follow the window.
    EXPECT_EQ(target(RTI_Bake)->getWidth(), 2048u);
    EXPECT_EQ(target(RTI_MainUI)->getWidth(), 100u);
    EXPECT_EQ(target(RTI_MainUI)->getHeight(), 80u);
    EXPECT_EQ(target(RTI_DefaultBackBuffer)->getWidth(), 100u);
    EXPECT_EQ(target(RTI_DefaultBackBuffer)->getHeight(), 80u);

    EXPECT_EQ(target(RTI_SceneColorMap)->getColourTexture(0), colour) << "a held texture keeps its identity";
    // The same texture object has to report the new size and own a GL name, so the material
    // samples the resized picture without being told.
    EXPECT_EQ(colour->getWidth(), 100u);
    EXPECT_NE(colour->getDeviceName(), 0u);
    // Given back while the target still lives, so the material does not hold a texture beyond the
    // test's use of it.
    holder.clearTexture(0);
}

// A resize gives a held colour texture a new GL name, made with linear, clamped defaults; the
// texture still holds the sampler it was given, so giving that sampler again is skipped and GL
// must already sample as it says.
TEST_F(GLES2RenderTargetTest, AResizedColourTextureSamplesAsItsSamplerSays)
{
    // Texture parameters can only be read through a binding, so the lambda borrows the active
    // unit's 2D binding and restores it. Left changed, it would contradict what the state cache
    // believes and a later bind could be skipped.
    const auto sampling = [](GLuint name) {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, name);
        std::array<GLint, 3> values{};
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &values[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &values[1]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &values[2]);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        return values;
    };
    RenderTarget* made = targets().createRenderTarget(41, RTCF_Absolute, 16.0f, 16.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                                      PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false);
    ASSERT_NE(made, nullptr);
    // Held, as a GUI texture or a material holds a target's texture, so that it keeps its identity.
    Material holder("holder");
    Texture* colour = made->getColourTexture(0);
    holder.setTexture(0, colour);
    // Each of the three values differs from the linear, clamped defaults of a new GL texture, so a
    // parameter that was not carried over shows up.
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    point.magFilter = SamplerState::FO_POINT;
    point.addrUMode = SamplerState::AM_WRAP;
    // Kept in a local because the very same sampler object is given again after the resize.
    const std::shared_ptr<SamplerState> sampler = m_pRenderer->createSamplerState(point);
    colour->setSamplerState(sampler, 0);
    const std::array<GLint, 3> given = {GL_NEAREST, GL_NEAREST, GL_REPEAT};
    EXPECT_EQ(sampling(colour->getDeviceName()), given);

    // Changes both sides, 16 x 16 to 32 x 8, so that the storage really has to be made anew.
    made->doOnResize(32, 8);
    ASSERT_EQ(made->getColourTexture(0), colour);
    // Read before the sampler is given again: the resize alone must have applied it to the new GL
    // name.
    EXPECT_EQ(sampling(colour->getDeviceName()), given);
    // Giving the sampler the texture already holds changes nothing in GL, so this call could not
    // repair parameters lost in the resize.
    colour->setSamplerState(sampler, 0);
    EXPECT_EQ(sampling(colour->getDeviceName()), given);
    holder.clearTexture(0);
    targets().destroyRenderTarget(41);
}

// A resize makes a target a new depth texture; a material that sampled the old one still holds
// a live texture until it gives it back.
TEST_F(GLES2RenderTargetTest, ADepthTextureHeldThroughAResizeLivesUntilItsHolderGivesItBack)
{
    Material holder("holder");
    Texture* depth = target(RTI_LDRSceneColorMap)->getDepthTexture();
    ASSERT_NE(depth, nullptr);
    // Width and GL name are noted before the resize, because afterwards the target hands out a
    // different depth texture.
    const std::uint32_t oldWidth = depth->getWidth();
    const GLuint oldName = depth->getDeviceName();
    holder.setTexture(0, depth);

    m_pRenderer->setScreenSize(100, 80);
    targets().onResize(100, 80);
    Texture* renewed = target(RTI_LDRSceneColorMap)->getDepthTexture();
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->getWidth(), target(RTI_LDRSceneColorMap)->getWidth());
    // The material's reference is all that keeps the old texture going; without it GL could
    // already have deleted the name while a draw still samples it.
    EXPECT_TRUE(glIsTexture(oldName));
    EXPECT_EQ(holder.getTexture(0)->getWidth(), oldWidth) << "the held texture is the old one, still alive";

    // Replacing the texture drops the material's hold on the old one, and clearing it then drops
    // the hold on the new one. The target's own hold must remain after both, which the nonzero
    // name shows.
    holder.setTexture(0, renewed);
    EXPECT_EQ(holder.getTexture(0), renewed);
    holder.clearTexture(0);
    EXPECT_NE(renewed->getDeviceName(), 0u) << "the target still owns its own";
}

TEST_F(GLES2RenderTargetTest, SecondDestructionInAFrameIsLoggedAndTheFirstLivesUntilTheNextFrame)
{
    ASSERT_TRUE(targets().initBakeRT());
    RenderTarget* bake = target(RTI_Bake);
    // The first call takes the target out of the lookup and retires it; the second finds nothing
    // under the id, logs that once and must not retire the target a second time.
    targets().destroyRenderTarget(RTI_Bake);
    targets().destroyRenderTarget(RTI_Bake);
    EXPECT_EQ(loggedCount("Could not found RenderTarget[22]"), 1);
    EXPECT_EQ(targets().findRenderTarget(RTI_Bake), nullptr);
    EXPECT_EQ(targets().getRetiredCount(), 1u);
    // The raw pointer is still good here, since a retired target is kept until the next frame.
    // Draws already set up with it can therefore finish.
    EXPECT_TRUE(bake->begin(true, Color(1.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0));
    EXPECT_EQ(pixelAt(0, 0)[0], 255);
    // The retired target is unbound before the frame that deletes it, so its frame buffer is not
    // the bound one at that moment.
    m_pRenderer->bindFrameBuffer(0);

    // Rendering a frame is what empties the retired list.
    ASSERT_TRUE(m_pRenderer->renderScene());
    EXPECT_EQ(targets().getRetiredCount(), 0u);
}

TEST_F(GLES2RenderTargetTest, TargetUnderALiveIdRetiresTheOlderOne)
{
    GLES2RenderTarget* first = makeTarget(40, 8, 8);
    ASSERT_NE(first, nullptr);
    // The same id again with another size: the lookup must switch to the new target at once, while
    // the old one waits in the retired list instead of being deleted under a user.
    GLES2RenderTarget* second = makeTarget(40, 16, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(target(40), second);
    EXPECT_EQ(targets().getRetiredCount(), 1u);
    // Done while the older target is still retired. The live one has a fixed size, so it stays 16
    // wide although the window becomes 32.
    targets().onResize(32, 32);
    EXPECT_EQ(second->getWidth(), 16u);
    m_pRenderer->renderScene();
    EXPECT_EQ(targets().getRetiredCount(), 0u);
}

// Ids at both edges of the small ids' direct table and beyond it: a target made, replaced,
// taken away and made again between frames is found as the map holds it.
TEST_F(GLES2RenderTargetTest, TargetsMadeReplacedAndTakenAwayBetweenFramesAreFoundAsTheyStand)
{
    // 31, 32 and 33 straddle the end of the direct table, and 1000 lies far beyond it, so both
    // ways of finding a target are taken.
    for (const std::uint32_t id : {1u, 31u, 32u, 33u, 1000u})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(target(id), nullptr);
        GLES2RenderTarget* first = makeTarget(id, 4, 4);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(target(id), first);
        // A frame between the steps frees the retired target, so a lookup that still pointed to
        // the first one would be caught by the next check.
        m_pRenderer->renderScene();
        GLES2RenderTarget* second = makeTarget(id, 8, 8);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(target(id), second);
        m_pRenderer->renderScene();
        targets().destroyRenderTarget(id);
        EXPECT_EQ(target(id), nullptr);
        // Taking one id away must not disturb the others.
        EXPECT_NE(target(RTI_DefaultBackBuffer), nullptr);
        m_pRenderer->renderScene();
        // Asked again after a frame, because a stale entry could come back when the lookup is
        // renewed.
        EXPECT_EQ(target(id), nullptr);
        GLES2RenderTarget* third = makeTarget(id, 4, 4);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(target(id), third);
        // Leaves the id empty and, after the frame, nothing retired, so the next id starts from
        // the same state.
        targets().destroyRenderTarget(id);
        m_pRenderer->renderScene();
    }
}

TEST_F(GLES2RenderTargetTest, BeginClearsWithAlphaZeroAndLeavesTheDefaultDepthStencilState)
{
    GLES2RenderTarget* t = makeTarget(40, 8, 8);
    ASSERT_NE(t, nullptr);
    // The colour asks for alpha 1 but the pixel must read alpha 0: a target's begin clears alpha
    // to zero whatever it is given.
    ASSERT_TRUE(targets().beginRenderTarget(40, true, Color(1.0f, 0.5f, 0.0f, 1.0f), false, 1.0f, true, 3));
    EXPECT_EQ(targets().getCurrentTarget(), 40u);
    const std::vector<std::uint8_t> pixel = pixelAt(2, 2);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[3], 0);
    // A stencil clear obeys the write mask, so begin has to open the mask for it; afterwards the
    // mask must be what the default state says.
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0xFFFF) << "the default state writes every stencil bit again";
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE) << "the default state writes depth again";
    const auto* last = m_pRenderer->getLastDepthStencilDesc();
    ASSERT_NE(last, nullptr);
    // Compares the whole descriptor, so a single field left over from the clear is enough to fail.
    EXPECT_EQ(std::memcmp(last, &m_pRenderer->getDefaultDepthStencilState()->getDesc(), sizeof(*last)), 0);

    // With the switch on, begin must leave the colours alone: blue is asked for, yet blue stays 0
    // and red stays 255 from the clear before.
    RenderExperimentSwitch::Instance()->setClearColorDisabled(true);
    targets().beginRenderTarget(40, true, Color(0.0f, 0.0f, 1.0f, 1.0f), false, 1.0f, false, 0);
    // The switch belongs to a shared instance, so it is put back right after the call it is meant
    // for; left on, it would drop later colour clears too.
    RenderExperimentSwitch::Instance()->setClearColorDisabled(false);
    EXPECT_EQ(pixelAt(2, 2)[2], 0) << "the colour bit was dropped";
    EXPECT_EQ(pixelAt(2, 2)[0], 255);
    m_pRenderer->bindFrameBuffer(0);
}

// Clears and depth-stencil states both set the stencil write masks; each gets the masks it asks
// for, whichever set them last. Drawn into the window, whose buffer has a stencil.
TEST_F(GLES2RenderTargetTest, ClearsAndStatesGetTheStencilWriteMasksTheyAskFor)
{
    GLES2RenderTarget* t = makeTarget(41, 8, 8);
    ASSERT_NE(t, nullptr);
    m_pRenderer->bindFrameBuffer(0);
    // Starts the window from black, so the white pixel further down can only come from the
    // stencil-tested paint.
    m_pRenderer->clear({Color(0, 0, 0, 1), true}, true, false, true);
    t->clear(false, Color(), false, 1.0f, true, 0);
    // A state that writes no stencil at all: once it is set, a clear that relied on the earlier
    // masks would silently do nothing.
    DepthStencilState::DepthStencilDesc sealed;
    sealed.frontStencilWriteMask = 0;
    sealed.backStencilWriteMask = 0;
    std::unique_ptr<DepthStencilState> sealing(m_pRenderer->createDepthStencilState(sealed));
    m_pRenderer->setDepthStencilState(sealing.get());
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0);

    // The clear has to open the masks again although an earlier clear already asked for the same
    // ones, because the sealing state closed them in between. The buffer then holds 1, and the
    // paint, which passes only where the stencil is 1, turns the pixel white.
    t->clear(false, Color(), false, 1.0f, true, 1);
    paintWhereStencilIs(1);
    EXPECT_TRUE(pixelIs(2, 2, {255, 255, 255, 255})) << "the stencil clear after the sealing state reached the buffer";
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0xFFFF);

    // A stencil-tested state with the default masks, after a clear that writes no stencil.
    t->clear(true, Color(), false, 1.0f, false, 0);
    DepthStencilState::DepthStencilDesc tested;
    tested.frontStencilEnable = true;
    std::unique_ptr<DepthStencilState> testing(m_pRenderer->createDepthStencilState(tested));
    m_pRenderer->setDepthStencilState(testing.get());
    // Front and back masks are separate GL state, so both are read.
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0xFFFF);
    EXPECT_EQ(glInteger(GL_STENCIL_BACK_WRITEMASK), 0xFFFF);
    // The default state replaces the test's own before that one is freed at the end of the scope.
    m_pRenderer->setDepthStencilState(m_pRenderer->getDefaultDepthStencilState());
}

TEST_F(GLES2RenderTargetTest, OnlyTheViewportLodTargetTakesTheDefaultViewport)
{
    ASSERT_NE(makeTarget(40, 8, 8), nullptr);
    // 20 x 10 matches neither the window nor target 40, so the width read back tells which
    // viewport was used.
    m_pRenderer->getDefaultViewport()->resize(0, 0, 20, 10);
    targets().beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 20);
    // False means the target took the default viewport instead of one of its own size; target 40
    // answers true below and gets its own width of 8.
    EXPECT_FALSE(target(RTI_LDRSceneColorMap)->isViewportHandled());
    targets().beginRenderTarget(40, false, Color(), false, 1.0f, false, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 8);
    EXPECT_TRUE(target(40)->isViewportHandled());
    EXPECT_EQ(targets().getCurrentTarget(), 40u);
    targets().restoreDefaultRenderTarget();
    // Restoring has to change both the GL binding and the id the manager reports, or the two would
    // disagree about where the next draw goes.
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(targets().getCurrentTarget(), std::uint32_t(RTI_DefaultBackBuffer)) << "not the target left";
}

TEST_F(GLES2RenderTargetTest, ScissorRowsCountFromTheTopOfTheBoundTarget)
{
    // A target lower than the window: flipped by the window's height the box would miss it.
    ASSERT_NE(makeTarget(40, 16, 20), nullptr);
    targets().beginRenderTarget(40, false, Color(), false, 1.0f, false, 0);
    // Callers count rows from the top, GL from the bottom. For a box at row 3, 4 high, in a target
    // 20 high, GL's y is 20 - 3 - 4 = 13; x and the size stay as given.
    m_pRenderer->scissor(2, 3, 5, 4);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{2, 20 - 3 - 4, 5, 4}));

    // Back on the window the window's height counts again, though the manager still names 40.
    targets().restoreDefaultRenderTarget();
    m_pRenderer->scissor(2, 3, 5, 4);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[1], Height - 3 - 4);
    // Ends the scissoring, so later clears and draws are not cut to this small box.
    m_pRenderer->endScissor();
}

TEST_F(GLES2RenderTargetTest, DrawBuffersOnlyForSeveralColourAttachments)
{
    struct Case
    {
        std::uint32_t count;
        int drawBuffers;
    } cases[] = {{1, 0}, {3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // A fresh counter for each case, started just before the creation, so that the counts
        // belong to this one target.
        GLCallCounter counter;
        RenderTarget* t = targets().createRenderTarget(41, RTCF_Fixed, 8.0f, 8.0f, c.count, PF_RGBA8_UNORM,
                                                       PF_RGBA8_UNORM, PF_RGBA8_UNORM, PF_UNKNOWN, true, false, false,
                                                       false, false);
        ASSERT_NE(t, nullptr);
        // A GL frame buffer object draws to its first colour attachment from the start, so naming
        // the draw buffers is needed only from the second attachment on.
        EXPECT_EQ(counter.count("DrawBuffers"), c.drawBuffers);
        // One texture upload for each colour; the depth adds none because this target keeps it in
        // a renderbuffer.
        EXPECT_EQ(counter.count("TexImage2D"), static_cast<int>(c.count));
    }
}

TEST_F(GLES2RenderTargetTest, DepthViewFormatsAndTextureViews)
{
    RenderCapabilities& caps = m_pRenderer->capabilities();
    ASSERT_TRUE(caps.hasDepth24());
    RenderTarget* deep = targets().createRenderTarget(41, RTCF_Fixed, 8.0f, 8.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                                      PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getDepthStencilView()->getFormat(), PF_D24_UNORM);
    EXPECT_FALSE(deep->getDepthStencilView()->isUseTexture());

    // The capability is turned off for a single creation to force the 16 bit fallback, then turned
    // on again so that later targets get 24 bits.
    caps.setDepth24(false);
    RenderTarget* shallow = targets().createRenderTarget(42, RTCF_Fixed, 8.0f, 8.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                                         PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false);
    caps.setDepth24(true);
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(shallow->getDepthStencilView()->getFormat(), PF_D16_UNORM);

    // Depth in a texture is used for these two ids only when viewport level of detail is on. The
    // switch is set before each creation, since that is when the kind of depth is chosen.
    for (bool lod : {false, true})
    {
        SCOPED_TRACE(lod);
        targets().switches().viewportLod = lod;
        for (std::uint32_t id : {RTI_LDRSceneColorMap, RTI_LDRSceneColorMap_Viewport})
        {
            RenderTarget* t = targets().createRenderTarget(id, RTCF_Scale, 1.0f, 1.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                                                           PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getDepthStencilView()->isUseTexture(), lod);
            EXPECT_EQ(t->getDepthTexture() != nullptr, lod);
        }
    }
    targets().switches().viewportLod = false;

    // Built directly and with a texture asked for, so the choice of format is tested apart from
    // the manager's rules.
    GLES2DepthStencilView view(PF_D24_UNORM, true, 8, 8);
    ASSERT_NE(view.getTexture(), nullptr);
    EXPECT_EQ(view.getTexture()->getFormat(), PF_D24_UNORM) << "the first format of the list that the device takes";
    // The depth lives in one place only: a view with a texture owns no renderbuffer.
    EXPECT_EQ(view.getRenderbuffer(), 0u);
}

TEST_F(GLES2RenderTargetTest, CopyIsExactAtEqualSize)
{
    GLES2RenderTarget* source = makeTarget(40, 16, 8);
    GLES2RenderTarget* destination = makeTarget(41, 16, 8);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    targets().beginRenderTarget(40, true, Color(0.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0);
    // Three areas that differ in place, colour and alpha, so a copy that is flipped, shifted,
    // blended or without alpha cannot pass. 0.2, 0.4, 0.6 and 0.8 are exactly 51, 102, 153 and 204
    // in 8 bits, while 0.5 falls between two values, so the copy is compared with the source's own
    // bytes.
    fillRect(0, 0, 16, 4, 1.0f, 0.0f, 0.0f, 1.0f);
    fillRect(0, 4, 8, 4, 0.0f, 1.0f, 0.0f, 0.5f);
    fillRect(8, 4, 8, 4, 0.2f, 0.4f, 0.6f, 0.8f);
    targets().endRenderTarget(40);

    ASSERT_TRUE(targets().updateRenderTarget(40, 41, true, false, false));
    // Without this the read-back drops alpha, and a wrong alpha in the copy would go unseen.
    targets().switches().readBackAlpha = true;
    std::unique_ptr<Image> from(source->readToImage());
    std::unique_ptr<Image> to(destination->readToImage());
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(imageBytes(*to), imageBytes(*from));
    EXPECT_EQ(from->getData()[0], 255);

    // The back buffer cannot be a source, and an id without a target fails on either side, as does
    // RTI_None for the destination. Each is an answer of false and not a crash.
    EXPECT_FALSE(targets().updateRenderTarget(RTI_DefaultBackBuffer, 41, true, false, false));
    EXPECT_TRUE(logged("Could not support copy from default back buffer!"));
    EXPECT_FALSE(targets().updateRenderTarget(77, 41, true, false, false));
    EXPECT_FALSE(targets().updateRenderTarget(40, 77, true, false, false));
    EXPECT_FALSE(targets().updateRenderTarget(40, RTI_None, true, false, false));
}

// The depth copy draws the source only where its depth is nearer than the destination's, reading
// the destination's depth with it detached, and leaves the depth attached again afterwards.
TEST_F(GLES2RenderTargetTest, DepthCopyDrawsWhereTheSourceIsNearerAndKeepsTheDestinationsDepth)
{
    // The engine's depth copy, its samplers on the units the manager gives them.
    writeGameFile("depthcopy.ps", "#version 300 es\n"
                                  "precision highp float;\n"
                                  "uniform sampler2D texSampler;\n"
                                  "uniform sampler2D depthSampler;\n"
                                  "uniform sampler2D currDepthSampler;\n"
                                  "in vec2 uv;\n"
                                  "out vec4 fragColor;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    if (texture(depthSampler, uv).r >= texture(currDepthSampler, uv).r)\n"
                                  "        discard;\n"
                                  "    fragColor = texture(texSampler, uv);\n"
                                  "}\n");
    // The depth copy looks its program up by this name, so it has to exist before the copy runs.
    ASSERT_NE(makeProgram("UpdateRenderTargetWithDepth", "copy.vs", "depthcopy.ps"), nullptr);
    // A manager of the test's own, with its switches set before it initializes.
    GLES2RenderTargetManager manager;
    manager.switches().depthCopy = true;
    manager.switches().readBackAlpha = true;
    ASSERT_TRUE(manager.initialize());
    GLES2RenderTarget* source = makeDeepTarget(manager, 41, true);
    GLES2RenderTarget* destination = makeDeepTarget(manager, 42, true);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(destination->getDepthTexture(), nullptr);

    // The source is red, nearer than the destination on its left half and farther on its right.
    manager.beginRenderTarget(41, false, Color(), true, 0.25f, false, 0);
    fillRect(0, 0, 8, 8, 1.0f, 0.0f, 0.0f, 1.0f);
    // The source's depth is now 0.25 for x from 0 to 3 and 0.75 for x from 4 to 7, against 0.5 all
    // over the destination. Column 1 is drawn, as 0.25 is less than 0.5, and column 6 is
    // discarded, as 0.75 is not.
    fillDepth(4, 0, 4, 8, 0.75f);
    manager.endRenderTarget(41);
    manager.beginRenderTarget(42, false, Color(), true, 0.5f, false, 0);
    fillRect(0, 0, 8, 8, 0.0f, 0.0f, 1.0f, 1.0f);
    manager.endRenderTarget(42);

    ASSERT_TRUE(manager.updateRenderTargetWithDepth(41, 42, false, false, false));

    std::unique_ptr<Image> image(destination->readToImage());
    ASSERT_NE(image, nullptr);
    // Reads a pixel of the bottom row at four bytes each, as alpha is read back, and returns its
    // three colours only.
    auto pixel = [&](std::uint32_t x) {
        const std::uint8_t* p = image->getData() + 4 * x;
        return std::vector<std::uint8_t>(p, p + 3);
    };
    EXPECT_EQ(pixel(1), (std::vector<std::uint8_t>{255, 0, 0})) << "the source is nearer";
    EXPECT_EQ(pixel(6), (std::vector<std::uint8_t>{0, 0, 255})) << "the destination is nearer";
    // The attachment query works on the bound frame buffer, so the destination is bound once more
    // before it.
    glBindFramebuffer(GL_FRAMEBUFFER, destination->getFrameBufferName());
    EXPECT_EQ(boundDepthAttachment(), static_cast<GLint>(destination->getDepthTexture()->getDeviceName()));
    manager.restoreDefaultRenderTarget();
}

// A depth copy that cannot draw answers false before the destination begins: what was bound
// stays bound and current, the next draw goes there, and the destination keeps its pixels.
TEST_F(GLES2RenderTargetTest, DepthCopyWithoutADepthTextureLeavesTheBoundTargetAlone)
{
    GLES2RenderTargetManager manager;
    manager.switches().depthCopy = true;
    manager.switches().readBackAlpha = true;
    ASSERT_TRUE(manager.initialize());
    // Three targets: 40 is the bystander that must stay bound, 41 has no depth texture and 42 has
    // one.
    GLES2RenderTarget* previous = makeDeepTarget(manager, 40, false);
    GLES2RenderTarget* plain = makeDeepTarget(manager, 41, false);
    GLES2RenderTarget* deep = makeDeepTarget(manager, 42, true);
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(plain->getDepthTexture(), nullptr);
    ASSERT_NE(deep->getDepthTexture(), nullptr);
    auto firstPixel = [](GLES2RenderTarget& t) {
        std::unique_ptr<Image> image(t.readToImage());
        return image != nullptr ? std::vector<std::uint8_t>(image->getData(), image->getData() + 4)
                                : std::vector<std::uint8_t>();
    };
    // Alpha is 0 here because begin clears alpha to zero, and 255 in the green below because
    // fillRect clears with the alpha it is given.
    const std::vector<std::uint8_t> blue = {0, 0, 255, 0};
    const std::vector<std::uint8_t> green = {0, 255, 0, 255};

    // Each direction has one side without a depth texture, first the source and then the
    // destination, and either must stop the copy.
    struct Case
    {
        std::uint32_t source, destination;
    } cases[] = {{41, 42}, {42, 41}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        GLES2RenderTarget& destination = *static_cast<GLES2RenderTarget*>(manager.findRenderTarget(c.destination));
        // The destination gets its blue first, then 40 is bound again as the target the failed
        // copy has to leave alone.
        manager.beginRenderTarget(c.destination, true, Color(0.0f, 0.0f, 1.0f, 1.0f), false, 1.0f, false, 0);
        manager.beginRenderTarget(40, true, Color(1.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0);

        EXPECT_FALSE(manager.updateRenderTargetWithDepth(c.source, c.destination, true, true, false));
        EXPECT_EQ(manager.getCurrentTarget(), 40u);
        EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(previous->getFrameBufferName()));
        // Paints whatever GL really has bound. If the copy had switched frame buffers, the green
        // would turn up in the destination and 40 would still be red.
        fillRect(0, 0, 8, 8, 0.0f, 1.0f, 0.0f, 1.0f);
        EXPECT_EQ(firstPixel(*previous), green);
        EXPECT_EQ(firstPixel(destination), blue) << "neither cleared by the copy nor drawn into after it";
    }
    EXPECT_EQ(loggedCount("RenderTargetManager: the depth copy from 41 to 42 has no depth texture or sampler"), 1);
    EXPECT_EQ(loggedCount("RenderTargetManager: the depth copy from 42 to 41 has no depth texture or sampler"), 1);
    manager.restoreDefaultRenderTarget();
}

// The same renderer without the copy programs, so that no copy's program can be made.
class GLES2RenderTargetWithoutCopyProgramsTest : public GLES2RenderTargetTest
{
protected:
    // Calls the base fixture's SetUp directly and passes over that of GLES2RenderTargetTest, which
    // makes the copy programs. Tests of this class therefore build their own manager.
    void SetUp() override { GLES2ShaderTest::SetUp(); }
};

// A copy whose program cannot be made answers false before the destination begins, as the
// depth copy without depth textures does.
TEST_F(GLES2RenderTargetWithoutCopyProgramsTest, CopyWithoutItsProgramLeavesTheBoundTargetAlone)
{
    // The premise of the test: if the program were there, the copies below would succeed and prove
    // nothing.
    ASSERT_EQ(programs().findShaderProgram("UpdateRenderTarget"), nullptr);
    GLES2RenderTargetManager manager;
    // The depth and filter copies are switched on, so that they fail for want of their programs
    // and not because they are turned off.
    manager.switches().depthCopy = true;
    manager.switches().filterAdditional = true;
    manager.switches().readBackAlpha = true;
    ASSERT_TRUE(manager.initialize());
    GLES2RenderTarget* previous = makeDeepTarget(manager, 40, true);
    GLES2RenderTarget* source = makeDeepTarget(manager, 41, true);
    GLES2RenderTarget* destination = makeDeepTarget(manager, 42, true);
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(source->getDepthTexture(), nullptr) << "the depth copy gets as far as its program";
    ASSERT_NE(destination->getDepthTexture(), nullptr);
    auto firstPixel = [](GLES2RenderTarget& t) {
        std::unique_ptr<Image> image(t.readToImage());
        return image != nullptr ? std::vector<std::uint8_t>(image->getData(), image->getData() + 4)
                                : std::vector<std::uint8_t>();
    };
    const std::vector<std::uint8_t> blue = {0, 0, 255, 0};
    const std::vector<std::uint8_t> green = {0, 255, 0, 255};

    using Copy = bool (RenderTargetManager::*)(std::uint32_t, std::uint32_t, bool, bool, bool);
    // The three copies share a signature, so one loop can run them through a member pointer, each
    // paired with the program name its log line must mention.
    struct Case
    {
        Copy copy;
        const char* program;
    } cases[] = {{&RenderTargetManager::updateRenderTarget, "UpdateRenderTarget"},
                 {&RenderTargetManager::updateRenderTargetWithDepth, "UpdateRenderTargetWithDepth"},
                 {&RenderTargetManager::updateRenderTargetWithFilter, "FilterAdditional"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        // Both targets are painted again for each copy, because the case before left 40 green.
        manager.beginRenderTarget(42, true, Color(0.0f, 0.0f, 1.0f, 1.0f), false, 1.0f, false, 0);
        manager.beginRenderTarget(40, true, Color(1.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0);

        EXPECT_FALSE((manager.*c.copy)(41, 42, true, true, false));
        EXPECT_EQ(manager.getCurrentTarget(), 40u);
        EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(previous->getFrameBufferName()));
        fillRect(0, 0, 8, 8, 0.0f, 1.0f, 0.0f, 1.0f);
        EXPECT_EQ(firstPixel(*previous), green);
        EXPECT_EQ(firstPixel(*destination), blue) << "neither cleared by the copy nor drawn into after it";
        // The program's name is part of the message, so each copy must log exactly one line of its
        // own.
        EXPECT_EQ(loggedCount(std::string("RenderTargetManager: no shader program ") + c.program + " for the copy"), 1);
    }
    manager.restoreDefaultRenderTarget();
}

// Into the window at the source's own size the copy is a blit, with the quad's pixels; a
// source that the copy stretches over the window stays the quad.
TEST_F(GLES2RenderTargetTest, CopyIntoTheWindowBlitsOnlyWhereNothingScales)
{
    RenderTarget* window = target(RTI_DefaultBackBuffer);
    ASSERT_NE(window, nullptr);
    // Equal sizes must give one blit and no draw, half the size one draw and no blit.
    struct Case
    {
        std::uint32_t id, width, height;
        int blits, draws;
    } cases[] = {{40, window->getWidth(), window->getHeight(), 1, 0},
                 {41, window->getWidth() / 2, window->getHeight() / 2, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        GLES2RenderTarget* source = makeTarget(c.id, c.width, c.height);
        ASSERT_NE(source, nullptr);
        const auto width = static_cast<GLsizei>(c.width);
        const auto height = static_cast<GLsizei>(c.height);
        targets().beginRenderTarget(c.id, true, Color(0.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0);
        fillRect(0, 0, width, height / 2, 1.0f, 0.0f, 0.0f, 1.0f);
        // height - height / 2 takes the odd row in: a height of 5 splits into 2 and 3, so no row
        // is left unpainted.
        fillRect(0, height / 2, width / 2, height - height / 2, 0.0f, 1.0f, 0.0f, 0.5f);
        fillRect(width / 2, height / 2, width - width / 2, height - height / 2, 0.2f, 0.4f, 0.6f, 0.8f);
        targets().endRenderTarget(c.id);

        // Counting starts after the painting, so only the copy's own calls are counted.
        GLCallCounter calls;
        ASSERT_TRUE(targets().updateRenderTarget(c.id, RTI_DefaultBackBuffer, true, false, false));
        EXPECT_EQ(calls.count("BlitFramebuffer"), c.blits);
        EXPECT_EQ(calls.count("DrawElements"), c.draws);
        // A blit needs separate read and draw bindings. They must agree again afterwards, or a
        // later read-back would read from a different buffer than the one drawn to.
        EXPECT_EQ(glInteger(GL_READ_FRAMEBUFFER_BINDING), glInteger(GL_DRAW_FRAMEBUFFER_BINDING));
        // Only the blit keeps pixels one to one, so only there can the bytes be compared; the
        // stretched picture has another size.
        if (c.blits == 1)
        {
            targets().switches().readBackAlpha = true;
            std::unique_ptr<Image> from(source->readToImage());
            std::unique_ptr<Image> to(window->readToImage());
            ASSERT_NE(from, nullptr);
            ASSERT_NE(to, nullptr);
            EXPECT_EQ(imageBytes(*to), imageBytes(*from));
        }
    }
}

TEST_F(GLES2RenderTargetTest, ReadToImageIsRGBAOrRGBBottomRowFirst)
{
    GLES2RenderTarget* t = makeTarget(40, 4, 2);
    ASSERT_NE(t, nullptr);
    targets().beginRenderTarget(40, false, Color(), false, 1.0f, false, 0);
    // Row 0 is red and row 1 is green, so the order of the rows shows in the bytes.
    fillRect(0, 0, 4, 1, 1.0f, 0.0f, 0.0f, 1.0f);
    fillRect(0, 1, 4, 1, 0.0f, 1.0f, 0.0f, 1.0f);
    targets().restoreDefaultRenderTarget();

    targets().switches().readBackAlpha = true;
    std::unique_ptr<Image> rgba(t->readToImage());
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->getFormat(), PF_RGBA8_UNORM);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba->getData(), rgba->getData() + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // A row is 4 pixels of 4 bytes, so the second one starts at byte 16, and 4 * 4 + 1 = 17 is its
    // green value.
    EXPECT_EQ(rgba->getData()[4 * 4 + 1], 255) << "the second row is the top one";

    targets().switches().readBackAlpha = false;
    std::unique_ptr<Image> rgb(t->readToImage());
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->getFormat(), PF_RGB8_UNORM);
    // Rows are packed without gaps: 4 x 2 pixels of 3 bytes make 24, and the second row's green
    // value sits at 4 * 3 + 1 = 13.
    EXPECT_EQ(rgb->getSize(), 4u * 2u * 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(rgb->getData(), rgb->getData() + 3), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(rgb->getData()[4 * 3 + 1], 255);
    // The read-back has to bind the target to read it, and must then restore the window's buffer
    // that was bound before.
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), 0) << "the binding is left as it was";
}

TEST_F(GLES2RenderTargetTest, WithGLOffEveryNewTargetAndViewFails)
{
    GLES2Dispatch::setGLOff(true);
    EXPECT_EQ(makeTarget(40, 8, 8), nullptr);
    EXPECT_EQ(m_pRenderer->createRenderTargetView(PF_RGBA8_UNORM, 8, 8), nullptr);
    // GL calls are turned on again before the results are looked at, so that nothing after this
    // runs without GL.
    GLES2Dispatch::setGLOff(false);
    EXPECT_TRUE(logged("Create RenderTarget Failed !"));
    EXPECT_TRUE(logged("GLES2RenderTarget::create Failed !"));
    // A target that could not be made must not be left under its id, where a lookup would hand it
    // out.
    EXPECT_EQ(targets().findRenderTarget(40), nullptr);
}

TEST_F(GLES2RenderTargetTest, FrameBufferAttachesViewsAndTexturesAndClears)
{
    std::unique_ptr<FrameBuffer> frameBuffer(m_pRenderer->createFrameBuffer());
    ASSERT_NE(frameBuffer, nullptr);
    // The attach calls work on the bound frame buffer, so it is bound before them.
    frameBuffer->bind();
    frameBuffer->attachRenderTargetView(0, m_pRenderer->createRenderTargetView(PF_RGBA8_UNORM, 8, 8));
    frameBuffer->createDepthRenderbuffer(8, 8);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    frameBuffer->clear(FrameBuffer::ClearColor | FrameBuffer::ClearDepth, Color(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Alpha is 255 as asked: clearing through the frame buffer keeps the colour's alpha, unlike a
    // target's begin, which zeroes it.
    EXPECT_EQ(pixelAt(1, 1), (std::vector<std::uint8_t>{0, 255, 0, 255}));

    RenderExperimentSwitch::Instance()->setClearColorDisabled(true);
    frameBuffer->clear(FrameBuffer::ClearColor, Color(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    RenderExperimentSwitch::Instance()->setClearColorDisabled(false);
    // Red stays 0 because the switch dropped the clear; the picture is still the green one.
    EXPECT_EQ(pixelAt(1, 1)[0], 0);

    GLES2RenderTarget* t = makeTarget(40, 8, 8);
    ASSERT_NE(t, nullptr);
    // Bound again, because making a target works with a frame buffer of its own in between.
    frameBuffer->bind();
    // Chooses the attachment point for the attach that follows, so the texture has to turn up at
    // GL_COLOR_ATTACHMENT1 and leave the view at point 0.
    frameBuffer->setAttachment(1);
    frameBuffer->attachTexture(t->getColourTexture(0), -1);
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    EXPECT_EQ(static_cast<GLuint>(name), t->getColourTexture(0)->getDeviceName());
    frameBuffer->unbind();
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(GLES2RenderTargetTest, ATextureBoundAgainAfterADepthPassAttachmentIsBoundInGL)
{
    GLES2RenderTarget* scene = makeTarget(40, 8, 8);
    GLES2RenderTarget* depth = makeTarget(41, 8, 8);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(depth, nullptr);
    const GLuint sampled = scene->getColourTexture(0)->getDeviceName();
    // Reads GL itself and not the cache. It leaves the asked unit active.
    const auto boundOnUnit = [](GLenum unit) {
        glActiveTexture(unit);
        const GLint name = glInteger(GL_TEXTURE_BINDING_2D);
        return static_cast<GLuint>(name);
    };
    // Each case is something that can change the texture bound on the unit without going through
    // bindTexture, which is how the cache's picture and GL's could come apart.
    struct Case
    {
        const char* pass;
        std::function<void()> run;
    } cases[] = {
        {"a depth pass's attachment",
         [&] {
             std::unique_ptr<FrameBuffer> frameBuffer(m_pRenderer->createFrameBuffer());
             frameBuffer->bind();
             frameBuffer->attachTexture(depth->getColourTexture(0), -1);
             frameBuffer->attachTextureColor0(depth->getColourTexture(0));
             frameBuffer->unbind();
         }},
        {"a sampler applied to another texture on the unit",
         [&] {
             std::shared_ptr<SamplerState> sampler = m_pRenderer->createSamplerState(SamplerState::SamplerDesc());
             sampler->applyToTexture(1, depth->getColourTexture(0)->getDeviceName(), 0, 1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        // Makes the cache remember this texture on unit 0. If the pass then changed GL without
        // telling the cache, the same bind after it would look redundant and be left out.
        m_pRenderer->bindTexture(0, 1, sampled);
        c.run();
        // The textured draw after the pass binds its texture again on the same unit.
        m_pRenderer->bindTexture(0, 1, sampled);
        EXPECT_EQ(boundOnUnit(GL_TEXTURE0), sampled) << "the bind the cache believed done was skipped";
        // Clears the unit, so the next case begins with a bind that has to reach GL.
        m_pRenderer->bindTexture(0, 1, 0);
    }
}

// The scene colour drawn into the window leaves there the picture the copy leaves, bottom row
// first as its read-back is; its own storage is untouched meanwhile and its again afterwards.
TEST_F(GLES2RenderTargetTest, SceneDrawnIntoTheWindowGivesTheCopysPicture)
{
    RenderTarget* window = target(RTI_DefaultBackBuffer);
    ASSERT_NE(window, nullptr);
    const auto width = static_cast<GLsizei>(window->getWidth());
    const auto height = static_cast<GLsizei>(window->getHeight());
    // Replaces the standing scene target under its id by one of exactly the window's size, which
    // lending the window needs.
    GLES2RenderTarget* scene = makeTarget(RTI_LDRSceneColorMap, window->getWidth(), window->getHeight());
    ASSERT_NE(scene, nullptr);
    // The scene's own frame buffer name, to recognise later whether the window's is standing in
    // for it.
    const GLuint own = scene->getFrameBufferName();
    targets().switches().readBackAlpha = true;
    // Used once for the copy and once for the direct drawing, so both pictures come from the same
    // calls. The upper left part keeps the clear colour, which puts the clear under test too.
    const auto drawScene = [&] {
        targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.1f, 0.2f, 0.3f, 1.0f), false, 1.0f, false, 0);
        fillRect(0, 0, width, height / 3, 1.0f, 0.0f, 0.0f, 1.0f);
        fillRect(width / 2, height / 3, width - width / 2, height - height / 3, 0.2f, 0.4f, 0.6f, 0.8f);
        targets().endRenderTarget(RTI_LDRSceneColorMap);
    };
    drawScene();
    ASSERT_TRUE(targets().updateRenderTarget(RTI_LDRSceneColorMap, RTI_DefaultBackBuffer, true, false, false));
    std::unique_ptr<Image> copied(window->readToImage());
    ASSERT_NE(copied, nullptr);

    // The scene's own storage is painted green and the window emptied before the lending, so what
    // is drawn next shows which of the two received it.
    targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.0f, 1.0f, 0.0f, 1.0f), false, 1.0f, false, 0);
    targets().beginRenderTarget(RTI_DefaultBackBuffer, true, Color(0.0f, 0.0f, 0.0f, 0.0f), false, 1.0f, false, 0);
    ASSERT_TRUE(targets().drawSceneIntoBackBuffer(true));
    EXPECT_TRUE(targets().isSceneInBackBuffer());
    EXPECT_TRUE(targets().drawSceneIntoBackBuffer(true)) << "asked twice, still lent once";
    drawScene();
    const GLuint windowName = static_cast<GLES2RenderTarget*>(window)->getFrameBufferName();
    // Beginning the scene target must now have bound the window's frame buffer.
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(windowName));
    std::unique_ptr<Image> drawn(window->readToImage());
    std::unique_ptr<Image> readThroughScene(scene->readToImage());
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(readThroughScene, nullptr);
    EXPECT_EQ(imageBytes(*drawn), imageBytes(*copied));
    EXPECT_EQ(imageBytes(*readThroughScene), imageBytes(*copied)) << "a read-back of the scene reads the window";

    // Ending the loan answers false, as the scene is no longer in the window, and gives the target
    // its own frame buffer back.
    EXPECT_FALSE(targets().drawSceneIntoBackBuffer(false));
    EXPECT_FALSE(targets().isSceneInBackBuffer());
    EXPECT_EQ(scene->getFrameBufferName(), own);
    std::unique_ptr<Image> kept(scene->readToImage());
    ASSERT_NE(kept, nullptr);
    // Still the green of the clear before the loan, with alpha zeroed by begin: nothing drawn
    // meanwhile reached this storage.
    EXPECT_EQ(std::vector<std::uint8_t>(kept->getData(), kept->getData() + 4),
              (std::vector<std::uint8_t>{0, 255, 0, 0})) << "the own storage as the clear left it";
}

// Only a scene target of the window's own size, without a reduced viewport or a scaled
// resolution, draws into the window: the copy stretches any other. Asked beforehand, the
// manager answers as the lending would, and lends nothing by the asking.
TEST_F(GLES2RenderTargetTest, OnlyASceneOfTheWindowsSizeDrawsIntoTheWindow)
{
    RenderTarget* window = target(RTI_DefaultBackBuffer);
    ASSERT_NE(window, nullptr);
    // Each refused row breaks one condition: both sides halved, a height one row short, or the
    // right size with viewport level of detail on.
    struct Case
    {
        const char* name;
        std::uint32_t width, height;
        bool viewportLod, lent;
    } cases[] = {
        {"window size", window->getWidth(), window->getHeight(), false, true},
        {"half size", window->getWidth() / 2, window->getHeight() / 2, false, false},
        {"one row short", window->getWidth(), window->getHeight() - 1, false, false},
        {"viewport level of detail", window->getWidth(), window->getHeight(), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GLES2RenderTarget* scene = makeTarget(RTI_LDRSceneColorMap, c.width, c.height);
        ASSERT_NE(scene, nullptr);
        const GLuint own = scene->getFrameBufferName();
        // Set after the target is made, so the size and the storage are those of the lent case and
        // only the switch decides.
        targets().switches().viewportLod = c.viewportLod;
        EXPECT_EQ(targets().canDrawSceneIntoBackBuffer(), c.lent);
        EXPECT_EQ(scene->getFrameBufferName(), own) << "asked only";
        EXPECT_EQ(targets().drawSceneIntoBackBuffer(true), c.lent);
        // The name changes exactly when the window is lent, so a refusal must leave the target
        // untouched.
        EXPECT_EQ(scene->getFrameBufferName() != own, c.lent);
        EXPECT_EQ(targets().canDrawSceneIntoBackBuffer(), c.lent) << "lent already";
        // The loan is ended before the next case replaces the scene target, so no target retires
        // while it still carries the window's frame buffer.
        targets().drawSceneIntoBackBuffer(false);
        EXPECT_EQ(scene->getFrameBufferName(), own);
        targets().switches().viewportLod = false;
    }
    // With the GL calls off there is no frame buffer to lend, however the sizes match.
    GLES2RenderTarget* scene = makeTarget(RTI_LDRSceneColorMap, window->getWidth(), window->getHeight());
    ASSERT_NE(scene, nullptr);
    // The target itself is fine and of the right size, so the refusal comes from GL being off
    // alone; the question asked after GL is back on confirms that.
    GLES2Dispatch::setGLOff(true);
    EXPECT_FALSE(targets().canDrawSceneIntoBackBuffer());
    EXPECT_FALSE(targets().drawSceneIntoBackBuffer(true));
    GLES2Dispatch::setGLOff(false);
    EXPECT_TRUE(targets().canDrawSceneIntoBackBuffer());
    targets().destroyRenderTarget(RTI_LDRSceneColorMap);
    EXPECT_FALSE(targets().canDrawSceneIntoBackBuffer()) << "no scene target";
    EXPECT_FALSE(targets().drawSceneIntoBackBuffer(true)) << "no scene target";
}
}
