/*
 * Turns the alpha of an image into a grid of cloud cells and the edges between cloud and clear.
 * The constructor decodes the image at once or starts a download, whose end leads through
 * onDownloaded to the same decodeImage. Decoding only stores the image and marks it unbuilt; the
 * lists change when rebuildCells runs, with the origin and size set by then.
 */
#include "client/render/cloud/CloudSerializer.h"

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <cmath>

namespace QUADRON
{
CloudSerializer::CloudSerializer(const ZEPH::String& imageName) : m_strImageName(imageName)
{
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    std::unique_ptr<ZEPH::DataStream> stream = files != nullptr ? files->openResource(imageName) : nullptr;
    if (stream != nullptr)
        decodeImage(std::move(stream));
    else
        download(imageName);
}

// Defined here, where Image is a complete type, because the header only declares it and unique_ptr
// needs the full type to delete it.
CloudSerializer::~CloudSerializer() = default;

void CloudSerializer::onDownloaded(bool ok)
{
    if (!ok)
        return;
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    // A file that still cannot be opened goes on as a null stream, which decodeImage logs.
    decodeImage(files != nullptr ? files->openResource(m_strImageName) : nullptr);
}

void CloudSerializer::decodeImage(std::unique_ptr<ZEPH::DataStream> stream)
{
    std::unique_ptr<ZEPH::Image> image(
        stream != nullptr ? ZEPH::Image::loadFromDataStream(std::move(stream), m_strImageName) : nullptr);
    // A zero width or height must not get through: rebuildCells takes remainders by both.
    if (image == nullptr || image->getData() == nullptr || image->getWidth() == 0 || image->getHeight() == 0)
    {
        ZEPH_LOG_ERROR("Cannot decode the cloud image %s", m_strImageName.c_str());
        return;
    }
    m_pImage = std::move(image);
    m_bImageUnbuilt = true;
}

bool CloudSerializer::rebuildCells()
{
    if (m_pImage == nullptr)
        return false;
    m_bImageUnbuilt = false;
    // Kept apart from m_size, so a later setSize does not shift the geometry of cells already
    // built.
    m_builtSize = m_size;
    // A negative size counts as zero; converted to size_t it would ask for a huge allocation.
    const std::int32_t columns = m_size.x > 0 ? m_size.x : 0;
    const std::int32_t rows = m_size.z > 0 ? m_size.z : 0;
    const std::uint32_t width = m_pImage->getWidth();
    const std::uint32_t height = m_pImage->getHeight();
    m_values.assign(std::size_t(columns) * std::size_t(rows), 0);
    m_cells.clear();
    for (std::int32_t i = 0; i < rows; ++i)
    {
        // The sums wrap as unsigned values, so a negative origin still lands inside the image.
        const std::uint32_t y = (std::uint32_t(m_origin.z) + std::uint32_t(i)) % height;
        for (std::int32_t j = 0; j < columns; ++j)
        {
            const std::uint32_t x = (std::uint32_t(m_origin.x) + std::uint32_t(j)) % width;
            // Alpha 0.95 gives floor(1.05) = 1, a cloud; 0.85 gives floor(0.95) = 0, clear.
            const auto value = std::uint8_t(std::floor(m_pImage->getColorAt(x, y, 0).a + 0.1f));
            m_values[std::size_t(i) * std::size_t(columns) + std::size_t(j)] = value;
            if (value == 1)
                m_cells.push_back({j, i});
        }
    }
    m_sideFaces.clear();
    const auto valueAt = [&](std::int32_t column, std::int32_t row) {
        return m_values[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    };
    // Each cell looks only at its next column and next row, so an edge is tested once. With cloud
    // in column 3, row 5 and clear sky in column 4, c = 4 and r = 6 give the edge (4, 5) to (4,
    // 6); with the two swapped, its ends are swapped.
    for (std::int32_t r = 1; r <= rows; ++r)
    {
        for (std::int32_t c = 1; c <= columns; ++c)
        {
            const std::uint8_t cell = valueAt(c - 1, r - 1);
            // The grid wraps: the last column meets column 0, the last row row 0.
            if (cell != valueAt(c == columns ? 0 : c, r - 1))
                m_sideFaces.push_back(cell == 1 ? CloudSideFace{c, r - 1, c, r} : CloudSideFace{c, r, c, r - 1});
            if (cell != valueAt(c - 1, r == rows ? 0 : r))
                m_sideFaces.push_back(cell == 1 ? CloudSideFace{c - 1, r, c, r} : CloudSideFace{c, r, c - 1, r});
        }
    }
    return true;
}
}
