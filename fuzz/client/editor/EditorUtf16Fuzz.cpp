// A script's text turned into UTF-16 by the world-editing module: refused, or the mark and code
// units that give back exactly the bytes that went in.
#include "client/editor/EditorScriptModule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
// Writes the shortest UTF-8 form, so 0x20AC becomes E2 82 AC. An overlong sequence accepted by
// toUtf16 would therefore come back as different bytes and fail the final comparison.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80)
        out.push_back(char(code));
    else if (code < 0x800)
        out += {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
    else if (code < 0x10000)
        out += {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
    else
        out += {char(0xF0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3F)), char(0x80 | ((code >> 6) & 0x3F)),
                char(0x80 | (code & 0x3F))};
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    if (!QUADRON::EditorScriptModule::toUtf16(text, bytes))
    {
        if (!bytes.empty())
            __builtin_trap(); // a refusal writes nothing
        return 0;
    }
    // Even an empty text must yield the two mark bytes FF FE, and the even size keeps bytes[i + 1]
    // in range below.
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xff\xfe") != 0)
        __builtin_trap();
    std::string back;
    for (std::size_t i = 2; i < bytes.size(); i += 2)
    {
        // The uint8_t casts stop bytes from 0x80 up from sign-extending into the high bits.
        std::uint32_t unit = std::uint8_t(bytes[i]) | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        // A pair's low half is consumed with its high half, so one met here stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            __builtin_trap();
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 3 >= bytes.size())
                __builtin_trap();
            const std::uint32_t low = std::uint8_t(bytes[i + 2]) | std::uint32_t(std::uint8_t(bytes[i + 3])) << 8;
            if (low < 0xDC00 || low > 0xDFFF)
                __builtin_trap();
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(back, unit);
    }
    // Compares whole lengths, so embedded zero bytes must survive too.
    if (back != text)
        __builtin_trap();
    return 0;
}
