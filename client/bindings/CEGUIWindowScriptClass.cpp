/*
 * Exposes the GUI library's windows to Lua as the class "CEGUIWindow". Small free functions adapt
 * the calls whose overloads, arguments or failures do not suit a script, and one registration
 * chain binds them beside the member functions taken as they are. A window argument goes through
 * the element conversion, which refuses a destroyed window before the library touches it, and
 * windows returned go back as lent proxies. The constructor differs: its window belongs to the
 * script value. Calls that make windows or give texts are wrapped once more, so that the script's
 * state is charged for what the library then holds.
 */
#include "client/bindings/CEGUIWindowScriptClass.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowCharges.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"

#include <CEGUI/BidiVisualMapping.h>
#include <CEGUI/Font.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/Image.h>
#include <CEGUI/UDim.h>
#include <CEGUI/WindowRenderer.h>
#include <CEGUI/XMLSerializer.h>
#include <CEGUI/widgets/Tooltip.h>

#include <lua.hpp>

#include <cstddef>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUIWindowCalls
{
using CEGUI::String;
using CEGUI::Vector2f;
using CEGUI::Window;
using LUA_REGISTER::LuaValue;

// Turns an adapter into a plain lua_CFunction, with self and the arguments taken from the Lua
// stack by the adapter's parameter types. The adapter is a template argument and the result a
// constant, which the charge wrappers need: they take the call they surround as a template
// argument too.
template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// (type, name) on the class table: a window outside the manager, without look or renderer.
int newWindow(lua_State* L)
{
    // Both names are read before anything is made, since their lengths enter the charge: a type of
    // 13 code points and a name of 2 are charged as one window's size plus 15 string units.
    const String type = LuaValue<String>::read(L, 1);
    const String name = LuaValue<String>::read(L, 2);
    // Leaves exactly one value, which the return below counts on: nil while the library does not
    // run, else the owning proxy. The charge is taken before the window is built, and a
    // constructor that throws ends in a Lua error instead of a value.
    pushScriptOwnedWindow(L, type, name);
    return 1;
}

// The setters of the window's texts, which the charge wrappers call.
void setText(Window& self, const String& text) { self.setText(text); }
// The charge is raised by the given text before the call and settled after it to what the window
// holds. Appending 5 characters to 10 reserves 5 more and settles at 15; setText with 4 over 10
// reserves 4 and settles at 4.
void appendText(Window& self, const String& text) { self.appendText(text); }
// The position counts from zero in the string's units and is handed on unchecked, leaving its
// range to the library: "X" at 2 in "abcd" gives "abXcd".
void insertText(Window& self, const String& text, String::size_type position) { self.insertText(text, position); }
// The tooltip counts among the window's texts, so it is bound through the same charge wrapper as
// the three setters above.
void setTooltipText(Window& self, const String& text) { self.setTooltipText(text); }
// The child belongs to the library and its parent, unlike a window from newWindow: the script gets
// a lent proxy, and dropping that value leaves the child in place. It stays charged until the
// library destroys it.
Window* createChild(Window& self, const String& type, const String& name) { return self.createChild(type, name); }
// With deepCopy the result is a whole tree, and the wrapper charges each window in it; if that
// passes the state's limit, the new tree is destroyed and the script gets the memory error.
Window* cloneWindow(Window& self, bool deepCopy) { return self.clone(deepCopy); }

// An index outside the children would read past the library's list.
Window* childAtIdx(Window& self, std::size_t index)
{
    // The index is zero-based and unsigned, so one upper test is enough: with 3 children, 0 to 2
    // give a child, while 3 gives null, which reaches the script as nil.
    return index < self.getChildCount() ? self.getChildAtIdx(index) : nullptr;
}

// Nil instead of the library's unknown-object error.
Window* findChildByName(Window& self, const String& namePath)
{
    // The cast selects the base class's lookup by path, since Window has an isChild of its own
    // that takes an id. The test and getChild receive the same path, so getChild runs just when
    // there is something to find, at the cost of a second lookup.
    return static_cast<const CEGUI::NamedElement&>(self).isChild(namePath) ? self.getChild(namePath) : nullptr;
}

// A path that names no child raises the library's error in the script. The script names differ by
// one capital: "getChildByName" comes here, while "GetChildByName" is bound to findChildByName and
// gives nil. Merging the two would change what scripts see on a miss.
Window* childByName(Window& self, const String& namePath) { return self.getChild(namePath); }
// Both spellings, "getChildById" and "GetChildByID", come here, so neither gives nil for an id
// that no child has: the library raises its unknown-object error.
Window* childById(Window& self, CEGUI::uint id) { return self.getChild(id); }
// Takes a bare name, not a path, and searches all levels below self. No match is a null from the
// library, so the script gets nil rather than an error; the search by id below behaves alike.
Window* childRecursiveByName(Window& self, const String& name) { return self.getChildRecursive(name); }
Window* childRecursiveById(Window& self, CEGUI::uint id) { return self.getChildRecursive(id); }
// These adapters exist because the library overloads the names for ids, paths and windows: the
// parameter type picks the overload, where a plain member pointer would be ambiguous.
bool isChildId(Window& self, CEGUI::uint id) { return self.isChild(id); }
bool isChildIdRecursive(Window& self, CEGUI::uint id) { return self.isChildRecursive(id); }
// Asks about the windows above self, not below it. With Root (1) holding Panel (2) holding Button
// (3), Button:isAncestor(1) is true and Root:isAncestor(3) is false.
bool isAncestorId(Window& self, CEGUI::uint id) { return self.isAncestor(id); }
// Detaches the child without destroying it: the window manager still holds it, so proxies of it
// stay usable and its charge stays until it is destroyed.
void removeChildById(Window& self, CEGUI::uint id) { self.removeChild(id); }
// The library destroys whatever window it is given here: one that is no child of self is refused,
// so that a script's wrong window is not destroyed out of another tree.
void destroyChildWindow(Window& self, Window& window)
{
    // Only a direct child passes. For Frame/Panel/Ok, Frame:destroyChildWindow(Ok) is refused, and
    // the call has to be made on Panel.
    if (!self.isChild(&window))
    {
        // A refusal is logged and the script runs on, with no Lua error. Full paths are logged
        // because windows in different trees may share a name.
        ZEPH_LOG_ERROR("CEGUIWindow:destroyChildWindow: '%s' is no child of '%s', not destroyed",
                       window.getNamePath().c_str(), self.getNamePath().c_str());
        return;
    }
    // From here the window must not be used again: the library no longer counts it as live, so
    // each lent proxy a script still keeps is refused at its next use.
    self.destroyChild(&window);
}
// No child test is needed here, since the path is resolved from self and so cannot lead into
// another tree.
void destroyChildByName(Window& self, const String& namePath) { self.destroyChild(namePath); }
// The parent is read as an Element, a cast from the window's proxy that relies on the base link
// made at the start of openCEGUIWindowScriptClass. A nil parent is an error, not a way to detach.
void setParent(Window& self, CEGUI::Element& parent) { self.setParentSupport(&parent); }
// Picks the overload that looks the font up by name; the other takes the font object.
void setFont(Window& self, const String& name) { self.setFont(name); }
// Gives the window itself when it is active without an active child, and nil when it is inactive.
Window* activeChild(Window& self) { return self.getActiveChild(); }
// The cast is what reaches the const overload; without it this would repeat activeChild. Scripts
// know it as "getActiveChild1".
const Window* activeChildConst(Window& self) { return static_cast<const Window&>(self).getActiveChild(); }
Window* rootWindow(Window& self) { return self.getRootWindow(); }
// Picks the overload with the flag: true also invalidates the windows below self.
void invalidate(Window& self, bool recursive) { self.invalidate(recursive); }
// This and the next two pick the overloads that take a property's name. Their recursive
// counterparts have a single form and are bound directly.
void banProperty(Window& self, const String& name) { self.banPropertyFromXML(name); }
void unbanProperty(Window& self, const String& name) { self.unbanPropertyFromXML(name); }
bool isPropertyBanned(Window& self, const String& name) { return self.isPropertyBannedFromXML(name); }
// The position is in screen pixels, not relative to self; nil when no child lies there.
Window* childAtPosition(Window& self, const Vector2f& position) { return self.getChildAtPosition(position); }

// Scripts pass one vector where the library's setters take two floats. The setter is a template
// argument, so each one gets its own lua_CFunction from this single body. d_x goes first for
// positions and sizes alike: a vector (200, 50) given to setAbsolutelySize arrives as (200, 50).
template <void (Window::*Setter)(float, float)>
void setPoint(Window& self, const Vector2f& point)
{
    (self.*Setter)(point.d_x, point.d_y);
}

int getGUIContext(lua_State* L)
{
    // The getter returns a reference, and its address is passed so that no copy of the context is
    // made. No proxy cache is asked here, unlike for windows, so two calls give two separate
    // userdata for one context.
    pushLentContext(L, &LUA_REGISTER::readSelf<Window>(L)->getGUIContext());
    return 1;
}

// An owned copy without class: no script class reads a margin.
int getMargin(lua_State* L)
{
    // Being a copy, the value outlives the window, and changing it leaves the window alone;
    // setMargin is the way to write one.
    LUA_REGISTER::pushValProxy(L, LUA_REGISTER::readSelf<Window>(L)->getMargin());
    return 1;
}

// Lent, without class.
int getBidiVisualMapping(lua_State* L)
{
    // The mapping belongs to the window, so the proxy must not own it: collecting the script's
    // value frees nothing.
    const CEGUI::BidiVisualMapping* mapping = LUA_REGISTER::readSelf<Window>(L)->getBidiVisualMapping();
    LUA_REGISTER::pushPtrProxy(L, const_cast<CEGUI::BidiVisualMapping*>(mapping));
    return 1;
}

// The address any lent proxy holds becomes the window's user data.
int setUserData(lua_State* L)
{
    // The data is checked before self is read or changed, so a refused value leaves the window's
    // earlier user data in place.
    LUA_REGISTER::ProxyImpl* data = LUA_REGISTER::ProxyImpl::check(L, 2);
    // The window stores a bare address and keeps no hold on the script value. An object owned by
    // its proxy, such as a window from newWindow, would be released on collection while the
    // address stayed behind; a window from createChild is lent and passes.
    if (data->ownsObject())
        luaL_error(L, "ProxyDataToCpp error: need pure ptr get shared_ptr");
    // The address is that of the object as the class it was pushed as, stored without its type, so
    // native code reading it back has to cast to that same class.
    LUA_REGISTER::readSelf<Window>(L)->setUserData(data->declaredObject());
    return 0;
}
}

// A member function with one form is bound by "method"; "function" takes a ready lua_CFunction,
// meaning an adapter or a wrapped call. Some names are bound in two spellings for one target, such
// as getID and GetID, so a change to one usually has to be made to its twin.
void openCEGUIWindowScriptClass(lua_State* L)
{
    // Window arguments of the element's kind (setParent, isExistChild) convert before the
    // element's own class is opened.
    namespace C = CEGUIWindowCalls;
    using CEGUI::Window;
    // Links NamedElement to Element for casts, which together with the parent named below lets a
    // window's proxy be read as an Element.
    LUA_REGISTER::ClassInfo::addBase<CEGUI::NamedElement, CEGUI::Element>();
    // A charge wrapper goes outside C::call, so that it sees the raw arguments before the call and
    // the result after it. A new binding that makes windows needs chargingCEGUIWindowsMade, and
    // one that gives texts needs chargingCEGUIWindowTexts; bound plainly, what it adds would go
    // uncharged.
    LUA_REGISTER::class_def<Window>("CEGUIWindow", L)
        .parent<CEGUI::NamedElement>("CEGUINamedElement")
        .constructor(&C::newWindow)
        // Identity, type and look.
        .method("getType", &Window::getType)
        .method("getID", &Window::getID)
        .method("GetID", &Window::getID)
        .method("setID", &Window::setID)
        .method("isDestroy", &Window::isDestroy)
        .method("setIsDestroy", &Window::setIsDestroy)
        .method("getLookNFeel", &Window::getLookNFeel)
        .method("setLookNFeel", &Window::setLookNFeel)
        .method("getWindowRenderer", &Window::getWindowRenderer)
        .method("getWindowRendererName", &Window::getWindowRendererName)
        .method("setWindowRenderer", &Window::setWindowRenderer)
        .method("setFalagardType", &Window::setFalagardType)
        .method("isAutoWindow", &Window::isAutoWindow)
        .method("setAutoWindow", &Window::setAutoWindow)
        .method("getLayoutFileName", &Window::getLayoutFileName)
        .method("setLayoutFileName", &Window::setLayoutFileName)
        .method("getResGroup", &Window::getResGroup)
        .method("setResGroup", &Window::setResGroup)
        // Hierarchy.
        .method("getParent", &Window::getParent)
        .function("setParent", C::call<&C::setParent>)
        .function("getRootWindow", C::call<&C::rootWindow>)
        .function("getChildAtIdx", C::call<&C::childAtIdx>)
        .function("findChildByName", C::call<&C::findChildByName>)
        .function("GetChildByName", C::call<&C::findChildByName>)
        .function("getChildByName", C::call<&C::childByName>)
        .function("getChildRecursiveByName", C::call<&C::childRecursiveByName>)
        .function("getChildById", C::call<&C::childById>)
        .function("GetChildByID", C::call<&C::childById>)
        .function("getChildRecursiveById", C::call<&C::childRecursiveById>)
        .function("isChildID", C::call<&C::isChildId>)
        .function("isChildIDRecursive", C::call<&C::isChildIdRecursive>)
        .function("isAncestor", C::call<&C::isAncestorId>)
        .method("isExistChild", &Window::isExistChild)
        .method("isExistName", &Window::isExistName)
        .function("createChild", chargingCEGUIWindowsMade<C::call<&C::createChild>>)
        .function("destroyChildWindow", C::call<&C::destroyChildWindow>)
        .function("destroyChildByName", C::call<&C::destroyChildByName>)
        .function("removeChildByID", C::call<&C::removeChildById>)
        .function("RemoveChildByID", C::call<&C::removeChildById>)
        .method("cleanupChildren", &Window::cleanupChildren)
        .method("destroy", &Window::destroy)
        .method("Destroy", &Window::destroy)
        .method("isDestroyedByParent", &Window::isDestroyedByParent)
        .method("setDestroyedByParent", &Window::setDestroyedByParent)
        .function("clone", chargingCEGUIWindowsMade<C::call<&C::cloneWindow>>)
        .function("Clone", chargingCEGUIWindowsMade<C::call<&C::cloneWindow>>)
        .method("clonePropertiesTo", &Window::clonePropertiesTo)
        .method("cloneChildWidgetsTo", &Window::cloneChildWidgetsTo)
        // State.
        .method("isDisabled", &Window::isDisabled)
        .method("isEffectiveDisabled", &Window::isEffectiveDisabled)
        .method("setEnabled", &Window::setEnabled)
        .method("setDisabled", &Window::setDisabled)
        .method("enable", &Window::enable)
        .method("disable", &Window::disable)
        .method("isVisible", &Window::isVisible)
        .method("isEffectiveVisible", &Window::isEffectiveVisible)
        .method("setVisible", &Window::setVisible)
        .method("show", &Window::show)
        .method("hide", &Window::hide)
        .method("isActive", &Window::isActive)
        .method("activate", &Window::activate)
        .method("deactivate", &Window::deactivate)
        .function("getActiveChild", C::call<&C::activeChild>)
        .function("getActiveChild1", C::call<&C::activeChildConst>)
        .method("getActiveSibling", &Window::getActiveSibling)
        .method("isAlwaysOnTop", &Window::isAlwaysOnTop)
        .method("setAlwaysOnTop", &Window::setAlwaysOnTop)
        .method("isClippedByParent", &Window::isClippedByParent)
        .method("setClippedByParent", &Window::setClippedByParent)
        .method("getLevel", &Window::getLevel)
        .method("setLevel", &Window::setLevel)
        // Text and font.
        .method("getText", &Window::getText)
        .function("setText", chargingCEGUIWindowTexts<C::call<&C::setText>>)
        .function("appendText", chargingCEGUIWindowTexts<C::call<&C::appendText>>)
        .function("insertText", chargingCEGUIWindowTexts<C::call<&C::insertText>>)
        .method("getTextVisual", &Window::getTextVisual)
        .method("isTextParsingEnabled", &Window::isTextParsingEnabled)
        .method("setTextParsingEnabled", &Window::setTextParsingEnabled)
        .method("getFont", &Window::getFont)
        .function("setFont", C::call<&C::setFont>)
        .method("setFontStyle", &Window::setFontStyle)
        .method("setFontSize", &Window::setFontSize)
        .method("getTextOffset", &Window::getTextOffset)
        .method("setTextOffset", &Window::setTextOffset)
        .method("getNormalTextColor", &Window::getNormalTextColor)
        .method("getPushedTextColor", &Window::getPushedTextColor)
        .method("getDisabledTextColor", &Window::getDisabledTextColor)
        .method("setNormalTextColor", &Window::setNormalTextColor)
        .method("setPushedTextColor", &Window::setPushedTextColor)
        .method("setDisabledTextColor", &Window::setDisabledTextColor)
        .method("getBorderColor", &Window::getBorderColor)
        .method("setBorderColor", &Window::setBorderColor)
        .method("getTextBoldWeight", &Window::getTextBoldWeight)
        .method("setTextBoldWeight", &Window::setTextBoldWeight)
        .function("getBidiVisualMapping", &C::getBidiVisualMapping)
        // Alpha.
        .method("getAlpha", &Window::getAlpha)
        .method("setAlpha", &Window::setAlpha)
        .method("getEffectiveAlpha", &Window::getEffectiveAlpha)
        .method("inheritsAlpha", &Window::inheritsAlpha)
        .method("setInheritsAlpha", &Window::setInheritsAlpha)
        // Geometry.
        .method("getOuterRectClipper", &Window::getOuterRectClipper)
        .method("getInnerRectClipper", &Window::getInnerRectClipper)
        .method("getHitTestRect", &Window::getHitTestRect)
        .method("getClipRect", &Window::getClipRect)
        .method("isHit", &Window::isHit)
        .function("getChildAtPosition", C::call<&C::childAtPosition>)
        .method("getTargetChildAtPosition", &Window::getTargetChildAtPosition)
        .method("getUnprojectedPosition", &Window::getUnprojectedPosition)
        .method("getRootContainerSize", &Window::getRootContainerSize)
        .function("getMargin", &C::getMargin)
        .method("setMargin", &Window::setMargin)
        .method("notifyScreenAreaChanged", &Window::notifyScreenAreaChanged)
        .method("performChildWindowLayout", &Window::performChildWindowLayout)
        .method("getAbsolutelyPosition", &Window::getAbsolutelyPosition)
        .function("setAbsolutelyPosition", C::call<&C::setPoint<&Window::setAbsolutelyPosition>>)
        .method("getRelativelyPosition", &Window::getRelativelyPosition)
        .function("setRelativelyPosition", C::call<&C::setPoint<&Window::setRelativelyPosition>>)
        .method("getAbsolutelySize", &Window::getAbsolutelySize)
        .function("setAbsolutelySize", C::call<&C::setPoint<&Window::setAbsolutelySize>>)
        .method("getRelativelySize", &Window::getRelativelySize)
        .function("setRelativelySize", C::call<&C::setPoint<&Window::setRelativelySize>>)
        // Drawing order.
        .method("moveToFront", &Window::moveToFront)
        .method("moveToBack", &Window::moveToBack)
        .method("moveInFront", &Window::moveInFront)
        .method("moveBehind", &Window::moveBehind)
        .method("getZIndex", &Window::getZIndex)
        .method("isInFront", &Window::isInFront)
        .method("isBehind", &Window::isBehind)
        .method("isZOrderingEnabled", &Window::isZOrderingEnabled)
        .method("setZOrderingEnabled", &Window::setZOrderingEnabled)
        .method("isRiseOnClickEnabled", &Window::isRiseOnClickEnabled)
        .method("setRiseOnClickEnabled", &Window::setRiseOnClickEnabled)
        // Input.
        .method("captureInput", &Window::captureInput)
        .method("releaseInput", &Window::releaseInput)
        .method("getCaptureWindow", &Window::getCaptureWindow)
        .method("isCapturedByThis", &Window::isCapturedByThis)
        .method("isCapturedByAncestor", &Window::isCapturedByAncestor)
        .method("isCapturedByChild", &Window::isCapturedByChild)
        .method("restoresOldCapture", &Window::restoresOldCapture)
        .method("setRestoreOldCapture", &Window::setRestoreOldCapture)
        .method("distributesCapturedInputs", &Window::distributesCapturedInputs)
        .method("setDistributesCapturedInputs", &Window::setDistributesCapturedInputs)
        .method("wantsMultiClickEvents", &Window::wantsMultiClickEvents)
        .method("setWantsMultiClickEvents", &Window::setWantsMultiClickEvents)
        .method("isMouseAutoRepeatEnabled", &Window::isMouseAutoRepeatEnabled)
        .method("setMouseAutoRepeatEnabled", &Window::setMouseAutoRepeatEnabled)
        .method("getAutoRepeatDelay", &Window::getAutoRepeatDelay)
        .method("getAutoRepeatRate", &Window::getAutoRepeatRate)
        .method("setAutoRepeatDelay", &Window::setAutoRepeatDelay)
        .method("setAutoRepeatRate", &Window::setAutoRepeatRate)
        .method("isMousePassThroughEnabled", &Window::isMousePassThroughEnabled)
        .method("setMousePassThroughEnabled", &Window::setMousePassThroughEnabled)
        .method("isMouseInputPropagationEnabled", &Window::isMouseInputPropagationEnabled)
        .method("setMouseInputPropagationEnabled", &Window::setMouseInputPropagationEnabled)
        .method("isMouseContainedInArea", &Window::isMouseContainedInArea)
        .method("getMouseCursor", &Window::getMouseCursor)
        .method("getModalState", &Window::getModalState)
        .method("setModalState", &Window::setModalState)
        .method("isDragDropTarget", &Window::isDragDropTarget)
        .method("setDragDropTarget", &Window::setDragDropTarget)
        .method("setEnableLongTouch", &Window::setEnableLongTouch)
        // Tooltip.
        .method("isUsingDefaultTooltip", &Window::isUsingDefaultTooltip)
        .method("getTooltip", &Window::getTooltip)
        .method("getTooltipType", &Window::getTooltipType)
        .method("setTooltip", &Window::setTooltip)
        .method("setTooltipType", &Window::setTooltipType)
        .method("getTooltipText", &Window::getTooltipText)
        .function("setTooltipText", chargingCEGUIWindowTexts<C::call<&C::setTooltipText>>)
        .method("getTooltipTextIncludingInheritance", &Window::getTooltipTextIncludingInheritance)
        .method("inheritsTooltipText", &Window::inheritsTooltipText)
        .method("setInheritsTooltipText", &Window::setInheritsTooltipText)
        // User data.
        .method("getUserString", &Window::getUserString)
        .method("isUserStringDefined", &Window::isUserStringDefined)
        .function("setUserString", &setUserStringCharged)
        .function("setUserData", &C::setUserData)
        // Rendering and update.
        .function("invalidate", C::call<&C::invalidate>)
        .method("update", &Window::update)
        .method("isUsingAutoRenderingSurface", &Window::isUsingAutoRenderingSurface)
        .method("setUsingAutoRenderingSurface", &Window::setUsingAutoRenderingSurface)
        .method("syncTargetSurface", &Window::syncTargetSurface)
        .function("getGUIContext", &C::getGUIContext)
        .method("setGUIContext", &Window::setGUIContext)
        .method("getUpdateMode", &Window::getUpdateMode)
        .method("setUpdateMode", &Window::setUpdateMode)
        .method("initialiseComponents", &Window::initialiseComponents)
        .method("beginInitialisation", &Window::beginInitialisation)
        .method("endInitialisation", &Window::endInitialisation)
        // Layout XML.
        .method("writeXMLToStream", static_cast<void (Window::*)(CEGUI::XMLSerializer&) const>(&Window::writeXMLToStream))
        .method("isWritingXMLAllowed", &Window::isWritingXMLAllowed)
        .method("setWritingXMLAllowed", &Window::setWritingXMLAllowed)
        .function("banPropertyFromXML", C::call<&C::banProperty>)
        .method("banPropertyFromXMLRecursive", &Window::banPropertyFromXMLRecursive)
        .function("unbanPropertyFromXML", C::call<&C::unbanProperty>)
        .method("unbanPropertyFromXMLRecursive", &Window::unbanPropertyFromXMLRecursive)
        .function("isPropertyBannedFromXML", C::call<&C::isPropertyBanned>)
        // Sound trigger settings.
        .method("getTriggerRange", &Window::getTriggerRange)
        .method("setTriggerRange", &Window::setTriggerRange)
        .method("getVolume", &Window::getVolume)
        .method("setVolume", &Window::setVolume)
        .method("getSoundFile", &Window::getSoundFile)
        .method("setSoundFile", &Window::setSoundFile);
}
}
