/*
 * Writes small layout files into a temporary folder, loads them through the window manager and
 * checks which import chains load and which are refused. The fixture starts the GUI library on its
 * null renderer for each test, with the client's parser and resource provider, and takes it down
 * afterwards. Refusals are checked twice: by the exception that reaches the caller and by the
 * reason in the shared log record.
 */
#include "client/gui/DynamicResourceProvider.h"
#include "client/gui/GUILogger.h"
#include "client/gui/RapidXMLParser.h"
#include "tests/client/gui/GuiLogRecord.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

// A game's layouts that import layouts, through the client's parser and resource provider.
namespace
{
// Decodes nothing: a codec has to be handed to the system, but these layouts name no pictures.
class NoPictures : public CEGUI::ImageCodec
{
public:
    NoPictures() : CEGUI::ImageCodec("no pictures") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture*) override { return nullptr; }
};

class LayoutImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GuiLogRecord::install();
        CEGUI::Exception::setStdErrEnabled(false);
        m_logger = GUI::GUILogger::setUp([] { return false; });
        m_parser.reset(GUI::createRapidXMLParser());
        m_renderer = &CEGUI::NullRenderer::create();
        // The system gets plain pointers to the provider, parser and codec; the fixture's members
        // own them and outlive it, as TearDown destroys the system first.
        CEGUI::System::create(*m_renderer, &m_provider, m_parser.get(), &m_codec);
        m_provider.setResourceGroupDirectory("layouts", (m_tree.path() + "/").c_str());
        CEGUI::WindowManager::setDefaultResourceGroup("layouts");
        // Drops the lines logged during start-up, so a test finds only its own.
        GuiLogRecord::take();
    }

    void TearDown() override
    {
        // The system goes before the renderer it was created with.
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*m_renderer);
    }

    // A layout whose root window imports the given layouts.
    void writeLayout(const std::string& name, std::initializer_list<const char*> imports)
    {
        std::string text = "<GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"" + name + "\">";
        for (const char* imported : imports)
            text += std::string("<LayoutImport filename=\"") + imported + "\"/>";
        m_tree.write(name, text + "</Window></GUILayout>");
    }

    TempFolder m_tree;
    std::unique_ptr<GUI::GUILogger> m_logger;
    std::unique_ptr<CEGUI::XMLParser> m_parser;
    CEGUI::DynamicResourceProvider m_provider;
    NoPictures m_codec;
    CEGUI::NullRenderer* m_renderer = nullptr;
};
}

TEST_F(LayoutImportTest, LayoutImportingItselfIsRefused)
{
    writeLayout("self.layout", {"self.layout"});
    writeLayout("a.layout", {"b.layout"});
    writeLayout("b.layout", {"a.layout"});
    writeLayout("top.layout", {"a.layout"});
    writeLayout("dotted.layout", {"./dotted.layout"});
    // Covers a direct loop, a loop of two (a, b, a), a loop entered from outside it (top, a, b, a)
    // and a self-import whose spelling differs from the name loaded.
    for (const char* name : {"self.layout", "a.layout", "top.layout", "dotted.layout"})
    {
        SCOPED_TRACE(name);
        EXPECT_THROW(CEGUI::WindowManager::getSingleton().loadLayoutFromFile(name), CEGUI::Exception);
        // The search empties the record, so each pass needs its own refusal logged.
        EXPECT_FALSE(GuiLogRecord::containing("imports itself").empty()) << "the reason is logged";
        // Destroyed windows wait in the dead pool until it is cleaned.
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        EXPECT_TRUE(CEGUI::WindowManager::getSingleton().getIterator().isAtEnd()) << "nothing is left behind";
    }
}

TEST_F(LayoutImportTest, LayoutImportedTwiceOutsideALoopLoads)
{
    writeLayout("leaf.layout", {});
    writeLayout("left.layout", {"leaf.layout"});
    writeLayout("right.layout", {"leaf.layout"});
    writeLayout("both.layout", {"left.layout", "right.layout"});
    // The second pass shows that a finished load leaves nothing behind that would make the next
    // one look like a loop.
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        CEGUI::Window* root = nullptr;
        EXPECT_NO_THROW(root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("both.layout"));
        ASSERT_NE(root, nullptr);
        // The roots of left and right; each leaf sits one level further down.
        EXPECT_EQ(root->getChildCount(), 2u);
        CEGUI::WindowManager::getSingleton().destroyWindow(root);
    }
}

TEST_F(LayoutImportTest, ImportsNestedPastTheBoundAreRefused)
{
    // Each layout imports the next; the last imports none.
    const int layouts = 17;
    for (int level = 0; level < layouts; ++level)
    {
        const std::string next = "level" + std::to_string(level + 1) + ".layout";
        if (level + 1 < layouts)
            writeLayout("level" + std::to_string(level) + ".layout", {next.c_str()});
        else
            writeLayout("level" + std::to_string(level) + ".layout", {});
    }
    // From level0 the chain is 17 files, level0 to level16; from level1 it is 16, the deepest that
    // still loads. Loading level1 after the refusal also shows that the failed load's depth isn't
    // carried over.
    EXPECT_THROW(CEGUI::WindowManager::getSingleton().loadLayoutFromFile("level0.layout"), CEGUI::Exception);
    EXPECT_FALSE(GuiLogRecord::containing("is imported too deep").empty());
    CEGUI::Window* root = nullptr;
    EXPECT_NO_THROW(root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("level1.layout"))
        << "sixteen layouts deep load";
    EXPECT_NE(root, nullptr);
}
