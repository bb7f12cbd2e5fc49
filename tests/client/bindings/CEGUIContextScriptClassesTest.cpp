/*
 * Runs Lua scripts against a live CEGUI system and checks, from the script side and the C++ side,
 * that the bound classes act on the real objects. eval() gives back an expression's value as text
 * and failure() the error message, so expected values are strings as Lua prints them. Much of the
 * code concerns lifetime: a script may ask to destroy an image that a window, look, font or cursor
 * still uses. The destroy call then answers false and keeps the image, and answers true once that
 * use has ended.
 */
#include "BindingNames.h"
#include "CEGUIWindowScriptFixture.h"

#include "client/bindings/CEGUIContextScriptClasses.h"
#include "client/bindings/CEGUICoreScriptClasses.h"
#include "client/bindings/CEGUIWidgetScriptClasses.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "client/gui/ImageManagerClient.h"
#include "client/gui/NineGridImage.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/ProxyPush.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/Tooltip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Registers the script classes that the name check and the fixture both need. A base stands before
// the classes derived from it, such as EventArgs before WindowEventArgs before MouseEventArgs;
// keep that order when adding one.
void addContextClasses()
{
    using namespace GameClient;
    for (auto open : {&openCEGUIEventSetScriptClass, &openCEGUIPropertySetScriptClass, &openCEGUIElementScriptClass,
                      &openCEGUINamedElementScriptClass, &openCEGUISystemScriptClass, &openCEGUIResourceProviderScriptClass,
                      &openCEGUIWindowScriptClass, &openCEGUIEventArgsScriptClass, &openCEGUIWindowEventArgsScriptClass,
                      &openCEGUIContextScriptClass, &openCEGUIWindowRendererScriptClass,
                      &openCEGUIWidgetLookFeelScriptClass, &openCEGUIElementCachedRectfScriptClass,
                      &openCEGUISchemeScriptClass, &openCEGUIImageManagerScriptClass,
                      &openCEGUIDefaultResourceProviderScriptClass, &openCEGUIEventScriptClass,
                      &openCEGUIMouseEventArgsScriptClass, &openCEGUIElementEventArgsScriptClass,
                      &openCEGUIActivationEventArgsScriptClass, &openCEGUITooltipScriptClass})
        ScriptTest::addSuiteClass(open);
}

TEST(CEGUIContextScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addContextClasses();
    // checkFile gives back a list of problems, so an empty list means that the tables and the
    // names file agree.
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(CEGUI_CONTEXT_NAMES_FILE), IsEmpty());
}

// root (400 x 300) > a (at 0, 0, 100 x 50) > inner; the client's image side on the library's
// manager; globals "a", "sys" and "ctx" (the default context). Files go to a folder of the test's
// own, the resource group "test".
class CEGUIContextScript : public CEGUIWindowScriptFixture
{
protected:
    CEGUIContextScript() : folder(std::filesystem::temp_directory_path() / ("cegui-context-" + std::to_string(getpid())))
    {
        // Ties a C++ type to a Lua class name, so that a pointer is pushed as the class of its
        // real object; the tests that compare metatables depend on it.
        for (const auto& [type, name] : {std::pair{&typeid(CEGUI::Window), "CEGUIWindow"},
                                         {&typeid(CEGUI::GUIContext), "CEGUIContext"},
                                         {&typeid(CEGUI::Tooltip), "CEGUITooltip"},
                                         {&typeid(CEGUI::MouseEventArgs), "CEGUIMouseEventArgs"},
                                         {&typeid(CEGUI::ElementEventArgs), "CEGUIElementEventArgs"},
                                         {&typeid(CEGUI::DefaultResourceProvider), "CEGUIDefaultResourceProvider"}})
            LUA_REGISTER::setLuaClassName(*type, name);
        // Classes and names are registered before open(), while globals need the opened state and
        // come after it.
        addContextClasses();
        // Both levels are made here, since opening a file for writing does not create missing
        // folders.
        std::filesystem::create_directories(folder / "x" / "y");
        provider.setResourceGroupDirectory("test", folder.string() + "/");
        images().addImageType<GUI::NineGridImage>(GUI::NineGridImage::TypeName);
        client = std::make_unique<GUI::ImageManagerClient>(images());
        root->setSize(CEGUI::USize(CEGUI::UDim(0, 400), CEGUI::UDim(0, 300)));
        a = make("DefaultWindow", "a", root);
        a->setSize(CEGUI::USize(CEGUI::UDim(0, 100), CEGUI::UDim(0, 50)));
        make("DefaultWindow", "inner", a)->setSize(CEGUI::USize(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10)));
        open();
        global("a", a);
        run("sys = CEGUISystem.getSingleton() ctx = sys:getDefaultGUIContext()");
    }
    // This body runs before the base class is torn down, so the client is released while the image
    // manager it refers to still exists.
    ~CEGUIContextScript() override
    {
        client.reset();
        std::filesystem::remove_all(folder);
    }
    static CEGUI::ImageManager& images() { return CEGUI::ImageManager::getSingleton(); }
    // The temporary stream is closed at the end of the statement, so a script can read the file
    // straight away.
    void write(const std::string& relative, const std::string& text) { std::ofstream(folder / relative) << text; }

    std::filesystem::path folder;
    std::unique_ptr<GUI::ImageManagerClient> client;
    // Owned by CEGUI's window manager, not by the fixture; a test may destroy it through the
    // manager.
    CEGUI::Window* a = nullptr;
};

TEST_F(CEGUIContextScript, TheContextIsTheLiveOneAndItsSettersActOnIt)
{
    CEGUI::Window* other = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "other");
    global("other", other);
    run("ctx:setRootWindow(other)");
    EXPECT_EQ(context().getRootWindow(), other);
    EXPECT_EQ(eval("sys:getDefaultGUIContext():getRootWindow():getName()"), "other");
    run("sys:getDefaultGUIContext():setRootWindow(root)");
    EXPECT_EQ(context().getRootWindow(), root);
    EXPECT_EQ(eval("type(ctx:getSurfaceSize().width) .. ' ' .. tostring(ctx:getModalWindow())"), "number nil");
    EXPECT_EQ(eval("type(ctx:getSystemKeys())"), "userdata");
    EXPECT_THAT(failure("ctx:setRootWindow(nil)"), StartsWith("\n no class at first argument."));
    CEGUI::WindowManager::getSingleton().destroyWindow(other);
}

// The boxes are nested at the top left: 5, 5 lies in inner (10 x 10), 50, 40 in a (100 x 50) but
// not in inner, 300, 200 in root (400 x 300) alone and 500, 500 in none.
TEST_F(CEGUIContextScript, TheTargetIsTheDeepestWindowUnderThePointAndNilOutsideTheRoot)
{
    global("inner", a->getChild("inner"));
    struct Case
    {
        // Lua source text, pasted into the calls below; target is the expected window's name, or
        // nil.
        const char* point;
        const char* modal;
        const char* target;
    } cases[] = {
        {"{x = 5, y = 5}", "nil", "inner"},
        {"{x = 50, y = 40}", "nil", "a"},
        {"{x = 300, y = 200}", "nil", "root"},
        {"{x = 500, y = 500}", "nil", "nil"},
        {"{x = -1}", "nil", "nil"},
        // A modal window takes the input of any other window, but not of nothing.
        {"{x = 300, y = 200}", "inner", "inner"},
        {"{x = 500, y = 500}", "inner", "nil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.point) + " modal " + c.modal);
        // For nil the script reads "if nil then", so no modal window is set.
        run(std::string("if ") + c.modal + " then ctx:setModalWindow(" + c.modal + ") end");
        const std::string target = eval(std::string("ctx:getTargetWindow(") + c.point + ", false)");
        EXPECT_EQ(target == "nil" ? target : eval(std::string("ctx:getTargetWindow(") + c.point + ", false):getName()"), c.target);
        context().setModalWindow(nullptr);
    }
}

// Destroying a window asks for the default tooltip again: a type that gives no tooltip must not
// make a window per request.
TEST_F(CEGUIContextScript, ADefaultTooltipOfAnotherKindIsNilAndLeavesNoWindow)
{
    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    // Walks the manager's windows, as this count is what would grow if a rejected tooltip were
    // left behind.
    auto windowCount = [&manager] {
        std::size_t count = 0;
        for (CEGUI::WindowManager::WindowIterator it = manager.getIterator(); !it.isAtEnd(); ++it)
            ++count;
        return count;
    };
    const std::size_t before = windowCount();
    run("ctx:setDefaultTooltipType('DefaultWindow')");
    EXPECT_EQ(eval("ctx:getDefaultTooltipObject()"), "nil");
    EXPECT_EQ(eval("ctx:getDefaultTooltipObject()"), "nil");
    // Destroyed windows stay in the dead pool until it is cleaned, so this lets the rejected ones
    // really go before the count.
    manager.cleanDeadPool();
    EXPECT_EQ(windowCount(), before);
    run("ctx:setDefaultTooltipType('CEGUI/Tooltip')");
    EXPECT_EQ(eval("getmetatable(ctx:getDefaultTooltipObject()) == CEGUITooltip"), "true");
    EXPECT_EQ(eval("ctx:getDefaultTooltipObject():getName()"), "CEGUI::System::default__auto_tooltip__");
}

TEST_F(CEGUIContextScript, ImagesetsKeepTheirFoldersAndAnExistingTextureIsKept)
{
    EXPECT_EQ(eval("CEGUIImageManager.getSingleton():getSchemaName()"), "Imageset.xsd");
    EXPECT_EQ(eval("math.type(CEGUIImageManager.getSingleton():getImageCount())"), "integer");
    // The texture of an imageset is named by the group, the file's folder and the set's name: one
    // made before stands in for the picture, which the Null renderer cannot read.
    const std::string set = R"(<Imageset version="2" name="set" imagefile="set.png">)"
                            R"(<Image name="i" xPos="0" yPos="0" width="2" height="2"/></Imageset>)";
    // The same set goes into two folders, so that the texture names differ by folder alone:
    // test|set and test|x/y/set.
    write("a.imageset", set);
    write("x/y/a.imageset", set);
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    renderer.createTexture("test|set");
    renderer.createTexture("test|x/y/set");
    run("im = CEGUIImageManager.getSingleton()");
    auto loggedName = [this](const std::string& name) {
        const std::string line = "[ImageManager] ---- CEGUI Imageset name: " + name;
        for (const auto& logged : system.logged())
        {
            if (logged.first == line)
                return true;
        }
        return false;
    };
    run("im:loadImageset('a.imageset', 'test')");
    EXPECT_TRUE(loggedName("test|set"));
    EXPECT_TRUE(images().isDefined("set/i"));
    // The false leaves the texture alone. The images must go first, or isDefined below would be
    // true from the first load.
    run("im:destroyImageCollection('set', false) im:loadImageset('x/y/a.imageset', 'test')");
    EXPECT_TRUE(loggedName("test|x/y/set"));
    EXPECT_TRUE(images().isDefined("set/i"));

    renderer.createTexture("kept");
    const CEGUI::uint count = images().getImageCount();
    // The texture called kept already exists, so the call neither needs the missing file nor adds
    // an image.
    run("im:addFromImageFile('kept', 'missing.png', '')");
    EXPECT_EQ(images().getImageCount(), count);
    EXPECT_FALSE(images().isDefined("kept"));
}

// An image whose name reads and draws are counted: one after the image was freed is reported by
// the sanitizer build.
class CountedImage : public CEGUI::BasicImage
{
public:
    // CEGUI's image factory builds an image either from a name or from XML attributes, so a
    // registered type needs both constructors.
    explicit CountedImage(const CEGUI::String& name) : BasicImage(name) {}
    explicit CountedImage(const CEGUI::XMLAttributes& attributes) : BasicImage(attributes) {}
    const CEGUI::String& getName() const override
    {
        // The increment writes to the object itself, so a call on a freed image is a write to
        // freed memory.
        ++m_nUses;
        return BasicImage::getName();
    }
    void renderPolygonTexArea(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                              const CEGUI::Rectf& dest, const CEGUI::Rectf* clip, const CEGUI::Rectf& texArea,
                              const CEGUI::ColourRect& colours) const override
    {
        ++m_nUses;
        BasicImage::renderPolygonTexArea(buffer, polygon, dest, clip, texArea, colours);
    }
    void renderTexArea(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& dest, const CEGUI::Rectf* clip,
                       const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours) const override
    {
        ++m_nUses;
        BasicImage::renderTexArea(buffer, dest, clip, texArea, colours);
    }

private:
    mutable int m_nUses = 0;
};

// A look that draws two images by name, one as a picture and one as a frame's top edge.
const char* const DrawingLook = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/Drawing">
    <ImagerySection name="main">
      <FrameComponent><Image component="TopEdge" name="set/framed" /></FrameComponent>
      <ImageryComponent><Image name="set/looked" /></ImageryComponent>
    </ImagerySection>
    <StateImagery name="Enabled"><Layer><Section section="main" /></Layer></StateImagery>
    <StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// An image a window shows, or a look draws, stays when a script destroys it, alone, with its
// collection or with every image, and goes once nothing draws it: destroyed, the window went on
// drawing it and reading its name through the freed image.
TEST_F(CEGUIContextScript, AnImageAWindowOrALookDrawsStaysWhenAScriptDestroysIt)
{
    // Registers the core window renderers for this test and removes them on leaving, even when a
    // check returns early. The windows that use them must be destroyed before that.
    struct CoreRenderers
    {
        CoreRenderers() { getWindowRendererFactoryModule().registerAllFactories(); }
        ~CoreRenderers() { getWindowRendererFactoryModule().unregisterAllFactories(); }
    } renderers;
    images().addImageType<CountedImage>("Counted");
    for (const char* name : {"set/shown", "set/looked", "set/framed", "set/spare", "other/spare"})
        images().create("Counted", name);
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(DrawingLook);
    CEGUI::Window* shows = make("DefaultWindow", "shows", root);
    // The Image property comes with this renderer, so the renderer has to be set first.
    shows->setWindowRenderer("Core/StaticImage");
    shows->setProperty("Image", "set/shown");
    CEGUI::Window* drawn = make("DefaultWindow", "drawn", root);
    drawn->setWindowRenderer("Core/Default");
    drawn->setLookNFeel("Test/Drawing");
    run("im = CEGUIImageManager.getSingleton()");
    // The calls run from narrow to wide: three name one image in use, the fourth names the
    // collection and the last takes every image. An answer of false means that something had to be
    // kept.
    for (const char* call : {"im:destroy('set/shown')", "im:destroy('set/looked')", "im:destroy('set/framed')",
                             "im:destroyImageCollection('set', true)", "im:destroyAll()"})
    {
        SCOPED_TRACE(call);
        EXPECT_EQ(eval(call), "false");
        EXPECT_EQ(shows->getProperty("Image"), "set/shown");
        // Draws the look, which reaches both of its images by name; a freed one would be used
        // here.
        drawn->getWindowRenderer()->render();
    }
    for (const char* name : {"set/shown", "set/looked", "set/framed"})
        EXPECT_TRUE(images().isDefined(name)) << name;
    // Images that nothing draws are still destroyed by the wide calls, even though those calls
    // answer false.
    EXPECT_FALSE(images().isDefined("set/spare"));
    EXPECT_FALSE(images().isDefined("other/spare"));

    // Emptying the property lets go of the image, so the next destroy succeeds; a second one finds
    // nothing and answers false.
    shows->setProperty("Image", "");
    EXPECT_EQ(eval("im:destroy('set/shown')"), "true");
    EXPECT_FALSE(images().isDefined("set/shown"));
    EXPECT_EQ(eval("im:destroy('set/shown')"), "false");
    // Before the look and the renderers' types go.
    for (CEGUI::Window* window : {shows, drawn})
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
    // destroyWindow only puts the windows in the dead pool; they are deleted here, while the
    // renderer types and the look still exist.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    CEGUI::WidgetLookManager::getSingleton().eraseWidgetLook("Test/Drawing");
    // With the window and the look gone, looked and framed are free, and the whole collection can
    // go.
    EXPECT_EQ(eval("im:destroyImageCollection('set', false)"), "true");
    images().removeImageType("Counted");
}

// The texture named as a collection goes with the collection only while nothing else draws from
// it: a picture added from a file is named as its texture, and other textures have no images.
TEST_F(CEGUIContextScript, ACollectionsTextureGoesOnlyWhenNoOtherImageDrawsFromIt)
{
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    for (const char* name : {"pic", "own", "plain", "shared"})
        renderer.createTexture(name);
    // Image name, then the texture it draws from. pic has no slash and so belongs to no
    // collection, plain has no image at all, and shared serves two collections.
    const std::pair<const char*, const char*> drawnFrom[] = {
        {"pic", "pic"}, {"own/a", "own"}, {"own/b", "own"}, {"shared/a", "shared"}, {"other/b", "shared"}};
    for (const auto& [image, texture] : drawnFrom)
        static_cast<CEGUI::BasicImage&>(images().create("BasicImage", image)).setTexture(&renderer.getTexture(texture));
    run("im = CEGUIImageManager.getSingleton()");
    // The answer true means that no image of the collection had to be kept, not that the texture
    // went. For shared, shared/a is destroyed while other/b still draws from the texture.
    for (const char* kept : {"pic", "plain", "shared"})
    {
        SCOPED_TRACE(kept);
        EXPECT_EQ(eval(std::string("im:destroyImageCollection('") + kept + "', true)"), "true");
        EXPECT_TRUE(renderer.isTextureDefined(kept));
    }
    EXPECT_EQ(static_cast<const CEGUI::BasicImage&>(images().get("pic")).getTexture()->getName(), "pic");
    EXPECT_FALSE(images().isDefined("shared/a"));
    // own/a and own/b are the sole users of this texture and both are in the collection, so the
    // texture goes too.
    EXPECT_EQ(eval("im:destroyImageCollection('own', true)"), "true");
    EXPECT_FALSE(renderer.isTextureDefined("own"));
    EXPECT_FALSE(images().isDefined("own/a"));
    for (const char* image : {"pic", "other/b"})
        images().destroy(image);
    for (const char* texture : {"pic", "plain", "shared"})
        renderer.destroyTexture(texture);
}

// An image a window holds for the cursor or its selection stays when a script destroys it, and
// goes once the window is gone: destroyed, the window's property read its name freed.
TEST_F(CEGUIContextScript, AnImageAWindowHoldsForTheCursorOrItsSelectionStaysWhenAScriptDestroysIt)
{
    images().addImageType<CountedImage>("Counted");
    run("im = CEGUIImageManager.getSingleton()");
    struct Holder
    {
        const char* type;
        const char* property;
    } holders[] = {
        {"DefaultWindow", "MouseCursorImage"},
        {"DragContainer", "DragCursorImage"},
        {"CEGUI/FrameWindow", "NSSizingCursorImage"},
        {"CEGUI/FrameWindow", "EWSizingCursorImage"},
        {"CEGUI/FrameWindow", "NWSESizingCursorImage"},
        {"CEGUI/FrameWindow", "NESWSizingCursorImage"},
        {"CEGUI/ListHeaderSegment", "SizingCursorImage"},
        {"CEGUI/ListHeaderSegment", "MovingCursorImage"},
        {"CEGUI/MultiLineEditbox", "SelectionBrushImage"},
    };
    for (const Holder& holder : holders)
    {
        SCOPED_TRACE(std::string(holder.type) + " " + holder.property);
        // Made anew for each holder, because the round ends with the image destroyed.
        images().create("Counted", "held");
        CEGUI::Window* window = make(holder.type, "holder", root);
        window->setProperty(holder.property, "held");
        EXPECT_EQ(eval("im:destroy('held')"), "false");
        EXPECT_EQ(window->getProperty(holder.property), "held");
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
        // destroyWindow only moves the window to the dead pool; it is deleted here, and after that
        // the image is free.
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        EXPECT_EQ(eval("im:destroy('held')"), "true");
    }
    images().removeImageType("Counted");
}

// The cursor keeps the image of the window the mouse was over once that window is destroyed: a
// script destroying the image then had the next frame draw it freed.
TEST_F(CEGUIContextScript, AnImageTheCursorShowsStaysWhenAScriptDestroysIt)
{
    images().addImageType<CountedImage>("Counted");
    images().create("Counted", "held");
    // The cursor moves on the display, which the Null renderer gives no size of its own.
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(400, 300));
    // 200, 150 lies inside root and outside a, so root is the window whose cursor image is shown.
    context().injectMousePosition(200, 150);
    root->setProperty("MouseCursorImage", "held");
    // Without this the rest would prove nothing, so the test stops here if the cursor does not
    // show the image.
    ASSERT_EQ(context().getMouseCursor().getImage(), &images().get("held"));
    // As a script's CEGUIWindowManager:destroyWindow does.
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    run("im = CEGUIImageManager.getSingleton()");
    // The window that named the image is gone, so the cursor alone is the reason for the refusal.
    EXPECT_EQ(eval("im:destroy('held')"), "false");
    context().draw();

    context().getMouseCursor().setImage(nullptr);
    EXPECT_EQ(eval("im:destroy('held')"), "true");
    images().removeImageType("Counted");
}

// A pixmap font's glyph image stays when a script destroys it, alone, with its collection or
// with every image, and goes with the font: destroyed, the font's next text drew it freed.
TEST_F(CEGUIContextScript, AGlyphImageOfALoadedFontStaysWhenAScriptDestroysIt)
{
    images().addImageType<CountedImage>("Counted");
    images().create("Counted", "glyphs/A");
    // In the built-in group "*" the font's glyphs are the existing images "glyphs/...".
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().createPixmapFont("pix", "glyphs", "*");
    // Maps code point 65, the letter A, to the image glyphs/A with an advance of 10.
    font.setProperty("Mapping", "65,10,A");
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    run("im = CEGUIImageManager.getSingleton()");
    for (const char* call : {"im:destroy('glyphs/A')", "im:destroyImageCollection('glyphs', false)", "im:destroyAll()"})
    {
        SCOPED_TRACE(call);
        EXPECT_EQ(eval(call), "false");
        // The glyph is drawn after each refused destroy, which would touch the image had it been
        // freed.
        CEGUI::GeometryBuffer& buffer = renderer.createGeometryBuffer();
        font.drawText(buffer, "A", CEGUI::Vector2f(0, 0), nullptr, CEGUI::ColourRect(0xFFFFFFFF));
        renderer.destroyGeometryBuffer(buffer);
    }
    CEGUI::FontManager::getSingleton().destroy("pix");
    EXPECT_EQ(eval("im:destroy('glyphs/A')"), "true");
    images().removeImageType("Counted");
}

TEST_F(CEGUIContextScript, AGroupDirectoryEndsInASeparatorAndStaysInsideTheRoots)
{
    run("p = sys:getResourceProvider()");
    struct Case
    {
        // The four backslashes are two in the script text and one in Lua's string. A trailing
        // backslash counts as a separator, so no slash is added after it.
        const char* directory;
        // The cases depend on their order: a refused directory leaves the group as it was, so the
        // last three expect the gui/ stored by the third.
        const char* stored;
    } cases[] = {
        {"gui", "gui/"},
        {"gui\\\\", "gui\\"},
        {"gui/", "gui/"},
        {"", "gui/"},
        {"/etc", "gui/"},
        {"../../outside", "gui/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.directory);
        run(std::string("CEGUIDefaultResourceProvider.setResourceGroupDirectory(p, 'g', '") + c.directory + "')");
        EXPECT_EQ(provider.getResourceGroupDirectory("g"), c.stored);
    }
    // The getter is not offered to scripts, so the stored value is read on the C++ side.
    EXPECT_THAT(eval("p.getResourceGroupDirectory"), HasSubstr("can't find 'getResourceGroupDirectory'"));
    EXPECT_EQ(eval("type(CEGUIScheme.getDefaultResourceGroup())"), "string");
}

TEST_F(CEGUIContextScript, ARectangleCopyCachesUntilAskedFreshAndRefusesADestroyedElement)
{
    // r is a copy with a cache of its own; this get() fills it with the size 100 x 50.
    run("r = a:getUnclippedOuterRect() first = r:get()");
    EXPECT_EQ(eval("first.right .. ' ' .. first.bottom"), "100.0 50.0");
    EXPECT_EQ(eval("r:getFresh(false).right .. ' ' .. r:get().right"), "100.0 100.0");
    // Asked fresh, the copy computes from the element and keeps its cache: only an invalid cache
    // is filled by getFresh(false).
    a->setSize(CEGUI::USize(CEGUI::UDim(0, 60), CEGUI::UDim(0, 30)));
    // Resizing the window does not reach the copy's cache: the fresh reads give 60 while get()
    // still gives the 100 from before.
    EXPECT_EQ(eval("r:getFresh(false).right .. ' ' .. r:getFresh(true).right .. ' ' .. r:get().right"), "60.0 60.0 100.0");
    EXPECT_EQ(eval("getmetatable(r) == CEGUIElementCachedRectf"), "true");
    // The window is in the dead pool and not yet deleted, and the copy must refuse it already.
    CEGUI::WindowManager::getSingleton().destroyWindow(a);
    for (const char* code : {"r:get()", "r:getFresh(true)"})
        EXPECT_EQ(failure(code), raisedBy(code, "access object by invalid handle. stack index 1"));
}

TEST_F(CEGUIContextScript, EventFieldsAreNewTablesAndObjectsAsTheirClass)
{
    // The event lives on this stack and the script gets a pointer to it, so it has to outlive the
    // script's use, and what the script assigns shows in C++.
    CEGUI::MouseEventArgs mouse(a);
    mouse.position = CEGUI::Vector2f(3, 4);
    LUA_REGISTER::pushPtrProxy(lua.getState(), &mouse);
    lua_setglobal(lua.getState(), "mouse");
    // A read makes a new table, so to change a vector the script assigns a whole table, as it does
    // for startPosition.
    EXPECT_EQ(eval("rawequal(mouse.position, mouse.position)"), "false");
    EXPECT_EQ(eval("mouse.position.x .. ' ' .. mouse.position.y .. ' ' .. mouse.window:getName()"), "3.0 4.0 a");
    run("mouse.startPosition = {x = 7, y = 8}");
    EXPECT_EQ(mouse.startPosition, CEGUI::Vector2f(7, 8));
    EXPECT_EQ(eval("mouse.startPosition.x + mouse.startPosition.y"), "15.0");

    CEGUI::ElementEventArgs element(a);
    LUA_REGISTER::pushPtrProxy(lua.getState(), &element);
    lua_setglobal(lua.getState(), "element");
    // The field comes out as the class of the real object, a window, and not as a plain element.
    EXPECT_EQ(eval("getmetatable(element.element) == CEGUIWindow"), "true");
    EXPECT_THAT(failure("element.element = nil"), StartsWith("\n no class at first argument."));
}
}
