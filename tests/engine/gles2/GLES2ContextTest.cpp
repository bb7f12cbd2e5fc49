/*
 * Checks how the GLES2 renderer picks and creates its EGL context, how it falls back or fails, and
 * what it reports about capabilities and extensions afterwards. The attribute lists are first
 * tested as plain functions, without a renderer. The context tests then drop the fixture's
 * renderer, create a Root, set the version wanted and start a new renderer, whose recorded choices
 * they read back. Failures are provoked by swapping entries in the shared GLES2EGLCalls table,
 * which must happen before the renderer starts and is undone in TearDown. The capability and
 * extension tests use the fixture's own renderer.
 */
#include "GLES2TestSupport.h"

#include "engine/gles2/GLES2EGLCalls.h"
#include "engine/render/RendererConfig.h"
#include "engine/root/Root.h"
#include "engine/startup/EngineStartup.h"

#include <algorithm>
#include <sstream>

namespace ZEPH
{
namespace
{
// Copies the values as given and adds nothing, so the caller writes the closing EGL_NONE itself.
std::vector<EGLint> noneTerminated(std::initializer_list<EGLint> values) { return std::vector<EGLint>(values); }

// Walks the name and value pairs and gives -1 for a name that isn't there. In a list of five
// entries it looks at 0 and 2 and stops before the lone EGL_NONE at 4.
EGLint attributeValue(const std::vector<EGLint>& list, EGLint name)
{
    for (std::size_t i = 0; i + 1 < list.size(); i += 2)
    {
        if (list[i] == name)
            return list[i + 1];
    }
    return -1;
}

// An EGL that has no config for GLES 3.
EGLBoolean EGLAPIENTRY chooseConfigWithoutES3(EGLDisplay display, const EGLint* attributes, EGLConfig* configs,
                                              EGLint size, EGLint* count)
{
    for (const EGLint* a = attributes; *a != EGL_NONE; a += 2)
    {
        // The bit is tested by mask because the request may carry others beside it: 0x44 is
        // refused here, while 0x04 goes on to the real EGL.
        if (a[0] == EGL_RENDERABLE_TYPE && (a[1] & 0x40) != 0)
        {
            *count = 0;
            // EGL reports "nothing matches" as success with a count of 0, so the caller has to
            // look at the count and not just at the result.
            return EGL_TRUE;
        }
    }
    return eglChooseConfig(display, attributes, configs, size, count);
}

// A renderer made from scratch with the root's glesVersion setting; the fixture's one is put
// aside first.
class GLES2ContextTest : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        // GoogleTest still runs TearDown after a skip, which is why m_pRoot may be null there.
        if (IsSkipped())
            return;
        // The renderer is a singleton, so the fixture's one has to go before makeRenderer creates
        // another.
        releaseRenderer();
        m_pRoot = Singleton<Root>::create();
        installEngineStartup(*m_pRoot);
    }
    void TearDown() override
    {
        // The table outlives the test. Without this reset a fake entry would still be in place
        // when the next test starts its renderer.
        GLES2EGLCalls::get() = GLES2EGLCalls();
        // The root lets its render stages go while the renderer and its textures still live: a
        // stage manager left behind held textures of a gone texture manager, which the next
        // initialisation's replacement released.
        if (m_pRoot != nullptr)
            m_pRoot->destroy();
        // The base class ends the renderer while the Root object still exists; the Root instance
        // itself goes last.
        GLES2RendererTest::TearDown();
        Singleton<Root>::destroy();
    }
    // Starts a renderer for the given version and returns what initialize says. m_pRenderer stays
    // set after a failure, so a test can still inspect the failed context.
    bool makeRenderer(std::int32_t glesVersion)
    {
        // The version travels through the Root's settings and not through RendererConfig, so it
        // must be written before initialize runs.
        m_pRoot->getRenderSettings().world().glesVersion = glesVersion;
        m_pRenderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = Width;
        config.height = Height;
        return m_pRenderer->initialize(config);
    }

    // Null until SetUp gets past the skip check. Singleton<Root> owns the object.
    Root* m_pRoot = nullptr;
};
}

TEST(GLES2ContextAttributes, FollowTheVersionAskedAndTheEGLVersion)
{
    struct Case
    {
        std::int32_t gles;
        EGLint eglMajor;
        EGLint eglMinor;
        EGLint renderable;
        std::vector<EGLint> context;
    };
    // With EGL 1.5, version 3 asks for 0x44, which is 0x40 and 0x04 together, and version 2 for
    // 0x04 alone. With EGL 1.4 the config falls back to 0x04, though the context list still asks
    // for client version 3.
    const Case cases[] = {
        {3, 1, 5, 0x44, noneTerminated({EGL_CONTEXT_CLIENT_VERSION, 3, 0x30FB, 0, EGL_NONE})},
        {2, 1, 5, 0x04, noneTerminated({EGL_CONTEXT_CLIENT_VERSION, 2, 0x30FB, 0, EGL_NONE})},
        // EGL 1.4 knows neither the ES 3 bit nor the minor version.
        {3, 1, 4, 0x04, noneTerminated({EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "GLES " << c.gles << " EGL " << c.eglMajor << "." << c.eglMinor);
        for (bool window : {false, true})
        {
            const std::vector<EGLint> config = GLES2Context::configAttributes(c.gles, c.eglMajor, c.eglMinor, window);
            EXPECT_EQ(attributeValue(config, EGL_RENDERABLE_TYPE), c.renderable);
            EXPECT_EQ(attributeValue(config, EGL_SURFACE_TYPE), window ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT);
            for (EGLint channel : {EGL_RED_SIZE, EGL_GREEN_SIZE, EGL_BLUE_SIZE, EGL_ALPHA_SIZE})
                EXPECT_EQ(attributeValue(config, channel), 8);
            EXPECT_EQ(attributeValue(config, EGL_DEPTH_SIZE), 24);
            EXPECT_EQ(attributeValue(config, EGL_STENCIL_SIZE), 8);
            // The attribute must really be listed with the value 0, as a missing one would read as
            // -1.
            EXPECT_EQ(attributeValue(config, EGL_SAMPLE_BUFFERS), 0);
            EXPECT_EQ(config.back(), EGL_NONE);
        }
        // The context list doesn't depend on the surface kind, so one check per case is enough.
        EXPECT_EQ(GLES2Context::contextAttributes(c.gles, c.eglMajor, c.eglMinor), c.context);
    }
}

TEST_F(GLES2ContextTest, VersionThreeAsksForES3AndTwoOnlyForES2)
{
    ASSERT_TRUE(makeRenderer(3));
    const GLES2Context& context = m_pRenderer->getContext();
    ASSERT_EQ(context.getEGLMajor(), 1);
    ASSERT_GE(context.getEGLMinor(), 5) << "Mesa's EGL is 1.5";
    EXPECT_EQ(context.getGLESMajorVersion(), 3);
    EXPECT_EQ(attributeValue(context.getChosenConfigAttributes(), EGL_RENDERABLE_TYPE), 0x44);
    EXPECT_EQ(context.getChosenContextAttributes(),
              noneTerminated({EGL_CONTEXT_CLIENT_VERSION, 3, 0x30FB, 0, EGL_NONE}));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES 3"),
              std::string::npos);
    // The first renderer must be ended and its instance released before a second is created in the
    // same test. The context reference taken above isn't used after this.
    m_pRenderer->destroy();
    m_pRenderer->releaseInstance();

    ASSERT_TRUE(makeRenderer(2));
    const GLES2Context& second = m_pRenderer->getContext();
    // A driver may answer a request for version 2 with a newer compatible context, so the recorded
    // version and the attributes asked for are checked here, not the GL_VERSION text.
    EXPECT_EQ(second.getGLESMajorVersion(), 2);
    EXPECT_EQ(attributeValue(second.getChosenConfigAttributes(), EGL_RENDERABLE_TYPE), 0x04);
    EXPECT_EQ(attributeValue(second.getChosenContextAttributes(), EGL_CONTEXT_CLIENT_VERSION), 2);
    EXPECT_NE(second.getConfigId(), 0);
}

TEST_F(GLES2ContextTest, RefusedES3FallsBackToES2)
{
    // The first attempt carries the 0x40 bit and finds no config; the second asks for 0x04 and
    // gets a real one. The context must then record the second attempt's attributes.
    GLES2EGLCalls::get().chooseConfig = &chooseConfigWithoutES3;
    ASSERT_TRUE(makeRenderer(3));
    const GLES2Context& context = m_pRenderer->getContext();
    EXPECT_EQ(context.getGLESMajorVersion(), 2);
    EXPECT_EQ(attributeValue(context.getChosenConfigAttributes(), EGL_RENDERABLE_TYPE), 0x04);
    EXPECT_EQ(attributeValue(context.getChosenContextAttributes(), EGL_CONTEXT_CLIENT_VERSION), 2);
    // The dispatch keeps a version of its own, which has to follow the fallback and not the 3 that
    // was set.
    EXPECT_EQ(GLES2Dispatch::getContextMajorVersion(), 2);
}

TEST_F(GLES2ContextTest, MissingPlatformDisplayEntryFailsTheStart)
{
    // Every lookup gives null, so the start has to stop before there is a display, log the failure
    // and leave the renderer uninitialised.
    GLES2EGLCalls::get().getProcAddress = [](const char*) -> __eglMustCastToProperFunctionPointerType { return nullptr; };
    EXPECT_FALSE(makeRenderer(3));
    EXPECT_EQ(m_pRenderer->getContext().getDisplay(), EGL_NO_DISPLAY);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "createRenderContext failed."), texts.end());
    EXPECT_FALSE(m_pRenderer->isInitialized());
}

TEST_F(GLES2RendererTest, CapabilitiesOnMesa)
{
    const RenderCapabilities& caps = m_pRenderer->capabilities();
    EXPECT_TRUE(caps.hasS3TC());
    EXPECT_TRUE(caps.hasETC1());
    EXPECT_TRUE(caps.hasHalfFloat());
    EXPECT_TRUE(caps.hasHalfFloatLinear());
    EXPECT_TRUE(caps.hasDepth24());
    EXPECT_TRUE(caps.hasDisjointTimerQuery());
    EXPECT_FALSE(caps.hasPVRTC());
    EXPECT_FALSE(caps.hasATC());
    EXPECT_FALSE(caps.hasDepth32()) << "GL_DEPTH_COMPONENT32_OES is refused by an ES 3 context";
}

TEST_F(GLES2RendererTest, ExtensionsAndGLTextsAreLoggedOneALine)
{
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::vector<std::string> expected;
    std::istringstream names(extensions);
    for (std::string name; names >> name;)
        expected.push_back("Support extension: " + name);
    // Without this, an empty extension string and an empty log would compare equal and prove
    // nothing.
    ASSERT_FALSE(expected.empty());

    std::vector<std::string> logged;
    for (const std::string& text : loggedTexts())
    {
        // rfind with position 0 matches only at the start of the text, so it works as a prefix
        // test.
        if (text.rfind("Support extension: ", 0) == 0)
            logged.push_back(text);
    }
    // Comparing whole vectors also checks the order and that no extension is logged twice.
    EXPECT_EQ(logged, expected);

    // The text is stored and logged with one space on each side, so the expected string needs
    // both.
    const std::string version = " " + std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " ";
    EXPECT_EQ(m_pRenderer->capabilities().description()["GL_VERSION"], version.c_str());
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), version), texts.end());
    EXPECT_FALSE(m_pRenderer->capabilities().description()["GL_SHADING_LANGUAGE_VERSION"].empty());
}
}

namespace ZEPH
{
TEST_F(GLES2ContextTest, RootInitRendererRunsInitializeAndFillsTheRootsCapabilities)
{
    RendererConfig config;
    config.width = Width;
    config.height = Height;
    m_pRenderer = Singleton<GLES2Renderer>::create();
    // The first start is made to fail, to show that the Root doesn't count a failed renderer as
    // inited and can take a new one afterwards.
    GLES2EGLCalls::get().getProcAddress = [](const char*) -> __eglMustCastToProperFunctionPointerType { return nullptr; };
    EXPECT_FALSE(m_pRoot->initRenderer(*m_pRenderer, config));
    EXPECT_FALSE(m_pRoot->isRendererInited());
    m_pRenderer->destroy();
    m_pRenderer->releaseInstance();

    // The real entries must be back before the second start, or it would fail in the same way.
    GLES2EGLCalls::get() = GLES2EGLCalls();
    m_pRenderer = Singleton<GLES2Renderer>::create();
    ASSERT_TRUE(m_pRoot->initRenderer(*m_pRenderer, config));
    EXPECT_TRUE(m_pRoot->isRendererInited());
    EXPECT_TRUE(m_pRenderer->isInitialized());
    // The addresses are compared, not the contents: the renderer has to fill the Root's own
    // capabilities object and not a copy.
    EXPECT_EQ(&m_pRenderer->capabilities(), &m_pRoot->getRenderCapabilities());
    EXPECT_TRUE(m_pRoot->getRenderCapabilities().hasDepth24());
    EXPECT_TRUE(m_pRenderer->renderScene());
}
}
