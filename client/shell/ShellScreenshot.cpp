/*
 * Saves the frame in the back buffer as a PNG: the size comes from the game, the pixels from the
 * current renderer. It has to run after drawing and before presenting, which is why runGameWindow
 * calls it from the beforePresent hook.
 */
#include "client/shell/ShellScreenshot.h"

#include "client/app/CGame.h"
#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

namespace Pelorin
{
bool writeScreenshotPng(const std::string& path)
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    const GameClient::CGame* game = GameClient::CGame::Instance();
    // Without a game the size is 0 x 0, which the test below refuses. That test also keeps
    // negative sizes away from the unsigned casts.
    const std::int32_t width = game != nullptr ? game->getWndWidth() : 0;
    const std::int32_t height = game != nullptr ? game->getWndHeight() : 0;
    if (renderer == nullptr || width <= 0 || height <= 0)
    {
        ZEPH_LOG_ERROR("screenshot %s: no renderer or no window (%d x %d)", path.c_str(), width, height);
        return false;
    }
    ZEPH::Buffer pixels;
    if (!renderer->readPixels(0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), pixels))
    {
        ZEPH_LOG_ERROR("screenshot %s: reading the frame back failed", path.c_str());
        return false;
    }
    // The window shows the frame opaque whatever alpha the draws left in the back buffer.
    std::uint8_t* rgba = pixels.getData();
    // Alpha is the fourth byte of each pixel: for two pixels, 8 bytes, offsets 3 and 7 are set and
    // the loop stops at 11.
    for (std::uint32_t alpha = 3; alpha < pixels.getSize(); alpha += 4)
        rgba[alpha] = 0xFF;
    ZEPH::Image image(pixels.getData(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1,
                      ZEPH::PF_RGBA8_UNORM);
    // The read-back is bottom row first: flipped, the file starts with the window's top row.
    if (!image.saveToFile(ZEPH::String(path.c_str()), ZEPH::IF_PNG, 1))
    {
        ZEPH_LOG_ERROR("screenshot %s: the PNG file could not be written", path.c_str());
        return false;
    }
    ZEPH_LOG_INFO("screenshot written to %s (%d x %d)", path.c_str(), width, height);
    return true;
}
}
