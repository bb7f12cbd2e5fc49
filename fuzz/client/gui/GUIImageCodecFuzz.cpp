// A picture of a game in memory through the GUI library's image codec: any bytes give RGBA rows
// handed to the texture, or none.
#include "client/gui/FreeImageImageCodec.h"
#include "tests/client/gui/GuiFakes.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Texture.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (CEGUI::Exception::setStdErrEnabled(false), true);
    (void)quiet;
    // Keeps runs quick: compressed formats inflate a few kilobytes into megabytes of pixels.
    if (size > (1u << 16))
        return 0;
    static GUI::FreeImageImageCodec codec;
    CEGUI::RawDataContainer container;
    GuiFakes::fillContainer(container, std::string_view(reinterpret_cast<const char*>(data), size));
    // It copies every pixel, so a short buffer shows under the sanitizers.
    GuiFakes::RecordingTexture texture;
    codec.load(container, &texture);
    return 0;
}
