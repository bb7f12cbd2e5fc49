/*
 * Puts ten CEGUI widget classes within reach of Lua scripts. Each open function builds one
 * class_def on the given state from a Lua class name, names the parent class whose methods it
 * inherits, and chains on the methods the widget adds. The calls share no state here, since each
 * one leaves its result in the Lua state it is handed. The two layout containers go through one
 * template, and CEGUIControlCalls also holds the member pointers that settle overloaded setters.
 */
#include "client/bindings/CEGUIControlScriptClasses.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"

#include <CEGUI/widgets/ButtonBase.h>
#include <CEGUI/widgets/DefaultWindow.h>
#include <CEGUI/widgets/DragContainer.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/HorizontalLayoutContainer.h>
#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ProgressBar.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/ScrolledContainer.h>
#include <CEGUI/widgets/Thumb.h>
#include <CEGUI/widgets/ToggleButton.h>
#include <CEGUI/widgets/VerticalLayoutContainer.h>

#include <lua.hpp>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUIControlCalls
{
using CEGUI::SequentialLayoutContainer;
using CEGUI::Thumb;

// The horizontal and vertical containers differ only in how they lay out: one set of names.
template <typename Container>
void openSequentialContainer(lua_State* L, const char* luaName)
{
    // The class type depends on Container, so the parser needs the word template before parent's
    // explicit argument list; method deduces its arguments and does without. The pointers name the
    // common base SequentialLayoutContainer, which lets one list serve both containers.
    LUA_REGISTER::class_def<Container>(luaName, L)
        .template parent<CEGUI::LayoutContainer>("CEGUILayoutContainer")
        .method("setSpace", &SequentialLayoutContainer::setSpace)
        .method("getSpace", &SequentialLayoutContainer::getSpace)
        .method("getBoundingSizeForWindow", &SequentialLayoutContainer::getBoundingSizeForWindow)
        .method("setChildrenSize", &SequentialLayoutContainer::setChildrenSize)
        .method("getChildrenSize", &SequentialLayoutContainer::getChildrenSize);
}

// The setters have a pair overload beside the two numbers scripts give.
constexpr void (Thumb::*setVertRange)(float, float) = &Thumb::setVertRange;
// The declared pointer type picks the overload with two floats. Passed straight to method,
// &Thumb::setHorzRange would name two functions and the deduction would fail.
constexpr void (Thumb::*setHorzRange)(float, float) = &Thumb::setHorzRange;
}

// CEGUI keeps progress between 0 and 1 and clamps what it is given. At 0.95 with a step size of
// 0.1, step asks for 1.05 and the bar stops at 1.
void openCEGUIProgressBarScriptClass(lua_State* L)
{
    using CEGUI::ProgressBar;
    // AddProgress is a second name for adjustProgress: both add a signed amount to the present
    // value, while setProgress replaces it.
    LUA_REGISTER::class_def<ProgressBar>("CEGUIProgressBar", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("getProgress", &ProgressBar::getProgress)
        .method("getStepSize", &ProgressBar::getStepSize)
        .method("setProgress", &ProgressBar::setProgress)
        .method("setStepSize", &ProgressBar::setStepSize)
        .method("step", &ProgressBar::step)
        .method("adjustProgress", &ProgressBar::adjustProgress)
        .method("AddProgress", &ProgressBar::adjustProgress)
        .method("setVerticalProgress", &ProgressBar::setVerticalProgress)
        .method("getVerticalProgress", &ProgressBar::getVerticalProgress)
        .method("setReversedProgress", &ProgressBar::setReversedProgress)
        .method("getReversedProgress", &ProgressBar::getReversedProgress);
}

// The content area and the automatic sizing depend on each other: CEGUI ignores setContentArea
// while the pane sizes itself, so a script turns that off with setContentPaneAutoSized before it
// sets an area.
void openCEGUIScrolledContainerScriptClass(lua_State* L)
{
    using CEGUI::ScrolledContainer;
    LUA_REGISTER::class_def<ScrolledContainer>("CEGUIScrolledContainer", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("isContentPaneAutoSized", &ScrolledContainer::isContentPaneAutoSized)
        .method("setContentPaneAutoSized", &ScrolledContainer::setContentPaneAutoSized)
        .method("getContentArea", &ScrolledContainer::getContentArea)
        .method("setContentArea", &ScrolledContainer::setContentArea)
        .method("getChildExtentsArea", &ScrolledContainer::getChildExtentsArea)
        .method("getClientChildContentArea", &ScrolledContainer::getClientChildContentArea)
        .method("getNonClientChildContentArea", &ScrolledContainer::getNonClientChildContentArea);
}

void openCEGUIHorizontalLayoutContainerScriptClass(lua_State* L)
{
    // Container appears in no parameter of the template, so it can't be deduced and has to be
    // spelled out.
    CEGUIControlCalls::openSequentialContainer<CEGUI::HorizontalLayoutContainer>(L, "CEGUIHorizontalLayoutContainer");
}

// Has the same methods as the horizontal container; one added to openSequentialContainer reaches
// both.
void openCEGUIVerticalLayoutContainerScriptClass(lua_State* L)
{
    CEGUIControlCalls::openSequentialContainer<CEGUI::VerticalLayoutContainer>(L, "CEGUIVerticalLayoutContainer");
}

// Adds no method of its own. The registration still gives a list box its own class name in
// scripts, with the methods of CEGUIWindow behind it.
void openCEGUIListboxScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::Listbox>("CEGUIListbox", L).parent<CEGUI::Window>("CEGUIWindow");
}

// The parent is the push button rather than the plain window, so a thumb also answers to the
// button's methods. The free flags say along which axes it may be dragged, and the ranges bound
// that movement.
void openCEGUIThumbScriptClass(lua_State* L)
{
    namespace C = CEGUIControlCalls;
    using CEGUI::Thumb;
    // Only the two range setters come from C, because only they are overloaded; the other pointers
    // are taken directly.
    LUA_REGISTER::class_def<Thumb>("CEGUIThumb", L)
        .parent<CEGUI::PushButton>("CEGUIPushButton")
        .method("isHotTracked", &Thumb::isHotTracked)
        .method("isVertFree", &Thumb::isVertFree)
        .method("isHorzFree", &Thumb::isHorzFree)
        .method("getVertRange", &Thumb::getVertRange)
        .method("getHorzRange", &Thumb::getHorzRange)
        .method("setHotTracked", &Thumb::setHotTracked)
        .method("setVertFree", &Thumb::setVertFree)
        .method("setHorzFree", &Thumb::setHorzFree)
        .method("setVertRange", C::setVertRange)
        .method("setHorzRange", C::setHorzRange);
}

// Both methods only report; the class registers no setter beside them.
void openCEGUIFrameWindowScriptClass(lua_State* L)
{
    using CEGUI::FrameWindow;
    LUA_REGISTER::class_def<FrameWindow>("CEGUIFrameWindow", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("isFrameEnabled", &FrameWindow::isFrameEnabled)
        .method("isCloseButtonEnabled", &FrameWindow::isCloseButtonEnabled);
}

// A class name and a parent are all it needs: the widget is used through the methods of
// CEGUIWindow.
void openCEGUIDefaultWindowScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::DefaultWindow>("CEGUIDefaultWindow", L).parent<CEGUI::Window>("CEGUIWindow");
}

// The text colours are the look's window properties: opaque black where the look has none, and
// a write there does nothing.
void openCEGUIToggleButtonScriptClass(lua_State* L)
{
    using CEGUI::ToggleButton;
    // The parent is ButtonBase, so methods registered for CEGUIPushButton do not reach a toggle
    // button. In CEGUI, setSelected raises the change event only when the state really changes;
    // setting true twice notifies once.
    LUA_REGISTER::class_def<ToggleButton>("CEGUIToggleButton", L)
        .parent<CEGUI::ButtonBase>("CEGUIButtonBase")
        .method("setSelected", &ToggleButton::setSelected)
        .method("isSelected", &ToggleButton::isSelected)
        .method("setSelectedTextColor", &ToggleButton::setSelectedTextColor)
        .method("getSelectedTextColor", &ToggleButton::getSelectedTextColor)
        .method("setUnSelectedTextColor", &ToggleButton::setUnSelectedTextColor)
        .method("getUnSelectedTextColor", &ToggleButton::getUnSelectedTextColor);
}

// Turning dragging off in the middle of a drag also ends that drag, as CEGUI releases the captured
// input when the setting changes.
void openDragContainerScriptClass(lua_State* L)
{
    using CEGUI::DragContainer;
    LUA_REGISTER::class_def<DragContainer>("DragContainer", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("setDraggingEnabled", &DragContainer::setDraggingEnabled)
        .method("isDraggingEnabled", &DragContainer::isDraggingEnabled);
}
}
