// A game's "setting.json", as the world configuration reads it from the game folder.
#include "engine/config/WorldConfig.h"
#include "engine/util/StringUtil.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::String text(reinterpret_cast<const char*>(data), size);
    ZEPH::StringUtil::RemoveBOM(text);
    ZEPH::WorldConfig::Load(text);
    return 0;
}
