// UTF-8 from layouts, scripts and fonts into GUI text and back: the input decodes without a
// read past its end, encodes, and the encoding (read from the string's own cache) decodes to
// the same units again.
#include "engine/gui/GUIString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::GUIString text;
    text.assign(reinterpret_cast<const char*>(data), size);
    const ZEPH::GUIString first(text);
    const char* utf8 = text.c_str();
    const std::uint64_t bytes = text.utf8CacheLength();
    if (bytes == 0 || utf8[bytes - 1] != '\0')
        __builtin_trap();
    text.assign(utf8, bytes - 1);
    if (text.length() != first.length() ||
        std::memcmp(text.data(), first.data(), first.length() * sizeof(ZEPH::GUIString::value_type)) != 0)
        __builtin_trap();
    return 0;
}
