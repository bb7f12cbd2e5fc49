#include "client/app/CGame.h"

#include "client/app/JpegCapture.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

namespace GameClient
{
ZEPH::String CGame::captureScreen(std::int32_t quality)
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr || m_wndWidth <= 0 || m_wndHeight <= 0)
    {
        ZEPH_LOG_ERROR("CGame::captureScreen: no renderer or no window (%d x %d)", m_wndWidth, m_wndHeight);
        return ZEPH::String();
    }
    const auto width = static_cast<std::uint32_t>(m_wndWidth);
    const auto height = static_cast<std::uint32_t>(m_wndHeight);
    // The read-back lands in memory kept from the last capture: a fresh block of this size
    // costs more page faults than the encoding.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes > 0xFFFFFFFFu)
        return ZEPH::String();
    m_captureScratch.resize(bytes);
    ZEPH::Buffer pixels(static_cast<std::uint32_t>(bytes), m_captureScratch.data(), false);
    if (!renderer->readPixels(0, 0, width, height, pixels))
    {
        ZEPH_LOG_ERROR("CGame::captureScreen: reading the frame back failed");
        return ZEPH::String();
    }
    ZEPH::String jpeg;
    JpegCapture::encode(static_cast<const std::uint8_t*>(pixels.getData()), width, height, quality, jpeg);
    return jpeg;
}
}
