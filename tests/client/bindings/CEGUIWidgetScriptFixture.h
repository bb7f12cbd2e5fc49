/*
 * Prepares CEGUI and the script registry for tests that need real widgets with renderers. The
 * constructor registers the core renderer factories, parses small looks, maps the "Test/" window
 * types onto them, and then records which Lua class each C++ type wears and which openers build
 * those classes. Derived fixtures create their windows and call open() afterwards, so all of this
 * is in place by then. The destructor takes it down in the opposite direction, windows first and
 * renderer factories last.
 */
#pragma once

#include "CEGUIWindowScriptFixture.h"

#include "client/bindings/CEGUIContextScriptClasses.h"
#include "client/bindings/CEGUIControlScriptClasses.h"
#include "client/bindings/CEGUICoreScriptClasses.h"
#include "client/bindings/CEGUILayoutScriptClasses.h"
#include "client/bindings/CEGUIRendererScriptClasses.h"
#include "client/bindings/CEGUIWidgetScriptClasses.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "engine/script/LuaClassName.h"

#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowRendererSets/Core/CustomSlider.h>
#include <CEGUI/WindowRendererSets/Core/Editbox.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/WindowRendererSets/Core/ProgressBar.h>
#include <CEGUI/WindowRendererSets/Core/Static.h>
#include <CEGUI/WindowRendererSets/Core/StaticImage.h>
#include <CEGUI/WindowRendererSets/Core/StaticText.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/All.h>
#include <CEGUI/widgets/CustomSlider.h>

#include <string>
#include <typeinfo>

// Widgets with the library's core renderers and small looks of the test's own (the components
// and areas their renderers need, and the properties the colour calls read), mapped to the types
// "Test/Scrollbar", "Test/Slider", "Test/Editbox", "Test/StaticText" and "Test/CustomSlider". The
// classes of the widgets, containers and renderers are registered with their parents.
class CEGUIWidgetScriptFixture : public CEGUIWindowScriptFixture
{
protected:
    // Creates no windows of its own; it leaves that to the derived constructors, which run after
    // it.
    CEGUIWidgetScriptFixture()
    {
        // The mappings below name renderers such as "Core/Slider", and creating a window of a
        // mapped type needs the factory of that name.
        getWindowRendererFactoryModule().registerAllFactories();
        // The static text's look names children of type "Test/Scrollbar" before that type is
        // mapped. This works because a look's children are created when a window takes the look,
        // not when the look is parsed.
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(looks());
        CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        // The library's system does not register the client's custom slider.
        if (!factories.isFactoryPresent(CEGUI::CustomSlider::WidgetTypeName))
            CEGUI::WindowFactoryManager::addWindowType<CEGUI::CustomSlider>();
        // The arguments are the new type, the library type it is built on, the look and the
        // renderer. A window created as "Test/Scrollbar" is thus a real CEGUI::Scrollbar, which
        // the static_casts in the tests depend on.
        factories.addFalagardWindowMapping("Test/Scrollbar", "CEGUI/Scrollbar", "Test/Scrollbar", "Core/Scrollbar");
        factories.addFalagardWindowMapping("Test/Slider", "CEGUI/Slider", "Test/Slider", "Core/Slider");
        factories.addFalagardWindowMapping("Test/Editbox", "CEGUI/Editbox", "Test/Editbox", "Core/Editbox");
        factories.addFalagardWindowMapping("Test/StaticText", "DefaultWindow", "Test/StaticText", "Core/StaticText");
        factories.addFalagardWindowMapping("Test/CustomSlider", "CEGUI/CustomSlider", "Test/CustomSlider",
                                           "Core/CustomSlider");
        using namespace CEGUI;
        // Keyed by the exact dynamic type: an object pushed to Lua gets the table named here for
        // its most derived class. A type without an entry would not be found through its base, so
        // a new widget or renderer class needs its own line. The names must match those the
        // openers use, and DragContainer is the one without the CEGUI prefix.
        const std::pair<const std::type_info*, const char*> names[] = {
            {&typeid(Window), "CEGUIWindow"},
            {&typeid(DefaultWindow), "CEGUIDefaultWindow"},
            {&typeid(PushButton), "CEGUIPushButton"},
            {&typeid(Thumb), "CEGUIThumb"},
            {&typeid(ToggleButton), "CEGUIToggleButton"},
            {&typeid(TabButton), "CEGUITabButton"},
            {&typeid(RadioButton), "CEGUIRadioButton"},
            {&typeid(Tooltip), "CEGUITooltip"},
            {&typeid(Scrollbar), "CEGUIScrollbar"},
            {&typeid(Slider), "CEGUISlider"},
            {&typeid(ScrollablePane), "CEGUIScrollablePane"},
            {&typeid(Editbox), "CEGUIEditbox"},
            {&typeid(GridLayoutContainer), "CEGUIGridLayoutContainer"},
            {&typeid(HorizontalLayoutContainer), "CEGUIHorizontalLayoutContainer"},
            {&typeid(VerticalLayoutContainer), "CEGUIVerticalLayoutContainer"},
            {&typeid(ProgressBar), "CEGUIProgressBar"},
            {&typeid(ScrolledContainer), "CEGUIScrolledContainer"},
            {&typeid(CEGUI::FrameWindow), "CEGUIFrameWindow"},
            {&typeid(Listbox), "CEGUIListbox"},
            {&typeid(DragContainer), "DragContainer"},
            {&typeid(FalagardStatic), "CEGUIFalagardStatic"},
            {&typeid(FalagardStaticImage), "CEGUIFalagardStaticImage"},
            {&typeid(FalagardProgressBar), "CEGUIFalagardProgressBar"},
            {&typeid(GridView), "CEGUIGridView"},
            {&typeid(FalagardStaticText), "CEGUIFalagardStaticText"},
            {&typeid(FalagardEditbox), "CEGUIFalagardEditbox"},
            {&typeid(FalagardCustomSlider), "CEGUIFalagardCustomSlider"},
        };
        // No Lua state is passed, so the names are not tied to the state of one test.
        for (const auto& [type, name] : names)
            LUA_REGISTER::setLuaClassName(*type, name);
        using namespace GameClient;
        // Base classes stand before the classes derived from them, as with Window before
        // DefaultWindow, or LayoutContainer before GridLayoutContainer and GridView. Keep that
        // order when adding an opener. All of them have the same signature, which the braced list
        // needs to deduce one element type.
        for (auto open :
             {&openCEGUIEventSetScriptClass, &openCEGUIPropertySetScriptClass, &openCEGUIElementScriptClass,
              &openCEGUINamedElementScriptClass, &openCEGUIWindowScriptClass, &openCEGUIWindowRendererScriptClass,
              &openCEGUIElementCachedRectfScriptClass, &openCEGUIDefaultWindowScriptClass,
              &openCEGUIButtonBaseScriptClass, &openCEGUIPushButtonScriptClass, &openCEGUIThumbScriptClass,
              &openCEGUIToggleButtonScriptClass, &openCEGUITabButtonScriptClass, &openCEGUIRadioButtonScriptClass,
              &openCEGUITooltipScriptClass, &openCEGUIProgressBarScriptClass, &openCEGUIScrolledContainerScriptClass,
              &openCEGUIFrameWindowScriptClass, &openCEGUIListboxScriptClass, &openDragContainerScriptClass,
              &openCEGUIScrollbarScriptClass, &openCEGUISliderScriptClass, &openCEGUIScrollablePaneScriptClass,
              &openCEGUIEditboxScriptClass, &openCEGUILayoutContainerScriptClass,
              &openCEGUIGridLayoutContainerScriptClass, &openCEGUIGridViewScriptClass,
              &openCEGUIHorizontalLayoutContainerScriptClass, &openCEGUIVerticalLayoutContainerScriptClass,
              &openCEGUIScrollablePaneWindowRendererScriptClass, &openCEGUIFalagardStaticScriptClass,
              &openCEGUIFalagardStaticTextScriptClass, &openCEGUIFalagardStaticImageScriptClass,
              &openCEGUIFalagardButtonScriptClass, &openCEGUISliderWindowRendererScriptClass,
              &openCEGUIFalagardSliderScriptClass, &openCEGUIFalagardProgressBarScriptClass,
              &openCEGUIEditboxWindowRendererScriptClass, &openCEGUIFalagardScrollablePaneScriptClass,
              &openCEGUIFalagardEditboxScriptClass, &openCEGUICustomSliderWindowRendererScriptClass,
              &openCEGUIFalagardCustomSliderScriptClass})
            ScriptTest::addSuiteClass(open);
    }
    // The windows go while their renderers' factories are there to release the renderers.
    ~CEGUIWidgetScriptFixture() override
    {
        // This moves the windows to the dead pool; cleanDeadPool then deletes them, and their
        // renderers go back to the factories. Unregistering before that would leave the renderers
        // with no factory to release them.
        CEGUI::WindowManager::getSingleton().destroyAllWindows();
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
    }

    // A named area over the whole window.
    static std::string wholeArea(const char* name)
    {
        // The left and top edges are 0 pixels, and width and height are the full scale of the
        // window, so a window of 200 by 100 gets an area of 200 by 100. The name is put into the
        // XML as it is, so it must not contain quotes or markup characters.
        return std::string("<NamedArea name=\"") + name +
               "\"><Area><Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\" /></Dim>"
               "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
               "<Dim type=\"Width\"><UnifiedDim scale=\"1\" type=\"Width\" /></Dim>"
               "<Dim type=\"Height\"><UnifiedDim scale=\"1\" type=\"Height\" /></Dim></Area></NamedArea>";
    }
    // Returns one XML document with all five looks, to be parsed in a single call.
    static std::string looks()
    {
        // The XML declaration has to be the very first text, so nothing may stand between the
        // opening of the raw string and it. The area names and name suffixes are the ones the
        // library's widgets and renderers look up: a slider finds its thumb as "__auto_thumb__",
        // the custom slider as "Handle". The edit box's look alone defines SelectedTextColour,
        // starting at opaque black, which the colour tests compare with.
        return R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/Scrollbar">
    )" + wholeArea("ThumbTrackArea") + R"(
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_incbtn__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_decbtn__" />
  </WidgetLook>
  <WidgetLook name="Test/Slider">
    )" + wholeArea("ThumbTrackArea") + R"(
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__" />
  </WidgetLook>
  <WidgetLook name="Test/CustomSlider">
    )" + wholeArea("ThumbTrackArea") + R"(
    <Child type="CEGUI/Thumb" nameSuffix="Handle" />
  </WidgetLook>
  <WidgetLook name="Test/Editbox">
    <PropertyDefinition name="SelectedTextColour" initialValue="FF000000" type="ColourRect" />
    )" + wholeArea("TextArea") + R"(
  </WidgetLook>
  <WidgetLook name="Test/StaticText">
    )" + wholeArea("WithFrameTextRenderArea") + R"(
    <Child type="Test/Scrollbar" nameSuffix="__auto_vscrollbar__" />
    <Child type="Test/Scrollbar" nameSuffix="__auto_hscrollbar__" />
  </WidgetLook>
</Falagard>)";
    }
};
