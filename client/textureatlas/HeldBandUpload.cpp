/*
 * Gathers neighbouring pixel rectangles in a buffer and sends them to a texture as one. The caller
 * asks takes(), calls uploadTo() first when the answer is no, and then add(). Equal left and right
 * edges mean an empty band, so uploadTo() can keep the buffers for the next one.
 */
#include "client/textureatlas/HeldBandUpload.h"

#include "engine/image/PixelBox.h"
#include "engine/texture/Texture.h"

#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::size_t kPixelBytes = 4;
}

bool HeldBandUpload::takes(const ZEPH::PixelBox& rect) const
{
    return empty() || (rect.left == m_nRight && rect.top == m_nTop && rect.bottom == m_nBottom);
}

void HeldBandUpload::add(const ZEPH::PixelBox& rect, const std::uint8_t* pixels)
{
    if (empty())
    {
        m_nLeft = m_nRight = rect.left;
        m_nTop = rect.top;
        m_nBottom = rect.bottom;
        // Bytes of an earlier band may remain here, but uploadTo() sends no column that add() has
        // not filled.
        m_rows.resize(std::size_t(m_nPitch) * rect.getHeight() * kPixelBytes);
    }
    const std::size_t rowBytes = std::size_t(rect.getWidth()) * kPixelBytes;
    // Buffer columns count from the band's left edge. With a pitch of 512, a 64-pixel-wide image
    // placed right after another starts 256 bytes into each 2048-byte row.
    std::uint8_t* first = m_rows.data() + std::size_t(rect.left - m_nLeft) * kPixelBytes;
    for (std::uint32_t row = 0; row < rect.getHeight(); ++row)
        std::memcpy(first + std::size_t(row) * m_nPitch * kPixelBytes, pixels + row * rowBytes, rowBytes);
    m_nRight = rect.right;
}

void HeldBandUpload::uploadTo(ZEPH::Texture& texture)
{
    if (empty())
        return;
    const std::uint32_t width = m_nRight - m_nLeft;
    const std::uint32_t height = m_nBottom - m_nTop;
    const std::uint8_t* rows = m_rows.data();
    if (width != m_nPitch)
    {
        const std::size_t rowBytes = std::size_t(width) * kPixelBytes;
        m_packed.resize(rowBytes * height);
        for (std::uint32_t row = 0; row < height; ++row)
            std::memcpy(m_packed.data() + row * rowBytes, rows + std::size_t(row) * m_nPitch * kPixelBytes, rowBytes);
        rows = m_packed.data();
    }
    ZEPH::PixelBox rect(width, height, 1, ZEPH::PF_RGBA8_UNORM);
    rect.left = m_nLeft;
    rect.top = m_nTop;
    rect.right = m_nRight;
    rect.bottom = m_nBottom;
    texture.updateSubRect(0, rect, rows, true);
    m_nRight = m_nLeft;
}

void HeldBandUpload::release()
{
    m_nRight = m_nLeft;
    // Swapping with an empty vector gives the storage back, which clear() would keep as capacity.
    std::vector<std::uint8_t>().swap(m_rows);
    std::vector<std::uint8_t>().swap(m_packed);
}
}
