#include "client/app/JpegCapture.h"

#include "engine/log/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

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

// The encoder writes into plain heap memory that grows by doubling; the result text is made
// once at the end. Large blocks of the engine's allocator cost more than the encoding.
struct JpegCaptureDestination
{
    jpeg_destination_mgr manager;
    unsigned char* data;
    std::size_t capacity;
};

void startJpegCaptureOutput(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegCaptureDestination*>(info->dest);
    destination->manager.next_output_byte = destination->data;
    destination->manager.free_in_buffer = destination->capacity;
}

boolean growJpegCaptureOutput(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegCaptureDestination*>(info->dest);
    // Called with the whole buffer full, whatever free_in_buffer says.
    const std::size_t used = destination->capacity;
    auto* grown = static_cast<unsigned char*>(std::realloc(destination->data, used * 2));
    if (grown == nullptr)
    {
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    }
    destination->data = grown;
    destination->capacity = used * 2;
    destination->manager.next_output_byte = grown + used;
    destination->manager.free_in_buffer = used;
    return TRUE;
}

void finishJpegCaptureOutput(j_compress_ptr) {}

// Separate from encode so that no object with a destructor lives across the setjmp. The rows
// go in as they lie in the read-back, four bytes a pixel: libjpeg-turbo's RGBX input takes the
// red, green and blue bytes and skips the fourth, so nothing is copied.
bool compressJpegCapture(jpeg_compress_struct& info, const std::uint8_t* pixels, std::uint32_t width,
                         std::uint32_t height, std::int32_t quality, JSAMPROW* rows)
{
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The read-back is bottom row first; the picture is written top row first.
    for (std::uint32_t r = 0; r < height; ++r)
        rows[r] = const_cast<JSAMPLE*>(pixels + stride * (height - 1 - r));
    while (info.next_scanline < height)
        jpeg_write_scanlines(&info, rows + info.next_scanline, height - info.next_scanline);
    jpeg_finish_compress(&info);
    return true;
}

// The frame of the setjmp holds nothing that changes before a longjmp can come back to it: the
// outcome is the return value, never a local set in between.
bool compressOrLeave(jpeg_compress_struct& info, JpegCaptureError& error, JpegCaptureDestination& destination,
                     const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::int32_t quality,
                     JSAMPROW* rows)
{
    if (setjmp(error.exit) != 0)
        return false;
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    return compressJpegCapture(info, pixels, width, height, quality, rows);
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
    std::vector<JSAMPROW> rows(height);
    jpeg_compress_struct info{};
    JpegCaptureError error{};
    JpegCaptureDestination destination{};
    destination.manager.init_destination = &startJpegCaptureOutput;
    destination.manager.empty_output_buffer = &growJpegCaptureOutput;
    destination.manager.term_destination = &finishJpegCaptureOutput;
    // Room for most pictures at once: untouched pages cost nothing.
    destination.capacity = static_cast<std::size_t>(width) * height + 4096;
    destination.data = static_cast<unsigned char*>(std::malloc(destination.capacity));
    if (destination.data == nullptr)
        return false;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &leaveJpegCapture;
    const bool done = compressOrLeave(info, error, destination, rgbaBottomUp, width, height, quality, rows.data());
    jpeg_destroy_compress(&info);
    if (done)
        jpeg.assign(reinterpret_cast<const char*>(destination.data),
                    destination.capacity - destination.manager.free_in_buffer);
    std::free(destination.data);
    return done;
}
}
