// An atlas page's XML description as the batch atlas reads it; any text ends in a result.
#include "engine/meshbatch/BatchUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ZEPH::SubTexTable table;
    ZEPH::BatchUtil::readSubInfoFromXmlText(text.data(), "fuzz.xml", table);
    return 0;
}
