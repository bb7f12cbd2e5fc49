// A picture of a game in memory through the GUI library's image codec: any bytes give RGBA rows
// handed to the texture, or none.
#include "client/gui/FreeImageImageCodec.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Texture.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Reads every pixel it is handed, so a short buffer shows under the sanitizers.
class SummingTexture : public CEGUI::Texture
{
public:
    const CEGUI::String& getName() const override { return name; }
    const CEGUI::Sizef& getSize() const override { return size; }
    const CEGUI::Sizef& getOriginalDataSize() const override { return size; }
    const CEGUI::Vector2f& getTexelScaling() const override { return scaling; }
    void loadFromFile(const CEGUI::String&, const CEGUI::String&) override {}
    void loadFromMemory(const void* buffer, const CEGUI::Sizef& bufferSize, PixelFormat) override
    {
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        const std::size_t count = std::size_t(bufferSize.d_width) * std::size_t(bufferSize.d_height) * 4;
        for (std::size_t i = 0; i < count; ++i)
            sum += bytes[i];
    }
    void blitFromMemory(const void*, const CEGUI::Rectf&) override {}
    void blitToMemory(void*) override {}
    bool isPixelFormatSupported(const PixelFormat) const override { return true; }

    CEGUI::String name;
    CEGUI::Sizef size{0, 0};
    CEGUI::Vector2f scaling{1, 1};
    std::size_t sum = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (CEGUI::Exception::setStdErrEnabled(false), true);
    (void)quiet;
    // Keeps the decoded pictures small: a header may claim any size.
    if (size > (1u << 16))
        return 0;
    static GUI::FreeImageImageCodec codec;
    CEGUI::RawDataContainer container;
    auto* copy = new CEGUI::uint8[size + 1];
    if (size != 0)
        std::memcpy(copy, data, size);
    container.setData(copy);
    container.setSize(size);
    SummingTexture texture;
    codec.load(container, &texture);
    return 0;
}
