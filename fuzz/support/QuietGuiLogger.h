#pragma once

#include <CEGUI/Logger.h>

// The GUI library's logger for a target that makes the library's system: made first, it stands in
// for the default logger, which appends every event of the run to CEGUI.log in the folder the run
// starts in. A campaign's refused fonts wrote some 80 MB of it in ten minutes, into the checkout.
class QuietGuiLogger : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String&, CEGUI::LoggingLevel) override {}
    void setLogFilename(const CEGUI::String&, bool) override {}
};
