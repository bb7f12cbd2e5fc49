#pragma once

#include "platform/log/LogSink.h"

namespace ZEPH
{
// Writes every text line to standard output.
class ConsoleLogSink : public Platform::LogSink
{
public:
    void receiveLogMessage(const Platform::LogMessage& message) override;
};
}
