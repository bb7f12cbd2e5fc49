/*
 * Registers CEGUI's core classes with a Lua state: elements, properties, windows' manager, fonts,
 * images, coordinate conversion and event arguments. The helpers in CEGUICoreCalls give overloaded
 * or guarded library calls one plain signature each, and the open functions bind them under their
 * script names. A typed helper passes through call, which makes a Lua C function of it; helpers
 * that build their own result take the lua_State and push it themselves. Calls that make windows
 * or write properties get a further charging wrapper at registration. No state is kept here: the
 * system and the window manager are asked for at each call.
 */
#include "client/bindings/CEGUICoreScriptClasses.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowCharges.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/CoordConverter.h>
#include <CEGUI/Font.h>
#include <CEGUI/FontGlyph.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/NamedElement.h>
#include <CEGUI/PropertySet.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <CEGUI/Vector.h>
#include <CEGUI/WindowManager.h>

#include <lua.hpp>

#include <cstddef>

namespace LUA_REGISTER
{
// An opaque userdata argument the call checks and does not use: a proxy that owns its object is
// refused past index 1, anything that is no userdata raises the no-class error.
struct UnusedUserdata
{
};
// Lets a bound function declare a parameter of this type, so that the check runs with the reading
// of the other arguments and before the function's body.
template <>
struct LuaValue<UnusedUserdata>
{
    // In loadLayoutFromFile the manager is at index 1, the file and group at 2 and 3, so the two
    // values read here sit at 4 and 5 and a proxy that owns its object is refused there.
    static UnusedUserdata read(lua_State* L, int idx)
    {
        // Light and full userdata both pass; nil, numbers, strings and tables do not, so a script
        // can't leave the argument out.
        if (!lua_isuserdata(L, idx))
            ProxyImpl::raiseNoClassError(L);
        // A null proxy is let through: the argument only has to be userdata, not an object of a
        // registered class.
        const ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        if (proxy != nullptr && idx != 1 && proxy->ownsObject())
            luaL_error(L, "ProxyDataToCpp error: need pure ptr get shared_ptr");
        return {};
    }
};
}

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUICoreCalls
{
using CEGUI::Element;
using CEGUI::String;
using CEGUI::Window;

// Turns a typed function into a lua_CFunction at compile time. It is constexpr so that the result
// can itself be a template argument, as chargingCEGUIWindowTexts and chargingCEGUIWindowsMade
// require.
template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// The library's area notifications are for its own classes; scripts raise them through this.
struct ElementNotices : Element
{
    using Element::fireAreaChangeEvents;
};

// The library's setArea is overloaded, so its bare address can't be deduced as a template
// argument. Each form gets a function of its own and a script name of its own: setArea for this
// one, setArea1 and setArea2 for the next two.
void setAreaRect(Element& self, const CEGUI::URect& area) { self.setArea(area); }
void setAreaPositionSize(Element& self, const CEGUI::UVector2& position, const CEGUI::USize& size)
{
    self.setArea(position, size);
}
void setAreaDims(Element& self, const CEGUI::UDim& x, const CEGUI::UDim& y, const CEGUI::UDim& width,
                 const CEGUI::UDim& height)
{
    self.setArea(x, y, width, height);
}

// format = vertical × 3 + horizontal, each 0 to 2; any other number names no alignment (and a
// negative one would convert to no value of the enumerations), so it is refused.
void setAlignmentFormat(Element& self, std::int32_t format)
{
    // Has to come before the division: -1 % 3 is -1 in C++, which is no alignment. On a refusal
    // the element keeps both of its old alignments.
    if (format < 0 || format > 8)
    {
        ZEPH_LOG_ERROR("CEGUIElement:setAlignmentFormat: %d is no alignment format (0 to 8), ignored", format);
        return;
    }
    // Format 5 gives 5 % 3 = 2, right, and 5 / 3 = 1, centred vertically. This relies on both
    // enumerations counting from 0 in the order left, centre, right and top, centre, bottom.
    self.setHorizontalAlignment(static_cast<CEGUI::HorizontalAlignment>(format % 3));
    self.setVerticalAlignment(static_cast<CEGUI::VerticalAlignment>(format / 3));
}
// The inverse of setAlignmentFormat: bottom (2) and horizontally centred (1) give 2 × 3 + 1 = 7,
// and setting 7 again restores the same pair.
std::int32_t getAlignmentFormat(Element& self)
{
    return static_cast<std::int32_t>(self.getVerticalAlignment()) * 3 +
           static_cast<std::int32_t>(self.getHorizontalAlignment());
}

// Serves GetPixelSize, which hands out a point, while getPixelSize hands out the library's size
// type. A size of 200 by 50 becomes x = 200, y = 50.
CEGUI::Vector2f pixelSizeAsPoint(Element& self)
{
    const CEGUI::Sizef& size = self.getPixelSize();
    return CEGUI::Vector2f(size.d_width, size.d_height);
}

// An index outside the children would read past the library's list.
Element* childElementAtIdx(Element& self, std::size_t index)
{
    // Indices count from 0 here, unlike the table from GetChildren: child 0 is that table's entry
    // 1. With no children every index gives null.
    return index < self.getChildCount() ? self.getChildElementAtIdx(index) : nullptr;
}

// This and the next three take the element itself. Questions by name are separate functions
// further down, bound by the named element class.
bool isChildElement(Element& self, const Element* element) { return self.isChild(element); }
bool isAncestorElement(Element& self, const Element* element) { return self.isAncestor(element); }
void addChildElement(Element& self, Element* element) { self.addChild(element); }
void removeChildElement(Element& self, Element* element) { self.removeChild(element); }
// True picks the inner rectangle and false the outer one, the same two that getUnclippedInnerRect
// and getUnclippedOuterRect give.
const Element::CachedRectf& unclippedRect(Element& self, bool inner) { return self.getUnclippedRect(inner); }
const Element::CachedRectf& childContentArea(Element& self, bool nonClient)
{
    return self.getChildContentArea(nonClient);
}
// The using-declaration in ElementNotices only lifts the access: the pointer taken through it is
// still a member of Element, so it applies to any element without a cast, and no ElementNotices
// object is ever made.
void updateArea(Element& self, bool moved, bool sized) { (self.*&ElementNotices::fireAreaChangeEvents)(moved, sized); }

// The last child first; a window goes through its manager, any other element is only removed
// (nothing says who owns it).
void destroyAllChildren(Element& self)
{
    // The count is read afresh on each pass, as each removal shortens the list; an element without
    // children falls straight through.
    while (self.getChildCount() != 0)
    {
        Element* child = self.getChildElementAtIdx(self.getChildCount() - 1);
        // Detached before it is destroyed, so the loop moves on and the parent holds no pointer to
        // the child, whenever the manager frees it.
        self.removeChild(child);
        // The cast gives null for an element that is no window. The manager's pointer is tested
        // first because getSingleton requires a live manager; without one the window is only
        // detached.
        if (auto* window = dynamic_cast<Window*>(child); window != nullptr && CEGUI::WindowManager::getSingletonPtr())
            CEGUI::WindowManager::getSingleton().destroyWindow(window);
    }
}

// The children in order, each with the class of its dynamic type.
int getChildren(lua_State* L)
{
    Element& self = *LUA_REGISTER::readSelf<Element>(L);
    const std::size_t count = self.getChildCount();
    // Sized in advance for all the children. An element without any gives an empty table, not nil.
    lua_createtable(L, static_cast<int>(count), 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The push leaves the child on top of the table, which is why the next call finds the
        // table at -2; that call also pops the child, so the stack is level again for the next
        // one.
        LUA_REGISTER::ObjectConversion<Element>::push(L, self.getChildElementAtIdx(i));
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

// Takes a path such as "panel/button", followed one level at a time, whereas isChildNameRecursive
// looks for a single name at any depth below.
bool isChildName(CEGUI::NamedElement& self, const String& namePath) { return self.isChild(namePath); }
bool isChildNameRecursive(CEGUI::NamedElement& self, const String& name) { return self.isChildRecursive(name); }
bool isAncestorName(CEGUI::NamedElement& self, const String& name) { return self.isAncestor(name); }
void removeChildByName(CEGUI::NamedElement& self, const String& namePath) { self.removeChild(namePath); }

// PropertySet also has typed templates called setProperty and getProperty. These two settle on the
// string forms, so scripts pass and receive each property as text.
void setPropertyText(CEGUI::PropertySet& self, const String& name, const String& value) { self.setProperty(name, value); }
String getPropertyText(CEGUI::PropertySet& self, const String& name) { return self.getProperty(name); }

// Always takes both the type and the name, as a default argument does not survive a call through a
// function pointer.
CEGUI::Window* createWindow(CEGUI::WindowManager& self, const String& type, const String& name)
{
    return self.createWindow(type, name);
}

// The pointer form gives null while the singleton does not exist, where getSingleton would assert.
CEGUI::System* system() { return CEGUI::System::getSingletonPtr(); }
CEGUI::WindowManager* windowManager() { return CEGUI::WindowManager::getSingletonPtr(); }

// The context belongs to the system, so it is pushed as lent and the script's collector must not
// free it.
int getDefaultGUIContext(lua_State* L)
{
    pushLentContext(L, &LUA_REGISTER::readSelf<CEGUI::System>(L)->getDefaultGUIContext());
    return 1;
}

// The library has one manager, which a second one would replace: "new" gives the live one.
int newWindowManager(lua_State* L)
{
    // Goes through the same windowManager function as getSingleton, so both give the same object,
    // and whatever the script passes to "new" is not read.
    LUA_REGISTER::ObjectConversion<CEGUI::WindowManager>::push(L, windowManager());
    return 1;
}

// No property callback: the two userdata are checked, not used.
Window* loadLayoutFromFile(CEGUI::WindowManager& self, const String& file, const String& group,
                           LUA_REGISTER::UnusedUserdata, LUA_REGISTER::UnusedUserdata)
{
    return self.loadLayoutFromFile(file, group);
}

void destroyWindow(CEGUI::WindowManager& self, Window* window) { self.destroyWindow(window); }

// Asked of the address, so a destroyed window's proxy answers false instead of raising.
int isAlive(lua_State* L)
{
    // The manager is argument 1 and the window in question argument 2. The pointer is only handed
    // on here, never followed.
    const CEGUI::Window* window = readWindowAddress(L, 2);
    lua_pushboolean(L, LUA_REGISTER::readSelf<CEGUI::WindowManager>(L)->isAlive(window));
    return 1;
}

// A scale of 1 measures the text at the font's own width and 2 at twice that. The script gives it
// on each call.
float textExtent(CEGUI::Font& self, const String& text, float xScale) { return self.getTextExtent(text, xScale); }

// Whether the font gives the digit zero a glyph with an image of some extent.
bool isValidFont(CEGUI::Font& self)
{
    // Either step can come up empty, a font without the glyph or a glyph without an image, and
    // both make the font invalid.
    const CEGUI::FontGlyph* glyph = self.getGlyphData(48);
    const CEGUI::Image* image = glyph != nullptr ? glyph->getImage() : nullptr;
    if (image == nullptr)
        return false;
    const CEGUI::Sizef& size = image->getRenderedSize();
    const CEGUI::Vector2f& offset = image->getRenderedOffset();
    // One value other than 0 is enough: a size of 0 by 0 with an offset of (0, 2) still counts as
    // valid, and only four zeros give false.
    return size.d_width != 0 || size.d_height != 0 || offset.d_x != 0 || offset.d_y != 0;
}

// Value selects the overload of the converter, and Result has to be named because it can't be
// deduced: UVector2 and Vector2f both give a Vector2f, URect and Rectf both a Rectf. The X and Y
// versions return a float whatever they are given.
template <typename Result, typename Value>
Result toWindow(const Window& window, const Value& value)
{
    return CEGUI::CoordConverter::screenToWindow(window, value);
}
template <typename Value>
float toWindowX(const Window& window, const Value& value)
{
    return CEGUI::CoordConverter::screenToWindowX(window, value);
}
template <typename Value>
float toWindowY(const Window& window, const Value& value)
{
    return CEGUI::CoordConverter::screenToWindowY(window, value);
}
}

// The static functions build quaternions from angles or blend two of them, and the angle makers
// come in radians and degrees. The component properties are bound to the data members directly,
// with no setter between that could normalise the result.
void openCEGUIQuaternionScriptClass(lua_State* L)
{
    using CEGUI::Quaternion;
    LUA_REGISTER::class_def<Quaternion>("CEGUIQuaternion", L)
        .constructor<float, float, float, float>()
        .staticFunction<&Quaternion::eulerAnglesRadians>("eulerAnglesRadians")
        .staticFunction<&Quaternion::eulerAnglesDegrees>("eulerAnglesDegrees")
        .staticFunction<&Quaternion::axisAngleRadians>("axisAngleRadians")
        .staticFunction<&Quaternion::axisAngleDegrees>("axisAngleDegrees")
        .staticFunction<&Quaternion::slerp>("slerp")
        .method("length", &Quaternion::length)
        .variable<&Quaternion::d_w>("w")
        .variable<&Quaternion::d_x>("x")
        .variable<&Quaternion::d_y>("y")
        .variable<&Quaternion::d_z>("z");
}

// The script name tells which type is converted, as these names are not overloaded: for points no
// suffix means UVector2 and 1 means Vector2f, for rectangles 2 means URect and 3 Rectf. For a
// single axis no suffix means UDim and 1 a plain float in pixels.
void openCEGUICoordConverterScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    LUA_REGISTER::class_def<CEGUI::CoordConverter>("CEGUICoordConverter", L)
        .staticFunction<&C::toWindow<CEGUI::Vector2f, CEGUI::UVector2>>("screenToWindow")
        .staticFunction<&C::toWindow<CEGUI::Vector2f, CEGUI::Vector2f>>("screenToWindow1")
        .staticFunction<&C::toWindow<CEGUI::Rectf, CEGUI::URect>>("screenToWindow2")
        .staticFunction<&C::toWindow<CEGUI::Rectf, CEGUI::Rectf>>("screenToWindow3")
        .staticFunction<&C::toWindowX<CEGUI::UDim>>("screenToWindowX")
        .staticFunction<&C::toWindowX<float>>("screenToWindowX1")
        .staticFunction<&C::toWindowY<CEGUI::UDim>>("screenToWindowY")
        .staticFunction<&C::toWindowY<float>>("screenToWindowY1");
}

// Has no methods of its own; it stands as a parent for the element, system and window manager
// classes, which refer to it by this name.
void openCEGUIEventSetScriptClass(lua_State* L) { LUA_REGISTER::class_def<CEGUI::EventSet>("CEGUIEventSet", L); }

// Only setProperty goes through the charging wrapper, since it is the call here that stores text
// supplied by the script; reading a property is bound plainly.
void openCEGUIPropertySetScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    using CEGUI::PropertySet;
    LUA_REGISTER::class_def<PropertySet>("CEGUIPropertySet", L)
        .method("clearProperties", &PropertySet::clearProperties)
        .method("isPropertyPresent", &PropertySet::isPropertyPresent)
        .method("getPropertyHelp", &PropertySet::getPropertyHelp)
        .function("getProperty", C::call<&C::getPropertyText>)
        .function("setProperty", chargingCEGUIWindowTexts<C::call<&C::setPropertyText>>)
        .method("isPropertyDefault", &PropertySet::isPropertyDefault)
        .method("getPropertyDefault", &PropertySet::getPropertyDefault);
}

// Has two parents, the property set and the event set, like the library class itself. The names
// given to parent repeat those used at the parents' own registrations, so a renamed class has to
// be changed in both places.
void openCEGUIElementScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    using CEGUI::Element;
    // Several methods carry a second, capitalised name for the same function, such as SetPosition
    // or AddChild. GetPixelSize is the exception: it returns a Vector2f and getPixelSize a Sizef,
    // so the two can't be exchanged. GetChildren and DestroyAllChildren exist only in the
    // capitalised form.
    LUA_REGISTER::class_def<Element>("CEGUIElement", L)
        .parent<CEGUI::PropertySet>("CEGUIPropertySet")
        .parent<CEGUI::EventSet>("CEGUIEventSet")
        .function("setArea", C::call<&C::setAreaRect>)
        .function("setArea1", C::call<&C::setAreaPositionSize>)
        .function("setArea2", C::call<&C::setAreaDims>)
        .method("getArea", &Element::getArea)
        .method("setPosition", &Element::setPosition)
        .method("setXPosition", &Element::setXPosition)
        .method("setYPosition", &Element::setYPosition)
        .method("SetPosition", &Element::setPosition)
        .method("GetPosition", &Element::getPosition)
        .method("getPosition", &Element::getPosition)
        .method("getXPosition", &Element::getXPosition)
        .method("getYPosition", &Element::getYPosition)
        .method("setHorizontalAlignment", &Element::setHorizontalAlignment)
        .method("getHorizontalAlignment", &Element::getHorizontalAlignment)
        .method("setVerticalAlignment", &Element::setVerticalAlignment)
        .method("getVerticalAlignment", &Element::getVerticalAlignment)
        .function("setAlignmentFormat", C::call<&C::setAlignmentFormat>)
        .function("getAlignmentFormat", C::call<&C::getAlignmentFormat>)
        .method("setSize", &Element::setSize)
        .method("setWidth", &Element::setWidth)
        .method("setHeight", &Element::setHeight)
        .method("getSize", &Element::getSize)
        .method("getWidth", &Element::getWidth)
        .method("getHeight", &Element::getHeight)
        .method("setMinSize", &Element::setMinSize)
        .method("getMinSize", &Element::getMinSize)
        .method("setMaxSize", &Element::setMaxSize)
        .method("getMaxSize", &Element::getMaxSize)
        .method("setAspectMode", &Element::setAspectMode)
        .method("getAspectMode", &Element::getAspectMode)
        .method("setAspectRatio", &Element::setAspectRatio)
        .method("getAspectRatio", &Element::getAspectRatio)
        .method("setPixelAligned", &Element::setPixelAligned)
        .method("isPixelAligned", &Element::isPixelAligned)
        .method("getPixelPosition", &Element::getPixelPosition)
        .method("GetPixelPosition", &Element::getPixelPosition)
        .method("getPixelSize", &Element::getPixelSize)
        .function("GetPixelSize", C::call<&C::pixelSizeAsPoint>)
        .method("calculatePixelSize", &Element::calculatePixelSize)
        .method("getParentPixelSize", &Element::getParentPixelSize)
        .method("setRotation", &Element::setRotation)
        .method("getRotation", &Element::getRotation)
        .function("addChild", C::call<&C::addChildElement>)
        .function("AddChild", C::call<&C::addChildElement>)
        .function("removeChild", C::call<&C::removeChildElement>)
        .function("RemoveChild", C::call<&C::removeChildElement>)
        .function("getChildElementAtIdx", C::call<&C::childElementAtIdx>)
        .method("getChildCount", &Element::getChildCount)
        .method("GetChildCount", &Element::getChildCount)
        .function("GetChildren", &C::getChildren)
        .function("isChild", C::call<&C::isChildElement>)
        .function("IsChild", C::call<&C::isChildElement>)
        .function("isAncestor", C::call<&C::isAncestorElement>)
        .function("IsAncestor", C::call<&C::isAncestorElement>)
        .method("setNonClient", &Element::setNonClient)
        .method("isNonClient", &Element::isNonClient)
        .method("getUnclippedOuterRect", &Element::getUnclippedOuterRect)
        .method("getUnclippedInnerRect", &Element::getUnclippedInnerRect)
        .function("getUnclippedRect", C::call<&C::unclippedRect>)
        .method("getClientChildContentArea", &Element::getClientChildContentArea)
        .method("getNonClientChildContentArea", &Element::getNonClientChildContentArea)
        .function("getChildContentArea", C::call<&C::childContentArea>)
        .method("notifyScreenAreaChanged", &Element::notifyScreenAreaChanged)
        .method("getRootContainerSize", &Element::getRootContainerSize)
        .function("updateArea", C::call<&C::updateArea>)
        .function("DestroyAllChildren", C::call<&C::destroyAllChildren>);
}

// Here isAncestor takes a name, while the parent class registers the same word, and IsAncestor,
// for an element. getChildElement throws in CEGUI when the path leads to no child, whereas
// getChildElementRecursive gives null, so isChildName is the question to ask first.
void openCEGUINamedElementScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    using CEGUI::NamedElement;
    LUA_REGISTER::class_def<NamedElement>("CEGUINamedElement", L)
        .parent<CEGUI::Element>("CEGUIElement")
        .method("setName", &NamedElement::setName)
        .method("getName", &NamedElement::getName)
        .method("getNamePath", &NamedElement::getNamePath)
        .function("isChildName", C::call<&C::isChildName>)
        .function("isChildNameRecursive", C::call<&C::isChildNameRecursive>)
        .function("isAncestor", C::call<&C::isAncestorName>)
        .method("getChildElement", &NamedElement::getChildElement)
        .method("getChildElementRecursive", &NamedElement::getChildElementRecursive)
        .function("removeChildByName", C::call<&C::removeChildByName>);
}

// getSingleton is static and needs no object; the other two work on the system it returns.
// getDefaultGUIContext is bound without call because it pushes its own result.
void openCEGUISystemScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    LUA_REGISTER::class_def<CEGUI::System>("CEGUISystem", L)
        .parent<CEGUI::EventSet>("CEGUIEventSet")
        .staticFunction<&C::system>("getSingleton")
        .function("getDefaultGUIContext", &C::getDefaultGUIContext)
        .method("getResourceProvider", &CEGUI::System::getResourceProvider);
}

void openCEGUIResourceProviderScriptClass(lua_State* L)
{
    using CEGUI::ResourceProvider;
    LUA_REGISTER::class_def<ResourceProvider>("CEGUIResourceProvider", L)
        .method("getDefaultResourceGroup", &ResourceProvider::getDefaultResourceGroup)
        .method("setDefaultResourceGroup", &ResourceProvider::setDefaultResourceGroup);
}

// Only a name and a type, so that an image can be lent and CEGUIBasicImage has a parent to refer
// to.
void openCEGUIImageScriptClass(lua_State* L) { LUA_REGISTER::class_def<CEGUI::Image>("CEGUIImage", L); }

// The name and the rendered size and offset are registered here and not on CEGUIImage. CEGUI
// derives the rendered values from the area, offset, scaling mode and native resolution, so the
// setters change what the getters return.
void openCEGUIBasicImageScriptClass(lua_State* L)
{
    using CEGUI::BasicImage;
    LUA_REGISTER::class_def<BasicImage>("CEGUIBasicImage", L)
        .parent<CEGUI::Image>("CEGUIImage")
        .method("setArea", &BasicImage::setArea)
        .method("setOffset", &BasicImage::setOffset)
        .method("setAutoScaled", &BasicImage::setAutoScaled)
        .method("setNativeResolution", &BasicImage::setNativeResolution)
        .method("getName", &BasicImage::getName)
        .method("getRenderedSize", &BasicImage::getRenderedSize)
        .method("getRenderedOffset", &BasicImage::getRenderedOffset);
}

// Both ways of making windows, singly or from a layout, run inside chargingCEGUIWindowsMade; a
// further function that makes windows belongs in it too. isAlive is bound directly because it
// reads its window argument by address instead of as a checked object.
void openCEGUIWindowManagerScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    using CEGUI::WindowManager;
    LUA_REGISTER::class_def<WindowManager>("CEGUIWindowManager", L)
        .parent<CEGUI::EventSet>("CEGUIEventSet")
        .constructor(&C::newWindowManager)
        .staticFunction<&C::windowManager>("getSingleton")
        .function("loadLayoutFromFile", chargingCEGUIWindowsMade<C::call<&C::loadLayoutFromFile>>)
        .method("generateUniqueWindowName", &WindowManager::generateUniqueWindowName)
        .function("createWindow", chargingCEGUIWindowsMade<C::call<&C::createWindow>>)
        .function("destroyWindow", C::call<&C::destroyWindow>)
        .function("isAlive", &C::isAlive);
}

// Parent of the three argument classes below, which therefore register only the one field each
// adds to handled.
void openCEGUIEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::EventArgs>("CEGUIEventArgs", L).variable<&CEGUI::EventArgs::handled>("handled");
}

// The field is a pointer to the window the event concerns; the arguments do not own it.
void openCEGUIWindowEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::WindowEventArgs>("CEGUIWindowEventArgs", L)
        .parent<CEGUI::EventArgs>("CEGUIEventArgs")
        .variable<&CEGUI::WindowEventArgs::window>("window");
}

void openCEGUINamedElementEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::NamedElementEventArgs>("CEGUINamedElementEventArgs", L)
        .parent<CEGUI::EventArgs>("CEGUIEventArgs")
        .variable<&CEGUI::NamedElementEventArgs::element>("element");
}

void openCEGUIDisplayEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::DisplayEventArgs>("CEGUIDisplayEventArgs", L)
        .parent<CEGUI::EventArgs>("CEGUIEventArgs")
        .variable<&CEGUI::DisplayEventArgs::size>("size");
}

// Binds two helpers and none of the font's own methods: one measures a line of text, the other
// tells whether the font can draw at all, judged by one digit.
void openCEGUIFontScriptClass(lua_State* L)
{
    namespace C = CEGUICoreCalls;
    LUA_REGISTER::class_def<CEGUI::Font>("CEGUIFont", L)
        .function("getTextExtent", C::call<&C::textExtent>)
        .function("isValid", C::call<&C::isValidFont>);
}
}
