/*
 * Packs images into one CPU pixel array and hands that array to a texture. addImage asks insert
 * for a rectangle, marks its node as used and copies the rows there; uploadTexture later sends the
 * whole array. A node that receives an image smaller than itself shrinks to the image and passes
 * the remaining space to one or two children. Nodes refer to each other by index in m_nodes, since
 * the list may move as it grows.
 */
#include "engine/model/TextureSet.h"

#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <atomic>
#include <cstring>
#include <string>

namespace ZEPH
{
namespace
{
// Ids of every set in the process; merge workers make sets at the same time.
std::atomic<std::int32_t> s_lastTextureSetId{0};
constexpr std::uint32_t AtlasUsage = 38;
constexpr std::uint32_t AtlasPixelBytes = 4;
}

// Negative sizes become 0, and the root then refuses every image. fetch_add returns the value
// before the addition, so the first id is 1.
TextureSet::TextureSet(std::int32_t width, std::int32_t height)
    : m_nWidth(width > 0 ? width : 0), m_nHeight(height > 0 ? height : 0), m_nId(s_lastTextureSetId.fetch_add(1) + 1)
{
    m_nodes.reserve(256);
    Node root;
    root.width = m_nWidth;
    root.height = m_nHeight;
    m_nodes.push_back(root);
}

TextureSet::~TextureSet()
{
    if (m_pTexture != nullptr)
        if (TextureManager* textures = TextureManager::Instance())
            textures->releaseResource(m_pTexture, false);
}

// Searches the subtree at index for room and returns the node chosen, splitting it if needed. An
// index of -1 stands for an absent child, which lets the recursion below pass either child
// unchecked. The caller must set image on the result, because an exactly fitting leaf would
// otherwise still look free.
std::int32_t TextureSet::insert(std::int32_t index, std::int32_t width, std::int32_t height)
{
    if (index < 0)
        return -1;
    // Copies: appending children may move the list.
    const Node node = m_nodes[std::size_t(index)];
    if (node.first == -1 && node.second == -1)
    {
        if (node.image != -1 || node.width < width || node.height < height)
            return -1;
        if (node.width == width && node.height == height)
            return index;
        Node right;
        Node bottom;
        // The longer leftover side gets the full-length strip, which keeps one large free
        // rectangle. A 64x64 image in a 256x128 node leaves 192 across and 64 down, so right is
        // 192x128 at x + 64 and bottom is 64x64 at y + 64.
        if (node.height - height < node.width - width)
        {
            right = {-1, -1, -1, node.x + width, node.y, node.width - width, node.height};
            bottom = {-1, -1, -1, node.x, node.y + height, width, node.height - height};
        }
        else
        {
            right = {-1, -1, -1, node.x + width, node.y, node.width - width, height};
            bottom = {-1, -1, -1, node.x, node.y + height, node.width, node.height - height};
        }
        Node& split = m_nodes[std::size_t(index)];
        if (right.width > 0 && right.height > 0)
        {
            split.first = std::int32_t(m_nodes.size());
            m_nodes.push_back(right);
        }
        // Looked up again because the push_back above may have moved the nodes and left split
        // dangling.
        Node& again = m_nodes[std::size_t(index)];
        if (bottom.width > 0 && bottom.height > 0)
        {
            again.second = std::int32_t(m_nodes.size());
            m_nodes.push_back(bottom);
        }
        // From here the node's rectangle is exactly the image's place in the atlas.
        m_nodes[std::size_t(index)].width = width;
        m_nodes[std::size_t(index)].height = height;
        return index;
    }
    std::int32_t first = node.first;
    std::int32_t second = node.second;
    if (first != -1 && second != -1)
    {
        const Node& a = m_nodes[std::size_t(first)];
        const Node& b = m_nodes[std::size_t(second)];
        // The child with the smaller area is tried first, to spare larger space for larger images.
        // The products are 64-bit so that big sides cannot overflow.
        if (std::int64_t(b.width) * b.height < std::int64_t(a.width) * a.height)
            std::swap(first, second);
    }
    const std::int32_t placed = insert(first, width, height);
    return placed != -1 ? placed : insert(second, width, height);
}

std::int32_t TextureSet::addImage(const void* pixels, std::int32_t width, std::int32_t height, PixelFormat format)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return -1;
    const std::uint32_t pixelBytes = PixelUtil::getNumElemBytes(format);
    if (pixelBytes == 0 || pixelBytes > AtlasPixelBytes)
    {
        ZEPH_LOG_ERROR("TextureSet_%d: refused an image of %u bytes a pixel", m_nId, pixelBytes);
        return -1;
    }
    // A failed search splits nothing, so returning here leaves the tree as it was.
    const std::int32_t index = insert(0, width, height);
    if (index == -1)
        return -1;
    Node& node = m_nodes[std::size_t(index)];
    node.image = index;
    if (m_pixels.empty())
        m_pixels.assign(std::size_t(m_nWidth) * m_nHeight * AtlasPixelBytes, 0);
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    for (std::int32_t row = 0; row < height; ++row)
    {
        const std::uint8_t* from = source + std::size_t(row) * width * pixelBytes;
        // In an atlas 256 wide, row 2 of a node at (64, 0) starts at byte (2 * 256 + 64) * 4 =
        // 2304.
        std::uint8_t* to = m_pixels.data() + (std::size_t(node.y + row) * m_nWidth + node.x) * AtlasPixelBytes;
        if (pixelBytes == AtlasPixelBytes)
        {
            std::memcpy(to, from, std::size_t(width) * AtlasPixelBytes);
            continue;
        }
        for (std::int32_t column = 0; column < width; ++column)
        {
            // A narrower pixel fills the leading bytes, the zeroed array supplies the rest, and
            // alpha is forced opaque: a one-byte pixel 7 becomes 7, 0, 0, 255.
            std::memcpy(to + std::size_t(column) * AtlasPixelBytes, from + std::size_t(column) * pixelBytes, pixelBytes);
            to[std::size_t(column) * AtlasPixelBytes + 3] = 255;
        }
    }
    return index;
}

void TextureSet::uploadTexture()
{
    if (m_pixels.empty())
        m_pixels.assign(std::size_t(m_nWidth) * m_nHeight * AtlasPixelBytes, 0);
    Buffer data(static_cast<std::uint32_t>(m_pixels.size()), m_pixels.data(), false);
    // An existing texture is refilled in place, so pointers from getTexture stay valid.
    if (m_pTexture != nullptr)
    {
        m_pTexture->reset(PF_RGBA8_UNORM, AtlasUsage, std::uint32_t(m_nWidth), std::uint32_t(m_nHeight), 1, data);
        return;
    }
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    const std::string name = "TextureSet_" + std::to_string(m_nId);
    m_pTexture = textures->createManual(name.c_str(), Texture::TT_2D, PF_RGBA8_UNORM, AtlasUsage,
                                        std::uint32_t(m_nWidth), std::uint32_t(m_nHeight), 1, 1, data, false);
}
}
