// The GUI manager on a surfaceless Mesa context: the library started over the engine, the sizes
// and the UI camera of a resize, the first frame through the "UI" queue against its golden, the
// life cycle, and what scripts do with layouts, schemes, fonts and group folders.

#include "client/gui/GUIManager.h"

#include "tests/client/gui/CommandOutput.h"
#include "tests/client/gui/GUIManagerFixture.h"
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/gui/GUISystem.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/RenderTarget.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>

#include <gmock/gmock.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
// What the frame did, in order.
std::vector<std::string> g_frameSteps;

// Set as the engine GUI's callback in drawFrame(). Together with the library's event it shows
// which of the two drew first.
void recordEngineGUI()
{
    g_frameSteps.push_back("engine GUI");
}

// A window that notes the layout path the manager shows while it is being made.
class PathProbeWindow : public CEGUI::Window
{
public:
    // The factory template registers the class under this name, so it must equal the type
    // attribute in the probe layout.
    static const CEGUI::String WidgetTypeName;
    static const CEGUI::String EventNamespace;
    // Static, because the path is only there while the layout loads, before the test has a window
    // to ask.
    static std::string s_seenPath;

    PathProbeWindow(const CEGUI::String& type, const CEGUI::String& name) : CEGUI::Window(type, name)
    {
        // The constructor runs in the middle of loadLayoutFile(), which is the moment the path has
        // to be set. The text is copied, since the manager empties its own when the load ends.
        s_seenPath = GUIManager::Instance()->getLoadingLayoutPath().c_str();
    }
};
const CEGUI::String PathProbeWindow::WidgetTypeName = "PathProbe";
const CEGUI::String PathProbeWindow::EventNamespace = "PathProbe";
std::string PathProbeWindow::s_seenPath;
}

// The base fixture brings up the engine side and started() gives a running manager. The helpers
// here expect such a manager, because they use the library's singletons.
class GUIManagerTest : public GUIManagerFixture
{
protected:
    // The frame window with a button and a text line.
    void buildFrame(GUIManager& manager, TempFolder& files)
    {
        useLibraryData();
        // The scheme has to be loaded before the layout, as the TaharezLook window types used
        // there come from it.
        ASSERT_TRUE(manager.loadSchemeFile("TaharezLook.scheme", ""));
        files.write("frame.layout", R"(<?xml version="1.0" ?>
<GUILayout version="4">
  <Window type="TaharezLook/FrameWindow" name="Frame">
    <Property name="Area" value="{{0,160},{0,120},{0,800},{0,520}}" />
    <Property name="Text" value="Pelorin" />
    <Window type="TaharezLook/Button" name="Ok">
      <Property name="Area" value="{{0,40},{0,240},{0,240},{0,300}}" />
      <Property name="Text" value="OK" />
    </Window>
    <Window type="TaharezLook/StaticText" name="Line">
      <Property name="Area" value="{{0,40},{0,60},{0,560},{0,110}}" />
      <Property name="Text" value="A line of text 0123" />
    </Window>
  </Window>
</GUILayout>
)");
        provider().setResourceGroupDirectory("_layouts_", files.path() + "/");
        // With an empty group the file is looked up in "_layouts_", which now points at the
        // temporary folder.
        CEGUI::Window* frame = manager.loadLayoutFile("frame.layout", "");
        ASSERT_NE(frame, nullptr);
        // From here on the root window owns the frame and destroys it with itself.
        manager.getRootWindow()->addChild(frame);
    }

    // One frame through the "UI" queue into the target: the engine GUI, then the library.
    std::vector<std::uint8_t> drawFrame(GUIManager& manager, std::uint32_t target)
    {
        // A test may draw more than one frame, and each is judged by its own steps.
        g_frameSteps.clear();
        m_pSystem->SetRenderHitTextCallback(recordEngineGUI);
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        CEGUI::Event::Connection drawn = context.subscribeEvent(
            CEGUI::RenderingSurface::EventRenderQueueStarted, CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                // The event is raised for each rendering queue, so several in a row are folded
                // into one step. An engine step in between would still show, since the last entry
                // would then no longer be "library".
                if (g_frameSteps.empty() || g_frameSteps.back() != "library")
                    g_frameSteps.push_back("library");
                return true;
            }));
        manager.injectTimePulse(16.0f);
        ZEPH::RenderTargetManager& targets = *ZEPH::RenderTargetManager::current();
        targets.beginRenderTarget(target, true, ZEPH::Color(0.1f, 0.1f, 0.2f, 1.0f), true, 1.0f, false, 0);
        // Calls the listener that the manager put on the "UI" queue directly, without the rest of
        // a scene frame. It must exist, so the manager has to be started first.
        ZEPH::SceneManager::Instance()->getRenderQueue("UI")->beginListener->onRender(false);
        std::vector<std::uint8_t> rgba(std::size_t(FrameWidth) * FrameHeight * 4);
        // OpenGL hands back the bottom row first with four bytes a pixel; the return below turns
        // this into RGB rows from the top, the form the golden comparison takes.
        glReadPixels(0, 0, FrameWidth, FrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Without this a second frame in the same test would be watched by two handlers. The
        // engine GUI's callback is reset for the same reason.
        drawn->disconnect();
        m_pSystem->SetRenderHitTextCallback(nullptr);
        return TestSupport::rgbRowsFromTop(rgba, FrameWidth, FrameHeight);
    }
};

TEST_F(GUIManagerTest, TheFirstFrameDrawsTheLibraryAfterTheEngineGUI)
{
    // A missing renderer is a failure and not a skip, so a machine without a working context
    // cannot pass unnoticed. The macro also returns from the test before anything uses the
    // renderer.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIManager& manager = started();
    manager.onSize(FrameWidth, FrameHeight);
    EXPECT_EQ(ZEPH::SceneManager::Instance()->getRenderQueue("UI")->beginListener != nullptr, true);
    TempFolder files;
    buildFrame(manager, files);

    const std::vector<std::uint8_t> frame = drawFrame(manager, ZEPH::RTI_LDRSceneColorMap);
    // The exact list checks the order and also that each side drew in one run. The library comes
    // second and so lies on top of the engine GUI.
    EXPECT_EQ(g_frameSteps, (std::vector<std::string>{"engine GUI", "library"}));
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_MANAGER_GOLDENS) + "/first-frame.png",
                                           std::string(PELORIN_GUI_MANAGER_DRAWN) + "/first-frame.ppm", frame,
                                           FrameWidth, FrameHeight, "2%", 0));

    // Blended, the UI goes into the main UI target, and looks the same.
    m_pRoot->getRenderSettings().switches().enableUIRenderStageBlend = true;
    // The size is announced again after the switch has changed, so that the manager sets itself up
    // for the other target before the next frame.
    manager.onSize(FrameWidth, FrameHeight);
    // No window has changed since the first frame, so the redraw must be asked for. The request
    // alone only leaves a mark; the flush turns it into an invalidation.
    manager.requestRedraw();
    manager.flushRedrawRequest();
    const std::vector<std::uint8_t> blended = drawFrame(manager, ZEPH::RTI_MainUI);
    EXPECT_EQ(g_frameSteps, (std::vector<std::string>{"engine GUI", "library"}));
    // The same golden as before, as both routes must look alike, but another name for the drawn
    // picture, so that the two results do not overwrite each other.
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_MANAGER_GOLDENS) + "/first-frame.png",
                                           std::string(PELORIN_GUI_MANAGER_DRAWN) + "/first-frame-blended.ppm",
                                           blended, FrameWidth, FrameHeight, "2%", 0));
    m_pRoot->getRenderSettings().switches().enableUIRenderStageBlend = false;
}

TEST_F(GUIManagerTest, AResizeFitsTheLogicalSizeAndTheUICamera)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIManager& manager = started();
    struct Case
    {
        std::int32_t width, height;
        float logicWidth, logicHeight;
        float matrixX, matrixY;
    };
    // The logical size fits the 1280 x 720 design by the smaller of the two scales. For 1024 x 768
    // these are 0.8 and 1.07, so 0.8 is used and the height becomes 768 / 0.8 = 960. For 2560 x
    // 1080 it is 1.5, and 2560 / 1.5 = 1706.67 is cut to 1706, which is why the x factor is 2560 /
    // 1706 and not quite 1.5.
    const Case cases[] = {
        {1920, 1080, 1280, 720, 1.5f, 1.5f},
        {1024, 768, 1280, 960, 0.8f, 0.8f},
        {2560, 1080, 1706, 720, 2560.0f / 1706.0f, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The target gets its new size before the manager hears of the resize, so that both agree
        // when onSize() runs.
        ASSERT_NE(makeTarget(ZEPH::RTI_LDRSceneColorMap, c.width, c.height), nullptr);
        manager.onSize(c.width, c.height);
        EXPECT_EQ(manager.getUIRenderTargetSize(), CEGUI::Sizef(float(c.width), float(c.height)));
        EXPECT_EQ(manager.getUILogicSize(), CEGUI::Sizef(c.logicWidth, c.logicHeight));
        EXPECT_EQ(manager.getScreenSize(), CEGUI::Sizef(float(c.width), float(c.height)));
        // Elements 0 and 5 are the x and y scale on the diagonal of the 4 x 4 matrix, the factors
        // from logical units to pixels.
        EXPECT_FLOAT_EQ(manager.m_uiMatrix[0], c.matrixX);
        EXPECT_FLOAT_EQ(manager.m_uiMatrix[5], c.matrixY);
        EXPECT_EQ(m_pSystem->GetLogicWidth(), std::uint32_t(c.logicWidth));
        EXPECT_EQ(m_pSystem->GetScreenHeight(), std::uint32_t(c.height));
        // The library lays out and draws in logical units, so its default target has the logical
        // size and not the pixel size.
        EXPECT_EQ(CEGUI::System::getSingleton().getRenderer()->getDefaultRenderTarget().getArea().getSize(),
                  manager.getUILogicSize());

        // The model computes the expected view-projection from the logical size alone and prints
        // its 16 elements in the order in which the matrix is indexed.
        std::istringstream model(GUITest::commandOutput(std::string("python3 ") + PELORIN_GUI_MANAGER_MODEL + " " + std::to_string(int(c.logicWidth)) +
                                        " " + std::to_string(int(c.logicHeight))));
        const ZEPH::Matrix4& drawn = gui().GetGUIViewProjection();
        for (int i = 0; i < 16; ++i)
        {
            double expected = 0.0;
            ASSERT_TRUE(model >> expected) << "model value " << i;
            // The tolerance grows with the value: 1e-4 for anything up to 1, but 0.128 for an
            // expected 1280, where a float could not be held to a fixed tiny margin after several
            // operations.
            EXPECT_NEAR(drawn[i], expected, 1e-4 * std::max(1.0, std::fabs(expected))) << "element " << i;
        }

        // Logic to screen and back.
        for (const ZEPH::Vector2 start : {ZEPH::Vector2(0.0f, 0.0f), ZEPH::Vector2(333.3f, 171.7f),
                                          ZEPH::Vector2(c.logicWidth, c.logicHeight)})
        {
            // The two conversions must undo each other at the origin, at an uneven point inside
            // and at the far corner, where an error in the scale is largest.
            const ZEPH::Vector2 back = GUIManager::adaptPos(GUIManager::logicPosToScreenPos(start));
            EXPECT_NEAR(back.x, start.x, 1e-3);
            EXPECT_NEAR(back.y, start.y, 1e-3);
        }
        const ZEPH::Rect screen = GUIManager::logicRectToScreenRect(ZEPH::Rect(0.0f, 0.0f, c.logicWidth, c.logicHeight));
        // The whole logical area must reach the screen's edge. In the 2560 case 1706 times 2560 /
        // 1706 gives 2560, while a plain factor of 1.5 would stop at 2559.
        EXPECT_NEAR(screen.right, float(c.width), 1e-2);
        EXPECT_NEAR(screen.bottom, float(c.height), 1e-2);
    }

    // A target without area keeps the last logical size.
    const CEGUI::Sizef last = manager.getUILogicSize();
    ZEPH::RenderTargetManager::current()->destroyRenderTarget(ZEPH::RTI_LDRSceneColorMap);
    manager.onSize(0, 0);
    EXPECT_EQ(manager.getUIRenderTargetSize(), CEGUI::Sizef(0.0f, 0.0f));
    EXPECT_EQ(manager.getUILogicSize(), last);
}

TEST_F(GUIManagerTest, TheLifeCycleRaisesOnMisuseAndRedrawsOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Created here and not through started(), because the state before initialize() is what the
    // first checks are about.
    GUIManager* manager = ZEPH::Singleton<GUIManager>::create(true, false);
    EXPECT_EQ(CEGUI::System::getSingletonPtr(), nullptr) << "the constructor makes nothing";
    // Caught by hand rather than with EXPECT_THROW, since the message and the line stored in the
    // error are checked as well. Reaching ADD_FAILURE means that nothing was thrown.
    try
    {
        manager->destroy();
        ADD_FAILURE() << "destroy without initialize";
    }
    catch (const CEGUI::InvalidRequestException& error)
    {
        EXPECT_EQ(error.getMessage(), "CEGUI::System object is not created or was already destroyed.");
        EXPECT_EQ(error.getLine(), 331);
    }

    manager->initialize(1, 1, GUIManager::LibraryAbi);
    CEGUI::System* first = CEGUI::System::getSingletonPtr();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(CEGUI::String::isUTF8Enabled());
    // The two bytes C3 A9 are the UTF-8 form of one character; read byte by byte the string would
    // have length 2.
    EXPECT_EQ(CEGUI::String("\xc3\xa9").length(), 1u) << "8-bit text decodes as UTF-8 once the manager started";
    EXPECT_EQ(manager->getResGroupDir("_fonts_"), ZEPH::String(PELORIN_MEDIA_ROOT) + "/Media/CEGUI/fonts/");
    EXPECT_EQ(manager->getRootWindow()->getType(), "DefaultWindow");
    EXPECT_EQ(first->getDefaultGUIContext().getDefaultFont()->getName(), "DroidSans-12");
    EXPECT_EQ(manager->getDesignSize(), CEGUI::Sizef(1280.0f, 720.0f));
    try
    {
        manager->initialize(1, 1, GUIManager::LibraryAbi);
        ADD_FAILURE() << "a second initialize";
    }
    catch (const CEGUI::InvalidRequestException& error)
    {
        EXPECT_EQ(error.getMessage(), "CEGUI::System object is already initialised.");
        EXPECT_EQ(error.getLine(), 163);
        // GCC names the last parameter "int", clang "const int", as the definition declares it.
        EXPECT_THAT(std::string(error.getFunctionName().c_str()),
                    testing::MatchesRegex(R"(void GUI::GUIManager::initialize\(int, int, (const )?int\))"));
    }
    // The refused second start must leave the running library alone: the same system object and a
    // root window still in place.
    EXPECT_EQ(CEGUI::System::getSingletonPtr(), first);
    EXPECT_NE(manager->getRootWindow(), nullptr);

    // Two requests, one invalidation; none without a request.
    int invalidated = 0;
    // The handler writes to a local of this test. That holds because destroy() further down
    // removes the root window while the counter is still alive.
    manager->getRootWindow()->subscribeEvent(CEGUI::Window::EventInvalidated,
                                             CEGUI::Event::Subscriber([&invalidated](const CEGUI::EventArgs&) {
                                                 ++invalidated;
                                                 return true;
                                             }));
    manager->requestRedraw();
    manager->requestRedraw();
    manager->flushRedrawRequest();
    // The first flush used up the request, so this one has nothing to do and the count stays at 1.
    manager->flushRedrawRequest();
    EXPECT_EQ(invalidated, 1);
    EXPECT_FALSE(manager->isRedrawRequested());

    // A destroyed window's subscriptions go: the stand-in's global event reaches the manager.
    CEGUI::Window* child = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "child");
    manager->getRootWindow()->addChild(child);
    CEGUI::WindowManager::getSingleton().destroyWindow(child);

    manager->destroy();
    EXPECT_EQ(CEGUI::System::getSingletonPtr(), nullptr);
    // The listener has to be gone from the queue, or the next frame would call into a library that
    // no longer exists.
    EXPECT_EQ(ZEPH::SceneManager::Instance()->getRenderQueue("UI")->beginListener, nullptr);
    // The manager object itself survives destroy(), so initialize() can be called on it again;
    // here the differing abi number makes it throw.
    EXPECT_THROW(manager->initialize(1, 1, 207), CEGUI::Exception) << "a wrong abi";

    // A manager that goes while the library runs takes the library with it: nothing of the
    // library is left to call the manager's handlers or its logger.
    started();
    ASSERT_NE(CEGUI::System::getSingletonPtr(), nullptr);
    // This time destroy() is not called on the manager first, so its destructor has to shut the
    // library down.
    ZEPH::Singleton<GUIManager>::destroy();
    EXPECT_EQ(CEGUI::System::getSingletonPtr(), nullptr);
}

TEST_F(GUIManagerTest, WithoutTheLibraryEveryOperationAnswersNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Gives the engine GUI sizes of its own, which the conversion at the end of this test is
    // compared against.
    m_pSystem->SetSizes(1000, 500, 2000, 1000);
    // The first argument turns the library off and the second turns the UI pool on, as isEnabled()
    // and isUseUIPool() confirm below.
    GUIManager* manager = ZEPH::Singleton<GUIManager>::create(false, true);
    // The whole life cycle runs through in its usual order. With the library off, none of these
    // calls may throw or create a library object, and that includes destroy().
    manager->initialize(1, 1, GUIManager::LibraryAbi);
    manager->onSize(1920, 1080);
    manager->injectTimePulse(16.0f);
    manager->requestRedraw();
    manager->flushRedrawRequest();
    manager->renderGUI();
    manager->destroy();
    EXPECT_EQ(CEGUI::System::getSingletonPtr(), nullptr);
    EXPECT_TRUE(manager->isUseUIPool());
    EXPECT_FALSE(manager->isEnabled());
    // The resize to 1920 x 1080 was ignored, so the size is still zero.
    EXPECT_EQ(manager->getScreenSize(), CEGUI::Sizef(0.0f, 0.0f));
    EXPECT_EQ(manager->loadLayoutFile("frame.layout", ""), nullptr);
    EXPECT_FALSE(manager->findLayoutFile("frame.layout", ""));
    EXPECT_FALSE(manager->loadSchemeFile("TaharezLook.scheme", ""));
    EXPECT_FALSE(manager->createFreeTypeFont("f", 12.0f, true, "DejaVuSans.ttf"));
    EXPECT_FALSE(manager->createPixelmapFont("p", "p.imageset"));
    EXPECT_EQ(manager->getFontFamilyName("DroidSans-12"), "");
    EXPECT_FALSE(manager->isValidFontFamilyName("DroidSans-12"));
    EXPECT_TRUE(manager->getWindowProperties(nullptr).empty());
    manager->setResGroupDir("_fonts_", "fonts/");
    // The folder set just before was not stored: without the library there is no resource provider
    // to keep it.
    EXPECT_EQ(manager->getResGroupDir("_fonts_"), "");
    EXPECT_EQ(manager->getRootWindow(), nullptr);
    EXPECT_FALSE(manager->hasLibrarySystem());
    // The engine GUI's conversions, letter box and all.
    const ZEPH::Vector2 logic = GUIManager::adaptPos(ZEPH::Vector2(500.0f, 250.0f));
    const ZEPH::Vector2 engine = m_pSystem->AdaptPosition(ZEPH::Vector2(500.0f, 250.0f));
    // Compared exactly, without a tolerance: the manager must hand out the engine's own result and
    // not compute a similar one.
    EXPECT_EQ(logic.x, engine.x);
    EXPECT_EQ(logic.y, engine.y);
}

TEST_F(GUIManagerTest, LayoutsShowTheirPathWhileTheyLoad)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIManager& manager = started();
    TempFolder files;
    const std::string layouts = files.path() + "/";
    provider().setResourceGroupDirectory("_layouts_", layouts);
    // The layout parser creates windows by type name, so the probe's factory must be known before
    // a layout that names it is loaded.
    CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<PathProbeWindow>>();

    // A file that does not exist gives null and not an exception, and the path shown during the
    // load is emptied on this way out too.
    EXPECT_EQ(manager.loadLayoutFile("missing.layout", ""), nullptr);
    EXPECT_EQ(manager.getLoadingLayoutPath(), "");
    EXPECT_FALSE(manager.findLayoutFile("missing.layout", "_layouts_"));
    EXPECT_FALSE(manager.findLayoutFile("", ""));

    files.write("probe.layout", "<GUILayout version=\"4\"><Window type=\"PathProbe\" name=\"probe\" /></GUILayout>");
    EXPECT_TRUE(manager.findLayoutFile("probe.layout", "_layouts_"));
    // Emptied first, so that the path checked below can only come from this load.
    PathProbeWindow::s_seenPath.clear();
    CEGUI::Window* probe = manager.loadLayoutFile("probe.layout", "_layouts_");
    ASSERT_NE(probe, nullptr);
    // The path is the group's folder followed by the file name, and it is visible while windows
    // are being made. Once the load has returned, the manager shows an empty one again.
    EXPECT_EQ(PathProbeWindow::s_seenPath, layouts + "probe.layout");
    EXPECT_EQ(manager.getLoadingLayoutPath(), "");

    // A broken layout is nil, and the path is emptied too.
    files.write("broken.layout", "<GUILayout version=\"4\"><Window type=\"NoSuchType\" name=\"x\" /></GUILayout>");
    // The file is found here but the load breaks off at an unknown window type, so the path has to
    // be emptied on the error route as well.
    EXPECT_EQ(manager.loadLayoutFile("broken.layout", ""), nullptr);
    EXPECT_EQ(manager.getLoadingLayoutPath(), "");

    const std::map<ZEPH::String, ZEPH::String> properties = manager.getWindowProperties(probe);
    ASSERT_EQ(properties.count("Name"), 1u);
    EXPECT_EQ(properties.at("Name"), "probe");
    // Gone before its factory: the dead pool destroys through it.
    CEGUI::WindowManager::getSingleton().destroyWindow(probe);
    // destroyWindow() only moves the window to the dead pool; this call is what really deletes it,
    // so it must come before the factory is removed.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    CEGUI::WindowFactoryManager::getSingleton().removeFactory(PathProbeWindow::WidgetTypeName);
}

TEST_F(GUIManagerTest, FontsAndGroupFoldersFromScripts)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIManager& manager = started();
    TempFolder fonts;
    const std::string full = std::string(PELORIN_MEDIA_ROOT) + "/Media/CEGUI/fonts/DejaVuSans.ttf";
    std::filesystem::copy_file(full, fonts.path() + "/DejaVuSans.ttf");
    // Makes a font that holds just the letters A to Z, to have a valid font file without digits.
    // This needs fontTools for the system's Python; a non-zero exit status ends the test here.
    ASSERT_EQ(std::system(("/usr/bin/python3 -m fontTools.subset '" + full + "' --unicodes=U+0041-005A --output-file='" + fonts.path() +
                           "/NoDigits.ttf' >/dev/null 2>&1")
                              .c_str()),
              0);
    provider().setResourceGroupDirectory("_fonts_", fonts.path() + "/");

    EXPECT_TRUE(manager.createFreeTypeFont("Full", 12.0f, true, "DejaVuSans.ttf"));
    const CEGUI::Font* first = &CEGUI::FontManager::getSingleton().get("Full");
    // A name already in use answers true but keeps the font that is there: the address is the same
    // and the point size stays 12, not 20. The file and size given here are ignored.
    EXPECT_TRUE(manager.createFreeTypeFont("Full", 20.0f, false, "NoDigits.ttf"));
    EXPECT_EQ(&CEGUI::FontManager::getSingleton().get("Full"), first);
    EXPECT_EQ(first->getProperty("PointSize"), "12");
    EXPECT_FALSE(manager.createFreeTypeFont("Missing", 12.0f, true, "missing.ttf"));

    EXPECT_TRUE(manager.createFreeTypeFont("NoDigits", 12.0f, true, "NoDigits.ttf"));
    EXPECT_TRUE(manager.isValidFontFamilyName("Full"));
    // The font exists and loads, but it has no digits, and that is enough for the family name
    // check to turn it down.
    EXPECT_FALSE(manager.isValidFontFamilyName("NoDigits"));
    // The family name is read from the font file and so differs from the name "Full" under which
    // the library knows the font.
    EXPECT_EQ(manager.getFontFamilyName("Full"), "DejaVu Sans");
    // Not defined: "<name>.font" from the fonts' group, and the library's error for none.
    fonts.write("Loaded.font", "<?xml version=\"1.0\" ?><Font version=\"3\" name=\"Loaded\" filename=\"DejaVuSans.ttf\" "
                               "type=\"FreeType\" size=\"10\" />");
    EXPECT_EQ(manager.getFontFamilyName("Loaded"), "DejaVu Sans");
    EXPECT_THROW(manager.getFontFamilyName("Nowhere"), CEGUI::Exception);

    // Group folders: a folder outside the root ones or a climb out is refused and logged, the
    // group keeps its folder; one under the engine's root folder is taken.
    const ZEPH::String before = manager.getResGroupDir("_layouts_");
    // An absolute folder elsewhere, a direct climb, and one hidden behind a step down: "a/../../x"
    // enters a, leaves it and then climbs one more, which makes it the same as "../x". The start
    // of the path alone would not show the last one.
    for (const char* refused : {"/etc", "../x", "a/../../x"})
    {
        SCOPED_TRACE(refused);
        manager.setResGroupDir("_layouts_", refused);
        EXPECT_EQ(manager.getResGroupDir("_layouts_"), before);
        // The log line ends with the path exactly as the caller gave it, not in a resolved form.
        EXPECT_TRUE(logged(
            std::string("GUIManager::setResGroupDir: refused path outside the game, root and cache folders: ") + refused));
    }
    manager.setResGroupDir("_layouts_", "ui/layouts/");
    // A relative folder below the game's own is taken and stored as written.
    EXPECT_EQ(manager.getResGroupDir("_layouts_"), "ui/layouts/");
    const ZEPH::String underRoot = m_pRoot->getRootPath() + "ui";
    manager.setResGroupDir("_layouts_", underRoot);
    // An absolute folder is accepted when it lies under the root folder. It was given without a
    // final slash and gets one, so that file names can be appended directly.
    EXPECT_EQ(manager.getResGroupDir("_layouts_"), underRoot + "/");
}
}
