// A key-value configuration as a package ships it ("resources.cfg"): sections and settings,
// read with the separators the engine's callers pass.
#include "engine/config/ConfigFile.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    ZEPH::MemoryDataStream stream(copy.data(), copy.size(), false, true);
    ZEPH::ConfigFile config;
    config.load(stream, "\t:=", (size & 1) == 0);
    std::size_t settings = 0;
    for (const auto& section : config.getSections())
        for (const auto& setting : *section.settings)
            settings += setting.first.size() + setting.second.size();
    return settings == SIZE_MAX;
}
