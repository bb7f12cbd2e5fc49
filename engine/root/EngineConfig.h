#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
// The engine switches of the JSON engine configuration. Only the JSON literal true turns a
// switch on; false, numbers and strings all count as not true, so a present key whose value is
// not true turns its switch off. Unknown members are ignored.
struct EngineConfig
{
    bool enableCalcThread = false;
    bool enableStreamThread = true;
    bool enableFilterAdditional = false;

    // Reads the configuration at path through the media lookup; the defaults when it is
    // missing or not valid JSON (both logged).
    static EngineConfig read(const String& path);
    // Parses the text (a leading UTF-8 byte-order mark allowed); false, defaults kept, when it
    // is not valid JSON.
    static bool parse(const String& text, EngineConfig& config);
};
}
