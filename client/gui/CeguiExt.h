#pragma once

// The GUI library this program runs on is extended by this program (its windows hand clip
// polygons to their geometry buffers, its geometry buffers gain engine operations, ...). Until
// the extended library is built, the bridge runs on the unchanged Debian library: every use of
// an extension goes through this header, which says for each what it is, who relies on it and
// what stands in for it meanwhile. Build with PELORIN_CEGUI_EXTENDED=1 against the extended
// library.

#include <CEGUI/InputEvent.h>
#include <CEGUI/String.h>

#include "engine/memory/String.h"

#include <cstdint>
#include <string_view>

#ifndef PELORIN_CEGUI_EXTENDED
#define PELORIN_CEGUI_EXTENDED 0
#endif

namespace GUI::CeguiExt
{
// Extension: the engine operations of CEGUI::GeometryBuffer (flushBatches, the free-form
// appendGeometry, material type, blend factors and operation, UI mask and mask texture, clip
// polygon, local size, screen and local conversions, pixel hit test, mask sampling, matrices).
// Relied on by: GUI::GUIGeometryBuffer, whose callers (windows, images, fonts) reach them
// through the library's interface.
// Now the library's own: GUI::GUIGeometryBuffer overrides them.
inline constexpr bool GeometryBufferOperations = true;

// Extension: window clipping polygons (each window hands its outer clip polygon and inner size
// to its geometry buffer, after CEGUI::GeometryBuffer::setClippingRegion).
// Relied on by: GUI::GUIGeometryBuffer, which clips and draws only against a polygon.
// Now the library's own: every window hands its polygon (Window::applyClipPolygon) after its
// rectangle, so setClippingRegion only stores the rectangle. (The unchanged library handed
// rectangles only, and setClippingRegion set the polygon to the rectangle's corners.)
inline constexpr bool WindowClipPolygons = true;

// Extension: the texture interface's reference-count notifications (onReferenceGained,
// onReferencesReleased, the count carried by the texture) and its image registry (addImage,
// removeImage, getImageNames).
// Relied on by: GUI::GUITexture, which the library's images register with.
// Stand-in: the same operations as virtual members of GUI::GUITexture; the unchanged library
// calls none of them, so no image registers and no notification arrives.
inline constexpr bool TextureReferencesAndImages = PELORIN_CEGUI_EXTENDED != 0;

// Extension: the string class's UTF-8 switch, which the GUI manager turns on so that library
// strings made from 8-bit text decode it as UTF-8.
// Relied on by: every place where engine or script text becomes library text and back.
// Now the library's own: CEGUI::String::setUTF8Enabled, off at program start, for the GUI
// manager's initialisation to turn on. Engine text crosses with explicit conversions
// (GUI::toCegui, GUI::fromCegui), which read the same either way.
inline constexpr bool StringUtf8Switch = true;

// Extension: the global event "Window/WindowOnDestroy", fired for every window destroyed.
// Relied on by: the GUI manager, which forgets a destroyed window's subscriptions.
// Stand-in: "Window/DestructionStarted", which the package fires on the global event set for
// every window it destroys.
inline constexpr const char* WindowOnDestroyEvent = PELORIN_CEGUI_EXTENDED != 0 ? "WindowOnDestroy" : "DestructionStarted";

// Extension: the touch id of CEGUI::MouseEventArgs ("touchId", after the library's fields), which
// the library copies from its GUI context's current touch id into every mouse event.
// Relied on by: the "window_event" payload of mouse events.
// Stand-in: the GUI manager's current touch id, which the touch injection sets before each press,
// move and release, read when the event reaches scripts (mouseEventTouchId).
inline constexpr bool MouseEventTouchId = PELORIN_CEGUI_EXTENDED != 0;

// Extension: the GUI context's touch additions: its window containing the mouse set directly,
// the mouse-leave transition from a window up to the common ancestor with another, and the
// long-touch, pinch and rotate injections.
// Relied on by: the GUI manager's touch injection.
// Now partly the library's own: CEGUI::GUIContext::setWindowContainingMouse, after which the next
// press, release or move goes to that window whatever lies under the cursor. Stand-in: the leave
// transition is the context's injectMouseLeaves; the manager fires
// LongTouchStartEvent and LongTouchEndEvent through the window's public fireEvent, on the window
// containing the mouse and its ancestors while unhandled. Pinch and rotate are the library's own
// now: the context's injectPinch and injectRotation fire PinchEvent and RotateEvent
// (CEGUI::TouchEventArgs, the pinch scaled to the window's units) on its touch target window and
// pass them up while unhandled.
inline constexpr bool ContextTouchInjection = PELORIN_CEGUI_EXTENDED != 0;
inline constexpr const char* LongTouchStartEvent = "WindowLongTouchStart";
inline constexpr const char* LongTouchEndEvent = "WindowLongTouchEnd";
inline constexpr const char* PinchEvent = "TouchPinch";
inline constexpr const char* RotateEvent = "TouchRotate";

// Extension: CEGUI::GUIContext::getTargetWindow made public: the window a context routes input
// at a point to.
// Relied on by: the touch injection and the GUI-library input handler.
// Stand-in: GUI::GUIManager::targetWindow, the visible root's getTargetChildAtPosition or the
// root itself; neither an input capture nor a modal window changes the answer.
inline constexpr bool ContextTargetWindow = PELORIN_CEGUI_EXTENDED != 0;

// Extension: the window's touch state: its touch-moved flag, its long-touch switch and the
// isTouchTarget virtual (true for the client's scrollable views).
// Relied on by: the GUI manager's touch injection.
// Stand-in: the manager keeps the touch-moved flags by window; the switch is the window's user
// string LongTouchSwitch ("true" or "True" is on). A touch target is the library's own now: a
// window whose isTouchTarget answers true (the client's scrollable view, TouchTargetType).
inline constexpr bool WindowTouchState = PELORIN_CEGUI_EXTENDED != 0;
inline constexpr const char* LongTouchSwitch = "EnableLongTouch";
inline constexpr const char* TouchTargetType = "CEGUI/ScrollableView";

// Extension: the font manager's per-frame step, destroying the fonts queued for destruction.
// Relied on by: the GUI manager's time pulse.
// Stand-in: the package's font manager queues none, so the step has nothing to do.
inline constexpr bool FontDestructionQueue = PELORIN_CEGUI_EXTENDED != 0;

// Extension: the font manager's lookup by name (the defined font, else "<name>.font" from the
// fonts' default group) and the full FreeType font's family name.
// Relied on by: the GUI manager's font queries for scripts.
// Stand-in: the lookup made of the package's isDefined, get and createFromFile; the family read
// through FreeType from the font's file.
inline constexpr bool FontLookupAndFamily = PELORIN_CEGUI_EXTENDED != 0;

// Extension: the image manager's lookups and imageset operations as the client's (get with the
// atlas redirection, isDefinedEx, loadImageset, create under two names, addFromImageFileEx).
// Relied on by: every window, property and look that names an image, and the script methods
// "loadImageset" and "addFromImageFile".
// Now partly the library's own: its manager asks its image source, GUI::ImageManagerClient, for
// every unknown name (get and isDefinedEx alike make it as isDefinedEx does) and for every
// imageset load. Stand-in: the atlas redirection runs only in GUI::ImageManagerClient::get,
// which the client's callers use.
inline constexpr bool ImageManagerLookups = PELORIN_CEGUI_EXTENDED != 0;

// Extension: a GUI context that draws its target only when something in it changed.
// Relied on by: GUI::SceneWindow, whose context draws into the texture its quad shows.
// Stand-in: the package's context draws as it always does, redrawing its target each frame.
inline constexpr bool ContextDrawOnChange = PELORIN_CEGUI_EXTENDED != 0;
}

namespace GUI
{
// Engine text (UTF-8) as library text, and back.
inline CEGUI::String toCegui(std::string_view text)
{
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.data()), text.size());
}
inline ZEPH::String fromCegui(const CEGUI::String& text)
{
    return ZEPH::String(text.c_str());
}
}

namespace GUI::CeguiExt
{
// The touch that caused the mouse event; currentTouchId is the manager's.
inline std::int64_t mouseEventTouchId([[maybe_unused]] const CEGUI::MouseEventArgs& args,
                                      [[maybe_unused]] std::int64_t currentTouchId)
{
#if PELORIN_CEGUI_EXTENDED
    return args.touchId;
#else
    return currentTouchId;
#endif
}
}

// Marks a member that overrides an operation once the extended library declares it.
#if PELORIN_CEGUI_EXTENDED
#define GUI_CEGUI_EXT_OVERRIDE override
#else
#define GUI_CEGUI_EXT_OVERRIDE
#endif

// ---- Files and texts: the provider's existence test, the XML handlers' resource group and the
// rich-text component fields ----
namespace GUI
{
// The provider's existence test and final name, now operations of the library's provider
// (CEGUI::ResourceProvider), whose virtuals these same members override; callers that still ask
// the installed provider for this interface get the same answers.
class ResourceProviderExt
{
public:
    virtual ~ResourceProviderExt() = default;
    // result false for an empty name; otherwise whether the file can be read from anywhere the
    // provider looks.
    virtual void doesFileExist(const CEGUI::String& fileName, bool& result, const CEGUI::String& resourceGroup) = 0;
    // The group's directory followed by the file name.
    virtual CEGUI::String getFinalFilename(const CEGUI::String& fileName, const CEGUI::String& resourceGroup) const = 0;
};

// The resource group of a whole parsed document, now an operation of the library's handler
// (CEGUI::XMLHandler::handleResourceGroup), which every parser calls; a handler that implements
// this interface overrides both with one member.
class XMLResourceGroupListener
{
public:
    virtual ~XMLResourceGroupListener() = default;
    virtual void handleResourceGroup(const CEGUI::String& resourceGroup) = 0;
};

// The extended text component's fields: the package's text component has none of them, so the
// rich-text parser's components carry them in a component type of their own.
struct TextComponentExtFields
{
    std::uint32_t fontSize = 0; // 0: the window's
    std::int32_t boldWeight = 0; // 0: the window's, 1 bold, -1 not bold
    std::uint64_t reserved = 0;
};
}
// ---- end of files and texts ----
