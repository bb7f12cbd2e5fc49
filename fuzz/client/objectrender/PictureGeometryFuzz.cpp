// An item picture of any size and pixel format, as the image loader hands it over: the first
// five bytes give width, height (1 to 128 each) and the format, the rest the pixels. The cells,
// rectangles, edges and quads built from it must stay inside the picture.
#include "client/objectrender/model/PictureGeometry.h"
#include "engine/image/Image.h"
#include "engine/image/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const std::uint32_t width = 1 + data[0] % 128;
    const std::uint32_t height = 1 + data[1] % 128;
    static const ZEPH::PixelFormat Formats[] = {ZEPH::PF_RGBA8_UNORM, ZEPH::PF_BGRA8_UNORM, ZEPH::PF_R8_UNORM,
                                                ZEPH::PF_RG8_UNORM, ZEPH::PF_RGB8_UNORM};
    const ZEPH::PixelFormat format = Formats[data[2] % 5];
    const ZEPH::Color colour(data[3] / 128.0f, data[4] / 128.0f, 1.0f, 1.0f);
    ZEPH::Image image(nullptr, width, height, 1, format);
    if (image.getData() == nullptr)
        return 0;
    std::memcpy(image.getData(), data + 5, std::min<std::size_t>(size - 5, image.getSize()));

    const QUADRON::PictureCells cells = QUADRON::samplePicture(image, colour);
    if (cells.width > 32 || cells.height > 32)
        return 1;
    const QUADRON::PictureGeometry geometry = QUADRON::buildPictureGeometry(cells);
    for (const QUADRON::PictureRect& r : geometry.rectangles)
        if (r.x < 0 || r.y < 0 || r.x + r.width > cells.width || r.y + r.height > cells.height)
            return 1;
    for (const QUADRON::PictureEdge& e : geometry.edges)
        if (e.x0 < 0 || e.x1 > cells.width || e.y0 < 0 || e.y1 > cells.height)
            return 1;
    std::vector<QUADRON::ItemMeshVertex> quads(4096 * 4);
    bool complete = false;
    const std::uint32_t written =
        QUADRON::writePictureQuads(geometry, cells.width, cells.height, quads.data(), 4096, complete);
    for (std::uint32_t vertex = 0; vertex < written * 4; ++vertex)
    {
        const float* p = quads[vertex].position;
        if (p[0] < -0.5f || p[0] > 0.5f || p[1] < 0.0f || p[1] > 1.0f)
            return 1;
    }
    return complete || written <= 4096 ? 0 : 1;
}
