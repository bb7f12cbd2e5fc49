/*
 * Runs CEGUI with its Null renderer and checks resource lookup, string decoding, XML parsing,
 * event slots, point transforms and rendering windows. Most tests share a fixture that writes
 * small files to a temporary folder, creates the system singleton over its own provider, parser
 * and codec, and points the "ui" group at that folder. The subclasses ahead of it replace library
 * parts, and several record what the library asked of them so that a test can compare the record
 * afterwards. The string and slot tests run without the fixture, so they must not rely on a live
 * system. One transform test takes its expected points from a python3 process, which has to be on
 * the path.
 */
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/EventArgs.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/Logger.h>
#include <CEGUI/MemberFunctionSlot.h>
#include <CEGUI/RendererModules/Null/GeometryBuffer.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/XMLHandler.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <link.h>
#include <string>
#include <vector>

namespace
{
// Keeps every line the library logs.
class RecordingLogger : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel) override { lines.push_back(message.c_str()); }
    void setLogFilename(const CEGUI::String&, bool) override {}
    // Compares whole lines, so a caller has to give the message exactly, punctuation included.
    bool logged(const std::string& line) const
    {
        for (const std::string& each : lines)
            if (each == line)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Loads no picture: these tests draw none.
class NoImageCodec : public CEGUI::ImageCodec
{
public:
    NoImageCodec() : CEGUI::ImageCodec("no pictures") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture*) override { return nullptr; }
};

// The default provider, counting the existence tests the library asks of it.
class CountingProvider : public CEGUI::DefaultResourceProvider
{
public:
    void doesFileExist(const CEGUI::String& file, bool& result, const CEGUI::String& group) override
    {
        // Counted before the lookup, so a file that is not found counts too.
        ++existenceTests;
        DefaultResourceProvider::doesFileExist(file, result, group);
    }
    int existenceTests = 0;
};

// What a handler heard, in order.
class RecordingHandler : public CEGUI::XMLHandler
{
public:
    const CEGUI::String& getDefaultResourceGroup() const override { return m_group; }
    void elementStart(const CEGUI::String& element, const CEGUI::XMLAttributes&) override
    {
        events.push_back("start " + std::string(element.c_str()));
    }
    void elementEnd(const CEGUI::String& element) override { events.push_back("end " + std::string(element.c_str())); }
    void handleResourceGroup(const CEGUI::String& group) override
    {
        events.push_back("group " + std::string(group.c_str()));
    }
    std::vector<std::string> events;

private:
    // Held as a member because getDefaultResourceGroup returns a reference, which must outlive the
    // call.
    CEGUI::String m_group;
};

// A system on the Null renderer over a fixture folder, the "ui" group's directory.
class CeguiExtensionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_folder = TestSupport::makeTempFolder("ceguiext-").string();
        write("present.layout", "<GUILayout/>");
        write("doc.xml", "<a><b/></a>");
        write("broken.xml", "<a><b></a>");
        // Made before the system, since the library creates a default logger of its own when none
        // exists by then. The fixture owns this one and deletes it in TearDown.
        m_logger = new RecordingLogger();
        m_renderer = &CEGUI::NullRenderer::create();
        // The provider, parser and codec are members of the fixture and are passed by address:
        // they outlive the system, which is destroyed in TearDown before the members go.
        CEGUI::System::create(*m_renderer, &m_provider, &m_parser, &m_codec);
        m_provider.setResourceGroupDirectory("ui", (m_folder + "/").c_str());
    }

    void TearDown() override
    {
        // The system goes first because it still uses the renderer and the logger while it shuts
        // down; the logger goes after both.
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*m_renderer);
        delete m_logger;
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the library reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(m_folder + "/" + name) << text; }

    std::string m_folder;
    RecordingLogger* m_logger = nullptr;
    CEGUI::NullRenderer* m_renderer = nullptr;
    CountingProvider m_provider;
    CEGUI::ExpatParser m_parser;
    NoImageCodec m_codec;
};

int countDebianLibraries(dl_phdr_info* info, size_t, void* count)
{
    if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find("libCEGUIBase-0") != std::string::npos)
        ++*static_cast<int*>(count);
    // Zero lets dl_iterate_phdr go on to the next loaded object; any other value would end the
    // walk early and leave the count short.
    return 0;
}

TEST_F(CeguiExtensionsTest, OneLibraryServesTheTestAndItsOwnCode)
{
    int debian = 0;
    dl_iterate_phdr(countDebianLibraries, &debian);
    EXPECT_EQ(debian, 0) << "Debian's library is loaded beside this tree's";

    // The library's own code (the window manager) reaches the test's system and its provider.
    ASSERT_EQ(CEGUI::System::getSingletonPtr()->getResourceProvider(), &m_provider);
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // An empty name is answered without asking the provider, which is why the count is still 0
    // here and reaches 2 after one present and one missing file.
    EXPECT_FALSE(windows.doesLayoutExist("", "ui"));
    EXPECT_EQ(m_provider.existenceTests, 0);
    EXPECT_TRUE(windows.doesLayoutExist("present.layout", "ui"));
    EXPECT_FALSE(windows.doesLayoutExist("missing.layout", "ui"));
    EXPECT_EQ(m_provider.existenceTests, 2);
}

TEST(CeguiString, Utf8SwitchDecodesCharText)
{
    ASSERT_FALSE(CEGUI::String::isUTF8Enabled());
    // With the switch off each byte becomes one character, so the two bytes of this sequence give
    // length 2. With it on they decode to one: the low bits 0x03 and 0x29 make 0x03 * 64 + 0x29 =
    // 0xE9.
    EXPECT_EQ(CEGUI::String("\xC3\xA9").length(), 2u);
    EXPECT_EQ(CEGUI::String(std::string("\xC3\xA9")).length(), 2u);
    CEGUI::String::setUTF8Enabled(true);
    const CEGUI::String decoded("\xC3\xA9");
    const CEGUI::String fromStd(std::string("a\xC3\xA9"));
    // A sequence cut short by the end of the text is one replacement character.
    const CEGUI::String cut(std::string("a\xE2\x82"));
    // A count of 0 reads nothing, whatever follows.
    const char notTerminated[2] = {'x', 'y'};
    const CEGUI::String none(notTerminated, 0);
    // The switch is global to the process, so it is turned off before the checks: an ASSERT that
    // fails returns at once and would otherwise leave it on for later tests.
    CEGUI::String::setUTF8Enabled(false);
    ASSERT_EQ(decoded.length(), 1u);
    EXPECT_EQ(decoded[0], 0xE9u);
    EXPECT_EQ(fromStd.length(), 2u);
    ASSERT_EQ(cut.length(), 2u);
    EXPECT_EQ(cut[1], 0xFFFDu);
    EXPECT_TRUE(none.empty());
}

TEST_F(CeguiExtensionsTest, DefaultProviderTestsFilesAndJoinsTheGroupsDirectory)
{
    bool found = false;
    m_provider.doesFileExist("present.layout", found, "ui");
    EXPECT_TRUE(found);
    m_provider.doesFileExist("missing.layout", found, "ui");
    EXPECT_FALSE(found);
    // Set to true first, so that the false expected below can only come from the call itself.
    found = true;
    m_provider.doesFileExist("", found, "ui");
    EXPECT_FALSE(found);
    EXPECT_EQ(std::string(m_provider.getFinalFilename("a/b.xml", "ui").c_str()), m_folder + "/a/b.xml");
}

TEST_F(CeguiExtensionsTest, ParsingAFileHandsTheGroupAfterTheDocument)
{
    RecordingHandler handler;
    m_parser.parseXMLFile(handler, "doc.xml", "", "ui");
    EXPECT_EQ(handler.events, (std::vector<std::string>{"start a", "start b", "end b", "end a", "group ui"}));

    RecordingHandler missing;
    // A file that cannot be found is not an error to the caller here: no element is heard, yet the
    // group is still handed over.
    EXPECT_NO_THROW(m_parser.parseXMLFile(missing, "missing.xml", "", "ui"));
    EXPECT_EQ(missing.events, (std::vector<std::string>{"group ui"}));
}

TEST_F(CeguiExtensionsTest, BrokenXmlIsLoggedWithItsFileAndPassedOn)
{
    RecordingHandler handler;
    EXPECT_THROW(m_parser.parseXMLFile(handler, "broken.xml", "", "ui"), CEGUI::Exception);
    EXPECT_TRUE(m_logger->logged("The last thrown exception was related to XML file 'broken.xml' from resource group 'ui'."));
}

struct SlotTarget
{
    void onEvent(const CEGUI::EventArgs&) { ++calls; }
    int calls = 0;
};

TEST(CeguiSlots, MemberFunctionSlotVoidCallsOnceAndHandles)
{
    SlotTarget target;
    CEGUI::MemberFunctionSlotVoid<SlotTarget> slot(&SlotTarget::onEvent, &target);
    CEGUI::EventArgs args;
    // The handler returns nothing, so the true comes from the slot, which reports the event as
    // handled on its behalf.
    EXPECT_TRUE(slot(args));
    EXPECT_EQ(target.calls, 1);
}

// The point where Python puts it: rotated 90 degrees (counter-clockwise in x, y) about the pivot,
// translated, then through the parent's matrix (row vectors: scale by 2, then move by (100, 50)).
CEGUI::Vector2f pythonPoint(float x, float y)
{
    // For the point (1, 0): less the pivot it is (-4, -5), turned it is (5, -4), with pivot and
    // translation added (20, 21), and through the parent (140, 92). The script must hold no single
    // quote, because the shell command wraps it in them.
    const char* script =
        "import math\n"
        "x, y = %g - 5, %g - 5\n"
        "c, s = math.cos(math.pi / 2), math.sin(math.pi / 2)\n"
        "x, y = x * c - y * s + 5 + 10, x * s + y * c + 5 + 20\n"
        "print(x * 2 + 100, y * 2 + 50)\n";
    char code[512], command[600], line[128];
    std::snprintf(code, sizeof code, script, x, y);
    std::snprintf(command, sizeof command, "python3 -c '%s'", code);
    FILE* pipe = popen(command, "r");
    // NaN stays if python3 does not run or prints nothing readable, and EXPECT_NEAR fails on NaN,
    // so a missing interpreter cannot pass for a match.
    float px = NAN, py = NAN;
    if (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr)
        std::sscanf(line, "%f %f", &px, &py);
    if (pipe != nullptr)
        pclose(pipe);
    return CEGUI::Vector2f(px, py);
}

// Elements 12 to 14 hold the move, so (x, y) becomes (2x + 100, 2y + 50). The script in
// pythonPoint repeats these numbers.
const float kParent[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 100, 50, 0, 1};

// The translation (10, 20), the pivot (5, 5) and the quarter turn are the constants of the script
// in pythonPoint; change them in both places.
void placeAsPython(CEGUI::GeometryBuffer& buffer)
{
    // A quaternion holds the cosine and sine of half the angle: for 90 degrees both are those of
    // 45, the square root of 0.5. The last component puts the turn about z.
    const float half = std::sqrt(0.5f);
    buffer.setTranslation(CEGUI::Vector3f(10, 20, 0));
    buffer.setRotation(CEGUI::Quaternion(half, 0, 0, half));
    buffer.setPivot(CEGUI::Vector3f(5, 5, 0));
    buffer.setExtraMatrix(kParent);
}

TEST_F(CeguiExtensionsTest, NullBufferTransformsLikePython)
{
    CEGUI::GeometryBuffer& buffer = m_renderer->createGeometryBuffer();
    placeAsPython(buffer);
    for (const CEGUI::Vector2f& point : {CEGUI::Vector2f(1, 0), CEGUI::Vector2f(7, 3)})
    {
        const CEGUI::Vector2f expected = pythonPoint(point.d_x, point.d_y);
        const CEGUI::Vector2f screen = buffer.localToScreen(point);
        EXPECT_NEAR(screen.d_x, expected.d_x, 1e-3f);
        EXPECT_NEAR(screen.d_y, expected.d_y, 1e-3f);
        // And back, once the buffer has an area to map onto.
        buffer.setLocalSize(10, 10);
        CEGUI::Vector2f local;
        ASSERT_TRUE(buffer.screenToLocal(local, screen));
        EXPECT_NEAR(local.d_x, point.d_x, 1e-3f);
        EXPECT_NEAR(local.d_y, point.d_y, 1e-3f);
    }
    m_renderer->destroyGeometryBuffer(buffer);
}

TEST_F(CeguiExtensionsTest, NullBufferKeepsItsClipPolygon)
{
    // The clip polygon getter is reached through the Null type; the cast is unchecked and holds
    // because the fixture's renderer is the Null one.
    CEGUI::NullGeometryBuffer& buffer = static_cast<CEGUI::NullGeometryBuffer&>(m_renderer->createGeometryBuffer());
    const std::vector<CEGUI::Vector2f> polygon{{0, 0}, {0, 5}, {5, 5}};
    buffer.setClipPolygon(polygon);
    EXPECT_EQ(buffer.getClipPolygon(), polygon);
    m_renderer->destroyGeometryBuffer(buffer);
}

TEST_F(CeguiExtensionsTest, NullBufferHitTestReadsTheAlphaMap)
{
    CEGUI::NullGeometryBuffer& buffer = static_cast<CEGUI::NullGeometryBuffer&>(m_renderer->createGeometryBuffer());
    buffer.setTranslation(CEGUI::Vector3f(100, 100, 0));
    CEGUI::Colour colour;
    // Without an area nothing is hit, alpha map or not.
    buffer.setAlphaMap(2, 1, {0.0f, 1.0f});
    EXPECT_FALSE(buffer.hitTestPixel(CEGUI::Vector2f(115, 105), colour, 0.5f));
    // The buffer now covers x 100 to 120 and y 100 to 110, and each of the two map cells is 10
    // wide: transparent on the left, opaque on the right.
    buffer.setLocalSize(20, 10);
    struct Case
    {
        CEGUI::Vector2f screen;
        bool hit;
    };
    // Less the translation, (115, 105) is (15, 5), in the opaque cell, and (105, 105) is (5, 5),
    // in the transparent one. The last two lie outside, at x 25 and y -1.
    for (const Case& c : {Case{{115, 105}, true}, Case{{105, 105}, false}, Case{{125, 105}, false},
                          Case{{115, 99}, false}})
    {
        SCOPED_TRACE(testing::Message() << c.screen.d_x << ", " << c.screen.d_y);
        EXPECT_EQ(buffer.hitTestPixel(c.screen, colour, 0.5f), c.hit);
    }
    // The cases outside the area leave the colour alone, so this depends on their order: another
    // case inside the area, added at the end, would change the value expected.
    EXPECT_FLOAT_EQ(colour.getAlpha(), 0.0f); // the last pixel read, left of the opaque one
    m_renderer->destroyGeometryBuffer(buffer);
}

TEST_F(CeguiExtensionsTest, RenderingWindowTakesTheParentTransform)
{
    CEGUI::TextureTarget* target = m_renderer->createTextureTarget();
    CEGUI::RenderingWindow& window =
        CEGUI::System::getSingleton().getDefaultGUIContext().createRenderingWindow(*target);
    window.setPosition(CEGUI::Vector2f(10, 20));
    window.setParentTransform(kParent);
    const CEGUI::Vector2f screen = window.transformPoint(CEGUI::Vector2f(1, 2));
    // The window's position is added before the parent's matrix applies: (1 + 10) * 2 + 100 = 122,
    // where adding it afterwards would give 112.
    EXPECT_FLOAT_EQ(screen.d_x, (1 + 10) * 2 + 100);
    EXPECT_FLOAT_EQ(screen.d_y, (2 + 20) * 2 + 50);
    // The window goes before the texture target it was created on, as it refers to that target.
    CEGUI::System::getSingleton().getDefaultGUIContext().destroyRenderingWindow(window);
    m_renderer->destroyTextureTarget(target);
}

TEST_F(CeguiExtensionsTest, NullRendererGivesNoMaskTarget)
{
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "w");
    EXPECT_EQ(m_renderer->createMaskTarget(*window), nullptr);
    // Called although no target was handed out; the test asks only that the call returns without
    // throwing.
    m_renderer->releaseMaskTarget(*window);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}
}
