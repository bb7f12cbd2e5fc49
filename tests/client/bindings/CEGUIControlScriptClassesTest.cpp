/*
 * Drives CEGUI controls from Lua snippets and compares what the script sees with what the library
 * holds. The fixture prepares the looks, window types and class openers, builds the widgets under
 * root, opens the script state and then publishes the widgets as globals, in that order. A test
 * runs a snippet, reads its result back as text and, where it matters, checks the widget or its
 * notices from C++.
 */
#include "BindingNames.h"
#include "CEGUIWidgetScriptFixture.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/ImageManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// root > a progress bar, two toggle buttons (one whose look has the text colours, one plain), a
// horizontal layout container, a thumb and a static image; the bar's notifications are written
// down in order.
class CEGUIControlScript : public CEGUIWidgetScriptFixture
{
protected:
    CEGUIControlScript()
    {
        // The looks are parsed before the windows that use them are made. The static image's look
        // defines no property, so an image colour has nowhere to be stored.
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/ToggleButton">
    <PropertyDefinition name="SelectedTextColour" initialValue="FF000000" type="ColourRect" />
    <PropertyDefinition name="NormalTextColour" initialValue="FFFFFFFF" type="ColourRect" />
  </WidgetLook>
  <WidgetLook name="Test/StaticImage" />
</Falagard>)");
        CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        factories.addFalagardWindowMapping("Test/ToggleButton", "CEGUI/ToggleButton", "Test/ToggleButton",
                                           "Core/ToggleButton");
        factories.addFalagardWindowMapping("Test/StaticImage", "DefaultWindow", "Test/StaticImage", "Core/StaticImage");
        LUA_REGISTER::setLuaClassName(typeid(CEGUI::BasicImage), "CEGUIBasicImage");
        LUA_REGISTER::setLuaClassName(typeid(CEGUI::Image), "CEGUIImage");
        for (auto open : {&GameClient::openCEGUIImageScriptClass, &GameClient::openCEGUIBasicImageScriptClass})
            ScriptTest::addSuiteClass(open);

        bar = static_cast<CEGUI::ProgressBar*>(make("CEGUI/ProgressBar", "bar", root));
        // The handler captures the pointer by value; it points at the library's static event name,
        // so it stays valid after the loop.
        for (const CEGUI::String* event : {&CEGUI::ProgressBar::EventProgressChanged, &CEGUI::ProgressBar::EventProgressDone})
            bar->subscribeEvent(*event, [this, event](const CEGUI::EventArgs&) {
                notices.push_back(event->c_str());
                return true;
            });
        coloured = make("Test/ToggleButton", "coloured", root);
        make("CEGUI/ToggleButton", "plain", root);
        make("HorizontalLayoutContainer", "row", root);
        make("CEGUI/Thumb", "thumb", root);
        picture = make("Test/StaticImage", "picture", root);
        // The openers are added before this call; the globals and the helper function need the
        // opened state and follow it.
        open();
        for (const char* name : {"bar", "coloured", "plain", "row", "thumb", "picture"})
            global(name, root->getChild(name));
        // Alpha goes through tostring because Lua cannot concatenate nil, and a colour table may
        // come back without it.
        run("function rgba(c) return c.r .. ' ' .. c.g .. ' ' .. c.b .. ' ' .. tostring(c.a) end");
    }

    CEGUI::ProgressBar* bar = nullptr;
    CEGUI::Window* coloured = nullptr;
    CEGUI::Window* picture = nullptr;
    std::vector<std::string> notices;
};

TEST_F(CEGUIControlScript, TheClassTablesHoldExactlyTheirNames)
{
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(CEGUI_CONTROLS_NAMES_FILE), IsEmpty());
}

TEST_F(CEGUIControlScript, ProgressIsClampedAndNotifiesOnlyAChange)
{
    // The cases share one bar and run in order, each starting from the progress the one before
    // left. setProgress(1) finds 1.0 already there and notifies nothing; in the last, 0.9 plus a
    // step of 0.3 is 1.2, clamped to 1.0, which gives two changes and one done.
    struct Case
    {
        const char* code;
        const char* progress;
        std::vector<std::string> notices;
    } cases[] = {
        {"bar:setProgress(0.5)", "0.5", {"ProgressChanged"}},
        {"bar:setProgress(1.5)", "1.0", {"ProgressChanged", "ProgressDone"}},
        {"bar:setProgress(1)", "1.0", {}},
        {"bar:setProgress(-1)", "0.0", {"ProgressChanged"}},
        {"bar:setProgress(0.5) bar:AddProgress(0.25)", "0.75", {"ProgressChanged", "ProgressChanged"}},
        {"bar:adjustProgress(-0.25)", "0.5", {"ProgressChanged"}},
        {"bar:setProgress(0.9) bar:setStepSize(0.3) bar:step()", "1.0", {"ProgressChanged", "ProgressChanged", "ProgressDone"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        notices.clear();
        run(c.code);
        EXPECT_EQ(eval("bar:getProgress()"), c.progress);
        EXPECT_EQ(notices, c.notices);
    }
}

TEST_F(CEGUIControlScript, ToggleTextColoursAreTheLooksPropertiesAndBlackWithoutThem)
{
    run("plain:setSelectedTextColor({r = 1, g = 0.5})");
    EXPECT_EQ(eval("rgba(plain:getSelectedTextColor())"), "0.0 0.0 0.0 nil");
    // The property text keeps eight bits a channel: 0.5 comes back as 127 / 255.
    run("coloured:setSelectedTextColor({r = 1, g = 0.5})");
    run("c = coloured:getSelectedTextColor()");
    // Blue was left out and reads as 0. Green needs the tolerance: 127 / 255 is about 0.498,
    // within 1 / 255 of 0.5.
    EXPECT_EQ(eval("c.r .. ' ' .. tostring(math.abs(c.g - 0.5) < 1 / 255) .. ' ' .. c.b .. ' ' .. tostring(c.a)"), "1.0 true 0.0 nil");
    // Each corner holds the same ARGB value: alpha FF although the script gave none, red FF, green
    // 7F (127), blue 00.
    EXPECT_EQ(coloured->getProperty("SelectedTextColour"), "tl:FFFF7F00 tr:FFFF7F00 bl:FFFF7F00 br:FFFF7F00");
    EXPECT_EQ(eval("coloured:getUnSelectedTextColor().g"), "1.0");
    run("coloured:setSelected(true)");
    EXPECT_EQ(eval("coloured:isSelected()"), "true");
}

TEST_F(CEGUIControlScript, ContainerChildrenSizeKeepsAMissingComponentAtZero)
{
    run("row:setChildrenSize({x = 100})");
    run("s = row:getChildrenSize()");
    EXPECT_EQ(eval("s.x .. ' ' .. s.y"), "100.0 0.0");
    run("row:setSpace(4)");
    EXPECT_EQ(eval("row:getSpace()"), "4.0");
    EXPECT_EQ(eval("getmetatable(row) == CEGUIHorizontalLayoutContainer"), "true");
}

TEST_F(CEGUIControlScript, ThumbRangesComeBackAsPairsInTheSettersOrder)
{
    run("thumb:setVertRange(0, 50) thumb:setHorzRange(-3, 7)");
    run("v = thumb:getVertRange() h = thumb:getHorzRange()");
    EXPECT_EQ(eval("#v .. ' ' .. v[1] .. ' ' .. v[2] .. ' ' .. h[1] .. ' ' .. h[2]"), "2 0.0 50.0 -3.0 7.0");
}

// An image a script keeps is refused once its manager destroyed it, as self and as argument, and
// also when an image of the same name came after it: the script read the freed image, or gave
// it to a window to draw.
TEST_F(CEGUIControlScript, AnImageAScriptKeepsIsRefusedOnceDestroyed)
{
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    auto* renderer = static_cast<CEGUI::FalagardStaticImage*>(picture->getWindowRenderer());
    renderer->setImage(&images.create("BasicImage", "kept"));
    run("r = picture:getWindowRenderer() held = r:getImage()");
    EXPECT_EQ(eval("held:getName()"), "kept");
    // The renderer lets go of the image first, or it would keep a pointer to freed memory.
    renderer->setImage(nullptr);
    images.destroy("kept");
    // The new image may occupy the memory just freed, so comparing addresses alone could take held
    // for a live object.
    images.create("BasicImage", "other");
    for (const char* use : {"held:getName()", "r:setImage(held)"})
    {
        SCOPED_TRACE(use);
        EXPECT_THAT(failure(use), HasSubstr("access object by invalid handle"));
    }
    // The refused setImage stopped before it reached the renderer, which keeps the null set above.
    EXPECT_EQ(renderer->getImage(), nullptr);
    images.destroy("other");
}

TEST_F(CEGUIControlScript, AStaticImageGivesItsImageAsItsOwnClass)
{
    run("r = picture:getWindowRenderer()");
    // In Lua "x and y" gives y only when x holds, so "nil" proves both the renderer's class and
    // the missing image; a wrong class would give "false".
    EXPECT_EQ(eval("getmetatable(r) == CEGUIFalagardStaticImage and tostring(r:getImage())"), "nil");
    CEGUI::Image& image = CEGUI::ImageManager::getSingleton().create("BasicImage", "pic");
    static_cast<CEGUI::FalagardStaticImage*>(picture->getWindowRenderer())->setImage(&image);
    EXPECT_EQ(eval("getmetatable(r:getImage()) == CEGUIBasicImage and r:getImage():getName()"), "pic");
    run("r:setImage(r:getImage())");
    // The look has no colour properties: black, and nothing written.
    run("r:setImageColor({r = 1})");
    EXPECT_FALSE(picture->isPropertyPresent("ImageColours"));
    EXPECT_EQ(eval("r:getImageColor().r"), "0.0");
}
}
