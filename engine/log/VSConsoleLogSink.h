#pragma once

#include "platform/log/LogSink.h"

namespace ZEPH
{
// Sends every text line to the debugger output.
class VSConsoleLogSink : public Platform::LogSink
{
public:
    void receiveLogMessage(const Platform::LogMessage& message) override;
};
}
