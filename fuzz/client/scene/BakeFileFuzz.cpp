// A bake file, which a game ships beside its maps, through the bake-file reader: any bytes give
// records or a refusal. What was read is written out and read again, as a bake's save and a
// later load do.
#include "client/scene/BakeFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<QUADRON::BakeRecord> records;
    ZEPH::String text(reinterpret_cast<const char*>(data), size);
    if (!QUADRON::readBakeFileText(text, records))
        return 0;
    std::vector<const QUADRON::BakeRecord*> written;
    for (const QUADRON::BakeRecord& record : records)
        written.push_back(&record);
    std::vector<QUADRON::BakeRecord> again;
    ZEPH::String writtenText = QUADRON::writeBakeFileText(written);
    QUADRON::readBakeFileText(writtenText, again);
    return 0;
}
