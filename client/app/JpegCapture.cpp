#include "client/app/JpegCapture.h"

#include "engine/log/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace GameClient
{
namespace
{
// libjpeg's default error handler ends the process; this one returns to the encoder instead.
struct JpegCaptureError
{
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

void leaveJpegCapture(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    ZEPH_LOG_ERROR("captureScreen: JPEG encoding failed: %s", message);
    std::longjmp(reinterpret_cast<JpegCaptureError*>(info->err)->exit, 1);
}

// Separate from encode so that no object with a destructor lives across the setjmp.
bool compressJpegCapture(jpeg_compress_struct& info, const std::uint8_t* pixels, std::uint32_t width,
                         std::uint32_t height, std::int32_t quality, JSAMPLE* row)
{
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    while (info.next_scanline < height)
    {
        const std::uint8_t* source = pixels + stride * (height - 1 - info.next_scanline);
        for (std::uint32_t x = 0; x < width; ++x)
        {
            row[x * 3] = source[x * 4];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
}

bool JpegCapture::encode(const std::uint8_t* rgbaBottomUp, std::uint32_t width, std::uint32_t height,
                         std::int32_t quality, ZEPH::String& jpeg)
{
    if (rgbaBottomUp == nullptr || width == 0 || height == 0 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
    {
        ZEPH_LOG_ERROR("captureScreen: no picture to encode (%u x %u)", width, height);
        return false;
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    jpeg_compress_struct info{};
    JpegCaptureError error{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &leaveJpegCapture;
    bool done = false;
    if (setjmp(error.exit) == 0)
    {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &output, &outputSize);
        done = compressJpegCapture(info, rgbaBottomUp, width, height, quality, row.data());
    }
    jpeg_destroy_compress(&info);
    if (done && output != nullptr)
        jpeg.assign(reinterpret_cast<const char*>(output), outputSize);
    std::free(output);
    return done && output != nullptr;
}
}
