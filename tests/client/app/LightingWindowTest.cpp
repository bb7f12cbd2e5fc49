/*
 * Tests the lighting window and the files it saves and loads, without a renderer: frames are run
 * through the GUI library alone, and clicks are made by writing the pointer state. The window
 * tests check how its controls write into the SceneManager's light data. The save tests set a
 * known scene, let a scripted dialog answer with a file name, and compare the written script, CSV
 * and JSON with files that a Python program builds independently. Loading runs such a script
 * again, in an environment that offers little beyond the lighting setters. Log messages are
 * collected by a sink and read after a flush.
 */
#include "client/app/LightParamsFile.h"
#include "client/app/LightingWindow.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "platform/log/AsyncLogger.h"
#include "platform/log/LogSink.h"
#include "platform/window/Desktop.h"
#include "tests/support/RunPython.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The GUI library's vectors compared as the tests' expectations need them.
static bool operator==(const ImVec2& a, const ImVec2& b) { return a.x == b.x && a.y == b.y; }

namespace
{
using ZEPH::SceneState;
using Request = Platform::Desktop::FileDialogRequest;

class CapturingLogSink : public Platform::LogSink
{
public:
    // Holds a reference to the fixture's list, so the logger has to be shut down before that list
    // goes away; TearDown does so.
    explicit CapturingLogSink(std::vector<std::string>& texts) : m_texts(texts) {}
    void receiveLogMessage(const Platform::LogMessage& message) override { m_texts.push_back(message.text); }

private:
    std::vector<std::string>& m_texts;
};

// Answers every question at once with the name it holds (empty: cancelled).
class ScriptedFileDialog : public Platform::Desktop::FileDialog
{
public:
    // The answer comes before ask returns, so a save or load is finished when the window's call
    // is, and the tests can look at the files right after it.
    void ask(const Request& request, Answer answer) override
    {
        asked.push_back(request);
        answer(name);
    }
    std::string name;
    std::vector<Request> asked;
};

// Binary mode keeps the \r\n pairs, which the byte comparison depends on. A file that can't be
// opened reads as an empty string, so callers that compare two files must check that the expected
// one is not empty.
std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The colour and the three attenuation values are repeated in the Python program below, so a
// change here has to be made there too. The radius is not part of the saved files.
SceneState::PointLight pointAt(float x, float y, float z, float radius)
{
    SceneState::PointLight light;
    light.position[0] = x;
    light.position[1] = y;
    light.position[2] = z;
    light.color[0] = 1.0f;
    light.color[1] = 0.5f;
    light.color[2] = 0.25f;
    light.color[3] = 1.0f;
    light.radius = radius;
    light.constant = 1.0f;
    light.linear = 0.3f;
    light.quadratic = 0.07f;
    return light;
}

// A scene manager (with the depth-map camera, without the renderer), a root, an immediate-mode
// GUI context of 800 x 600 with its fonts built, and the window on a scripted file dialog.
class LightingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The logger comes first, so messages from creating the objects below are collected as
        // well.
        auto worker = std::make_unique<Platform::LogWorker>();
        worker->addSink(std::make_unique<CapturingLogSink>(logged));
        Platform::AsyncLogger::initialize(std::move(worker));
        ZEPH::Singleton<ZEPH::Root>::create();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        depthCamera = ZEPH::CameraManager::Instance()->createCamera("DepthMapCamera", 1, false);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without this the GUI library would read and write its settings file, and a window
        // position from an earlier run would upset the placement test.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Asking for the texture data builds the font atlas. No render back end does it here, and
        // NewFrame needs the fonts built.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // The test's name is part of the path, so tests don't share files; whatever an earlier run
        // left there is removed before the folder is made.
        folder = std::filesystem::temp_directory_path() /
                 ("pelorin-lighting-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        // Taken down in the reverse of the order in SetUp, with the logger after the scene objects
        // so that it still stands while they are destroyed.
        ImGui::DestroyContext();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        Platform::AsyncLogger::shutdown();
        std::filesystem::remove_all(folder);
    }

    // Runs one GUI frame without rendering it. The callback is called inside the open frame but
    // ahead of the window, so a position, size or collapsed state set there already counts for
    // this frame.
    void frame(const std::function<void()>& before = nullptr)
    {
        ImGui::NewFrame();
        if (before)
            before();
        window.showLightingWindow(nullptr);
        ImGui::EndFrame();
    }

    ImGuiWindow* lightingWindow() { return ImGui::FindWindowByName("IMGUI_LIGHT"); }

    // Opens tree nodes of the window (drawn once already) as a click would.
    void openNodes(std::initializer_list<const char*> labels)
    {
        // The ids are formed at the window's top level, so only nodes that are not nested in
        // others can be opened this way. The state takes effect in the next frame.
        ImGuiWindow* shown = lightingWindow();
        ASSERT_NE(shown, nullptr);
        for (const char* label : labels)
            shown->StateStorage.SetInt(shown->GetID(label), 1);
    }

    // Walks the pointer down a column of the window until the widget is under it; false when it
    // never is.
    bool pointAtWidget(ImGuiWindow* in, ImGuiID id, float x)
    {
        // Steps of 3 pixels are finer than a row of widgets. Each step needs a frame of its own,
        // because the hovered id is found while the widgets are submitted. On success the pointer
        // stays where it is, so click() then hits the widget.
        for (float y = in->Pos.y; y < in->Pos.y + in->Size.y; y += 3.0f)
        {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            frame();
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return true;
        }
        return false;
    }

    // Press and release need a frame each: the GUI library samples the button once per frame and
    // would miss a change made and undone in between.
    void click()
    {
        ImGui::GetIO().MouseDown[0] = true;
        frame();
        ImGui::GetIO().MouseDown[0] = false;
        frame();
    }

    std::vector<std::string> loggedTexts()
    {
        // The messages pass through the logger's worker, so the list is complete only after a
        // flush.
        Platform::AsyncLogger::flush();
        return logged;
    }

    bool logContains(const std::string& text)
    {
        for (const std::string& line : loggedTexts())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> logged;
    ZEPH::SceneManager* scene = nullptr;
    ZEPH::Camera* depthCamera = nullptr;
    ScriptedFileDialog dialog;
    // Declared after the dialog it is built with, since members are constructed in the order of
    // their declaration.
    QUADRON::LightingWindow window{dialog};
    std::filesystem::path folder;
};

TEST_F(LightingWindowTest, PlacesItselfOnFirstUseOnlyAndTracksThePointer)
{
    ImGui::GetIO().MousePos = ImVec2(200.0f, 200.0f);
    frame();
    EXPECT_EQ(lightingWindow()->Pos, ImVec2(10.0f, 10.0f));
    EXPECT_EQ(lightingWindow()->Size, ImVec2(500.0f, 500.0f));
    // The GUI library looks for the hovered window at the start of a frame among the windows of
    // the frame before, so the pointer flag can be relied on only from the second frame.
    frame();
    EXPECT_TRUE(window.isPointerOverWindow());

    // Later frames leave position and size to the GUI library.
    frame([] {
        ImGui::SetWindowPos("IMGUI_LIGHT", ImVec2(120.0f, 40.0f));
        ImGui::SetWindowSize("IMGUI_LIGHT", ImVec2(300.0f, 200.0f));
    });
    frame();
    EXPECT_EQ(lightingWindow()->Pos, ImVec2(120.0f, 40.0f));
    EXPECT_EQ(lightingWindow()->Size, ImVec2(300.0f, 200.0f));

    // The window now covers x from 120 to 420 and y from 40 to 240: this point lies outside, and
    // (200, 100) further down lies inside.
    ImGui::GetIO().MousePos = ImVec2(700.0f, 580.0f);
    frame();
    EXPECT_FALSE(window.isPointerOverWindow());

    ImGui::GetIO().MousePos = ImVec2(200.0f, 100.0f);
    frame();
    ASSERT_TRUE(window.isPointerOverWindow());
    frame([] { ImGui::SetWindowCollapsed("IMGUI_LIGHT", true); });
    EXPECT_FALSE(window.isPointerOverWindow()) << "a collapsed window clears the flag";
}

TEST_F(LightingWindowTest, TheLightingNodeWritesItsControlsBackEveryFrame)
{
    scene->setVirtualPointLightInfo(4, pointAt(10.0f, 20.0f, 30.0f, 7.0f));
    scene->setOpenVirtualPointLightIds({4});
    SceneState::SpotLight spot;
    spot.position[0] = 5.0f;
    spot.position[1] = 6.0f;
    spot.position[2] = 7.0f;
    scene->setVirtualSpotLightInfo(9, spot);
    scene->setOpenVirtualSpotLightIds({9});
    // Any value but 0 shows as a checked box; 7 tells a value that was written back from one that
    // was left alone.
    scene->lights().blinn = 7;
    scene->lights().hdr = 0;
    // The first frame only creates the window, which openNodes needs to find; the controls appear
    // in the frame after the node is opened.
    frame();
    openNodes({"Lighting"});
    frame();

    EXPECT_EQ(scene->lights().blinn, 1) << "a stored 7 shows checked and is written back as 1";
    EXPECT_EQ(scene->lights().hdr, 0);
    // Without any interaction the spot light's position went through its setter (w becomes 1).
    const SceneState::SpotLight stored = scene->getVirtualSpotLight(9);
    EXPECT_EQ(stored.position[0], 5.0f);
    EXPECT_EQ(stored.position[3], 1.0f);
    EXPECT_EQ(scene->lights().activeSpotLight.position[2], 7.0f);
    // The radius setter runs first and derives the attenuation that the Linear slider shows and
    // writes back.
    EXPECT_FLOAT_EQ(scene->getVirtualPointLight(4).linear, 0.7f);
    // Slots 1 to 3 name no stored light: their rows have no controls and nothing was stored.
    EXPECT_EQ(scene->getVirtualPointLightList().size(), 1u);
}

TEST_F(LightingWindowTest, AVirtualPointLightComboChoosesWhichIdsAreOpen)
{
    frame();
    openNodes({"Virtual Lighting"});
    frame();
    // This points into the live light data, so reading it again after the clicks shows the new
    // ids.
    const std::int32_t* open = scene->lights().openPointLightIds;
    EXPECT_EQ(std::vector<std::int32_t>(open, open + 4), (std::vector<std::int32_t>{0, 1, 2, 3}));
    // Showing the node has filled both lists, though the test stored no light itself.
    EXPECT_EQ(scene->getVirtualPointLightList().size(), 501u);
    EXPECT_EQ(scene->getVirtualSpotLightList().size(), 301u);

    ImGuiWindow* shown = lightingWindow();
    // Widgets inside a tree node get ids that are hashed on top of the node's own. Pushing the
    // node's id for a moment gives the same combo id as the drawn one; it is popped again so that
    // the window's stack is left as it was.
    shown->IDStack.push_back(shown->GetID("Virtual Lighting"));
    const ImGuiID combo = shown->GetID("VirtualPointLight##combo0");
    shown->IDStack.pop_back();
    ASSERT_TRUE(pointAtWidget(shown, combo, 200.0f));
    click();
    ImGuiContext& context = *ImGui::GetCurrentContext();
    ASSERT_FALSE(context.OpenPopupStack.empty());
    // The opened list is a window of its own, so its entries are looked up with that window's ids
    // and searched within its bounds.
    ImGuiWindow* popup = context.OpenPopupStack.back().Window;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(pointAtWidget(popup, popup->GetID("5"), popup->Pos.x + 10.0f));
    click();
    // Choosing entry 5 changes slot 0 alone; the other three slots keep their ids.
    EXPECT_EQ(window.pointSlots()[0], 5);
    EXPECT_EQ(std::vector<std::int32_t>(open, open + 4), (std::vector<std::int32_t>{5, 1, 2, 3}));
}

TEST_F(LightingWindowTest, TheDirectionEditorTurnsDirectionsIntoYawAndPitch)
{
    struct Case
    {
        ZEPH::Vector3 direction;
        float yaw;
        float pitch;
    };
    // Yaw starts at +x and grows towards -z, so +z comes out as 270 and not -90. Pitch is the
    // angle above the horizontal plane: a height of 0.8 on a unit vector gives asin(0.8) = 53.13
    // degrees.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, 0.0f, -1.0f}, 90.0f, 0.0f},
        {{0.0f, 0.0f, 1.0f}, 270.0f, 0.0f},
        {{0.6f, 0.8f, 0.0f}, 0.0f, 53.130104f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        // The start value -1 is none of the expected results, so an angle that was never written
        // would fail.
        float yaw = -1.0f;
        float pitch = -1.0f;
        QUADRON::LightingWindow::anglesOfDirection(c.direction, yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(pitch, c.pitch, 1e-3f);
        // The editor draws widgets, so it has to be called within an open frame and window.
        ImGui::NewFrame();
        ImGui::Begin("Direction");
        ZEPH::Vector3 out;
        EXPECT_FALSE(QUADRON::LightingWindow::editLightDirection("DirLight", c.direction, out))
            << "an unchanged direction is no edit";
        ImGui::End();
        ImGui::EndFrame();
        // The output is filled even when nothing was edited. It has gone through angles and back,
        // hence the small tolerance.
        EXPECT_LT(out.distance(c.direction), 1e-4f);
    }
    ImGui::NewFrame();
    ImGui::Begin("Direction");
    ZEPH::Vector3 out;
    // The length of (1, 0, 1) is about 1.414, so the result is near (0.707, 0, 0.707); that
    // difference alone counts as an edit.
    EXPECT_TRUE(QUADRON::LightingWindow::editLightDirection("DirLight", ZEPH::Vector3(1.0f, 0.0f, 1.0f), out))
        << "a direction that was not of unit length comes back normalised";
    ImGui::End();
    ImGui::EndFrame();
}

// Expected files written by Python from the same values, with C's "%.6f" over 32-bit floats and
// "%d" (the CSV's channels truncated after times 255), line ends as the formats say.
constexpr const char* ExpectedFilesProgram = R"PY(
import struct, sys
def f(v): return "%.6f" % struct.unpack("f", struct.pack("f", float(v)))[0]
def i255(v): return "%d" % int(struct.unpack("f", struct.pack("f", struct.unpack("f", struct.pack("f", float(v)))[0] * 255.0))[0])
out = sys.argv[1]
sky = ["0.1", "0.2", "0.3", "0.4"]; amb = ["0.5", "0.25", "0.125", "1"]; dcol = ["0.9", "0.8", "0.7", "1"]
ddir = ["0.6", "0.8", "0"]
col = lambda c: "{" + ", ".join(f(x) for x in c) + "}"
vec = lambda d: "{x = %s, y = %s, z = %s}" % tuple(f(x) for x in d)
rows = [("engineSceneManager", "setSkyColor", col(sky)), ("engineSceneManager", "setSkyBrightness", f(1.25)),
  ("gameSettings", "setRealtimeShadowTexSizeLevel", "2"), ("gameSettings", "setRealtimeShadowIntensityLevel", f(0.75)),
  ("CameraManager.Instance():findCamera(\x27DepthMapCamera\x27)", "setOrthographicSize", f(64.5)),
  ("gameSettings", "setEnableBloom", "true"), ("gameSettings", "setEnableFullscreenBloom", "false"),
  ("engineSceneManager", "setUseBloomToIgnoreMainLight", "true"), ("engineSceneManager", "setBloomIsAttenuation", "false"),
  ("gameSettings", "setBloomThreshold", f(0.35)), ("gameSettings", "setBloomSaturation", f(0.45)),
  ("gameSettings", "setBloomIntensity", f(1.5)), ("gameSettings", "setBloomBlurDeviation", f(3.25)),
  ("gameSettings", "setBloomBlurMultiplier", f(1.75)), ("gameSettings", "setBloomBlurSampler", "5"),
  ("gameSettings", "setBloomDualKawaseBlurParam", "3, 4"), ("engineSceneManager", "setEntityShadowDistance", f(40.5)),
  ("engineSceneManager", "setBlinn", "7"), ("engineSceneManager", "setHdr", "0"), ("engineSceneManager", "setReinhard", "1"),
  ("engineSceneManager", "setExposure", f(1.1)), ("engineSceneManager", "setGamma", f(2.2)),
  ("engineSceneManager", "setSSAOIntensity", f(0.3)), ("engineSceneManager", "setAmbientStrength", f(0.8)),
  ("engineSceneManager", "setDirLightDir", vec(ddir)), ("engineSceneManager", "setMainLightDir", vec(ddir)),
  ("engineSceneManager", "setAmbientColor", col(sky)), ("engineSceneManager", "setMainLightColor", col(sky)),
  ("engineSceneManager", "setMainLightSpecular", col(sky)), ("engineSceneManager", "setAmbientLightColor", col(amb)),
  ("engineSceneManager", "setDirLightColor", col(dcol))]
lights = {"3": (["1.5", "2", "3"], ["1", "0.5", "0.25", "1"]), "8": (["0", "0", "0"], ["1", "0.5", "0.25", "1"])}
order = sys.argv[2].split(",")
lua = "local gameSettings = Quadron.instance.gameSettings\r\nlocal engineSceneManager = EngineSceneManager.Instance()\r\n"
lua += "".join("%s:%s(%s)\r\n" % r for r in rows)
for id in order:
    p, c = lights[id]
    lua += "engineSceneManager:setVirtualPointLight(%s,%s,%s,%s,%s,%s,%s,%s)\r\n" % (id, vec(p), col(c), col(c), col(c), f(1), f(0.3), f(0.07))
open(out + "/b.lua", "wb").write(lua.encode())
csv = "direct\tambient\tDirLightColor\texposure\tgamma\tSSAOIntensity\r\n"
csv += "#".join(f(x) for x in ddir) + "\t" + "#".join(i255(x) for x in amb[:3]) + "\t" + "#".join(i255(x) for x in dcol[:3])
csv += "\t%s\t%s\t%s\r\n" % (f(1.1), f(2.2), f(0.3))
open(out + "/b.lua.csv", "wb").write(csv.encode())
jc = lambda c: "{\"r\":%s,\"g\":%s,\"b\":%s,\"a\":%s}" % tuple(f(x) for x in c)
jv = lambda d: "{\"x\":%s,\"y\":%s,\"z\":%s}" % tuple(f(x) for x in d)
members = [("SkyColor", jc(sky)), ("SkyBrightness", f(1.25)), ("RealtimeShadowTexSizeLevel", "2"),
  ("RealtimeShadowIntensityLevel", f(0.75)), ("OrthographicSize", f(64.5)), ("EnableBloom", "true"),
  ("EnableFullscreenBloom", "false"), ("BloomThreshold", f(0.35)), ("BloomSaturation", f(0.45)),
  ("BloomIntensity", f(1.5)), ("BloomBlurDeviation", f(3.25)), ("BloomBlurMultiplier", f(1.75)),
  ("BloomBlurSampler", "5"), ("EntityShadowDistance", f(40.5)), ("Blinn", "7"), ("Hdr", "0"), ("Reinhard", "1"),
  ("Exposure", f(1.1)), ("Gamma", f(2.2)), ("SSAOIntensity", f(0.3)), ("AmbientStrength", f(0.8)),
  ("DirLightDir", jv(ddir)), ("LightAmbient", jc(amb)), ("DirLightColor", jc(dcol))]
js = "{\r\n" + "".join("\t\"%s\":%s,\n" % m for m in members) + "\t\"VirtualPointLight\":[\r\n"
p, c = lights["3"]
js += "\t\t{\r\n\t\t\t\"first\":3,\r\n\t\t\t\"Pos\":%s,\r\n\t\t\t\"Color\":[%s],\r\n" % (jv(p), ",".join(f(x) for x in c))
js += "\t\t\t\"Constant\":%s,\r\n\t\t\t\"Linear\":%s,\r\n\t\t\t\"Quadratic\":%s\r\n\t\t}" % (f(1), f(0.3), f(0.07))
js += "\r\n\t],\r\n\t\"VirtualSpotLight\":[\r\n\t]\r\n}\r\n"
open(out + "/setting.json", "wb").write(js.encode())
)PY";

// Adds a scene in which the saved settings have known values, the same ones the Python program
// above holds.
class LightParamsSaveTest : public LightingWindowTest
{
protected:
    void setSavedScene()
    {
        const float sky[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        scene->setSkyColor(sky);
        scene->setSkyBrightness(1.25f);
        ZEPH::RenderSettings& render = ZEPH::Root::Instance()->getRenderSettings();
        render.shadow().setRealtimeShadowTexSizeLevel(2);
        render.shadow().setRealtimeShadowIntensityLevel(0.75f);
        depthCamera->setOrthographicSize(64.5f);
        ZEPH::RenderSwitches& bloom = render.switches();
        // The two bloom switches differ, as do the two scene flags below, so a mix-up within a
        // pair would show in the files.
        bloom.enableBloom = true;
        bloom.enableFullscreenBloom = false;
        scene->sceneSettings().useBloomToIgnoreMainLight = true;
        scene->sceneSettings().bloomIsAttenuation = false;
        bloom.bloomThreshold = 0.35f;
        bloom.bloomSaturation = 0.45f;
        bloom.bloomIntensity = 1.5f;
        bloom.bloomBlurDeviation = 3.25f;
        bloom.bloomBlurMultiplier = 1.75f;
        bloom.bloomBlurSampler = 5;
        bloom.bloomDualKawaseBlurParam[0] = 3;
        bloom.bloomDualKawaseBlurParam[1] = 4;
        scene->setEntityShadowDistance(40.5f);
        SceneState::LightBlock& lights = scene->lights();
        // 7 is stored directly, past any setter, and the files are expected to carry it unchanged;
        // only loading turns it into 1.
        lights.blinn = 7;
        lights.hdr = 0;
        lights.reinhard = 1;
        lights.exposure = 1.1f;
        lights.gamma = 2.2f;
        scene->sceneSettings().ssaoIntensity = 0.3f;
        lights.ambientStrength = 0.8f;
        const float direction[4] = {0.6f, 0.8f, 0.0f, 1.0f};
        std::copy(direction, direction + 4, lights.dirLightDir);
        const float equator[4] = {0.5f, 0.25f, 0.125f, 1.0f};
        std::copy(equator, equator + 4, lights.ambientEquatorColor);
        const float dirColour[4] = {0.9f, 0.8f, 0.7f, 1.0f};
        std::copy(dirColour, dirColour + 4, lights.dirLightColor);
        // The expected script lists both lights, while the expected JSON holds only light 3: light
        // 8 stands at the origin and is left out there.
        scene->setVirtualPointLightInfo(3, pointAt(1.5f, 2.0f, 3.0f, 5.0f));
        scene->setVirtualPointLightInfo(8, pointAt(0.0f, 0.0f, 0.0f, 5.0f));
    }

    // Gives the ids in the order in which the manager's list is walked, for example "3,8", so the
    // Python program writes the script's light lines in that order and the test need not assume
    // one.
    std::string pointOrder() const
    {
        std::string order;
        for (const auto& entry : scene->getVirtualPointLightList())
            order += (order.empty() ? "" : ",") + std::to_string(entry.first);
        return order;
    }
};

TEST_F(LightParamsSaveTest, WritesTheScriptTheCsvAndTheJsonByteForByte)
{
    setSavedScene();
    // The expected files go into a folder of their own, because the save uses the same three names
    // one level up.
    const std::filesystem::path expected = folder / "expected";
    std::filesystem::create_directories(expected);
    ASSERT_NE(TestSupport::runPython(ExpectedFilesProgram, expected.string() + " " + pointOrder()), "<failed>");
    dialog.name = (folder / "b.lua").string();
    window.saveLightParams();

    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(dialog.asked[0].title, "保存Lua光照脚本");
    EXPECT_EQ(dialog.asked[0].defaultExtension, "aep");
    ASSERT_EQ(dialog.asked[0].filters.size(), 2u);
    EXPECT_EQ(dialog.asked[0].filters[0].pattern, "*.lua");
    // One chosen name gives three files: the script itself, the CSV with ".csv" added to the full
    // name, and a JSON of fixed name in the same folder.
    for (const char* name : {"b.lua", "b.lua.csv", "setting.json"})
    {
        SCOPED_TRACE(name);
        const std::string wanted = readWhole(expected / name);
        // Guards against two missing files comparing as equal.
        ASSERT_FALSE(wanted.empty());
        EXPECT_EQ(readWhole(folder / name), wanted);
    }
}

// setDirLightColor takes any number; the CSV's truncated bytes stay inside the int range.
TEST_F(LightParamsSaveTest, TheCsvHoldsColourChannelsFarOutsideTheirRange)
{
    setSavedScene();
    const float colour[4] = {1e30f, -1e30f, std::nanf(""), 1.0f};
    std::copy(colour, colour + 4, scene->lights().dirLightColor);
    const std::string csv = QUADRON::LightParamsFile::csv();
    // The ambient channels are truncated: 0.5 * 255 = 127.5 gives 127, 63.75 gives 63 and 31.875
    // gives 31. The direct light's channels end at the limits of a 32-bit int, and the value that
    // is not a number becomes 0.
    EXPECT_NE(csv.find("\t127#63#31\t2147483647#-2147483648#0\t"), std::string::npos) << csv;
}

TEST_F(LightParamsSaveTest, KeepsAGamesOwnSettingsAndOverwritesItsOwnJson)
{
    setSavedScene();
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the save looks at it.
    std::ofstream(folder / "setting.json") << "{\"gameName\": \"kept\"}";
    dialog.name = (folder / "b.lua").string();
    window.saveLightParams();
    EXPECT_EQ(readWhole(folder / "setting.json.bak"), "{\"gameName\": \"kept\"}");
    EXPECT_TRUE(std::filesystem::exists(folder / "b.lua.csv"));
    const std::string first = readWhole(folder / "setting.json");
    EXPECT_EQ(first.rfind("{\r\n\t\"SkyColor\":", 0), 0u);

    // A second save writes over the JSON it wrote before, keeping the game's copy.
    scene->setSkyBrightness(3.0f);
    window.saveLightParams();
    EXPECT_NE(readWhole(folder / "setting.json"), first);
    EXPECT_EQ(readWhole(folder / "setting.json.bak"), "{\"gameName\": \"kept\"}");
    // The window's own JSON is replaced without a backup, so the first backup is neither
    // overwritten nor joined by a second.
    EXPECT_FALSE(std::filesystem::exists(folder / "setting.json.bak1"));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary file is left behind";
}

TEST_F(LightParamsSaveTest, ACancelledDialogOrAWideNameWritesNothing)
{
    setSavedScene();
    // The empty answer is reported with an empty name, hence nothing between the colon and the
    // exclamation mark.
    dialog.name = "";
    window.saveLightParams();
    EXPECT_TRUE(logContains("Can't open file to write: !"));

    // The three escaped bytes are one non-ASCII character in UTF-8. The name is refused before any
    // of the three files is created, so the folder stays empty.
    dialog.name = (folder / "b\xe5\x85\x89.lua").string();
    window.saveLightParams();
    EXPECT_TRUE(logContains("No chinese in file name !"));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(LightParamsSaveTest, LoadRestoresWhatWasSaved)
{
    setSavedScene();
    dialog.name = (folder / "b.lua").string();
    window.saveLightParams();

    // Each value checked below is first moved away from what was saved, so only the load can bring
    // it back.
    const float grey[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    scene->setSkyColor(grey);
    ZEPH::RenderSettings& render = ZEPH::Root::Instance()->getRenderSettings();
    render.switches().bloomThreshold = 0.9f;
    render.switches().enableBloom = false;
    render.shadow().setRealtimeShadowIntensityLevel(4.0f);
    depthCamera->setOrthographicSize(8.0f);
    scene->setVirtualPointLightInfo(3, pointAt(9.0f, 9.0f, 9.0f, 5.0f));

    window.loadLightParams();
    EXPECT_EQ(dialog.asked.back().title, "打开Lua光照脚本");
    // Exact comparison works because the values have few decimals: the six places in the script
    // are enough to give back the same float.
    EXPECT_EQ(scene->getSkyColor()[0], 0.1f);
    EXPECT_EQ(scene->getSkyColor()[3], 0.4f);
    EXPECT_EQ(render.switches().bloomThreshold, 0.35f);
    EXPECT_TRUE(render.switches().enableBloom);
    EXPECT_EQ(render.shadow().getRealtimeShadowIntensityLevel(), 0.75f);
    EXPECT_EQ(depthCamera->getOrthographicSize(), 64.5f);
    // Saved as 7, but the script goes through the setter, which keeps only on or off.
    EXPECT_EQ(scene->lights().blinn, 1);
    const SceneState::PointLight light = scene->getVirtualPointLight(3);
    EXPECT_EQ(light.position[0], 1.5f);
    EXPECT_EQ(light.position[2], 3.0f);
    EXPECT_EQ(light.color[1], 0.5f);
    // A script that fails is reported in the log, so the absence of such a line means that it ran
    // to its end.
    for (const std::string& line : loggedTexts())
        EXPECT_EQ(line.find("Lighting script"), std::string::npos) << line;

    // A cancelled dialog runs nothing and says nothing.
    scene->setSkyColor(grey);
    dialog.name = "";
    const std::size_t before = loggedTexts().size();
    window.loadLightParams();
    EXPECT_EQ(scene->getSkyColor()[0], 0.9f);
    EXPECT_EQ(loggedTexts().size(), before);
}

// Each script must fail with a message that names its own cause. The cases cover library functions
// that are absent from the environment, limits on running time and memory, arguments of the wrong
// shape or type, and a precompiled chunk, which is recognised by its leading escape byte.
TEST_F(LightingWindowTest, AScriptFromElsewhereCanReachOnlyTheLightingSetters)
{
    struct Case
    {
        const char* script;
        const char* logged;
    };
    const Case cases[] = {
        {"os.execute('touch hacked')", "attempt to index a nil value"},
        {"io.open('hacked', 'w')", "attempt to index a nil value"},
        {"require('os')", "attempt to call a nil value"},
        {"load('x = 1')()", "attempt to call a nil value"},
        {"while true do end", "runs too long"},
        {"local t = {} for n = 1, 1e9 do t[n] = n end", "not enough memory"},
        {"EngineSceneManager.Instance():setSkyColor({1, 2})", "a colour of four numbers"},
        {"EngineSceneManager.Instance():setHdr('yes')", "number expected"},
        {"\x1bLua", "binary"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // Flushing before clearing makes sure that no late message of the previous case lands in
        // the emptied list and matches by accident.
        Platform::AsyncLogger::flush();
        logged.clear();
        EXPECT_FALSE(QUADRON::LightParamsFile::runScript(c.script, "outside.lua"));
        EXPECT_TRUE(logContains(c.logged));
    }
    // The scripts name a relative path, so a file they managed to create would be in the working
    // directory, not in the test's folder.
    EXPECT_FALSE(std::filesystem::exists("hacked"));
    // The sky colour still has its starting value: the call with two numbers was refused before
    // anything was stored.
    EXPECT_EQ(scene->getSkyColor()[0], 1.0f);
}
}
