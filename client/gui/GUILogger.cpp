/*
 * Sends the GUI library's log lines to the engine log; constructing a logger installs it as the
 * library's singleton, which logLibraryError looks up on each call.
 */
#include "client/gui/GUILogger.h"

#include "engine/log/Log.h"

namespace GUI
{
GUILogger::GUILogger(std::function<bool()> isDebuging) : m_isDebuging(std::move(isDebuging))
{
}

std::unique_ptr<GUILogger> GUILogger::setUp(std::function<bool()> isDebuging)
{
    if (CEGUI::Logger::getSingletonPtr() != nullptr)
        return nullptr;
    return std::make_unique<GUILogger>(std::move(isDebuging));
}

void GUILogger::logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level)
{
    if (level == CEGUI::Errors)
    {
        ZEPH_LOG_ERROR("[GUI] %s", message.c_str());
        return;
    }
    // The switch is tested before the call because calling an empty std::function throws.
    if (level == CEGUI::Warnings && m_isDebuging && m_isDebuging())
        ZEPH_LOG_WARNING("[GUI] %s", message.c_str());
}

// The library must have this override; its empty body ignores the log name given at system
// creation.
void GUILogger::setLogFilename(const CEGUI::String&, bool)
{
}

void logLibraryError(const CEGUI::String& message)
{
    if (CEGUI::Logger* logger = CEGUI::Logger::getSingletonPtr())
        logger->logEvent(message, CEGUI::Errors);
    else
        ZEPH_LOG_ERROR("[GUI] %s", message.c_str());
}
}
