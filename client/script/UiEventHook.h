#pragma once

#include <lua.hpp>

namespace ZEPH
{
class EventArgs;
class EventSet;
class GUIString;
class GUIWindow;
struct Touch;
}

namespace GameClient
{
// How the hook hands engine GUI objects to scripts: the event set as a window, and windows and
// touch records as their script proxies. The engine GUI and the input bindings install these
// once their classes are bound; until then windows and touch records reach scripts as nil.
struct UiEventScriptObjects
{
    ZEPH::GUIWindow* (*windowOf)(ZEPH::EventSet* set) = nullptr;
    void (*pushWindow)(lua_State* L, ZEPH::GUIWindow* window) = nullptr;
    void (*pushTouch)(lua_State* L, ZEPH::Touch* touch) = nullptr;

    static void install(const UiEventScriptObjects& objects);
    static const UiEventScriptObjects& current();
};

// The engine GUI's global event hook (ZEPH::EventSet::GlobalEventCallback): calls the script
// function "ui_event" with the event name, the event set as a window and the arguments' fields
// by their class, in the engine of the current ClientScriptTarget. Nothing runs without a top
// game object. A failing script is reported; the event is not affected.
void uiEventHook(ZEPH::EventSet* set, const ZEPH::GUIString& name, ZEPH::EventArgs& args);
}
