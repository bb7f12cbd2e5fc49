/*
 * Puts together in memory the bytes of a ".zpv" file from regions a test fills in. The header
 * comes first, then a table with one fixed-size record a region, then the lists, which the records
 * find by offsets from the start of the file. Values are copied as the machine holds them, with no
 * padding between them.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ZEPH
{
// A ".zpv" file written field by field: header, regions, then their lists.
struct PvsFileBuilder
{
    struct Region
    {
        std::int32_t lo[3];
        std::int32_t hi[3];
        std::vector<std::uint32_t> neighbours;
        std::vector<std::int32_t> visible;
    };

    float cell[3] = {1.0f, 1.0f, 1.0f};
    float minimum[3] = {0.0f, 0.0f, 0.0f};
    float maximum[3] = {10.0f, 10.0f, 10.0f};
    std::vector<Region> regions;

    std::string build() const
    {
        std::string out = "ZPV01";
        for (float v : cell)
            put(out, v);
        for (float v : minimum)
            put(out, v);
        for (float v : maximum)
            put(out, v);
        // The header takes 5 bytes of tag, 9 floats and 2 integers: 5 + 36 + 8 = 49. A field added
        // above must be added here too.
        const std::uint32_t tableOffset = 49;
        put(out, tableOffset);
        // A record is six corner integers and two list offsets, 8 x 4 = 32 bytes.
        put(out, std::uint32_t(regions.size() * 32));
        std::uint32_t listOffset = tableOffset + std::uint32_t(regions.size() * 32);
        std::string lists;
        for (const Region& r : regions)
        {
            for (std::int32_t v : r.lo)
                put(out, v);
            for (std::int32_t v : r.hi)
                put(out, v);
            // Taken before the list is appended, so it points at the list's count. With one region
            // the lists start at 49 + 32 = 81; two neighbours fill 12 bytes, and the visible list
            // then starts at 93.
            const std::uint32_t neighbours = listOffset + std::uint32_t(lists.size());
            put(lists, std::uint32_t(r.neighbours.size()));
            for (std::uint32_t n : r.neighbours)
                put(lists, n);
            const std::uint32_t visible = listOffset + std::uint32_t(lists.size());
            put(lists, std::uint32_t(r.visible.size()));
            for (std::int32_t id : r.visible)
                put(lists, id);
            put(out, neighbours);
            put(out, visible);
        }
        return out + lists;
    }

    template <typename T>
    static void put(std::string& out, T value)
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out.append(bytes, sizeof(T));
    }
};
}
