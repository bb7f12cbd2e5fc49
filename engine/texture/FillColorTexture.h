#pragma once

#include "engine/math/Color.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/texture/ColorGridFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
class SamplerState;
class Texture;

// A named manual RGBA8 texture that scripts paint with solid colours: whole, in rectangles, or
// from a colour grid; plus the grid's compact file (decoded on the default worker) and a PNG
// export of a grid. Main thread, except the decoding job. Rectangles are clipped to the
// texture; painting outside a fill before the texture exists does nothing.
class FillColorTexture
{
public:
    static constexpr std::uint32_t TextureUsage = 36;
    // Scripts give the size, and a fill keeps a CPU block of it besides the texture: a side
    // beyond this (256 MB of pixels) makes no texture, and fills and pictures of it do nothing.
    static constexpr std::int32_t MaxSide = 8192;
    // The most that a texture of that size holds: its pixels in the texture and in a fill's block.
    static std::size_t heldBytes(std::int32_t width, std::int32_t height);

    FillColorTexture(const String& name, std::int32_t width, std::int32_t height);
    ~FillColorTexture();
    FillColorTexture(const FillColorTexture&) = delete;
    FillColorTexture& operator=(const FillColorTexture&) = delete;

    const String& getTextureName() const { return m_strName; }
    Texture* getTexture() const { return m_pTexture; }
    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    bool isFilling() const { return m_bFilling; }

    // Makes the texture, or refills it at the current size, transparent black.
    void create();
    // Nothing when the size is the current one.
    void onSize(std::int32_t width, std::int32_t height);

    // Between beginFill and endFill only CPU pixels change; endFill uploads them once. The CPU
    // block is kept for the next fill until release or a new size.
    void beginFill();
    void fillAll(const Color& color);
    // The pixels x0 <= x < x1, y0 <= y < y1 (bounds truncated toward zero); outside a fill the
    // rectangle is uploaded at once.
    void updateColor(float x0, float x1, float y0, float y1, const Color& color);
    void endFill();
    // Hands the texture back to the texture manager.
    void release();

    // False, and nothing written, for a grid the file cannot hold; false, logged, when the file
    // cannot be written.
    bool encode(const ColorGrid& grid, const Color& defaultColor, const String& path);
    // Clears this texture's decoded grid, then decodes the file on the default worker and stores
    // the grid under the texture's name (the empty grid when the file cannot be read).
    void decode(const String& path, const Color& defaultColor);
    // The grid drawn at the texture's size, its last row at the top, saved as PNG; false for an
    // empty grid (nothing written) or when the codec fails.
    bool toPng(const ColorGrid& grid, const String& path);

    // The decoded grids of the process, under one lock; an unknown name gives the empty grid.
    // Scripts store grids under names of their own: a grid that would make the kept ones pass
    // MaxDecodedGrids names or MaxDecodedCells cells is refused with an error.
    static constexpr std::size_t MaxDecodedGrids = 1024;
    static constexpr std::size_t MaxDecodedCells = std::size_t(1) << 24;
    static void addDecodeColorInfo(const std::string& name, const ColorGrid& grid);
    static bool hasDecodeColorInfo(const std::string& name);
    static ColorGrid getDecodeColorInfo(const std::string& name);
    static void clearColorInfo(const std::string& name);
    // Every grid goes at the game's end, once no decoding job runs.
    static void clearAllColorInfo();

    // Channels clamped to 0..1, rounded to bytes; red in the lowest byte.
    static std::uint32_t packColor(const Color& color);

private:
    using Pixels = std::vector<std::uint32_t, SA<std::uint32_t>>;

    struct ClippedRect
    {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
    };
    ClippedRect clip(float x0, float x1, float y0, float y1) const;
    // Zero for a size that makes no texture.
    static std::size_t pixelCountOf(std::int32_t width, std::int32_t height);
    std::size_t pixelCount() const { return pixelCountOf(m_nWidth, m_nHeight); }
    bool upload(const ClippedRect& rect, const std::uint32_t* pixels);

    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    bool m_bFilling = false;
    std::uint16_t m_nPixelFormat;
    std::shared_ptr<SamplerState> m_pSamplerState;
    Texture* m_pTexture = nullptr;
    Pixels m_pixels;
    String m_strName;
};
}
