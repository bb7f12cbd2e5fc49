/*
 * Gives Lua scripts access to a set of CEGUI widgets: each open function builds one class_def,
 * names its parent class and lists what scripts may call. Members that already have a bindable
 * form go in as method, by member pointer. The rest go in as function, through small free
 * functions in CEGUIWidgetCalls that change argument types, guard a library error or reach a
 * member the library does not make public. Those are wrapped by the call template, except
 * setConfig, which reads the Lua stack itself. The helpers keep no state between calls, so
 * whatever a script changes lives in the widget.
 */
#include "client/bindings/CEGUIWidgetScriptClasses.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"

#include <CEGUI/Clipboard.h>
#include <CEGUI/RegexMatcher.h>
#include <CEGUI/XMLSerializer.h>
#include <CEGUI/widgets/ButtonBase.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/RadioButton.h>
#include <CEGUI/widgets/ScrollablePane.h>
#include <CEGUI/widgets/Scrollbar.h>
#include <CEGUI/widgets/ScrolledContainer.h>
#include <CEGUI/widgets/Slider.h>
#include <CEGUI/widgets/TabButton.h>
#include <CEGUI/widgets/Thumb.h>
#include <CEGUI/widgets/ToggleButton.h>
#include <CEGUI/widgets/Tooltip.h>

#include <lua.hpp>

#include <cstdint>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUIWidgetCalls
{
using CEGUI::Editbox;
using CEGUI::ScrollablePane;
using CEGUI::Scrollbar;

// The function's address is a template argument, so each helper gets its own plain Lua entry point
// at compile time, with no upvalue to carry the target. A helper must therefore be a constant
// address; its parameter types decide how the arguments are read, the first one being the widget.
template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// The native call takes five float addresses: only proxies of floats give one (no script class
// makes such a proxy), anything else raises the no-class error.
const float* floatAddress(lua_State* L, int idx)
{
    // Only userdata is handed to fromStack. A number, nil or table becomes null here, so
    // setConfig(100, ...) from a script ends in the no-class error and not in a conversion of the
    // 100.
    const LUA_REGISTER::ProxyImpl* proxy = lua_isuserdata(L, idx) ? LUA_REGISTER::ProxyImpl::fromStack(L, idx) : nullptr;
    // A proxy of another class, such as a window, casts to null and meets the same error as a
    // plain value.
    const void* value = proxy != nullptr ? proxy->castTo(LUA_REGISTER::ClassInfo::of<float>()) : nullptr;
    if (value == nullptr)
        LUA_REGISTER::ProxyImpl::raiseNoClassError(L);
    // The cast from void is right only because the class asked for above is float; change the two
    // together.
    return static_cast<const float*>(value);
}
// Works on the raw stack: the scrollbar is at index 1 and the five values are at 2 to 6. It
// already has the signature Lua calls, so it is registered without the call template.
int setConfig(lua_State* L)
{
    const float* values[5];
    // All five addresses are gathered before the scrollbar is touched, so a bad argument leaves
    // its settings as they were. With i = 0 index 2 is read, with i = 4 index 6.
    for (int i = 0; i < 5; ++i)
        values[i] = floatAddress(L, i + 2);
    Scrollbar* self = LUA_REGISTER::ObjectConversion<Scrollbar>::read(L, 1);
    // The library's order is document size, page size, step size, overlap size, position. It takes
    // a null pointer as "leave this setting alone", but floatAddress raises on nil, so a script
    // has to give all five.
    self->setConfig(values[0], values[1], values[2], values[3], values[4]);
    return 0;
}

// The library raises its missing-child error where the pane has no bar; scripts read 0.
float horizontalScrollPosition(ScrollablePane& self)
{
    return self.isChild(ScrollablePane::HorzScrollbarName) ? self.getHorizontalScrollPosition() : 0.0f;
}
// Looks for the vertical bar on each call, as the bar is a child found by name; the horizontal
// twin differs only in the name.
float verticalScrollPosition(ScrollablePane& self)
{
    return self.isChild(ScrollablePane::VertScrollbarName) ? self.getVerticalScrollPosition() : 0.0f;
}

// The library hands its container out as const, while scripts are given a mutable one. Only the
// qualifier is dropped: the result is the pane's own container, not a copy, so changes made
// through it show in the pane.
CEGUI::ScrolledContainer* contentPane(ScrollablePane& self)
{
    return const_cast<CEGUI::ScrolledContainer*>(self.getContentPane());
}

// The library keeps the bar's range for itself; scripts read it too.
struct ScrollRange : Scrollbar
{
    using Scrollbar::getMaxScrollPosition;
};
// Naming the member through ScrollRange passes the access check, yet the pointer's type still
// belongs to Scrollbar, so it applies to any scrollbar and no ScrollRange is ever made. The
// library's maximum is document size less page size, not below 0: 500 and 100 give 400, 80 and 100
// give 0.
float maxScrollPosition(Scrollbar& self) { return (self.*&ScrollRange::getMaxScrollPosition)(); }

// Opens the protected member in the same way as ScrollRange; it must stay free of data and is not
// instantiated.
struct PaneXML : ScrollablePane
{
    using ScrollablePane::writeChildWindowsXML;
};
// The serializer comes as a pointer and is dereferenced here, so the call needs a real one. The
// result is the library's own count.
std::int32_t writeChildWindowsXML(ScrollablePane& self, CEGUI::XMLSerializer* serializer)
{
    return (self.*&PaneXML::writeChildWindowsXML)(*serializer);
}

// Narrowed to the same signed 32-bit type that setCaretIndex takes, so a script can read an index,
// add or subtract, and give it back.
std::int32_t caretIndex(Editbox& self) { return static_cast<std::int32_t>(self.getCaretIndex()); }
// A negative index is the start; one past the end the library moves to the end.
void setCaretIndex(Editbox& self, std::int32_t index) { self.setCaretIndex(index < 0 ? 0 : static_cast<std::size_t>(index)); }
// Takes signed 64-bit ends and only converts them: 2 and 5 arrive as 2 and 5. Ordering the ends
// and fitting them to the text is left to the library.
void setSelection(Editbox& self, std::int64_t start, std::int64_t finish)
{
    self.setSelection(static_cast<std::size_t>(start), static_cast<std::size_t>(finish));
}
void setSelectionStart(Editbox& self, std::int64_t start) { self.setSelectionStart(static_cast<std::size_t>(start)); }
void setSelectionLength(Editbox& self, std::int64_t length) { self.setSelectionLength(static_cast<std::size_t>(length)); }
// A limit below the present length makes the library cut the text: with "abcdef" held, a limit of
// 4 leaves "abcd".
void setMaxTextLength(Editbox& self, std::int64_t length) { self.setMaxTextLength(static_cast<std::size_t>(length)); }
// Sets only the character drawn in place of the text; whether masking is on is the separate
// setTextMasked, and the held text is unchanged.
void setMaskCodePoint(Editbox& self, std::uint32_t codePoint) { self.setMaskCodePoint(codePoint); }
// The library answers false when nothing is selected, and the clipboard is then left alone.
bool performCopy(Editbox& self, CEGUI::Clipboard* clipboard) { return self.performCopy(*clipboard); }
// A cut is a copy followed by a delete, so it is false for an empty selection and also for a
// read-only box.
bool performCut(Editbox& self, CEGUI::Clipboard* clipboard) { return self.performCut(*clipboard); }
bool performPaste(Editbox& self, CEGUI::Clipboard* clipboard) { return self.performPaste(*clipboard); }

// When the button is selected as its group changes, the library deselects the other buttons of
// that group under the same parent.
void setGroupID(CEGUI::RadioButton& self, std::uint32_t group) { self.setGroupID(group); }
std::uint32_t groupID(CEGUI::RadioButton& self) { return static_cast<std::uint32_t>(self.getGroupID()); }
}

void openCEGUIButtonBaseScriptClass(lua_State* L)
{
    using CEGUI::ButtonBase;
    LUA_REGISTER::class_def<ButtonBase>("CEGUIButtonBase", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("isHovering", &ButtonBase::isHovering)
        .method("isPushed", &ButtonBase::isPushed)
        .method("setPushedState", &ButtonBase::setPushedState)
        .method("getNormalImage", &ButtonBase::getNormalImage)
        .method("setNormalImage", &ButtonBase::setNormalImage);
}

// Adds no entries of its own; the registration gives the type its own script name below the button
// base.
void openCEGUIPushButtonScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::PushButton>("CEGUIPushButton", L).parent<CEGUI::ButtonBase>("CEGUIButtonBase");
}

void openCEGUITabButtonScriptClass(lua_State* L)
{
    using CEGUI::TabButton;
    // The library also copies the target's text to the button when setTargetWindow is called.
    LUA_REGISTER::class_def<TabButton>("CEGUITabButton", L)
        .parent<CEGUI::ButtonBase>("CEGUIButtonBase")
        .method("setSelected", &TabButton::setSelected)
        .method("isSelected", &TabButton::isSelected)
        .method("setTargetWindow", &TabButton::setTargetWindow)
        .method("getTargetWindow", &TabButton::getTargetWindow);
}

void openCEGUIRadioButtonScriptClass(lua_State* L)
{
    namespace C = CEGUIWidgetCalls;
    using CEGUI::RadioButton;
    // getSelectedButtonInGroup gives null when no button of the group is selected, so scripts must
    // expect no result.
    LUA_REGISTER::class_def<RadioButton>("CEGUIRadioButton", L)
        .parent<CEGUI::ToggleButton>("CEGUIToggleButton")
        .function("setGroupID", C::call<&C::setGroupID>)
        .function("getGroupID", C::call<&C::groupID>)
        .method("getSelectedButtonInGroup", &RadioButton::getSelectedButtonInGroup);
}

void openCEGUITooltipScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::Tooltip>("CEGUITooltip", L).parent<CEGUI::Window>("CEGUIWindow");
}

void openCEGUIScrollbarScriptClass(lua_State* L)
{
    namespace C = CEGUIWidgetCalls;
    using CEGUI::Scrollbar;
    // Scroll positions run from 0 to getMaxScrollPosition, and the unit interval calls map that
    // range to 0 to 1: with a maximum of 400, 0.5 is position 200.
    LUA_REGISTER::class_def<Scrollbar>("CEGUIScrollbar", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("getDocumentSize", &Scrollbar::getDocumentSize)
        .method("setDocumentSize", &Scrollbar::setDocumentSize)
        .method("getPageSize", &Scrollbar::getPageSize)
        .method("setPageSize", &Scrollbar::setPageSize)
        .method("getStepSize", &Scrollbar::getStepSize)
        .method("setStepSize", &Scrollbar::setStepSize)
        .method("getOverlapSize", &Scrollbar::getOverlapSize)
        .method("setOverlapSize", &Scrollbar::setOverlapSize)
        .method("getScrollPosition", &Scrollbar::getScrollPosition)
        .method("setScrollPosition", &Scrollbar::setScrollPosition)
        .method("getUnitIntervalScrollPosition", &Scrollbar::getUnitIntervalScrollPosition)
        .method("setUnitIntervalScrollPosition", &Scrollbar::setUnitIntervalScrollPosition)
        .function("getMaxScrollPosition", C::call<&C::maxScrollPosition>)
        .method("getIncreaseButton", &Scrollbar::getIncreaseButton)
        .method("getDecreaseButton", &Scrollbar::getDecreaseButton)
        .method("getThumb", &Scrollbar::getThumb)
        .function("setConfig", &C::setConfig)
        .method("setEndLockEnabled", &Scrollbar::setEndLockEnabled)
        .method("isEndLockEnabled", &Scrollbar::isEndLockEnabled)
        .method("scrollForwardsByStep", &Scrollbar::scrollForwardsByStep)
        .method("scrollBackwardsByStep", &Scrollbar::scrollBackwardsByStep)
        .method("scrollForwardsByPage", &Scrollbar::scrollForwardsByPage)
        .method("scrollBackwardsByPage", &Scrollbar::scrollBackwardsByPage)
        .method("initialiseComponents", &Scrollbar::initialiseComponents);
}

void openCEGUISliderScriptClass(lua_State* L)
{
    using CEGUI::Slider;
    // The library keeps the value within 0 and the maximum, so lowering the maximum can move it:
    // 0.8 becomes 0.5 when the maximum is set to 0.5.
    LUA_REGISTER::class_def<Slider>("CEGUISlider", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("getCurrentValue", &Slider::getCurrentValue)
        .method("getMaxValue", &Slider::getMaxValue)
        .method("getClickStep", &Slider::getClickStep)
        .method("setCurrentValue", &Slider::setCurrentValue)
        .method("setMaxValue", &Slider::setMaxValue)
        .method("setClickStep", &Slider::setClickStep)
        .method("getThumb", &Slider::getThumb)
        .method("initialiseComponents", &Slider::initialiseComponents);
}

void openCEGUIScrollablePaneScriptClass(lua_State* L)
{
    namespace C = CEGUIWidgetCalls;
    using CEGUI::ScrollablePane;
    // The two scroll position getters go through guarded helpers, while their setters are the
    // library's own. setContentPaneArea takes effect only while auto-sizing is off, so a script
    // calls setContentPaneAutoSized(false) first.
    LUA_REGISTER::class_def<ScrollablePane>("CEGUIScrollablePane", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .function("getContentPane", C::call<&C::contentPane>)
        .method("getVertScrollbar", &ScrollablePane::getVertScrollbar)
        .method("getHorzScrollbar", &ScrollablePane::getHorzScrollbar)
        .method("isVertScrollbarAlwaysShown", &ScrollablePane::isVertScrollbarAlwaysShown)
        .method("setShowVertScrollbar", &ScrollablePane::setShowVertScrollbar)
        .method("isHorzScrollbarAlwaysShown", &ScrollablePane::isHorzScrollbarAlwaysShown)
        .method("setShowHorzScrollbar", &ScrollablePane::setShowHorzScrollbar)
        .method("isContentPaneAutoSized", &ScrollablePane::isContentPaneAutoSized)
        .method("setContentPaneAutoSized", &ScrollablePane::setContentPaneAutoSized)
        .method("getContentPaneArea", &ScrollablePane::getContentPaneArea)
        .method("setContentPaneArea", &ScrollablePane::setContentPaneArea)
        .method("getHorizontalStepSize", &ScrollablePane::getHorizontalStepSize)
        .method("setHorizontalStepSize", &ScrollablePane::setHorizontalStepSize)
        .method("getHorizontalOverlapSize", &ScrollablePane::getHorizontalOverlapSize)
        .method("setHorizontalOverlapSize", &ScrollablePane::setHorizontalOverlapSize)
        .function("getHorizontalScrollPosition", C::call<&C::horizontalScrollPosition>)
        .method("setHorizontalScrollPosition", &ScrollablePane::setHorizontalScrollPosition)
        .method("getVerticalStepSize", &ScrollablePane::getVerticalStepSize)
        .method("setVerticalStepSize", &ScrollablePane::setVerticalStepSize)
        .method("getVerticalOverlapSize", &ScrollablePane::getVerticalOverlapSize)
        .method("setVerticalOverlapSize", &ScrollablePane::setVerticalOverlapSize)
        .function("getVerticalScrollPosition", C::call<&C::verticalScrollPosition>)
        .method("setVerticalScrollPosition", &ScrollablePane::setVerticalScrollPosition)
        .method("getViewableArea", &ScrollablePane::getViewableArea)
        .function("writeChildWindowsXML", C::call<&C::writeChildWindowsXML>)
        .method("initialiseComponents", &ScrollablePane::initialiseComponents)
        .method("destroy", &ScrollablePane::destroy);
}

void openCEGUIEditboxScriptClass(lua_State* L)
{
    namespace C = CEGUIWidgetCalls;
    using CEGUI::Editbox;
    // The index and length setters go through helpers that fix the integer types scripts pass,
    // while most of the matching getters are bound directly. Keep setCaretIndex on its helper:
    // bound directly, a negative index would no longer mean the start.
    LUA_REGISTER::class_def<Editbox>("CEGUIEditbox", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("hasInputFocus", &Editbox::hasInputFocus)
        .method("isReadOnly", &Editbox::isReadOnly)
        .method("setReadOnly", &Editbox::setReadOnly)
        .method("isTextMasked", &Editbox::isTextMasked)
        .method("setTextMasked", &Editbox::setTextMasked)
        .method("getMaskCodePoint", &Editbox::getMaskCodePoint)
        .function("setMaskCodePoint", C::call<&C::setMaskCodePoint>)
        .method("getMaxTextLength", &Editbox::getMaxTextLength)
        .function("setMaxTextLength", C::call<&C::setMaxTextLength>)
        .method("getValidationString", &Editbox::getValidationString)
        .method("setValidationString", &Editbox::setValidationString)
        .method("getTextMatchState", &Editbox::getTextMatchState)
        .method("setValidator", &Editbox::setValidator)
        .function("getCaretIndex", C::call<&C::caretIndex>)
        .function("setCaretIndex", C::call<&C::setCaretIndex>)
        .method("getSelectionStartIndex", &Editbox::getSelectionStartIndex)
        .method("getSelectionEndIndex", &Editbox::getSelectionEndIndex)
        .method("getSelectionLength", &Editbox::getSelectionLength)
        .function("setSelection", C::call<&C::setSelection>)
        .function("setSelectionStart", C::call<&C::setSelectionStart>)
        .function("setSelectionLength", C::call<&C::setSelectionLength>)
        .function("performCopy", C::call<&C::performCopy>)
        .function("performCut", C::call<&C::performCut>)
        .function("performPaste", C::call<&C::performPaste>)
        .method("setTipText", &Editbox::setTipText)
        .method("setSelectedTextColor", &Editbox::setSelectedTextColor)
        .method("getSelectedTextColor", &Editbox::getSelectedTextColor)
        .method("setSelectionColor", &Editbox::setSelectionColor)
        .method("getSelectionColor", &Editbox::getSelectionColor);
}
}
