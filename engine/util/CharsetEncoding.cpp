#include "engine/util/CharsetEncoding.h"

#include "engine/util/GbkCodeList.h"

#include <mutex>

namespace ZEPH
{
namespace
{
// Entry c - 0x8000 is the code point of the double-byte code c.
std::uint16_t g_gbkToUnicode[0x8000];
std::once_flag g_gbkTableBuilt;

void buildTable()
{
    for (std::size_t i = 0; i + 1 < kGbkCodePairWords; i += 2)
        g_gbkToUnicode[kGbkCodePairs[i] & 0x7FFF] = kGbkCodePairs[i + 1];
    for (std::size_t i = 0; i + 2 < kGbkCodeRunWords; i += 3)
    {
        const std::uint16_t first = kGbkCodeRuns[i];
        const std::uint16_t last = kGbkCodeRuns[i + 1];
        const std::uint16_t firstCodePoint = kGbkCodeRuns[i + 2];
        for (std::uint32_t code = first; code <= last; ++code)
            g_gbkToUnicode[code & 0x7FFF] = static_cast<std::uint16_t>(firstCodePoint + (code - first));
    }
}
}

void CharsetEncoding::load()
{
    std::call_once(g_gbkTableBuilt, buildTable);
}

std::uint16_t CharsetEncoding::getCodePoint(std::uint16_t code)
{
    load();
    return code >= 0x8000 ? g_gbkToUnicode[code & 0x7FFF] : 0;
}

void CharsetEncoding::gbkToUtf8(const char* source, std::uint32_t length, char* output, std::uint32_t& outLength)
{
    load();
    std::uint32_t position = 0;
    bool bLeadPending = false;
    unsigned lead = 0;
    for (std::uint32_t i = 0; i < length; ++i)
    {
        const unsigned byte = static_cast<unsigned char>(source[i]);
        if (!bLeadPending)
        {
            if (byte < 0x80)
                output[position++] = static_cast<char>(byte);
            else
            {
                lead = byte;
                bLeadPending = true;
            }
            continue;
        }
        bLeadPending = false;
        const unsigned codePoint = g_gbkToUnicode[((lead << 8) | byte) & 0x7FFF];
        if (codePoint == 0)
            continue;
        if (codePoint < 0x80)
            output[position++] = static_cast<char>(codePoint);
        else if (codePoint < 0x800)
        {
            output[position++] = static_cast<char>(0xC0 | (codePoint >> 6));
            output[position++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            output[position++] = static_cast<char>(0xE0 | (codePoint >> 12));
            output[position++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            output[position++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    output[position] = '\0';
    outLength = position;
}
}
