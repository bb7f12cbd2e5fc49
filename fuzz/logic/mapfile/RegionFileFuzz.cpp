// A region file as a map package or a damaged disk delivers it: stored as r.0.0.mca in a map
// folder of its own and read through the region-file storage, every slot parsed as a client
// chunk.
#include "logic/chunk/ChunkSerializer.h"
#include "logic/mapfile/RegionMapFile.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
struct FuzzFolder
{
    FuzzFolder()
        : path(std::filesystem::temp_directory_path() / ("pelorin-fuzz-region-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFolder folder;
    {
        std::ofstream out(folder.path / "r.0.0.mca", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    QUADRON::MapFile<0> file(folder.path.string().c_str());
    for (std::int32_t x = 0; x < 32; ++x)
        for (std::int32_t z = 0; z < 32; ++z)
        {
            try
            {
                QUADRON::ChunkBuffer buffer = file.readChunk(QUADRON::makeChunkKey(x, z));
                if (buffer.empty())
                    continue;
                QUADRON::ChunkReader reader(buffer);
                QUADRON::RawChunkClient record;
                QUADRON::ChunkSerializer::readClientChunk(record, reader);
            }
            catch (const std::exception&)
            {
            }
        }
    file.listRegions();
    return 0;
}
