#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class DataStream;
class Image;
}

namespace QUADRON
{
// A column and row of the cloud grid, or a grid size (x columns, z rows).
struct CloudGridPoint
{
    std::int32_t x = 0;
    std::int32_t z = 0;
    bool operator==(const CloudGridPoint&) const = default;
};

// A grid edge between a cloud cell and a clear cell, wound so that it faces the clear cell.
struct CloudSideFace
{
    std::int32_t x1 = 0;
    std::int32_t z1 = 0;
    std::int32_t x2 = 0;
    std::int32_t z2 = 0;
    bool operator==(const CloudSideFace&) const = default;
};

// The block clouds' cells: a window of the cloud image (each pixel of alpha 0.9 or more a cloud
// cell) that wraps endlessly, with the edges where cloud meets clear sky. The image is read
// through the resource system, or downloaded when it is missing; until it is there the layer
// stays empty.
class CloudSerializer : public ZEPH::ResourceDownload, public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    explicit CloudSerializer(const ZEPH::String& imageName);
    ~CloudSerializer() override;

    // Main thread, when the download of the image has finished.
    void onDownloaded(bool ok) override;

    void setOrigin(const CloudGridPoint& origin) { m_origin = origin; }
    void setSize(const CloudGridPoint& size) { m_size = size; }
    void setOffset(const ZEPH::Vector2& offset) { m_offset = offset; }
    void setCameraPosition(const ZEPH::Vector3& position) { m_lastCameraPosition = position; }
    void setSpeed(float speed) { m_fSpeed = speed; }

    // The cells and side faces of the window at the origin; false without an image.
    bool rebuildCells();

    bool hasImage() const { return m_pImage != nullptr; }
    // An image arrived after the last rebuild, which therefore found none.
    bool hasUnbuiltImage() const { return m_bImageUnbuilt; }
    const std::vector<CloudGridPoint>& getCells() const { return m_cells; }
    const std::vector<CloudSideFace>& getSideFaces() const { return m_sideFaces; }
    const CloudGridPoint& getBuiltSize() const { return m_builtSize; }
    const CloudGridPoint& getOrigin() const { return m_origin; }
    const CloudGridPoint& getSize() const { return m_size; }
    const ZEPH::Vector2& getOffset() const { return m_offset; }
    const ZEPH::Vector3& getCameraPosition() const { return m_lastCameraPosition; }
    float getSpeed() const { return m_fSpeed; }

private:
    // An undecodable or empty image is logged and leaves the layer empty.
    void decodeImage(std::unique_ptr<ZEPH::DataStream> stream);

    ZEPH::String m_strImageName;
    std::unique_ptr<ZEPH::Image> m_pImage;
    bool m_bImageUnbuilt = false;
    std::vector<CloudSideFace> m_sideFaces;
    std::vector<CloudGridPoint> m_cells;
    // One byte a cell of the last rebuild, row by row: 1 for cloud.
    std::vector<std::uint8_t> m_values;
    CloudGridPoint m_builtSize;
    CloudGridPoint m_origin;
    CloudGridPoint m_size;
    ZEPH::Vector2 m_offset{0.0f, 0.0f};
    ZEPH::Vector3 m_lastCameraPosition{0.0f, 0.0f, 0.0f};
    float m_fSpeed = 0.0f;
};
}
