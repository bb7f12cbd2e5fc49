// Scene windows under the running library on a surfaceless Mesa context: made and destroyed by
// name through the GUI manager, their windows measured on the reference screen, the time pulse
// and resize reaching every one of them, and a frame window drawn as a quad in the scene against
// scene_window_picture.py, which maps the window's own target onto the modelled corners. The
// frames drawn and modelled stay in the build folder for a look.

#include "client/gui/GUIManager.h"
#include "client/gui/SceneWindow.h"

#include "tests/client/gui/CommandOutput.h"
#include "tests/client/gui/GUIManagerFixture.h"
#include "tests/client/gui/SceneUIDouble.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/third_party/cegui/OneSlotWindowFactory.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "client/gui/GUITexture.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
// The bytes after a binary PNM header ("P6" or "P5", width, height, 255).
std::vector<std::uint8_t> pnmBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, most = 0;
    // Extraction stops right behind the last header number, so the single get below takes the one
    // whitespace byte that ends the header. Skipping whitespace there instead would also swallow
    // leading pixel bytes that happen to look like blanks. A file that cannot be opened gives an
    // empty vector, which the size checks of expectModelledFrame report.
    file >> magic >> width >> height >> most;
    file.get();
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
}

class SceneWindowTest : public GUIManagerFixture
{
protected:
    void SetUp() override
    {
        GUIManagerFixture::SetUp();
        // Returning here does not by itself keep a test body from running, so every test of this
        // fixture checks m_pRenderer again before it touches m_pManager or m_pTess, which are
        // still null in that case.
        if (m_pRenderer == nullptr)
            return;
        // Created before the manager is started and destroyed after it is stopped, so that the
        // render queues outlive every scene window that may have a quad in them.
        m_pTess = ZEPH::Singleton<ZEPH::TessManager>::create();
        m_pManager = &started();
    }

    void TearDown() override
    {
        // The scene windows go with the library, giving their renderables back first.
        stopManager();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        GUIManagerFixture::TearDown();
    }

    // The window is left without a parent and is no context's root, the state in which make can
    // take it; a window of the screen's tree would be refused.
    static CEGUI::Window* window(const char* name, const CEGUI::URect& area)
    {
        CEGUI::Window* made = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name);
        made->setArea(area);
        return made;
    }
    static CEGUI::URect pixels(float left, float top, float right, float bottom)
    {
        // The relative parts are all 0, so the size does not depend on any parent: pixels(10, 20,
        // 138, 84) is a window of 128 by 64.
        return CEGUI::URect(CEGUI::UDim(0, left), CEGUI::UDim(0, top), CEGUI::UDim(0, right), CEGUI::UDim(0, bottom));
    }
    static bool alive(const CEGUI::Window* window) { return CEGUI::WindowManager::getSingleton().isAlive(window); }

    // The position (0, 0, -5), the zero vector and the 2 by 1 are repeated as text in the model
    // arguments of the drawing tests, so a change here needs the same change there. The result is
    // null when the manager refuses the window.
    SceneWindow* make(const char* name, CEGUI::Window* shown, bool kind = false, std::int32_t flags = 0)
    {
        return m_pManager->createSceneWindow(name, shown, ZEPH::Vector3(0, 0, -5), ZEPH::Vector3::ZERO, 2.0f, 1.0f,
                                             kind, 0, flags);
    }

    // The frame: what the quads of the standard queue of kind 3 draw, seen from the camera.
    static constexpr std::int32_t ViewWidth = 256;
    // Together with the width this gives the aspect ratio 16:9 that viewProjection works out from
    // the two constants.
    static constexpr std::int32_t ViewHeight = 144;
    static constexpr std::uint32_t FrameId = TargetId + 1;
    // Used both to clear the drawn frame and as an argument of the model, so that the pixels
    // around the quad agree as well.
    static constexpr float Clear[3] = {0.1f, 0.2f, 0.3f};

    // A TaharezLook frame window of 256 x 128 pixels under the library's Debian data.
    CEGUI::Window* frameWindow()
    {
        // The order matters: the data has to be in place before the scheme is read, and the scheme
        // has to be loaded before a window of a type it defines can be created.
        useLibraryData();
        EXPECT_TRUE(m_pManager->loadSchemeFile("TaharezLook.scheme", ""));
        CEGUI::Window* frame = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/FrameWindow", "Frame");
        // The size matches the 256 by 128 that expectModelledFrame tells the model the texture
        // has, and its 2:1 shape is that of the quad from make.
        frame->setArea(pixels(0, 0, 256, 128));
        frame->setText("Pelorin");
        return frame;
    }

    void startScene()
    {
        m_pManager->onSize(1280, 720);
        m_pTess->initRenderQueues();
        // An ASSERT leaves only this helper. If the target cannot be made, the failure is recorded
        // but the calling test runs on.
        ASSERT_NE(m_pRenderer->getRenderTargetManager()->createRenderTarget(
                      FrameId, ZEPH::RTCF_Fixed, float(ViewWidth), float(ViewHeight), 1, ZEPH::PF_RGBA8_UNORM,
                      ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false),
                  nullptr);
    }

    // From the origin down -z, 30 degrees high.
    static ZEPH::Matrix4 viewProjection()
    {
        // The render queue and the model both get this matrix, so a change of the camera reaches
        // both sides of the comparison. At distance 5 the view is 2 x 5 x tan 15° = 2.68 units
        // high and 4.76 wide, so a quad of 2 by 1 facing the camera covers about 107 by 54 of the
        // 256 by 144 pixels.
        ZEPH::Matrix4 view, projection;
        view.makeLookAt(ZEPH::Vector3::ZERO, ZEPH::Vector3(0, 0, -1), ZEPH::Vector3(0, 1, 0));
        projection.makePerspectiveFov(30.0f * 0.01745329f, float(ViewWidth) / float(ViewHeight), 0.1f, 100.0f);
        return view * projection;
    }

    // One frame: the window's context into its target (read back into texture), then the quad
    // as the render step queued it, into the frame; RGB rows from the top.
    std::vector<std::uint8_t> drawFrame(SceneWindow& shown, const SceneWindowView& view, std::string& texture)
    {
        m_pManager->injectTimePulse(16.0f);
        // The context is drawn and read back before the quad is, because the model has to work
        // from the same texels that the quad samples in this frame.
        shown.getContext()->draw();
        ZEPH::Buffer read;
        EXPECT_TRUE(static_cast<const GUITexture&>(shown.getTarget()->getTexture()).getTexture()->readBackPixels(read));
        texture.assign(reinterpret_cast<const char*>(read.getData()), read.getSize());
        // The view given here decides how the window places its quad. The camera of the frame does
        // not follow it: that stays the one of viewProjection.
        shown.render(view);
        m_pRenderer->getRenderTargetManager()->beginRenderTarget(FrameId, true,
                                                                 ZEPH::Color(Clear[0], Clear[1], Clear[2], 1.0f),
                                                                 true, 1.0f, false, 0);
        const ZEPH::Matrix4 matrix = viewProjection();
        // Only the queue of kind 3 is drawn. A window of another kind, such as the 6 that make
        // gives with kind true and flags 8, would not appear in the frame.
        m_pTess->getRenderQueues().standard[3]->render(0, &matrix);
        std::vector<std::uint8_t> rgba(std::size_t(ViewWidth) * ViewHeight * 4);
        // Reads from whatever framebuffer is bound, so no other target may be begun between
        // beginRenderTarget and this call. OpenGL delivers the bottom row first, which is why the
        // rows are turned round before they are compared with a picture stored from the top.
        glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Leaves no quad of this frame behind for the next one; a test may call drawFrame twice
        // with the same window.
        m_pTess->clearRenderQueues();
        return TestSupport::rgbRowsFromTop(rgba, ViewWidth, ViewHeight);
    }

    // The drawn frame against the model's, within 3 a channel where the model judges; kept as
    // <name>-drawn.ppm and <name>-model.ppm for a look. The model's files are read back, so the
    // comparison works on the run's own (see runOwnPath).
    void expectModelledFrame(const std::vector<std::uint8_t>& frame, const std::string& texture,
                             const std::string& modelArguments, const std::string& name)
    {
        const std::string kept = std::string(PELORIN_SCENE_WINDOW_DRAWN) + "/" + name;
        const std::string own = TestSupport::runOwnPath(kept);
        const std::string texturePath = own + "-texture.rgba";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the model reads it. The picture written next relies on the same thing.
        std::ofstream(texturePath, std::ios::binary) << texture;
        std::ofstream(own + "-drawn.ppm", std::ios::binary)
            << "P6\n" << ViewWidth << " " << ViewHeight << "\n255\n" << std::string(frame.begin(), frame.end());
        const CEGUI::Sizef size = CEGUI::Sizef(256, 128);
        std::ostringstream command;
        command << "python3 " << PELORIN_SCENE_WINDOW_PICTURE << " " << texturePath << " " << size.d_width << " "
                << size.d_height << " " << ViewWidth << " " << ViewHeight << " " << Clear[0] << " " << Clear[1]
                << " " << Clear[2];
        // Nine significant digits bring a float back unchanged from its text, so the model
        // computes with the very matrix that was drawn. The sizes and the clear colour were
        // written before this with the default six digits, which turn 0.1f into a plain 0.1.
        command.precision(9);
        const ZEPH::Matrix4 matrix = viewProjection();
        for (int i = 0; i < 16; ++i)
            command << " " << matrix[i];
        command << " " << own << "-model.ppm " << own << "-mask.pgm -- " << modelArguments;
        ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
        const std::vector<std::uint8_t> expected = pnmBytes(own + "-model.ppm");
        const std::vector<std::uint8_t> judged = pnmBytes(own + "-mask.pgm");
        // Both sizes are checked before the loop indexes by them. The picture has three bytes a
        // pixel and the mask one, so an unreadable or cut-off model file ends the comparison here.
        ASSERT_EQ(expected.size(), frame.size());
        ASSERT_EQ(judged.size() * 3, frame.size());
        std::size_t compared = 0, wrong = 0;
        for (std::size_t pixel = 0; pixel < judged.size(); ++pixel)
        {
            // A mask byte of 0 marks a pixel on which the model gives no verdict; it counts
            // neither as compared nor as wrong.
            if (judged[pixel] == 0)
                continue;
            ++compared;
            // The first channel that is too far off settles the pixel, so a pixel is counted as
            // wrong once at most. With 100 expected, 103 still passes and 104 does not.
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(int(frame[pixel * 3 + c]) - int(expected[pixel * 3 + c])) > 3)
                {
                    ++wrong;
                    break;
                }
        }
        // Without this an almost empty mask would let any picture pass. Of the 36864 pixels, more
        // than 18432 have to be judged.
        EXPECT_GT(compared, judged.size() / 2);
        // Allows half a percent of the judged pixels to differ, rounded down: at most 184 if all
        // 36864 are judged.
        EXPECT_LE(wrong, compared / 200) << wrong << " of " << compared << " pixels differ; see " << own
                                         << "-drawn.ppm";
        // Asks about the whole test so far and not just this comparison. After a failure the files
        // stay under the run's own path, which is the one the message above names.
        if (::testing::Test::HasFailure())
            return;
        for (const char* kind : {"-texture.rgba", "-drawn.ppm", "-model.ppm", "-mask.pgm"})
            TestSupport::keepForALook(own + kind, kept + kind);
    }

    // Borrowed from the singleton and not owned. A test that destroys and recreates the manager
    // has to store the new pointer here, since make goes through it.
    GUIManager* m_pManager = nullptr;
    ZEPH::TessManager* m_pTess = nullptr;
};

TEST_F(SceneWindowTest, ANameTakenKeepsItsFirstSceneWindow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* first = window("first", pixels(0, 0, 64, 32));
    CEGUI::Window* second = window("second", pixels(0, 0, 16, 16));
    SceneWindow* made = make("board", first);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(make("board", second), nullptr);
    EXPECT_EQ(m_pManager->getSceneWindow("board"), made);
    EXPECT_EQ(made->getWindow(), first);
    EXPECT_EQ(made->getContext()->getRootWindow(), first);
    EXPECT_TRUE(first->isUsingAutoRenderingSurface());
    // The window that was refused is untouched.
    EXPECT_EQ(&second->getGUIContext(), &CEGUI::System::getSingleton().getDefaultGUIContext());
    EXPECT_EQ(m_pManager->getSceneWindow("missing"), nullptr);
    // No scene window took this one over, so the test destroys it itself.
    CEGUI::WindowManager::getSingleton().destroyWindow(second);
}

TEST_F(SceneWindowTest, WithTheLibraryOffNoSceneWindowIsMade)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The library is taken down first and the singleton given up next, because the new manager
    // takes its place. With the library off there is no window to create either, hence the null
    // passed to make.
    m_pManager->destroy();
    ZEPH::Singleton<GUIManager>::destroy();
    m_pManager = ZEPH::Singleton<GUIManager>::create(false, false);
    EXPECT_EQ(make("board", nullptr), nullptr);
    EXPECT_TRUE(m_pManager->getSceneWindows().empty());
}

TEST_F(SceneWindowTest, DestroyingKeepsTheLibraryWindowOnlyWhenAsked)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* kept = window("kept", pixels(0, 0, 64, 32));
    CEGUI::Window* gone = window("gone", pixels(0, 0, 64, 32));
    make("kept", kept);
    // Kind true with flags 8 gives a renderable of kind 6, where the defaults of make give
    // material kind 3.
    make("gone", gone, true, 8);
    EXPECT_EQ(m_pManager->getSceneWindow("gone")->getRenderable()->kind, 6);

    // The last argument decides what becomes of the library's window: 1 hands it back, 0 destroys
    // it along with the scene window. A name that was never used is expected to change nothing.
    m_pManager->destroySceneWindow("kept", 1);
    m_pManager->destroySceneWindow("gone", 0);
    m_pManager->destroySceneWindow("never made", 0);
    EXPECT_TRUE(m_pManager->getSceneWindows().empty());
    EXPECT_FALSE(alive(gone));
    ASSERT_TRUE(alive(kept));
    // The window must not go on pointing at the context of the destroyed scene window; once
    // detached it reports the default one again.
    EXPECT_EQ(&kept->getGUIContext(), &CEGUI::System::getSingleton().getDefaultGUIContext());
    // Still usable: shown again in a scene window of its own.
    SceneWindow* again = make("again", kept);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getContext()->getRootWindow(), kept);
}

// A window the screen shows would draw nothing into the quad (one in a tree draws on its parent's
// surface), or take the whole screen into it (the screen's root): refused with a log, the window
// left as it was.
TEST_F(SceneWindowTest, AWindowTheScreenShowsMakesNoSceneWindow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* root = m_pManager->getRootWindow();
    CEGUI::Window* child = window("child", pixels(0, 0, 64, 32));
    root->addChild(child);
    for (CEGUI::Window* shown : {child, root})
    {
        SCOPED_TRACE(shown->getName().c_str());
        // Remembered because a successful createSceneWindow rewrites the size in pixels. The
        // refusal therefore has to come before the window is measured.
        const CEGUI::URect area = shown->getArea();
        EXPECT_EQ(make("sign", shown), nullptr);
        // The log names the window by its full path, so the child appears with its parent's name
        // in front of its own.
        EXPECT_TRUE(logged("GUIManager:createSceneWindow: the window '" + std::string(shown->getNamePath().c_str()) +
                           "' is shown on the screen, no scene window 'sign' is made"));
        EXPECT_EQ(shown->getArea(), area);
        EXPECT_EQ(&shown->getGUIContext(), &CEGUI::System::getSingleton().getDefaultGUIContext());
    }
    EXPECT_EQ(child->getParent(), root);
    EXPECT_TRUE(m_pManager->getSceneWindows().empty());
    // Out of the tree the same window is accepted, which shows that its place on the screen was
    // the reason for the refusal and not the window itself.
    root->removeChild(child);
    EXPECT_NE(make("sign", child), nullptr);
}

TEST_F(SceneWindowTest, AWindowDestroyedElsewhereLeavesItsOtherSceneWindowSafe)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // One library window may be shown by two scene windows. Destroying it through the first leaves
    // the second with a window that no longer exists, and the second has to notice that by itself.
    CEGUI::Window* shared = window("shared", pixels(0, 0, 64, 32));
    make("first", shared);
    make("second", shared);
    m_pManager->destroySceneWindow("first", 0);
    EXPECT_FALSE(alive(shared));
    // A destroyed window first waits in the library's dead pool. Emptying the pool frees the
    // memory, so that a later use of the old pointer really touches freed memory.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // The sanitizer build sees a freed window read here.
    m_pManager->onSize(1280, 720);
    m_pManager->destroySceneWindow("second", 0);
    EXPECT_TRUE(m_pManager->getSceneWindows().empty());
}

// A window made at the address of a scene window's destroyed one is another script's: the scene
// window neither measures nor destroys it.
TEST_F(SceneWindowTest, ANewWindowAtTheDestroyedWindowsAddressIsNotTheSceneWindows)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Lives on the stack of the test, so it has to be removed from the library before the test
    // returns.
    OneSlotWindowFactory factory;
    CEGUI::WindowFactoryManager::getSingleton().addFactory(&factory);
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* shown = windows.createWindow("Test/OneSlot", "shown");
    shown->setArea(pixels(0, 0, 64, 32));
    SceneWindow* sceneWindow = make("sign", shown);
    ASSERT_NE(sceneWindow, nullptr);
    windows.destroyWindow(shown);
    windows.cleanDeadPool();
    CEGUI::Window* newer = windows.createWindow("Test/OneSlot", "newer");
    // A precondition of the test rather than a result: both windows must have the same address, so
    // that comparing pointers cannot tell them apart.
    ASSERT_EQ(newer, shown);
    // A size unlike the first window's 64 by 32. If the resize below took the newcomer for the
    // scene window's own, the target would become 300 by 200.
    newer->setArea(pixels(0, 0, 300, 200));
    m_pManager->onSize(1280, 720);
    EXPECT_NE(sceneWindow->getTarget()->getArea().getSize(), CEGUI::Sizef(300.0f, 200.0f));
    m_pManager->destroySceneWindow("sign", 0);
    EXPECT_TRUE(alive(newer));
    windows.destroyWindow(newer);
    // The library hands a dead window back to its factory for deletion, so the pool is emptied
    // while the factory is still registered.
    windows.cleanDeadPool();
    CEGUI::WindowFactoryManager::getSingleton().removeFactory(&factory);
}

TEST_F(SceneWindowTest, TakingTheLibraryDownTakesTheSceneWindowsWithIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    make("left", window("left", pixels(0, 0, 64, 32)));
    // This ends the library but keeps the manager object, which is why it can still be called
    // below.
    m_pManager->destroy();
    EXPECT_TRUE(m_pManager->getSceneWindows().empty());
    // Nothing of the library is reached once it is gone.
    m_pManager->onSize(1280, 720);
    m_pManager->injectTimePulse(16.0f);
}

TEST_F(SceneWindowTest, AWindowIsMeasuredOnTheReferenceScreen)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* name;
        CEGUI::URect area;
        float width;
        float height;
    };
    // On a reference screen of 1280 by 720, "half" is 0.5 x 1280 = 640 by 0.5 x 720 = 360. For
    // "mixed" the width is 0.5 x 1280 + 45 - 5 = 680 and the height (0.2 - 0.1) x 720 + 8 = 80.
    const Case cases[] = {
        {"half", CEGUI::URect(CEGUI::UDim(0.25f, 0), CEGUI::UDim(0.25f, 0), CEGUI::UDim(0.75f, 0),
                              CEGUI::UDim(0.75f, 0)),
         640.0f, 360.0f},
        {"pixels", pixels(10, 20, 138, 84), 128.0f, 64.0f},
        {"mixed", CEGUI::URect(CEGUI::UDim(0, 5), CEGUI::UDim(0.1f, 0), CEGUI::UDim(0.5f, 45), CEGUI::UDim(0.2f, 8)),
         680.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEGUI::Window* shown = window(c.name, c.area);
        const CEGUI::UVector2 place = shown->getPosition();
        // The case's name is also the scene window's name, and all of them live until the end of
        // the test, so each case needs a name of its own.
        SceneWindow* made = make(c.name, shown);
        ASSERT_NE(made, nullptr);
        // The size is replaced by plain pixels while the position keeps its relative parts, so the
        // window no longer changes size with its surroundings.
        EXPECT_EQ(shown->getSize(), CEGUI::USize(CEGUI::UDim(0, c.width), CEGUI::UDim(0, c.height)));
        EXPECT_EQ(shown->getPosition(), place);
        const CEGUI::Sizef target = made->getTarget()->getArea().getSize();
        EXPECT_FLOAT_EQ(target.d_width, c.width);
        EXPECT_FLOAT_EQ(target.d_height, c.height);
    }
}

TEST_F(SceneWindowTest, ThePulseAndTheResizeReachEverySceneWindowAndSceneUIOnceInOrder)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::string> updated;
    std::vector<CEGUI::Event::Connection> connections;
    // Makes the window append its name when the library updates it. The callback keeps a reference
    // to updated and the bare character pointer, so the vector and the text behind the name have
    // to last as long as pulses can arrive.
    const auto noted = [&](CEGUI::Window* shown, const char* name) {
        connections.push_back(shown->subscribeEvent(
            CEGUI::Window::EventUpdated, CEGUI::Event::Subscriber([&updated, name](const CEGUI::EventArgs&) {
                updated.push_back(name);
                return true;
            })));
        return shown;
    };
    // Made out of alphabetical order on purpose of the check: the pulse is expected by name, not
    // in the order of creation.
    for (const char* name : {"c", "a", "b"})
        make(name, noted(window(name, pixels(0, 0, 32, 32)), name));

    // Scene UIs with their own contexts; one without a layout window is not pulsed.
    CEGUI::System& system = CEGUI::System::getSingleton();
    std::vector<std::string> resized;
    GUITest::SceneUIDouble later(resized, "later"), earlier(resized, "earlier"), bare(resized, "bare");
    std::vector<CEGUI::TextureTarget*> targets;
    // The UI with the higher id is registered first, so that order of registration and order of
    // ids differ.
    for (auto [sceneUI, id] : {std::pair{&later, 10}, std::pair{&earlier, -2}})
    {
        targets.push_back(system.getRenderer()->createTextureTarget());
        sceneUI->m_pContext = &system.createGUIContext(*targets.back());
        sceneUI->m_pLayout = noted(window(sceneUI->m_name.c_str(), pixels(0, 0, 16, 16)), sceneUI->m_name.c_str());
        sceneUI->m_pContext->setRootWindow(sceneUI->m_pLayout);
        m_pManager->registerSceneUI(id, sceneUI);
    }
    // Has neither a layout window nor a context; its id 3 lies between the other two.
    m_pManager->registerSceneUI(3, &bare);

    m_pManager->injectTimePulse(16.0f);
    // The scene windows come first, sorted by name, then the scene UIs by rising id, -2 before 10.
    // One entry each shows that nothing is pulsed twice.
    EXPECT_EQ(updated, (std::vector<std::string>{"a", "b", "c", "earlier", "later"}));

    // A window grown by a script takes its new size into its target at the next resize, and its
    // quad leaves the queue until it is drawn again.
    m_pTess->initRenderQueues();
    SceneWindow* grown = m_pManager->getSceneWindow("b");
    // Setting the size changes only the window here; its target follows at the resize below.
    grown->getWindow()->setSize(CEGUI::USize(CEGUI::UDim(0, 100), CEGUI::UDim(0, 50)));
    ASSERT_TRUE(grown->render(SceneWindowView()));
    const ZEPH::StandardRenderQueue& queue = *m_pTess->getRenderQueues().standard[3];
    ASSERT_EQ(queue.getRenderables().size(), 1u);
    m_pManager->onSize(1280, 720);
    EXPECT_TRUE(queue.getRenderables().empty());
    EXPECT_EQ(grown->getTarget()->getArea().getSize(), CEGUI::Sizef(100, 50));
    EXPECT_EQ(m_pManager->getSceneWindow("a")->getTarget()->getArea().getSize(), CEGUI::Sizef(32, 32));
    // The resize also reaches the UI that was not pulsed for want of a layout window, in the order
    // of the ids -2, 3 and 10.
    EXPECT_EQ(resized, (std::vector<std::string>{"size earlier", "size bare", "size later"}));

    for (GUITest::SceneUIDouble* sceneUI : {&later, &earlier})
    {
        m_pManager->unregisterSceneUI(sceneUI == &later ? 10 : -2);
        // The context refers to both its root window and its target, so the root is cleared before
        // the window is destroyed, and the targets go last, after their contexts.
        sceneUI->m_pContext->setRootWindow(nullptr);
        CEGUI::WindowManager::getSingleton().destroyWindow(sceneUI->m_pLayout);
        system.destroyGUIContext(*sceneUI->m_pContext);
    }
    for (CEGUI::TextureTarget* target : targets)
        system.getRenderer()->destroyTextureTarget(target);
}

TEST_F(SceneWindowTest, AFrameWindowIsDrawnAsAQuadOfItsOwnTexture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    startScene();
    SceneWindow* shown = make("frame", frameWindow());
    ASSERT_NE(shown, nullptr);
    // Kind 3 is the queue that drawFrame renders; with any other the frame would show only the
    // clear colour.
    EXPECT_EQ(shown->getMaterialKind(), 3);
    std::string texture;
    const std::vector<std::uint8_t> frame = drawFrame(*shown, SceneWindowView(), texture);
    // The numbers repeat what make was given: the position, the zero vector and the size. The last
    // one is 0 here, where no flag is set, and 4 in the test that passes FlagFaceCamera.
    expectModelledFrame(frame, texture, "0 0 -5 0 0 0 2 1 0", "scene-window");
}

TEST_F(SceneWindowTest, FacingTheCameraFromStraightAboveDrawsNothingUntilTheCameraMoves)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    startScene();
    SceneWindow* shown = make("facing", frameWindow(), false, SceneWindow::FlagFaceCamera);
    ASSERT_NE(shown, nullptr);
    std::string texture;
    SceneWindowView above;
    // Seen from the quad's position (0, 0, -5) the camera is at (0, 10, 0), with nothing left in x
    // and z, so there is no horizontal direction to turn towards.
    above.cameraPosition = ZEPH::Vector3(0, 10, -5);
    above.viewPitch = -90.0f;
    const std::vector<std::uint8_t> empty = drawFrame(*shown, above, texture);
    // The frame is still looked at from the origin, where a quad drawn by mistake would be in
    // sight. The five numbers after --camera have to repeat the view passed to drawFrame.
    expectModelledFrame(empty, texture, "0 0 -5 0 0 0 2 1 4 --camera 0 10 -5 0 -90", "scene-window-above");

    // Back at the origin, looking straight ahead, the quad faces it whole.
    const std::vector<std::uint8_t> seen = drawFrame(*shown, SceneWindowView(), texture);
    expectModelledFrame(seen, texture, "0 0 -5 0 0 0 2 1 4 --camera 0 0 0 0 0", "scene-window-facing");
}
}
