#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// Packs rectangles into shelves (horizontal strips) of an atlas no wider or taller than
// MaxSize; the atlas grows to the extent used.
class RegionPacket
{
public:
    static constexpr std::int32_t MaxSize = 2048;

    // Texels; x to the right, y downwards from the atlas corner.
    struct Rect
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    static_assert(sizeof(Rect) == 16);

    struct Shelf
    {
        std::int32_t top = 0;
        // 0 or less while the strip's height is open.
        std::int32_t bottom = -1;
        std::int32_t xCursor = 0;
        // Space left under images of the strip.
        std::vector<Rect> freeRects;
    };

    RegionPacket() : shelves(1) {}
    virtual ~RegionPacket() = default;

    // Records the rectangle; false when it fits nowhere within the limit.
    bool place(std::int32_t w, std::int32_t h, std::int32_t& x, std::int32_t& y);
    // x, y, width, height; false (and zeros) for an index that names no region.
    bool getRegion(std::size_t index, float (&rect)[4]) const;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Shelf> shelves;
    std::vector<Rect> regions;

private:
    bool tryShelf(Shelf& shelf, std::int32_t w, std::int32_t h, std::int32_t& x, std::int32_t& y);
    void record(const Shelf& shelf, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
};

// Packs named images, each once; imageNames runs parallel to regions.
class ImagePacket : public RegionPacket
{
public:
    // index is the image's region. A negative width or height is read from the image file;
    // false (index -1) when it cannot be decoded, false (index untouched) when it fits nowhere.
    bool addImage(const ZEPH::String& name, std::int32_t& index, std::int32_t width = -1, std::int32_t height = -1);

    std::vector<ZEPH::String> imageNames;
};
}
