/*
 * Registers further window renderers of the GUI library as Lua classes, one class per open
 * function. Every method binds a library member function directly, with no wrapper or check in
 * between, so arguments and results take the form the script conversions give them. The classes
 * form a tree under CEGUIWindowRenderer, in which some have no methods and serve as named links.
 * The tree is shared with CEGUILayoutScriptClasses.cpp: the scrollable pane's parent is registered
 * there, and the static text and custom slider there name parents registered here.
 */
#include "client/bindings/CEGUIRendererScriptClasses.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/script/class_def.h"

#include <CEGUI/Image.h>
#include <CEGUI/WindowRenderer.h>
#include <CEGUI/WindowRendererSets/Core/Button.h>
#include <CEGUI/WindowRendererSets/Core/ProgressBar.h>
#include <CEGUI/WindowRendererSets/Core/ScrollablePane.h>
#include <CEGUI/WindowRendererSets/Core/Slider.h>
#include <CEGUI/WindowRendererSets/Core/Static.h>
#include <CEGUI/WindowRendererSets/Core/StaticImage.h>
#include <CEGUI/widgets/CustomSlider.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/ScrollablePane.h>
#include <CEGUI/widgets/Slider.h>

#include <lua.hpp>

namespace GameClient
{
// Parent of both CEGUIFalagardStaticImage and CEGUIFalagardStaticText. It offers the frame and
// background switches but no colour calls; those two classes register their own.
void openCEGUIFalagardStaticScriptClass(lua_State* L)
{
    using CEGUI::FalagardStatic;
    LUA_REGISTER::class_def<FalagardStatic>("CEGUIFalagardStatic", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer")
        .method("isFrameEnabled", &FalagardStatic::isFrameEnabled)
        .method("isBackgroundEnabled", &FalagardStatic::isBackgroundEnabled)
        .method("setFrameEnabled", &FalagardStatic::setFrameEnabled)
        .method("setBackgroundEnabled", &FalagardStatic::setBackgroundEnabled);
}

// The colours are the look's "BackgroundColours" and "ImageColours" window properties: opaque
// black where the look has none, and a write there does nothing.
void openCEGUIFalagardStaticImageScriptClass(lua_State* L)
{
    using CEGUI::FalagardStaticImage;
    // The background colour pair points at members of FalagardStatic but is registered on this
    // class alone, so a script holding a plain CEGUIFalagardStatic does not find it there.
    LUA_REGISTER::class_def<FalagardStaticImage>("CEGUIFalagardStaticImage", L)
        .parent<CEGUI::FalagardStatic>("CEGUIFalagardStatic")
        .method("setImage", &FalagardStaticImage::setImage)
        .method("getImage", &FalagardStaticImage::getImage)
        .method("setBackgroundColor", &CEGUI::FalagardStatic::setBackgroundColor)
        .method("getBackgroundColor", &CEGUI::FalagardStatic::getBackgroundColor)
        .method("setImageColor", &FalagardStaticImage::setImageColor)
        .method("getImageColor", &FalagardStaticImage::getImageColor)
        .method("setUrlImage", &FalagardStaticImage::setUrlImage);
}

void openCEGUIFalagardButtonScriptClass(lua_State* L)
{
    using CEGUI::FalagardButton;
    LUA_REGISTER::class_def<FalagardButton>("CEGUIFalagardButton", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer")
        .method("actualStateName", &FalagardButton::actualStateName);
}

// Adds no methods; the orientation and direction calls belong to CEGUIFalagardSlider, which names
// this class as its parent.
void openCEGUISliderWindowRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::SliderWindowRenderer>("CEGUISliderWindowRenderer", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer");
}

void openCEGUIFalagardSliderScriptClass(lua_State* L)
{
    using CEGUI::FalagardSlider;
    LUA_REGISTER::class_def<FalagardSlider>("CEGUIFalagardSlider", L)
        .parent<CEGUI::SliderWindowRenderer>("CEGUISliderWindowRenderer")
        .method("isVertical", &FalagardSlider::isVertical)
        .method("setVertical", &FalagardSlider::setVertical)
        .method("isReversedDirection", &FalagardSlider::isReversedDirection)
        .method("setReversedDirection", &FalagardSlider::setReversedDirection)
        .method("performChildWindowLayout", &FalagardSlider::performChildWindowLayout);
}

// The direction calls are named isReversed and setReversed here, against isReversedDirection and
// setReversedDirection on the sliders, so script code for one does not fit the other.
void openCEGUIFalagardProgressBarScriptClass(lua_State* L)
{
    using CEGUI::FalagardProgressBar;
    LUA_REGISTER::class_def<FalagardProgressBar>("CEGUIFalagardProgressBar", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer")
        .method("isVertical", &FalagardProgressBar::isVertical)
        .method("isReversed", &FalagardProgressBar::isReversed)
        .method("setVertical", &FalagardProgressBar::setVertical)
        .method("setReversed", &FalagardProgressBar::setReversed);
}

// Adds no methods, and CEGUIFalagardEditbox does not name it as its parent: that class is linked
// straight to CEGUIWindowRenderer.
void openCEGUIEditboxWindowRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::EditboxWindowRenderer>("CEGUIEditboxWindowRenderer", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer");
}

void openCEGUIFalagardScrollablePaneScriptClass(lua_State* L)
{
    using CEGUI::FalagardScrollablePane;
    LUA_REGISTER::class_def<FalagardScrollablePane>("CEGUIFalagardScrollablePane", L)
        .parent<CEGUI::ScrollablePaneWindowRenderer>("CEGUIScrollablePaneWindowRenderer")
        .method("getViewableArea", &FalagardScrollablePane::getViewableArea)
        .method("getUnclippedInnerRect", &FalagardScrollablePane::getUnclippedInnerRect);
}

// Adds no methods; it is the parent that CEGUIFalagardCustomSlider names in
// CEGUILayoutScriptClasses.cpp, so the script name must stay the same in both places.
void openCEGUICustomSliderWindowRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::CustomSliderWindowRenderer>("CEGUICustomSliderWindowRenderer", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer");
}
}
