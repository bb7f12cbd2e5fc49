// A tab table as a game package ships it ("sound.csv", "UrlConfig.csv"): header, then rows.
#include "engine/stream/MemoryDataStream.h"
#include "engine/table/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    ZEPH::MemoryDataStream stream(copy.data(), copy.size(), false, true);
    ZEPH::CsvReader reader;
    if (!reader.Load(&stream))
        return 0;
    std::string text;
    std::int32_t number = 0;
    while (reader.ReadLine(&stream))
    {
        reader.GetString("name", text);
        reader.GetInt("id", number);
    }
    return 0;
}
