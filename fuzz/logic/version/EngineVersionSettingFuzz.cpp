// "Media/engineVersion.json", as the engine version setting reads it at start.
#include "logic/version/EngineVersionSetting.h"
#include "platform/log/LogLevelTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::LogLevelTable::disableAll();
    QUADRON::EngineVersionSetting::loadSettingText(ZEPH::String(reinterpret_cast<const char*>(data), size));
    return 0;
}
