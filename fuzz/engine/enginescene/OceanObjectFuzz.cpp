// Ocean objects as a scene file's attributes reach them: key and value pairs through
// setProperty, before and after preparation. Input: records of a key byte (an index into the
// ocean's keys; one past them a base key, beyond that an unknown key), a length byte and that
// many bytes of value.
#include "engine/enginescene/OceanObject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
void check(const ZEPH::OceanObject& ocean)
{
    const std::uint32_t half = ocean.getHalfGridCount();
    if (half > ZEPH::OceanRender::MaxHalfGridCount)
        __builtin_trap();
    if (ocean.isPrepared())
    {
        const std::uint32_t side = 2 * half + 1;
        if (ocean.getRender().getVertexCount() != side * side ||
            ocean.getRender().getIndexCount() != (side - 1) * (side - 1) * 6)
            __builtin_trap();
    }
    ZEPH::String text;
    std::int32_t type = 0;
    std::vector<std::pair<ZEPH::String, bool>> keys;
    ocean.getPropertyList(keys);
    for (const auto& [key, flag] : keys)
        if (!ocean.getPropertyValue(key, text) || !ocean.getPropertyType(key, type))
            __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::OceanObject ocean(nullptr);
    std::vector<std::pair<ZEPH::String, bool>> keys;
    ocean.getPropertyList(keys);
    std::size_t at = 0;
    bool prepared = false;
    while (at + 2 <= size)
    {
        const std::size_t index = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const ZEPH::String value(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        const ZEPH::String key = index < keys.size() ? keys[index].first : index == keys.size() ? "n" : "unknown";
        ocean.setProperty(key, value);
        // Half way through, the rest arrive while prepared and rebuild the grid.
        if (!prepared && at * 2 >= size)
        {
            prepared = true;
            ocean.prepare();
        }
        check(ocean);
    }
    ocean.update(1000);
    float distance = 0.0f;
    (void)ocean.hitTest(ZEPH::Ray(ZEPH::Vector3(0.0f, 1.0f, 0.0f), ZEPH::Vector3(0.0f, -1.0f, 0.0f)), distance);
    return 0;
}
