/*
 * Decodes and encodes pictures through FreeImage, with one registered codec per engine format. A
 * decode first judges the size a file declares, then loads it, normalises the bitmap to a layout
 * the engine has a format for, and copies the rows top first into memory supplied by a
 * DecodeTarget. An encode converts the pixels to a layout FreeImage can store, fills a bitmap with
 * them and passes it on inside a Buffer, from which encodeToFile saves it. registerCodecs must run
 * before getCodec finds anything, and unregisterCodecs ends the life of every codec handed out.
 * The texture size limit is shared by all codecs.
 */
#include "engine/image/ImageCodec.h"

#include "engine/image/Image.h"
#include "engine/image/DeclaredExtent.h"
#include "engine/image/ImageFileHeader.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/MemoryDataStream.h"
#include "platform/fs/DurableFile.h"

#include <FreeImage.h>

#include <atomic>
#include <cstring>
#include <map>
#include <optional>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kDefaultMaxTextureSize = 2048;
// Atomic, so the limit can be set while another thread is decoding; each size check loads it once.
std::atomic<std::int32_t> g_maxTextureSize{kDefaultMaxTextureSize};

// Built on first use. The map has no lock of its own, so registering and unregistering must not
// overlap with lookups on other threads.
std::map<ImageFormat, std::unique_ptr<ImageCodec>>& codecRegistry()
{
    static std::map<ImageFormat, std::unique_ptr<ImageCodec>> registry;
    return registry;
}

FREE_IMAGE_FORMAT toFreeImageFormat(ImageFormat format)
{
    switch (format)
    {
    case IF_BMP:
        return FIF_BMP;
    case IF_JPG:
        return FIF_JPEG;
    case IF_PNG:
        return FIF_PNG;
    case IF_TGA:
        return FIF_TARGA;
    default:
        // DDS and PVR files are the texture loader's own: FreeImage gets no format for them.
        return FIF_UNKNOWN;
    }
}

// Covers the same four formats as toFreeImageFormat. Anything else FreeImage recognises, DDS
// included, becomes IF_UNKNOWN, which sends Image::detectFormat on to the file extension.
ImageFormat fromFreeImageFormat(FREE_IMAGE_FORMAT format)
{
    switch (format)
    {
    case FIF_BMP:
        return IF_BMP;
    case FIF_JPEG:
        return IF_JPG;
    case FIF_PNG:
        return IF_PNG;
    case FIF_TARGA:
        return IF_TGA;
    default:
        return IF_UNKNOWN;
    }
}

// The engine format of a decoded bitmap; PF_UNKNOWN for a type the engine does not take.
PixelFormat decodedPixelFormat(FIBITMAP* bitmap)
{
    // Meant for a bitmap that normaliseDecodedBitmap has been through. Plain bitmaps are told
    // apart by bit depth alone, the other types by the type itself.
    switch (FreeImage_GetImageType(bitmap))
    {
    case FIT_BITMAP:
        switch (FreeImage_GetBPP(bitmap))
        {
        case 8:
            return PF_R8_UNORM;
        case 16:
            return PF_R16_UNORM;
        case 24:
            // FreeImage keeps 24-bit and 32-bit pixels in blue, green, red order on little-endian
            // machines, hence the BGR formats.
            return PF_BGR8_UNORM;
        case 32:
            return PF_BGRA8_UNORM;
        default:
            return PF_UNKNOWN;
        }
    case FIT_UINT16:
        return PF_R16_UINT;
    case FIT_INT16:
        return PF_R16_SINT;
    case FIT_FLOAT:
        return PF_R32_FLOAT;
    case FIT_RGB16:
        return PF_RGB16_UNORM;
    case FIT_RGBA16:
        return PF_RGBA16_UNORM;
    case FIT_RGBF:
        return PF_RGB32_FLOAT;
    case FIT_RGBAF:
        return PF_RGBA32_FLOAT;
    default:
        return PF_UNKNOWN;
    }
}

// Bytes per pixel once decoded, at most: a plain bitmap may become 32-bit.
std::uint64_t decodedPixelBytesAtMost(FIBITMAP* header)
{
    // A palette picture may report 8 bits here and still be expanded to 32 when decoded, so plain
    // bitmaps count as 4 bytes whatever they report. Other types are not converted: 48-bit RGB
    // gives (48 + 7) / 8 = 6.
    if (FreeImage_GetImageType(header) == FIT_BITMAP)
        return 4;
    return (FreeImage_GetBPP(header) + 7) / 8;
}

// Greys become 8-bit; palettes, low bit depths and CMYK become 24-bit, or 32-bit when
// transparent. Answers the bitmap to use (the given one is unloaded when replaced), null when
// a conversion fails.
FIBITMAP* normaliseDecodedBitmap(FIBITMAP* bitmap)
{
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP)
        return bitmap;
    const FREE_IMAGE_COLOR_TYPE colorType = FreeImage_GetColorType(bitmap);
    FIBITMAP* converted = nullptr;
    // Greys are tested before the bit depth, so a 1-bit black and white picture becomes one 8-bit
    // channel and not 24-bit colour.
    if (colorType == FIC_MINISWHITE || colorType == FIC_MINISBLACK)
        converted = FreeImage_ConvertToGreyscale(bitmap);
    else if (FreeImage_GetBPP(bitmap) <= 7 || colorType == FIC_PALETTE || colorType == FIC_CMYK)
        converted = FreeImage_IsTransparent(bitmap) ? FreeImage_ConvertTo32Bits(bitmap) : FreeImage_ConvertTo24Bits(bitmap);
    else
        return bitmap;
    // The source goes even when the conversion failed. The caller therefore has to store the
    // result over its old pointer, null included, or the old bitmap would be unloaded twice.
    FreeImage_Unload(bitmap);
    return converted;
}

// The pixel format written for a source format and the bitmap type that holds it.
bool encodedPixelFormat(PixelFormat source, PixelFormat& written, FREE_IMAGE_TYPE& type)
{
    type = FIT_BITMAP;
    // The first two tests compare against runs of the PixelFormat enum and depend on the order of
    // its values. Any 8-bit colour order is written as BGR or BGRA, the order FreeImage stores.
    if (source >= PF_RGB8_UNORM && source <= PF_BGRA8_UNORM)
    {
        written = PixelUtil::hasAlpha(source) ? PF_BGRA8_UNORM : PF_BGR8_UNORM;
        return true;
    }
    if (source >= PF_R8_UNORM && source <= PF_RG8_SINT)
    {
        written = source;
        return true;
    }
    switch (source)
    {
    case PF_R16_UNORM:
    case PF_R16_UINT:
        written = PF_R16_UNORM;
        type = FIT_UINT16;
        return true;
    case PF_R16_SNORM:
    case PF_R16_SINT:
        written = PF_R16_SNORM;
        type = FIT_INT16;
        return true;
    case PF_R16_FLOAT:
    case PF_R32_FLOAT:
        written = PF_R32_FLOAT;
        type = FIT_FLOAT;
        return true;
    // FreeImage has no two-channel type, so two 16-bit channels are widened to three; the float
    // pairs below are treated the same way.
    case PF_RG16_UNORM:
    case PF_RG16_SNORM:
    case PF_RG16_UINT:
    case PF_RG16_SINT:
    case PF_RGB16_UNORM:
    case PF_RGB16_SNORM:
    case PF_RGB16_UINT:
    case PF_RGB16_SINT:
        written = PF_RGB16_UNORM;
        type = FIT_RGB16;
        return true;
    case PF_RG16_FLOAT:
    case PF_RGB16_FLOAT:
    case PF_RG32_FLOAT:
    case PF_RGB32_FLOAT:
        written = PF_RGB32_FLOAT;
        type = FIT_RGBF;
        return true;
    case PF_RGBA16_UNORM:
    case PF_RGBA16_SNORM:
    case PF_RGBA16_UINT:
    case PF_RGBA16_SINT:
        written = PF_RGBA16_UNORM;
        type = FIT_RGBA16;
        return true;
    case PF_RGBA16_FLOAT:
    case PF_RGBA32_FLOAT:
        written = PF_RGBA32_FLOAT;
        type = FIT_RGBAF;
        return true;
    case PF_R32_UNORM:
    case PF_R32_UINT:
        written = PF_R32_UNORM;
        type = FIT_UINT32;
        return true;
    case PF_R32_SNORM:
    case PF_R32_SINT:
        written = PF_R32_SNORM;
        type = FIT_INT32;
        return true;
    // Depth formats keep their own format, so doEncode copies them unconverted into a bitmap type
    // of the same pixel size.
    case PF_D16_UNORM:
    case PF_D16_UNORM_OES:
        written = source;
        type = FIT_UINT16;
        return true;
    case PF_D32_FLOAT:
        written = source;
        type = FIT_FLOAT;
        return true;
    case PF_D24_UNORM_S8_UINT:
        written = source;
        type = FIT_UINT32;
        return true;
    default:
        return false;
    }
}

// FreeImage's JPEG writer announces 32 bits for CMYK pictures only and refuses an RGBA bitmap
// when saving: a picture with alpha goes to it as 24-bit.
bool storesRgbaBitmaps(FREE_IMAGE_FORMAT format) { return format != FIF_JPEG; }

void freeImageMessage(FREE_IMAGE_FORMAT format, const char* message)
{
    FreeImageErrorHandler(static_cast<int>(format), message);
}

void logRefusedSize(std::uint64_t width, std::uint64_t height)
{
    ZEPH_LOG_ERROR("Image of %llu x %llu pixels is larger than the texture size limit allows.",
                   static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
}

// How a format's declared size is judged before FreeImage allocates pixels by it: walked here,
// read by FreeImage's header-only load (which allocates no pixels), or both; or the format is
// refused, for the reason given.
struct SizeJudgement
{
    // Empty when the format needs no walk of its own.
    std::optional<WalkedFormat> walk;
    bool headerOnlyLoad = false;
    // Non-null means the format is not loaded at all, and the other two fields are then not looked
    // at. The text completes the logged sentence "... pictures are not loaded: ...".
    const char* refusal = nullptr;
};

// A format without a refusal has a walk, a header-only load or both, so none gets through
// unjudged. Decoding by a codec reaches only the BMP, JPEG, PNG and TARGA rows; the others take
// effect when judgeDeclaredSize or judgesFormat is called with such a format directly.
SizeJudgement sizeJudgementOf(FREE_IMAGE_FORMAT format)
{
    switch (format)
    {
    case FIF_BMP:
    case FIF_ICO:
    case FIF_JPEG:
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_PCX:
    case FIF_PNG:
    case FIF_RAS:
    case FIF_TARGA:
    case FIF_TIFF:
    case FIF_HDR:
    case FIF_PFM:
    case FIF_WEBP:
        return {std::nullopt, true, nullptr};
    // FreeImage does not announce a header-only load for MNG, but its reader honours one as it
    // does for JNG, sizing the picture by the embedded PNG or JPEG without its pixels.
    case FIF_JNG:
    case FIF_MNG:
        return {WalkedFormat::PngChunks, true, nullptr};
    case FIF_GIF:
        return {WalkedFormat::Gif, false, nullptr};
    case FIF_SGI:
        return {WalkedFormat::Sgi, false, nullptr};
    case FIF_DDS:
        return {WalkedFormat::Dds, false, nullptr};
    case FIF_IFF:
        return {WalkedFormat::Iff, false, nullptr};
    case FIF_XBM:
        return {WalkedFormat::Xbm, false, nullptr};
    case FIF_KOALA:
        return {WalkedFormat::Koala, false, nullptr};
    // Their libraries allocate by what the header declares before FreeImage sees a size: OpenEXR
    // its chunk tables by the data window, OpenJPEG its tile and component tables by counts the
    // picture's size does not bound, LibRaw buffers of its own choosing.
    case FIF_EXR:
        return {std::nullopt, false, "OpenEXR allocates by their header before it can be judged"};
    case FIF_J2K:
    case FIF_JP2:
        return {std::nullopt, false, "OpenJPEG allocates by their tile layout before it can be judged"};
    case FIF_RAW:
        return {std::nullopt, false, "LibRaw allocates by their contents before they can be judged"};
    case FIF_JXR:
        return {std::nullopt, false, "what jxrlib allocates for their header cannot be judged"};
    case FIF_PICT:
        return {std::nullopt, false, "their size is known only by running their drawing operations"};
    // FreeImage's header-only load of a Photoshop file reads its resources, allocating by their
    // declared lengths, and decodes the thumbnails among them.
    case FIF_PSD:
        return {std::nullopt, false, "reading their header allocates by their resources before it can be judged"};
    // FreeImage's X pixmap reader drops the colour line it fails on without freeing it.
    case FIF_XPM:
        return {std::nullopt, false, "FreeImage's reader leaks every colour line it cannot read"};
    default:
        // G3, WBMP, CUT, PCD and any format FreeImage adds: none is ever told from its bytes.
        return {std::nullopt, false, "FreeImage cannot tell them from their bytes"};
    }
}

// Closes a FreeImage memory stream and unloads a bitmap on every path out of a decode or encode.
struct FreeImageScope
{
    FIMEMORY* memory = nullptr;
    FIBITMAP* bitmap = nullptr;
    ~FreeImageScope()
    {
        if (bitmap != nullptr)
            FreeImage_Unload(bitmap);
        if (memory != nullptr)
            FreeImage_CloseMemory(memory);
    }
};
}

// Where the decoded pixels go: a memory stream or an output buffer.
struct ImageCodec::DecodeTarget
{
    virtual ~DecodeTarget() = default;
    // Called at most once in a decode, after every size check has passed, with the exact byte
    // count of the tightly packed pixels. Null fails the decode.
    virtual std::uint8_t* allocate(std::uint32_t size) = 0;
};

void FreeImageErrorHandler(int, const char* message)
{
    ZEPH_LOG_ERROR("%s", message != nullptr ? message : "");
}

ImageCodec::ImageCodec(ImageFormat type) : m_eType(type) {}

void ImageCodec::setMaxTextureSize(std::int32_t size)
{
    g_maxTextureSize.store(size);
}

// Judges in stages, from the cheapest to the one that runs FreeImage: the refusal table, the
// file's header, the walk of its structure, then a load without pixels. Each stage can end the
// judgement, and later ones run only on what earlier ones let through. declared is left for the
// caller to compare with the picture actually decoded.
ImageCodec::DeclaredSize ImageCodec::judgeDeclaredSize(int freeImageFormat, std::uint8_t* bytes, std::uint32_t size,
                                                      ImageFileHeader& declared)
{
    const auto format = static_cast<FREE_IMAGE_FORMAT>(freeImageFormat);
    const SizeJudgement judgement = sizeJudgementOf(format);
    if (judgement.refusal != nullptr)
    {
        const char* name = FreeImage_GetFormatFromFIF(format);
        ZEPH_LOG_ERROR("%s pictures are not loaded: %s.", name != nullptr ? name : "Unknown", judgement.refusal);
        return DeclaredSize::Refused;
    }
    // FreeImage trusts a file's header: what it declares is checked against the file first.
    if (!readImageFileHeader(fromFreeImageFormat(format), bytes, size, declared))
        return DeclaredSize::Unreadable;
    // An extent of 0 x 0 passes, so a header that yields no size leaves the verdict to the stages
    // below.
    if (!acceptsDeclaredSize(declared.width, declared.height))
    {
        logRefusedSize(declared.width, declared.height);
        return DeclaredSize::TooLarge;
    }
    // The walk's extent is checked separately from the header's, because a file can declare larger
    // pictures inside than its header does, as a GIF frame may exceed its screen.
    if (judgement.walk)
    {
        std::uint64_t width = 0;
        std::uint64_t height = 0;
        if (!readDeclaredExtent(*judgement.walk, bytes, size, width, height))
            return DeclaredSize::Unreadable;
        if (!acceptsDeclaredSize(width, height))
        {
            logRefusedSize(width, height);
            return DeclaredSize::TooLarge;
        }
    }
    if (!judgement.headerOnlyLoad)
        return DeclaredSize::Accepted;
    FreeImageScope scope;
    scope.memory = FreeImage_OpenMemory(bytes, size);
    if (scope.memory == nullptr)
        return DeclaredSize::Unreadable;
    // FIF_LOAD_NOPIXELS makes FreeImage parse the header and return a bitmap with its size and
    // type but no pixel memory.
    scope.bitmap = FreeImage_LoadFromMemory(format, scope.memory, FIF_LOAD_NOPIXELS);
    if (scope.bitmap == nullptr)
        return DeclaredSize::Unreadable;
    const std::uint64_t width = FreeImage_GetWidth(scope.bitmap);
    const std::uint64_t height = FreeImage_GetHeight(scope.bitmap);
    // The extents are tested first, so the byte count is multiplied out only for sizes already
    // within the limits. It uses the largest pixel the decode could produce, since a normalised
    // picture may be bigger than the stored one.
    if (!acceptsDeclaredSize(width, height) ||
        !PixelUtil::fitsIn32Bits(width * height * decodedPixelBytesAtMost(scope.bitmap)))
    {
        logRefusedSize(width, height);
        return DeclaredSize::TooLarge;
    }
    return DeclaredSize::Accepted;
}

// Answers from the table alone, without reading a file or logging, whether judgeDeclaredSize would
// look at the format at all.
bool ImageCodec::judgesFormat(int freeImageFormat)
{
    return sizeJudgementOf(static_cast<FREE_IMAGE_FORMAT>(freeImageFormat)).refusal == nullptr;
}

// Each side is capped on its own, then the area is held to that of a square twice the texture
// limit. With the default of 2048 that is 4096 * 4096 pixels, so the area test lets 8192 x 2048
// through and stops 8192 x 2049. A limit of zero or less drops the area test but keeps the cap on
// the sides.
bool ImageCodec::acceptsDeclaredSize(std::uint64_t width, std::uint64_t height)
{
    if (width > kMaxDecodedExtent || height > kMaxDecodedExtent)
        return false;
    const std::int32_t limit = g_maxTextureSize.load();
    if (limit <= 0)
        return true;
    // Widened before doubling: the largest limit gives a side of 2^32 - 2, whose square still fits
    // 64 bits.
    const std::uint64_t side = 2 * std::uint64_t(limit);
    return width * height <= side * side;
}

ImageCodec::~ImageCodec() = default;

ImageFormat ImageCodec::getType() const { return m_eType; }

// A filled registry marks FreeImage as initialised, so repeated calls do nothing and the
// initialise and deinitialise calls stay paired.
void ImageCodec::registerCodecs()
{
    auto& registry = codecRegistry();
    if (!registry.empty())
        return;
    FreeImage_Initialise(FALSE);
    for (ImageFormat format : {IF_DDS, IF_JPG, IF_PNG, IF_PVR, IF_TGA, IF_BMP})
    {
        auto codec = std::make_unique<ImageCodec>(format);
        // Read before the move, which leaves codec empty.
        const ImageFormat type = codec->getType();
        registry[type] = std::move(codec);
    }
}

void ImageCodec::unregisterCodecs()
{
    auto& registry = codecRegistry();
    if (registry.empty())
        return;
    // Deletes the codecs, so pointers from getCodec must not be used after this.
    registry.clear();
    FreeImage_DeInitialise();
}

// The registry keeps ownership; null means the format has no codec or none are registered.
ImageCodec* ImageCodec::getCodec(ImageFormat format)
{
    auto& registry = codecRegistry();
    const auto found = registry.find(format);
    return found == registry.end() ? nullptr : found->second.get();
}

ImageFormat ImageCodec::probeFormat(const String& path)
{
    if (path.empty())
        return IF_UNKNOWN;
    // Goes by the file's leading bytes and not its name. A file that cannot be opened gives
    // FIF_UNKNOWN and so IF_UNKNOWN.
    return fromFreeImageFormat(FreeImage_GetFileType(path.c_str(), 0));
}

std::unique_ptr<MemoryDataStream> ImageCodec::decode(DataStream& stream, ImageInfo& info) const
{
    struct StreamTarget : DecodeTarget
    {
        std::unique_ptr<MemoryDataStream> output;
        std::uint8_t* allocate(std::uint32_t size) override
        {
            // The image takes the block over, so the stream must not free it.
            output = std::make_unique<MemoryDataStream>(size, false);
            return output->currentData();
        }
    };
    const String name = stream.getName();
    // Reads the whole stream into memory, since the size checks and FreeImage's memory stream both
    // need the file as one block.
    MemoryDataStream copy(stream);
    const std::uint64_t size = copy.size();
    StreamTarget target;
    if (size > 0xFFFFFFFFull)
    {
        ZEPH_LOG_ERROR("Error decoding image format. format:%s, file:%s", Image::formatToName(m_eType).c_str(), name.c_str());
        return nullptr;
    }
    if (!doDecode(copy.currentData(), static_cast<std::uint32_t>(size), name.c_str(), info, target))
        return nullptr;
    // The move is spelled out because a member of a local object is not moved from implicitly on
    // return.
    return std::move(target.output);
}

bool ImageCodec::decode(const Buffer& source, Buffer& output, ImageInfo& info) const
{
    struct BufferTarget : DecodeTarget
    {
        explicit BufferTarget(Buffer& buffer) : output(buffer) {}
        Buffer& output;
        std::uint8_t* allocate(std::uint32_t size) override { return output.allocate(size); }
    };
    BufferTarget target(output);
    return doDecode(source.getData(), source.getSize(), nullptr, info, target);
}

// Both decode overloads end here and differ only in the target. info is filled along the way,
// before the last steps that can fail, so it means something only when the answer is true. A null
// streamName drops the file from the error message.
bool ImageCodec::doDecode(std::uint8_t* bytes, std::uint32_t size, const char* streamName, ImageInfo& info,
                          DecodeTarget& target) const
{
    const auto fail = [&] {
        if (streamName != nullptr)
            ZEPH_LOG_ERROR("Error decoding image format. format:%s, file:%s", Image::formatToName(m_eType).c_str(),
                           streamName);
        else
            ZEPH_LOG_ERROR("Error decoding image format. format:%s", Image::formatToName(m_eType).c_str());
        return false;
    };
    const FREE_IMAGE_FORMAT format = toFreeImageFormat(m_eType);
    // The DDS and PVR codecs are registered but have no FreeImage format, so every decode through
    // them ends here.
    if (format == FIF_UNKNOWN || bytes == nullptr || size == 0)
        return fail();
    // A small file may declare a picture of gigabytes: it is judged before any pixel is read.
    ImageFileHeader declared;
    const DeclaredSize judged = judgeDeclaredSize(format, bytes, size, declared);
    if (judged != DeclaredSize::Accepted)
        return fail();

    FreeImageScope scope;
    scope.memory = FreeImage_OpenMemory(bytes, size);
    if (scope.memory == nullptr)
        return fail();
    scope.bitmap = FreeImage_LoadFromMemory(format, scope.memory, 0);
    if (scope.bitmap == nullptr || FreeImage_GetBits(scope.bitmap) == nullptr)
        return fail();

    const std::uint32_t width = FreeImage_GetWidth(scope.bitmap);
    const std::uint32_t height = FreeImage_GetHeight(scope.bitmap);
    // A zero width means the header check read no size, and there is then nothing to compare the
    // decoded picture with.
    const bool headerRead = declared.width != 0;
    // The limits are applied again to the picture as loaded, which must also match the size its
    // header promised.
    if (!acceptsDeclaredSize(width, height) ||
        (headerRead && (width != declared.width || height != declared.height)))
        return fail();
    info.width = width;
    info.height = height;
    info.depth = 1;
    info.numMipmaps = 0;
    info.flags = 0;

    // Stored straight back into the scope, because the old bitmap may already be unloaded. A null
    // result leaves the scope nothing to free twice.
    scope.bitmap = normaliseDecodedBitmap(scope.bitmap);
    if (scope.bitmap == nullptr)
        return fail();
    const PixelFormat pixelFormat = decodedPixelFormat(scope.bitmap);
    if (pixelFormat == PF_UNKNOWN)
    {
        ZEPH_LOG_ERROR("Unknown or unsupported image format [%s].", Image::formatToName(m_eType).c_str());
        return false;
    }
    info.format = pixelFormat;
    // The output rows are tightly packed while FreeImage pads its own to 4 bytes: 5 pixels of 24
    // bits take 15 bytes here and a pitch of 16 there. A row longer than the pitch would be read
    // past its end, so that is refused.
    const std::uint64_t rowSize = std::uint64_t{PixelUtil::getNumElemBytes(pixelFormat)} * width;
    const std::uint64_t total = rowSize * height;
    if (!PixelUtil::fitsIn32Bits(total) || rowSize > FreeImage_GetPitch(scope.bitmap))
        return fail();
    info.size = static_cast<std::uint32_t>(total);
    std::uint8_t* out = target.allocate(info.size);
    if (out == nullptr && info.size > 0)
        return fail();
    // FreeImage keeps the bottom row first; the engine's images start with the top row.
    const BYTE* bits = FreeImage_GetBits(scope.bitmap);
    if (bits == nullptr)
        return fail();
    const std::size_t pitch = FreeImage_GetPitch(scope.bitmap);
    // With 3 rows, output row 0 comes from bitmap row 2 and output row 2 from bitmap row 0.
    for (std::uint32_t i = 0; i < height; ++i)
        std::memcpy(out + i * rowSize, bits + static_cast<std::size_t>(height - 1 - i) * pitch, rowSize);
    return true;
}

bool ImageCodec::encode(const Buffer& source, Buffer& output, const ImageInfo& info) const
{
    return doEncode(source, output, info);
}

// On success output holds a FIBITMAP pointer with the bitmap's size, not the bytes of an encoded
// file; encodeToFile casts it back.
bool ImageCodec::doEncode(const Buffer& source, Buffer& output, const ImageInfo& info) const
{
    PixelFormat written = PF_UNKNOWN;
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
    if (!encodedPixelFormat(info.format, written, type))
    {
        ZEPH_LOG_ERROR("Don't support the pixel format [%s].", PixelUtil::getFormatName(info.format).c_str());
        return false;
    }
    const FREE_IMAGE_FORMAT format = toFreeImageFormat(m_eType);
    // Alpha is given up here, before the conversion, so that the pixels are converted once and
    // straight to the final 24-bit format. An RGBA picture saved as JPEG takes this path.
    if (written == PF_BGRA8_UNORM &&
        (!FreeImage_FIFSupportsExportType(format, type) || !storesRgbaBitmaps(format) ||
         !FreeImage_FIFSupportsExportBPP(format, static_cast<int>(PixelUtil::getNumElemBits(written)))))
        written = PF_BGR8_UNORM;
    int bpp = static_cast<int>(PixelUtil::getNumElemBits(written));
    if (!FreeImage_FIFSupportsExportBPP(format, bpp))
    {
        if (bpp == 32 && PixelUtil::hasAlpha(written) && FreeImage_FIFSupportsExportBPP(format, 24))
        {
            written = PF_BGR8_UNORM;
            bpp = 24;
        }
        else
        {
            ZEPH_LOG_ERROR("Don't support the image type ( ImageFormat [%s], BPP [%d], PixelFormat [%s] ).",
                           Image::formatToName(m_eType).c_str(), bpp, PixelUtil::getFormatName(written).c_str());
            return false;
        }
    }

    // Only one level of one face at depth 1 is written. The source may be longer, as it is for an
    // image with mipmaps, but not shorter.
    const std::uint64_t sourceSize = PixelUtil::getMemorySize(info.width, info.height, 1, info.format);
    const std::uint64_t writtenSize = PixelUtil::getMemorySize(info.width, info.height, 1, written);
    // The extents are also held to the positive range of int, the type FreeImage_AllocateT takes
    // them in.
    if (source.getData() == nullptr || source.getSize() < sourceSize || !PixelUtil::fitsIn32Bits(writtenSize) ||
        info.width > 0x7FFFFFFFu || info.height > 0x7FFFFFFFu)
    {
        ZEPH_LOG_ERROR("Image data of %u bytes does not hold %ux%u pixels of %s.", source.getSize(), info.width,
                       info.height, PixelUtil::getFormatName(info.format).c_str());
        return false;
    }
    const std::uint8_t* pixels = source.getData();
    std::uint8_t* converted = nullptr;
    // When the formats agree the rows are copied straight from the source; otherwise converted
    // holds a temporary block that each exit below has to free.
    if (written != info.format)
    {
        converted = static_cast<std::uint8_t*>(engineMalloc(writtenSize));
        if (converted == nullptr)
            return false;
        PixelUtil::BulkPixelConversion(PixelBox(info.width, info.height, 1, info.format, source.getData()),
                                       PixelBox(info.width, info.height, 1, written, converted));
        pixels = converted;
    }

    FIBITMAP* bitmap = FreeImage_AllocateT(type, static_cast<int>(info.width), static_cast<int>(info.height), bpp);
    if (bitmap == nullptr)
    {
        ZEPH_LOG_ERROR("FreeImage_AllocateT failed - possibly out of memory.");
        engineFree(converted);
        return false;
    }
    if (written >= PF_R8_UNORM && written <= PF_A8_UNORM)
    {
        // Done while the bitmap is still blank: the pixels are copied afterwards, into the bitmap
        // that is kept.
        FIBITMAP* grey = FreeImage_ConvertToGreyscale(bitmap);
        FreeImage_Unload(bitmap);
        if (grey == nullptr)
        {
            engineFree(converted);
            return false;
        }
        bitmap = grey;
    }
    // The engine's images start with the top row, FreeImage's with the bottom one: the same
    // order the decoder reads back.
    const std::size_t rowSize = std::size_t{PixelUtil::getNumElemBytes(written)} * info.width;
    // Goes through FreeImage_GetScanLine and not one large copy, because the bitmap's rows are
    // padded and the source's are not.
    for (std::uint32_t i = 0; i < info.height; ++i)
        std::memcpy(FreeImage_GetScanLine(bitmap, static_cast<int>(info.height - 1 - i)), pixels + i * rowSize, rowSize);
    engineFree(converted);
    output.wrap(FreeImage_GetDIBSize(bitmap), bitmap);
    return true;
}

// format chooses the file type written, while encode checks what can be stored against this
// codec's own type. The two have to agree, as they do when Image::saveToFile looks the codec up by
// the same format.
bool ImageCodec::encodeToFile(ImageFormat format, const Buffer& source, const ImageInfo& info,
                              const String& path) const
{
    FreeImage_SetOutputMessage(&freeImageMessage);
    Buffer output;
    if (!encode(source, output, info))
        return false;
    FreeImageScope scope;
    // From here the scope unloads the bitmap on every path, and the buffer lets go of it.
    scope.bitmap = reinterpret_cast<FIBITMAP*>(output.getData());
    output.clear();
    // Flips the encoder's bitmap, never the image's own pixels. Any value other than 1 and 2 saves
    // the picture as it is.
    if (info.flipMode == 1)
        FreeImage_FlipVertical(scope.bitmap);
    else if (info.flipMode == 2)
        FreeImage_FlipHorizontal(scope.bitmap);
    // Encoded whole in memory first, so a failed write leaves the file that was there.
    scope.memory = FreeImage_OpenMemory(nullptr, 0);
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // The acquired bytes still belong to the memory stream, so the scope must stay open until the
    // file has been written.
    if (scope.memory == nullptr || !FreeImage_SaveToMemory(toFreeImageFormat(format), scope.bitmap, scope.memory, 0) ||
        !FreeImage_AcquireMemory(scope.memory, &bytes, &size))
        return false;
    if (!Platform::DurableFile::replace(std::string_view(path.data(), path.size()), bytes, size))
    {
        ZEPH_LOG_ERROR("Can't write the image file %s.", path.c_str());
        return false;
    }
    return true;
}
}
