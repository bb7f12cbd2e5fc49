#pragma once

#include "platform/log/LogMessage.h"

namespace Platform
{
// A destination of log messages. The kit's one worker thread calls every sink, one message at
// a time, so a sink needs no lock of its own.
class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void receiveLogMessage(const LogMessage& message) = 0;
    // Called after a fatal message, before the process ends: write out whatever is buffered.
    virtual void flushBuffers() {}
};
}
