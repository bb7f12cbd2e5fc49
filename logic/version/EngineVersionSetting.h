#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
// The engine's version number for the whole process: 10000 until "Media/engineVersion.json"
// is read, an object whose integer member "engineVersion" gives it; and the use-command switch,
// true until a string member "useCmd" says exactly "true" or anything else.
class EngineVersionSetting
{
public:
    static constexpr std::int32_t DefaultEngineVersion = 10000;

    // Reads the file; false, with the number unchanged, when it is missing, does not parse or
    // lacks the integer.
    static bool loadSetting(const ZEPH::String& fileName = "Media/engineVersion.json");
    // The same from the file's text (a leading byte-order mark is skipped).
    static bool loadSettingText(const ZEPH::String& text);

    static std::int32_t getEngineVersion();
    static void setEngineVersion(std::int32_t version);
    static bool canUseCmd();
    static void setUseCmd(bool use);
};
}
