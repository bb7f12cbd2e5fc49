// Response header bytes as a server sends them, through the same header function and parser a
// transfer of the multi-transfer service uses. Every stored value is bare: no blank or line end
// at either side.
#include "engine/download/CURLWrapper.h"
#include "engine/download/ResourceDownloadMCurlHelper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::String text;
    // Lines arrive one header callback at a time.
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n' || i + 1 == size)
        {
            ZEPH::CURLWrapper::appendHeader(reinterpret_cast<char*>(const_cast<uint8_t*>(data + start)), 1,
                                            i + 1 - start, &text);
            start = i + 1;
        }
    }
    for (const auto& [name, value] : ZEPH::ResourceDownloadMCurlHelper::parseResponseHeaders(text))
    {
        if (name.find(':') != ZEPH::String::npos || name.find('\n') != ZEPH::String::npos)
            __builtin_trap();
        if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == '\r' ||
                               value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
            __builtin_trap();
    }
    return 0;
}
