#pragma once

#include "client/blockrender/LifecycleJournal.h"

namespace QUADRON
{
class World;

// The editing mode's hook into the world render: once a frame, after the sky, it has the
// world-editing widgets drawn, and it prepares and clears the widget renderers with the client
// world. It owns nothing: the frame and block widget renderers are single instances of their
// own. One object, made on first use and kept for the process.
class EditorRenderer
{
public:
    static EditorRenderer& instance()
    {
        static EditorRenderer s_renderer;
        return s_renderer;
    }
    virtual ~EditorRenderer() = default;

    // The frame and block widgets, drawn only while the world is in an editing mode of any type.
    // a and t are the world render's timing values (t the part of the current tick gone).
    bool Render(const World* world, float a, float t);
    bool prepare();
    // The frame renderers' line renderables and the block widgets go; the bounded renderer's
    // frames stay.
    bool clear();

    // The client world object's calls when it makes its world and when its global objects go.
    void setUpWidgetRenderers()
    {
        if (!widgetRenderersReady)
            LifecycleJournal::note(true, "EditorRenderer");
        widgetRenderersReady = true;
        prepare();
    }
    void releaseWidgetRenderers()
    {
        if (widgetRenderersReady)
            LifecycleJournal::note(false, "EditorRenderer");
        widgetRenderersReady = false;
        clear();
    }

    bool widgetRenderersReady = false;
};
}
