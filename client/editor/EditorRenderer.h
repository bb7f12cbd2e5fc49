#pragma once

#include "client/blockrender/LifecycleJournal.h"

namespace QUADRON
{
// The editor's frame-widget and block-widget renderers: one object, made on first use and kept
// for the process; the client world object sets its renderers up with each world and releases
// them when its global objects go.
class EditorRenderer
{
public:
    static EditorRenderer& instance()
    {
        static EditorRenderer s_renderer;
        return s_renderer;
    }

    void setUpWidgetRenderers()
    {
        if (!widgetRenderersReady)
            LifecycleJournal::note(true, "EditorRenderer");
        widgetRenderersReady = true;
    }
    void releaseWidgetRenderers()
    {
        if (widgetRenderersReady)
            LifecycleJournal::note(false, "EditorRenderer");
        widgetRenderersReady = false;
    }

    bool widgetRenderersReady = false;
};
}
