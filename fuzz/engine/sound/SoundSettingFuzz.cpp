// The sound settings "sound.csv" as a game package ships them, read into the settings table.
#include "engine/sound/SoundSetting.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    ZEPH::MemoryDataStream stream(copy.data(), copy.size(), false, true);
    if (ZEPH::SoundSetting::loadSettingTable(&stream))
    {
        for (const std::int32_t soundId : {0, 1, 9999, 10029})
        {
            if (ZEPH::SoundSetting* setting = ZEPH::SoundSetting::get(soundId))
                setting->GetRandomPath();
        }
    }
    ZEPH::SoundSetting::clearSettings();
    return 0;
}
