// A downloaded pack file: opened, listed, and every listed entry read.
#include "engine/resource/CLizArchive.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The pack is opened by path, so the input goes to disk first.
    const std::string path = FuzzInputFolder::get().write("input.pak", data, size);
    ZEPH::CLizArchive reader;
    if (!reader.openPack(path.c_str()))
        return 0;
    std::int32_t count = 0;
    const ZEPH::CLizArchive::Entry* entries = reader.getEntries(count);
    // A null list or a count of zero or less skips the loop.
    for (std::int32_t i = 0; entries && i < count; ++i)
    {
        // Entries are looked up again by name, so duplicate names repeat the same lookup.
        const ZEPH::String name(entries[i].name);
        std::uint32_t length = 0;
        if (reader.hasFile(name))
            reader.ReadFile(name, length);
    }
    reader.releaseBuffers();
    reader.closeFile();
    return 0;
}
