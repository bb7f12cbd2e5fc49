#pragma once

#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

// The window fixture with the widgets' types registered and every fired event recorded.
class GUIWidgetFixture : public GUIWindowFixture
{
protected:
    GUIWidgetFixture() { ZEPH::registerWidgetTypes(); }

    template <typename Widget>
    Widget* makeWidget(const char* name, const char* type)
    {
        auto* widget = dynamic_cast<Widget*>(make(name, type));
        EXPECT_NE(widget, nullptr) << type;
        return widget;
    }
    static std::string events() { return GUIEventRecorder::take(); }

    GUIEventRecorder m_recorder;
};
