#pragma once

#include "engine/image/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Texture;

// An RGBA8 atlas on the CPU: images are packed edge to edge by a binary tree of rectangles that
// is never rebalanced, then uploaded as one texture named "TextureSet_" + id. Filled on the
// actor merge's worker thread before any other thread sees it; uploaded on the main thread.
class TextureSet
{
public:
    struct Node
    {
        // -1 while free; the node's own index once pixels were copied into it.
        std::int32_t image = -1;
        std::int32_t first = -1;
        std::int32_t second = -1;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    TextureSet(std::int32_t width, std::int32_t height);
    ~TextureSet();
    TextureSet(const TextureSet&) = delete;
    TextureSet& operator=(const TextureSet&) = delete;

    // The node holding the image, or -1 for null pixels, a full atlas or pixels wider than the
    // atlas's four bytes; the atlas is unchanged then. Rows are tightly packed.
    std::int32_t addImage(const void* pixels, std::int32_t width, std::int32_t height, PixelFormat format);
    // Creates the atlas texture the first time, refreshes its contents later.
    void uploadTexture();

    std::int32_t getId() const { return m_nId; }
    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    const std::vector<Node>& getNodes() const { return m_nodes; }
    // Null before the first image.
    const std::uint8_t* getPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    Texture* getTexture() const { return m_pTexture; }

private:
    std::int32_t insert(std::int32_t node, std::int32_t width, std::int32_t height);

    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    Texture* m_pTexture = nullptr;
    std::vector<std::uint8_t> m_pixels;
    std::vector<Node> m_nodes;
    std::int32_t m_nId;
};
}
