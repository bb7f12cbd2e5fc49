#pragma once

#include "engine/math/Box.h"
#include "engine/memory/String.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
class TerrainStreamReader;

// A batch file from disk, else from the game archives ("GameZipArchive", then
// "GameLogicArchive") under the path with the game root taken off. Null when neither has it.
std::unique_ptr<ZEPH::DataStream> openStaticBatchFile(const ZEPH::String& path, const ZEPH::String& gameRoot);
// Through a temporary file renamed into place, folders made as needed. False with an ERROR.
bool writeStaticBatchFile(const ZEPH::String& path, const std::string& bytes);

// Builds a batch file: counts and marked floats big-endian, string lengths and raw blocks as
// they lie in memory.
class StaticBatchFileWriter
{
public:
    void byte(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void bigEndian(std::uint32_t value)
    {
        const std::uint32_t swapped = __builtin_bswap32(value);
        raw(&swapped, 4);
    }
    void bigEndian(float value) { bigEndian(std::bit_cast<std::uint32_t>(value)); }
    void count(std::size_t value) { bigEndian(static_cast<std::uint32_t>(value)); }
    void raw(const void* data, std::size_t size) { m_bytes.append(static_cast<const char*>(data), size); }
    // A 16-bit length: a longer text is cut, so the file stays readable.
    void text(const ZEPH::String& value);
    // Minimum then maximum corner, big-endian, as they stand (an empty box writes its sentinels).
    void box(const ZEPH::Box& value);
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// A 16-bit little-endian length and that many bytes.
bool readBatchText(TerrainStreamReader& reader, ZEPH::String& text, const char* what);
// Marked valid whatever the values: a never-set box comes back with its sentinel corners.
bool readBatchBox(TerrainStreamReader& reader, ZEPH::Box& box);

// Turns the big-endian 32-bit words of a block to host order in place.
inline void swapWords(void* words, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(words);
    for (std::size_t i = 0; i < count; ++i, bytes += 4)
    {
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        word = __builtin_bswap32(word);
        std::memcpy(bytes, &word, 4);
    }
}
}
