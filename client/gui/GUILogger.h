#pragma once

#include <CEGUI/Logger.h>

#include <functional>
#include <memory>

namespace GUI
{
// The GUI library's logger: its errors go to the engine log at ERROR and, while the application
// is debugging, its warnings at WARNING; everything else is dropped and no file is ever written.
// The debugging switch is the application's, handed in by whoever sets the logger up.
class GUILogger : public CEGUI::Logger
{
public:
    explicit GUILogger(std::function<bool()> isDebuging);
    ~GUILogger() override = default;

    // The library's logger once: a new one when the library has none (the caller owns it and
    // deletes it after the library's system), else null and nothing changes.
    static std::unique_ptr<GUILogger> setUp(std::function<bool()> isDebuging);

    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level = CEGUI::Standard) override;
    void setLogFilename(const CEGUI::String& filename, bool append = false) override;

private:
    std::function<bool()> m_isDebuging;
};

// An error of the client's GUI code through the library's logger, or straight to the engine
// log when the library has none yet.
void logLibraryError(const CEGUI::String& message);
}
