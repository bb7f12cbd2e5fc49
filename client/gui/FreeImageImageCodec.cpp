#include "client/gui/FreeImageImageCodec.h"

#include "client/gui/GUILogger.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Size.h>
#include <CEGUI/Texture.h>

#include <FreeImage.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>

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

std::string supportedFormats()
{
    std::string formats;
    for (int format = 0; format < FreeImage_GetFIFCount(); ++format)
    {
        const char* list = FreeImage_GetFIFExtensionList(static_cast<FREE_IMAGE_FORMAT>(format));
        if (list == nullptr)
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
        FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
        if (format == FIF_UNKNOWN)
            format = FIF_TARGA; // the one format without a signature
        Bitmap loaded(FreeImage_LoadFromMemory(format, memory.get(), 0));
        if (!loaded)
            CEGUI_THROW(CEGUI::GenericException("Unable to load image, FreeImage_LoadFromMemory failed"));
        Bitmap bitmap(FreeImage_ConvertTo32Bits(loaded.get()));
        if (!bitmap)
            CEGUI_THROW(CEGUI::GenericException("Unable to convert image, FreeImage_ConvertTo32Bits failed"));
        loaded.reset();

        const unsigned width = FreeImage_GetWidth(bitmap.get());
        const unsigned height = FreeImage_GetHeight(bitmap.get());
        const std::size_t rowBytes = std::size_t(width) * 4;
        std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[rowBytes * height]);
        FreeImage_ConvertToRawBits(pixels.get(), bitmap.get(), static_cast<int>(rowBytes), 32, 0xFF0000, 0xFF00,
                                   0xFF, TRUE);
        bitmap.reset();
        // FreeImage keeps 32-bit pixels as blue, green, red, alpha in memory here.
        for (std::size_t at = 0; at < rowBytes * height; at += 4)
            std::swap(pixels[at], pixels[at + 2]);
        result->loadFromMemory(pixels.get(), CEGUI::Sizef(float(width), float(height)), CEGUI::Texture::PF_RGBA);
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
