// A property value as text, as peers and scripts send it, read as every property type. The text
// form is stable after one round: what a read value writes reads back to the same text.
#include "logic/classdb/PropertyText.h"

#include <cstddef>
#include <cstdint>

namespace
{
template <typename T>
void readAsStable(const ZEPH::String& text, T value)
{
    QUADRON::PropertyText::read(text, value);
    const ZEPH::String written = QUADRON::PropertyText::write(value);
    T again{};
    QUADRON::PropertyText::read(written, again);
    if (QUADRON::PropertyText::write(again) != written)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    readAsStable(text, false);
    readAsStable(text, std::int32_t{});
    readAsStable(text, 0.0f);
    readAsStable(text, std::int64_t{});
    readAsStable(text, std::uint64_t{});
    readAsStable(text, ZEPH::String());
    readAsStable(text, ZEPH::Vector2());
    readAsStable(text, ZEPH::Vector3());
    readAsStable(text, ZEPH::Color());
    readAsStable(text, ZEPH::Quaternion());
    return 0;
}
