#pragma once

#include "engine/image/ImageFormat.h"
#include "engine/image/PixelBox.h"
#include "engine/math/Color.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Buffer;
class DataStream;

// An image in system memory: pixels of one format with size, levels and faces. The buffer
// holds face after face (6 for a cube map), each face level 0 first and then every further
// level at half the size (never below 1). Images handed out by the loaders and by
// createScaledToAspect belong to the caller.
class Image : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Copies data in, or zeroes the buffer when data is null. Faces other than 1 and 6 throw
    // the engine exception. A buffer whose size does not fit 32 bits, or that the allocator
    // cannot give, is refused with a logged error: the image is then left without data.
    Image(const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t depth, PixelFormat format,
          std::uint32_t faces = 1, std::uint32_t numMipmaps = 0);
    virtual ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static Image* CreateFromMemory(const Buffer& source, ImageFormat format);
    // Takes the stream and deletes it on every path.
    static Image* loadFromDataStream(std::unique_ptr<DataStream> stream, const String& name);
    static Image* loadFromResource(const String& name);

    // The first answer that is not IF_UNKNOWN of: the content probe of path (name when path is
    // empty), the extension of name, the content probe of name in its resource folder.
    static ImageFormat detectFormat(const String& name, const String& path);
    static ImageFormat formatFromExtension(const String& extension);
    static String formatToExtension(ImageFormat format);
    static String formatToName(ImageFormat format);

    static bool scale(const PixelBox& src, const PixelBox& dst, ImageFilter filter = FILTER_BILINEAR);

    // The centred crop of this image to the aspect of width x height, scaled to that size;
    // null when this image is smaller than the target or the target is empty.
    Image* createScaledToAspect(std::uint32_t width, std::uint32_t height) const;

    virtual bool saveToFile(const String& path, ImageFormat format = IF_UNKNOWN, std::uint32_t flipMode = 0);
    virtual void freeMemory();
    virtual bool hasFlag(std::uint32_t flag) const;
    virtual PixelFormat getFormat() const;
    virtual std::uint32_t getWidth() const;
    virtual std::uint32_t getHeight() const;
    virtual std::uint32_t getDepth() const;
    virtual std::uint32_t getBytesPerPixel() const;
    virtual std::uint32_t getNumMipmaps() const;
    virtual std::uint32_t getNumFaces() const;
    virtual bool hasAlpha() const;
    virtual std::uint32_t getBPP() const;
    // An index out of range is logged and answers an empty box without data.
    virtual PixelBox getPixelBox(std::uint32_t face = 0, std::uint32_t mipmap = 0) const;
    virtual std::uint8_t* getData() const;
    virtual Color getColorAt(std::uint32_t x, std::uint32_t y, std::uint32_t z) const;
    // count pixels of one row from (x, y, z) on, each as getColorAt reads it; the run stays
    // inside the row. Nothing is written without data.
    void getColorsAt(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t count, Color* out) const;
    // Replaces the buffer by one level of one face of the new size; depth, faces and flags
    // stay as they are.
    virtual bool resize(std::uint32_t width, std::uint32_t height, ImageFilter filter = FILTER_BILINEAR);

    std::uint32_t getSize() const { return m_nSize; }

private:
    struct AdoptTag
    {
    };
    // Takes over decoded pixels that came from the engine allocator.
    Image(AdoptTag, const ImageInfo& info, std::uint8_t* data);
    static Image* fromDecoded(const ImageInfo& info, std::uint8_t* data);

    // Byte count of one face: every level, each at half the size of the one before.
    std::uint64_t faceMemorySize() const;

    PixelFormat m_eFormat = PF_UNKNOWN;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;
    std::uint32_t m_nDepth = 0;
    std::uint32_t m_nNumMipmaps = 0;
    std::uint32_t m_nFlags = 0;
    std::uint32_t m_nPixelSize = 0;
    std::uint32_t m_nSize = 0;
    std::uint8_t* m_pData = nullptr;
};
}
