// A map package stored as RocksDB, as a downloaded game delivers it: any keys and values.
// The input is a run of records, each a key length (u8), the key, a value length (u16
// little-endian) and the value; they are written into a fresh database, which is then opened
// read-only through the RocksDB storage: every chunk key decoded, every chunk read and parsed
// as a client chunk, every blob read.
#include "fuzz/support/ClientChunkInput.h"
#include "logic/mapfile/RocksDBKeys.h"
#include "logic/mapfile/RocksDBMapFile.h"

#include <rocksdb/db.h>
#include <rocksdb/options.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct FuzzFolder
{
    FuzzFolder()
        : path(std::filesystem::temp_directory_path() / ("pelorin-fuzz-rocksdb-" + std::to_string(::getpid())))
    {
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::vector<std::pair<std::string, std::string>> recordsOf(const uint8_t* data, size_t size)
{
    std::vector<std::pair<std::string, std::string>> records;
    size_t at = 0;
    while (at < size)
    {
        const size_t keyLength = data[at++];
        if (size - at < keyLength + 2)
            break;
        std::string key(reinterpret_cast<const char*>(data + at), keyLength);
        at += keyLength;
        const size_t valueLength = data[at] | size_t(data[at + 1]) << 8;
        at += 2;
        const size_t taken = std::min(valueLength, size - at);
        records.emplace_back(std::move(key), std::string(reinterpret_cast<const char*>(data + at), taken));
        at += taken;
    }
    return records;
}

bool writeDatabase(const std::string& path, const std::vector<std::pair<std::string, std::string>>& records)
{
    rocksdb::Options options;
    options.create_if_missing = true;
    // The records stay in the write-ahead log, which the read-only open replays: no table file
    // is made for each input.
    options.avoid_flush_during_shutdown = true;
    options.max_background_jobs = 1;
    rocksdb::DB* opened = nullptr;
    if (!rocksdb::DB::Open(options, path, &opened).ok())
        return false;
    std::unique_ptr<rocksdb::DB> db(opened);
    for (const auto& [key, value] : records)
        db->Put(rocksdb::WriteOptions(), key, value);
    return db->Close().ok();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFolder folder;
    std::error_code ignored;
    std::filesystem::remove_all(folder.path, ignored);
    const auto records = recordsOf(data, size);
    for (const auto& record : records)
    {
        // A key that decodes is exactly the key of what it decodes to.
        QUADRON::ChunkKey key;
        if (QUADRON::RocksDBKeys::decodeChunkKey(record.first, key) &&
            QUADRON::RocksDBKeys::chunkKey(key) != record.first)
            __builtin_trap();
    }
    if (!writeDatabase(folder.path.string(), records))
        return 0;
    try
    {
        QUADRON::MapFile<1> file(folder.path.string().c_str(), true);
        for (const QUADRON::ChunkKey key : file.listChunks())
        {
            const QUADRON::ChunkBuffer chunk = file.readChunk(key);
            QUADRON::RawChunkClient record;
            Fuzz::readClientChunkInput(chunk.begin(), chunk.size(), record);
        }
        for (const ZEPH::String& name : file.listBlobs())
            file.readBlob(std::string_view(name.data(), name.size()));
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
