// What a GUI texture takes from outside: a file name from a layout or a script (an address in
// it starts a download), a size from a layout, and pixel rows from a picture. Input: byte 0
// picks the pixel format (even RGB, odd RGBA), bytes 1 and 2 the width and height (0 to 255),
// bytes 3 to 10 two floats for the size raised to powers of two, and the rest is both the name
// and the pixel rows, exactly as many bytes as the claimed size needs or the input is skipped.
#include "client/gui/GUIRenderer.h"
#include "client/gui/GUITexture.h"

#include <CEGUI/Exceptions.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (CEGUI::Exception::setStdErrEnabled(false), true);
    (void)quiet;
    if (size < 11)
        return 0;
    float sides[2];
    std::memcpy(sides, data + 3, sizeof sides);
    GUI::GUIRenderer::nextPowerOfTwoSize(CEGUI::Sizef(sides[0], sides[1]));

    const std::string rest(reinterpret_cast<const char*>(data + 11), size - 11);
    GUI::GUITexture::webAddressOf(CEGUI::String(rest));

    const bool rgb = (data[0] & 1) == 0;
    const std::size_t width = data[1];
    const std::size_t height = data[2];
    const std::size_t needed = width * height * (rgb ? 3 : 4);
    if (rest.size() != needed)
        return 0;
    // Exactly the claimed bytes on the heap: a read past them shows under the sanitizers.
    const std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[needed + (needed == 0 ? 1 : 0)]);
    std::memcpy(pixels.get(), rest.data(), needed);
    // Without the engine's texture manager the texture refuses after reading the pixels.
    GUI::GUITexture texture("fuzzed");
    try
    {
        texture.loadFromMemory(pixels.get(), CEGUI::Sizef(float(width), float(height)),
                               rgb ? CEGUI::Texture::PF_RGB : CEGUI::Texture::PF_RGBA);
    }
    catch (const CEGUI::Exception&)
    {
    }
    return 0;
}
