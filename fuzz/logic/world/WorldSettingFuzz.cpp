// A game's "setting.json" as the world reads it at construction: any bytes, a byte-order mark
// or not. Parsing must refuse or answer; the switches it gives must follow the file's keys.
#include "logic/world/WorldSettingSwitches.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    QUADRON::WorldSettingSwitches switches;
    if (QUADRON::WorldSettingSwitches::parse(text, switches))
    {
        if (switches.enableBlockColliders && !switches.hasBlockColliderKey)
            __builtin_trap();
        if (switches.hasBlockColliderKey && switches.applyToBlockColliderSwitch(true) != switches.enableBlockColliders)
            __builtin_trap();
    }
    return 0;
}
