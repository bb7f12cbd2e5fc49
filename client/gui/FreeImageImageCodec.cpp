#include "client/gui/FreeImageImageCodec.h"

#include "client/gui/GUILogger.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/ImageFileHeader.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Size.h>
#include <CEGUI/Texture.h>

#include <FreeImage.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace GUI
{
namespace
{
void onFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message)
{
    const char* formatName = FreeImage_GetFormatFromFIF(format);
    logLibraryError(CEGUI::String("FreeImage error (") + (formatName != nullptr ? formatName : "Unknown") +
                    "): " + (message != nullptr ? message : ""));
}

struct MemoryCloser
{
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
struct BitmapCloser
{
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;
using Bitmap = std::unique_ptr<FIBITMAP, BitmapCloser>;

// The formats whose pictures are judged before decoding, the only ones this codec loads.
bool loadable(FREE_IMAGE_FORMAT format)
{
    return FreeImage_FIFSupportsReading(format) && ZEPH::ImageCodec::judgesFormat(format);
}

std::string supportedFormats()
{
    std::string formats;
    for (int format = 0; format < FreeImage_GetFIFCount(); ++format)
    {
        const char* list = FreeImage_GetFIFExtensionList(static_cast<FREE_IMAGE_FORMAT>(format));
        if (list == nullptr || !loadable(static_cast<FREE_IMAGE_FORMAT>(format)))
            continue;
        std::string extensions(list);
        for (char& c : extensions)
            if (c == ',')
                c = ' ';
        if (!formats.empty())
            formats += ' ';
        formats += extensions;
    }
    return formats;
}

// FreeImage's own detection, in its order, but for camera raw files: their check runs LibRaw
// over whatever no other format claims, and over every TIFF. Refused formats are still
// detected, so that the refusal names the format.
FREE_IMAGE_FORMAT detectedFormat(FIMEMORY* memory)
{
    for (int format = 0; format < FreeImage_GetFIFCount(); ++format)
        if (format != FIF_RAW && FreeImage_ValidateFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory))
            return static_cast<FREE_IMAGE_FORMAT>(format);
    return FIF_UNKNOWN;
}

// FreeImage's 32-bit pixel as red, green, blue, alpha in memory.
std::uint32_t rgbaOf(std::uint32_t pixel)
{
    static_assert(std::endian::native == std::endian::little, "the 32-bit pixel words below are little-endian");
    if constexpr (FI_RGBA_RED == 2 && FI_RGBA_BLUE == 0)
        return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
    else
        return pixel;
}

// FreeImage keeps the bottom row first; the texture wants the top row first, red first. One pass
// over the rows, in place: each pair of rows mirrored about the middle swaps while converting.
void toRgbaTopRowFirst(BYTE* bits, unsigned width, unsigned height)
{
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (unsigned low = 0, high = height; low < high--; ++low)
    {
        BYTE* lowRow = bits + rowBytes * low;
        BYTE* highRow = bits + rowBytes * high;
        for (std::size_t at = 0; at < rowBytes; at += 4)
        {
            std::uint32_t lower = 0;
            std::uint32_t higher = 0;
            std::memcpy(&lower, lowRow + at, 4);
            std::memcpy(&higher, highRow + at, 4);
            lower = rgbaOf(lower);
            higher = rgbaOf(higher);
            std::memcpy(lowRow + at, &higher, 4);
            std::memcpy(highRow + at, &lower, 4);
        }
    }
}
}

FreeImageImageCodec::FreeImageImageCodec() : CEGUI::ImageCodec("FreeImageCodec - FreeImage based image codec")
{
    FreeImage_Initialise(TRUE);
    FreeImage_SetOutputMessage(onFreeImageMessage);
    d_supportedFormat = supportedFormats().c_str();
}

FreeImageImageCodec::~FreeImageImageCodec()
{
    FreeImage_DeInitialise();
}

CEGUI::Texture* FreeImageImageCodec::load(const CEGUI::RawDataContainer& data, CEGUI::Texture* result)
{
    // FreeImage has one handler for the whole process, which the engine's own codec sets too.
    FreeImage_SetOutputMessage(onFreeImageMessage);
    try
    {
        if (data.getSize() > std::numeric_limits<DWORD>::max())
            CEGUI_THROW(CEGUI::MemoryException("Unable to open memory stream, FreeImage_OpenMemory failed"));
        // FreeImage only reads the bytes it is handed here.
        Memory memory(FreeImage_OpenMemory(const_cast<BYTE*>(data.getDataPtr()), static_cast<DWORD>(data.getSize())));
        if (!memory)
            CEGUI_THROW(CEGUI::MemoryException("Unable to open memory stream, FreeImage_OpenMemory failed"));
        FREE_IMAGE_FORMAT format = detectedFormat(memory.get());
        if (format == FIF_UNKNOWN)
            format = FIF_TARGA; // the one format without a signature
        // A package's picture may declare gigabytes in a few bytes, or promise more than it holds:
        // its header is judged alone first, by the engine's texture size limit, before any pixel
        // exists.
        ZEPH::ImageFileHeader declared;
        switch (ZEPH::ImageCodec::judgeDeclaredSize(format, const_cast<BYTE*>(data.getDataPtr()),
                                                    static_cast<std::uint32_t>(data.getSize()), declared))
        {
        case ZEPH::ImageCodec::DeclaredSize::Accepted:
            break;
        case ZEPH::ImageCodec::DeclaredSize::TooLarge:
            CEGUI_THROW(CEGUI::GenericException("Unable to load image, it is larger than the texture size limit allows"));
        case ZEPH::ImageCodec::DeclaredSize::Unreadable:
            CEGUI_THROW(CEGUI::GenericException("Unable to load image, FreeImage_LoadFromMemory failed"));
        case ZEPH::ImageCodec::DeclaredSize::Refused:
            CEGUI_THROW(CEGUI::GenericException("Unable to load image, its format is not loaded"));
        }
        Bitmap loaded(FreeImage_LoadFromMemory(format, memory.get(), 0));
        if (!loaded)
            CEGUI_THROW(CEGUI::GenericException("Unable to load image, FreeImage_LoadFromMemory failed"));
        // Pictures FreeImage holds as 32-bit rows already are converted in place, not copied.
        Bitmap bitmap = FreeImage_GetImageType(loaded.get()) == FIT_BITMAP && FreeImage_GetBPP(loaded.get()) == 32
                            ? std::move(loaded)
                            : Bitmap(FreeImage_ConvertTo32Bits(loaded.get()));
        if (!bitmap)
            CEGUI_THROW(CEGUI::GenericException("Unable to convert image, FreeImage_ConvertTo32Bits failed"));
        loaded.reset();

        const unsigned width = FreeImage_GetWidth(bitmap.get());
        const unsigned height = FreeImage_GetHeight(bitmap.get());
        // A decoder may decode another size than its header declared.
        if (!ZEPH::ImageCodec::acceptsDeclaredSize(width, height))
            CEGUI_THROW(CEGUI::GenericException("Unable to load image, it is larger than the texture size limit allows"));
        BYTE* bits = FreeImage_GetBits(bitmap.get());
        if (bits == nullptr || FreeImage_GetPitch(bitmap.get()) != width * 4)
            CEGUI_THROW(CEGUI::GenericException("Unable to convert image, FreeImage gave no packed 32-bit rows"));
        toRgbaTopRowFirst(bits, width, height);
        result->loadFromMemory(bits, CEGUI::Sizef(float(width), float(height)), CEGUI::Texture::PF_RGBA);
        return result;
    }
    catch (const CEGUI::Exception&)
    {
        // It has logged itself.
    }
    catch (const std::bad_alloc&)
    {
        logLibraryError("FreeImageImageCodec: the decoded picture does not fit in memory");
    }
    return nullptr;
}

CEGUI::ImageCodec* createFreeImageImageCodec()
{
    return new FreeImageImageCodec();
}
}
