#include <CEGUI/AnimationManager.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <gtest/gtest.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <memory>
#include <string>

// A look defined again while windows wear it, as a game's second scheme that names the same
// looknfeel file, loaded by a script's GUIManager:loadSchemeFile, defines it again.
namespace
{
// The look as the file defines it, with the caption's first value, a property of the version's
// own, an animation and a child window.
std::string versionOfLook(const char* caption, const char* ownProperty)
{
    return std::string("<Falagard version=\"7\"><WidgetLook name=\"Again/Panel\">") +
           "<PropertyDefinition name=\"Caption\" initialValue=\"" + caption + "\" type=\"String\" />" +
           "<PropertyDefinition name=\"" + ownProperty + "\" initialValue=\"\" type=\"String\" />" +
           "<AnimationDefinition name=\"Fade\" duration=\"1\" replayMode=\"once\" />" +
           "<Child type=\"DefaultWindow\" nameSuffix=\"__auto_part__\" />" +
           "<StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" /></WidgetLook></Falagard>";
}

class LookReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>();
        getWindowRendererFactoryModule().registerAllFactories();
    }
    void TearDown() override
    {
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_system.reset();
    }

    std::unique_ptr<NullSystem> m_system;
};
}

// The windows take the new definition on: the old one's property definitions, which they still
// held, were freed with it and read by the next property access, and its animation instances
// were left behind.
TEST_F(LookReplacementTest, WindowsWearingALookDefinedAgainWearTheNewDefinition)
{
    CEGUI::WidgetLookManager& looks = CEGUI::WidgetLookManager::getSingleton();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    looks.parseLookNFeelSpecificationFromString(versionOfLook("first", "OnlyFirst"));
    CEGUI::Window* outer = windows.createWindow("DefaultWindow", "outer");
    CEGUI::Window* panels[2];
    for (CEGUI::Window*& panel : panels)
    {
        panel = windows.createWindow("DefaultWindow");
        panel->setWindowRenderer("Core/Default");
        panel->setLookNFeel("Again/Panel");
        outer->addChild(panel);
    }
    ASSERT_EQ(panels[0]->getProperty("Caption"), "first");

    looks.parseLookNFeelSpecificationFromString(versionOfLook("second", "OnlySecond"));
    for (CEGUI::Window* panel : panels)
    {
        EXPECT_EQ(panel->getLookNFeel(), "Again/Panel");
        EXPECT_EQ(panel->getProperty("Caption"), "second");
        EXPECT_TRUE(panel->isPropertyPresent("OnlySecond"));
        EXPECT_FALSE(panel->isPropertyPresent("OnlyFirst"));
        EXPECT_TRUE(panel->isChild("__auto_part__"));
    }
    EXPECT_EQ(CEGUI::AnimationManager::getSingleton().getNumAnimationInstances(), 2u);

    windows.destroyWindow(outer);
    EXPECT_EQ(CEGUI::AnimationManager::getSingleton().getNumAnimationInstances(), 0u);
}
