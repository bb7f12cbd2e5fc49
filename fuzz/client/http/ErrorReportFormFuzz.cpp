// The fields text of an error report, as asyncReportError turns it into form parts.
#include "client/http/ErrorReportForm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view fields(reinterpret_cast<const char*>(data), size);
    std::vector<Platform::HttpFormPart> parts;
    if (QUADRON::ErrorReportForm::build(fields, fields.substr(0, size / 2), "f.txt", parts))
    {
        for (const Platform::HttpFormPart& part : parts)
            if (part.contentType != QUADRON::ErrorReportForm::PartContentType)
                __builtin_trap();
    }
    else if (!parts.empty())
        __builtin_trap();
    return 0;
}
