/*
 * Builds, loads, scales, crops and saves images whose pixels lie in one block from the engine
 * allocator. Loading finds a codec by the file's content or extension, lets it decode into a fresh
 * block and adopts that block without a copy; saving hands the block back to a codec together with
 * an ImageInfo. The destructor, freeMemory and resize release the block, so pointers obtained
 * through getData or getPixelBox last only until one of them runs. An image whose construction was
 * refused has null data and zero extents, which callers recognise by getData.
 */
#include "engine/image/Image.h"

#include "engine/exception/Exception.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/ImageResampler.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/util/PathUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ZEPH
{
namespace
{
// An extent of 5 gives 5, 2, 1 for levels 0 to 2, and level 3 would shift to 0, so it is held at
// 1. Levels from 32 on are answered without shifting, because shifting a 32-bit value by its full
// width or more is undefined.
std::uint32_t halvedExtent(std::uint32_t extent, std::uint32_t level)
{
    return level >= 32 ? 1 : std::max<std::uint32_t>(1, extent >> level);
}

// Tests two runs of the PixelFormat enum, so the order of its values matters: a format inserted
// inside either run would be sent to the byte resampler by scale.
bool isByteLinearFormat(PixelFormat format)
{
    return (format >= PF_R8_UNORM && format <= PF_R8_SINT) || (format >= PF_RGB8_UNORM && format <= PF_BGRA8_UNORM);
}

// A box of its own memory in a given format, for scaling through a conversion.
struct ScratchPixelBox
{
    PixelBox box;
    // Only the extents of shape are used, never its pixels. A size beyond 32 bits or a failed
    // allocation leaves box.data null, which the user has to test before writing.
    ScratchPixelBox(const PixelBox& shape, PixelFormat format)
        : box(shape.getWidth(), shape.getHeight(), shape.getDepth(), format)
    {
        const std::uint64_t size = PixelUtil::getMemorySize(box.getWidth(), box.getHeight(), box.getDepth(), format);
        box.data = PixelUtil::fitsIn32Bits(size) ? engineMalloc(size) : nullptr;
    }
    ~ScratchPixelBox() { engineFree(box.data); }
    // A copy would hold the same block, and both destructors would free it.
    ScratchPixelBox(const ScratchPixelBox&) = delete;
    ScratchPixelBox& operator=(const ScratchPixelBox&) = delete;
};
}

Image::Image(const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t depth, PixelFormat format,
             std::uint32_t faces, std::uint32_t numMipmaps)
    : m_eFormat(format),
      m_nWidth(width),
      m_nHeight(height),
      m_nDepth(depth),
      m_nNumMipmaps(numMipmaps),
      m_nPixelSize(PixelUtil::getNumElemBytes(format))
{
    // Thrown before the block is allocated: the destructor does not run for an object whose
    // constructor throws, so nothing may be owned yet.
    if (faces != 1 && faces != 6)
        __ZephThrowException("Number of faces currently must be 6 or 1.", __FILE__, __LINE__);
    if (PixelUtil::isCompressed(format))
        m_nFlags |= IMGFLAG_COMPRESSED;
    if (depth != 1)
        m_nFlags |= IMGFLAG_3D;
    if (faces == 6)
        m_nFlags |= IMGFLAG_CUBEMAP;
    // The sum is taken in 64 bits so that an oversized request is seen as such instead of wrapping
    // to a small allocation. faceMemorySize reads the members, which the initialiser list has
    // already set.
    const std::uint64_t size = faceMemorySize() * faces;
    if (!PixelUtil::fitsIn32Bits(size))
    {
        ZEPH_LOG_ERROR("Image of %ux%ux%u %s needs %llu bytes, more than an image can hold.", width, height, depth,
                       PixelUtil::getFormatName(format).c_str(), static_cast<unsigned long long>(size));
        // Resets the extents and format as well, so a refused image does not report a size it has
        // no pixels for.
        freeMemory();
        return;
    }
    m_nSize = static_cast<std::uint32_t>(size);
    m_pData = static_cast<std::uint8_t*>(engineMalloc(m_nSize));
    if (m_pData == nullptr)
    {
        freeMemory();
        return;
    }
    // data has to supply m_nSize bytes, that is every level of every face in the image's own
    // layout, not just the first level.
    if (data != nullptr)
        std::memcpy(m_pData, data, m_nSize);
    else
        std::memset(m_pData, 0, m_nSize);
}

// Takes info as it stands, without computing the size again. data must come from the engine
// allocator, since engineFree releases it later, and must not be freed by the caller.
Image::Image(AdoptTag, const ImageInfo& info, std::uint8_t* data)
    : m_eFormat(info.format),
      m_nWidth(info.width),
      m_nHeight(info.height),
      m_nDepth(info.depth),
      m_nNumMipmaps(info.numMipmaps),
      m_nFlags(info.flags),
      m_nPixelSize(PixelUtil::getNumElemBytes(info.format)),
      m_nSize(info.size),
      m_pData(data)
{
}

Image::~Image() { engineFree(m_pData); }

Image* Image::fromDecoded(const ImageInfo& info, std::uint8_t* data) { return new Image(AdoptTag{}, info, data); }

// m_nNumMipmaps counts the levels after level 0, hence the inclusive loop. A 4x4 RGBA8 image with
// 2 further levels takes 64 + 16 + 4 = 84 bytes a face, and 504 as a cube map.
std::uint64_t Image::faceMemorySize() const
{
    std::uint64_t size = 0;
    for (std::uint32_t level = 0; level <= m_nNumMipmaps; ++level)
        size += PixelUtil::getMemorySize(halvedExtent(m_nWidth, level), halvedExtent(m_nHeight, level),
                                         halvedExtent(m_nDepth, level), m_eFormat);
    return size;
}

// Here the caller names the format; neither content nor extension is probed.
Image* Image::CreateFromMemory(const Buffer& source, ImageFormat format)
{
    ImageCodec* codec = ImageCodec::getCodec(format);
    if (codec == nullptr)
    {
        ZEPH_LOG_ERROR("Unable to load image from memory: Image format [%s] is unknown...", formatToName(format).c_str());
        return nullptr;
    }
    Buffer output;
    ImageInfo info;
    if (!codec->decode(source, output, info))
        return nullptr;
    std::uint8_t* data = nullptr;
    // Detaching takes the block out of the local buffer, which would otherwise still hold it when
    // it goes out of scope while the new image uses it.
    output.detach(&data);
    return fromDecoded(info, data);
}

Image* Image::loadFromDataStream(std::unique_ptr<DataStream> stream, const String& name)
{
    if (!stream)
        return nullptr;
    const String& streamName = stream->getName();
    // The stream's own name is what gets probed, while name supplies the extension. The probe
    // opens the file at that path and does not read the stream, so a stream with no file behind it
    // is told by its extension.
    const ImageFormat format = detectFormat(name, streamName.empty() ? name : streamName);
    ImageCodec* codec = ImageCodec::getCodec(format);
    if (codec == nullptr)
    {
        ZEPH_LOG_ERROR("Unable to load image from stream: Image format [%s] is unknown...", formatToName(format).c_str());
        return nullptr;
    }
    ImageInfo info;
    std::unique_ptr<MemoryDataStream> decoded = codec->decode(*stream, info);
    if (!decoded)
        return nullptr;
    // The decoded stream leaves its block behind when deleted: the image owns it from here.
    return fromDecoded(info, decoded->currentData());
}

Image* Image::loadFromResource(const String& name)
{
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return nullptr;
    std::unique_ptr<DataStream> stream = files->openResource(name);
    if (!stream)
        return nullptr;
    // The name is passed along because the stream's own name may be empty.
    return loadFromDataStream(std::move(stream), name);
}

// Content wins over the extension: a PNG file called photo.jpg is loaded as IF_PNG as long as the
// probe can open it. DDS files are never told by content, as the probe has no engine format for
// them, so they rest on the extension.
ImageFormat Image::detectFormat(const String& name, const String& path)
{
    ImageFormat format = ImageCodec::probeFormat(path.empty() ? name : path);
    if (format != IF_UNKNOWN)
        return format;
    format = formatFromExtension(PathUtil::GetFileExt(name));
    if (format != IF_UNKNOWN)
        return format;
    if (FileResourceManager* files = FileResourceManager::Instance())
        return ImageCodec::probeFormat(files->getFullPath(name));
    return IF_UNKNOWN;
}

// Expects the extension without its dot and in any case: "jpe" and "JPEG" both give IF_JPG. PVR
// has no entry and gives IF_UNKNOWN.
ImageFormat Image::formatFromExtension(const String& extension)
{
    String upper = extension;
    // toupper is undefined for negative values other than EOF, which a plain char above 127 may
    // be, so the lambda takes unsigned char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "BMP")
        return IF_BMP;
    if (upper == "DDS")
        return IF_DDS;
    if (upper == "JPG" || upper == "JPEG" || upper == "JPE")
        return IF_JPG;
    if (upper == "PNG")
        return IF_PNG;
    if (upper == "TGA")
        return IF_TGA;
    return IF_UNKNOWN;
}

String Image::formatToExtension(ImageFormat format)
{
    switch (format)
    {
    case IF_BMP:
        return "BMP";
    case IF_DDS:
        return "DDS";
    case IF_JPG:
        return "JPG";
    case IF_PNG:
        return "PNG";
    case IF_TGA:
        return "TGA";
    default:
        return "UNKNOWN";
    }
}

String Image::formatToName(ImageFormat format)
{
    switch (format)
    {
    case IF_BMP:
        return "IF_BMP";
    case IF_DDS:
        return "IF_DDS";
    case IF_JPG:
        return "IF_JPG";
    case IF_PNG:
        return "IF_PNG";
    case IF_PVR:
        return "IF_PVR";
    case IF_TGA:
        return "IF_TGA";
    default:
        return "IF_UNKNOWN";
    }
}

// Picks a resampler by filter, format and depth. Byte and nearest scaling work in the source
// format and convert afterwards if the destination differs; the other linear paths write to dst
// directly.
bool Image::scale(const PixelBox& src, const PixelBox& dst, ImageFilter filter)
{
    // An empty destination counts as done, and is answered before the source is looked at, so even
    // a source without data succeeds here.
    if (dst.getWidth() == 0 || dst.getHeight() == 0 || dst.getDepth() == 0)
        return true;
    // Positions carry the source extent in their top 16 bits.
    if (src.getWidth() == 0 || src.getHeight() == 0 || src.getDepth() == 0 || src.getWidth() > 0xFFFF ||
        src.getHeight() > 0xFFFF || src.getDepth() > 0xFFFF || src.data == nullptr || dst.data == nullptr)
    {
        ZEPH_LOG_ERROR("Can not scale %ux%ux%u pixels.", src.getWidth(), src.getHeight(), src.getDepth());
        return false;
    }
    if (PixelUtil::isCompressed(src.format) || PixelUtil::isCompressed(dst.format))
    {
        ZEPH_LOG_ERROR("This method can not be used to compress or decompress images");
        return false;
    }
    // The work box is the destination itself when no conversion follows.
    const auto scaleThroughSourceFormat = [&](auto&& resample) {
        // resample must write pixels of src.format. With equal formats it can fill dst itself;
        // otherwise it fills a scratch box of dst's extents, which is then converted in bulk.
        if (src.format == dst.format)
            return resample(dst);
        ScratchPixelBox scratch(dst, src.format);
        if (scratch.box.data == nullptr)
            return false;
        if (!resample(scratch.box))
            return false;
        PixelUtil::BulkPixelConversion(scratch.box, dst);
        return true;
    };
    // Both filters take the same path; every other filter value ends at the nearest-pixel
    // resampler below.
    if (filter == FILTER_LINEAR || filter == FILTER_BILINEAR)
    {
        if (isByteLinearFormat(src.format))
        {
            // The byte resampler is used only for flat images. As soon as either side has depth,
            // the general one takes over, even for byte formats.
            if (src.getDepth() == 1 && dst.getDepth() == 1)
                return scaleThroughSourceFormat([&](const PixelBox& work) {
                    ImageResampler::byteLinear(src, work);
                    return true;
                });
            ImageResampler::generalLinear(src, dst);
            return true;
        }
        // The float resampler needs both sides to be three or four 32-bit floats. A float source
        // with a byte destination, for example, goes to the general one.
        const bool floatSource = src.format == PF_RGB32_FLOAT || src.format == PF_RGBA32_FLOAT;
        const bool floatDestination = dst.format == PF_RGB32_FLOAT || dst.format == PF_RGBA32_FLOAT;
        if (floatSource && floatDestination)
            ImageResampler::floatLinear(src, dst);
        else
            ImageResampler::generalLinear(src, dst);
        return true;
    }
    return scaleThroughSourceFormat([&](const PixelBox& work) { return ImageResampler::nearest(src, work); });
}

// Takes the full height first and derives the width from the target's aspect, then shrinks the
// height if that is wider than the image. 1920x1080 to 256x256 crops 1080x1080 from column 420;
// 1000x1000 to 200x100 first gives a width of 2000, twice too wide, so it crops 1000x500 from row
// 250. Only the first level of the first face is read.
Image* Image::createScaledToAspect(std::uint32_t width, std::uint32_t height) const
{
    if (m_pData == nullptr || width == 0 || height == 0 || m_nWidth < width || m_nHeight < height)
        return nullptr;
    std::uint32_t cropWidth = static_cast<std::uint32_t>(static_cast<float>(m_nHeight) *
                                                         (static_cast<float>(width) / static_cast<float>(height)));
    std::uint32_t cropHeight = m_nHeight;
    const float overWidth = static_cast<float>(cropWidth) / static_cast<float>(m_nWidth);
    if (overWidth > 1.0f)
    {
        cropHeight = static_cast<std::uint32_t>(static_cast<float>(m_nHeight) / overWidth);
        cropWidth = m_nWidth;
    }
    auto* cropped = new Image(nullptr, cropWidth, cropHeight, 1, m_eFormat);
    if (cropped->getData() == nullptr)
    {
        delete cropped;
        return nullptr;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(cropWidth) * m_nPixelSize;
    const std::size_t firstRow = (m_nHeight - cropHeight) / 2;
    const std::size_t firstColumn = (m_nWidth - cropWidth) / 2;
    // Copied row by row, because the source rows are m_nWidth pixels apart and the cropped ones
    // only cropWidth.
    for (std::uint32_t y = 0; y < cropHeight; ++y)
        std::memcpy(cropped->m_pData + y * rowBytes,
                    m_pData + ((firstRow + y) * m_nWidth + firstColumn) * m_nPixelSize, rowBytes);
    // Scales the crop in place: resize swaps its block for one of the target size, so no third
    // image is needed.
    cropped->resize(width, height, FILTER_BILINEAR);
    return cropped;
}

// An explicit format wins over the path's extension, which is consulted only for IF_UNKNOWN.
bool Image::saveToFile(const String& path, ImageFormat format, std::uint32_t flipMode)
{
    if (m_pData == nullptr)
    {
        ZEPH_LOG_ERROR("No image data loaded.");
        return false;
    }
    if (format == IF_UNKNOWN)
    {
        format = formatFromExtension(PathUtil::GetFileExt(path));
        if (format == IF_UNKNOWN)
        {
            ZEPH_LOG_ERROR("Unknown image format.");
            return false;
        }
    }
    ImageCodec* codec = ImageCodec::getCodec(format);
    if (codec == nullptr)
    {
        ZEPH_LOG_ERROR("Not found the image format [%s] codec.", formatToExtension(format).c_str());
        return false;
    }
    ImageInfo info;
    info.width = m_nWidth;
    info.height = m_nHeight;
    info.depth = m_nDepth;
    // This is the size of the whole block with all levels and faces, while the codec writes only
    // the first width x height pixels of it.
    info.size = m_nSize;
    info.format = m_eFormat;
    info.flipMode = flipMode;
    // The buffer is only a view for the codec: the image goes on using the block after saving, so
    // the buffer must not free it.
    const Buffer pixels(m_nSize, m_pData, false);
    return codec->encodeToFile(format, pixels, info, path);
}

// The pointer is cleared along with the sizes, so the destructor or a second call does not free
// the same block again.
void Image::freeMemory()
{
    engineFree(m_pData);
    m_pData = nullptr;
    m_eFormat = PF_UNKNOWN;
    m_nWidth = m_nHeight = m_nDepth = 0;
    m_nNumMipmaps = m_nFlags = m_nPixelSize = m_nSize = 0;
}

bool Image::hasFlag(std::uint32_t flag) const { return (m_nFlags & flag) != 0; }
PixelFormat Image::getFormat() const { return m_eFormat; }
std::uint32_t Image::getWidth() const { return m_nWidth; }
std::uint32_t Image::getHeight() const { return m_nHeight; }
std::uint32_t Image::getDepth() const { return m_nDepth; }
std::uint32_t Image::getBytesPerPixel() const { return m_nPixelSize; }
std::uint32_t Image::getNumMipmaps() const { return m_nNumMipmaps; }
// The face count is not stored; it follows from the cube map flag that the constructor or the
// decoded info set.
std::uint32_t Image::getNumFaces() const { return hasFlag(IMGFLAG_CUBEMAP) ? 6 : 1; }
bool Image::hasAlpha() const { return PixelUtil::hasAlpha(m_eFormat); }
std::uint32_t Image::getBPP() const { return PixelUtil::getNumElemBits(m_eFormat); }
std::uint8_t* Image::getData() const { return m_pData; }

// The box points into the image's block and owns nothing. For a 4x4 RGBA8 cube map with 2 further
// levels, face 2 and mipmap 1 start at 2 * 84 + 64 = byte 232.
PixelBox Image::getPixelBox(std::uint32_t face, std::uint32_t mipmap) const
{
    // Both indices are tested before returning, so a call with two bad ones logs both.
    bool inRange = true;
    if (mipmap > m_nNumMipmaps)
    {
        ZEPH_LOG_ERROR("Mipmap index out of range");
        inRange = false;
    }
    if (face >= getNumFaces())
    {
        ZEPH_LOG_ERROR("Face index out of range");
        inRange = false;
    }
    if (!inRange)
        return PixelBox(0, 0, 0, m_eFormat);
    std::uint64_t before = 0;
    for (std::uint32_t level = 0; level < mipmap; ++level)
        before += PixelUtil::getMemorySize(halvedExtent(m_nWidth, level), halvedExtent(m_nHeight, level),
                                           halvedExtent(m_nDepth, level), m_eFormat);
    PixelBox box(halvedExtent(m_nWidth, mipmap), halvedExtent(m_nHeight, mipmap), halvedExtent(m_nDepth, mipmap),
                 m_eFormat);
    if (m_pData != nullptr)
        box.data = m_pData + face * faceMemorySize() + before;
    return box;
}

// Addresses level 0 of the first face, and the coordinates must lie inside it, as they are not
// checked here. In a 10 pixel wide RGBA8 image, (3, 2, 0) is at (3 + 2 * 10) * 4 = byte 92.
// Without data the answer is a default Color.
Color Image::getColorAt(std::uint32_t x, std::uint32_t y, std::uint32_t z) const
{
    Color color;
    if (m_pData == nullptr)
        return color;
    const std::size_t offset = (x + (y + static_cast<std::size_t>(z) * m_nHeight) * m_nWidth) * m_nPixelSize;
    PixelUtil::UnpackColor(&color, m_eFormat, m_pData + offset);
    return color;
}

void Image::getColorsAt(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t count, Color* out) const
{
    if (m_pData == nullptr)
        return;
    const std::size_t offset = (x + (y + static_cast<std::size_t>(z) * m_nHeight) * m_nWidth) * m_nPixelSize;
    PixelUtil::UnpackColors(out, m_eFormat, m_pData + offset, count);
}

bool Image::resize(std::uint32_t width, std::uint32_t height, ImageFilter filter)
{
    const std::uint64_t size = PixelUtil::getMemorySize(width, height, 1, m_eFormat);
    if (!PixelUtil::fitsIn32Bits(size))
    {
        ZEPH_LOG_ERROR("Image of %ux%u %s needs %llu bytes, more than an image can hold.", width, height,
                       PixelUtil::getFormatName(m_eFormat).c_str(), static_cast<unsigned long long>(size));
        return false;
    }
    // The new block is obtained before any member changes, so a refused size or a failed
    // allocation leaves the image as it was.
    auto* pixels = static_cast<std::uint8_t*>(engineMalloc(size));
    if (pixels == nullptr)
        return false;
    // Has to be built before the members are overwritten, because it captures the old extents and
    // the old block.
    const PixelBox source(m_nWidth, m_nHeight, 1, m_eFormat, m_pData);
    std::uint8_t* old = m_pData;
    m_pData = pixels;
    m_nWidth = width;
    m_nHeight = height;
    m_nSize = static_cast<std::uint32_t>(size);
    m_nNumMipmaps = 0;
    const bool scaled = scale(source, PixelBox(width, height, 1, m_eFormat, pixels), filter);
    // Freed only after scaling, which still reads from it through source.
    engineFree(old);
    return scaled;
}
}
