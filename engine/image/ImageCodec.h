#pragma once

#include "engine/image/ImageFormat.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Buffer;
class DataStream;
struct ImageFileHeader;
class MemoryDataStream;

// The bridge to FreeImage for one image file format: decodes files into engine pixel formats
// (top row first) and encodes pixels back into FreeImage bitmaps and files. The registry of
// codecs is filled once at engine start-up and only read afterwards, from any thread.
class ImageCodec : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Images wider or higher than this are refused before their pixels are read.
    static constexpr std::uint32_t kMaxDecodedExtent = 16384;

    // The render settings' texture size limit. A file may declare at most four times the pixels
    // of a texture of that size (twice it on each side, which the texture loader scales down);
    // more is refused before decoding. 0 or less leaves only kMaxDecodedExtent.
    static void setMaxTextureSize(std::int32_t size);
    // Whether a picture of width x height pixels may be decoded.
    static bool acceptsDeclaredSize(std::uint64_t width, std::uint64_t height);

    // What the file in bytes (FreeImage format freeImageFormat) declares, judged by
    // acceptsDeclaredSize and by whether the decoded bytes fit in 32 bits, before any pixel is
    // allocated. A TGA, BMP or JPEG header is first walked by readImageFileHeader (into
    // declared), which finds files that end before the pixels their header promises; formats
    // FreeImage reads only whole are walked by readDeclaredExtent; then FreeImage's header-only
    // load reads the size where it has one. A format whose size cannot be judged so is Refused.
    // A refused format or size is logged; so is a header its walk cannot read.
    enum class DeclaredSize
    {
        Accepted,
        TooLarge,
        Unreadable,
        Refused,
    };
    static DeclaredSize judgeDeclaredSize(int freeImageFormat, std::uint8_t* bytes, std::uint32_t size,
                                          ImageFileHeader& declared);
    // Whether judgeDeclaredSize can judge pictures of the FreeImage format, rather than refuse them.
    static bool judgesFormat(int freeImageFormat);

    explicit ImageCodec(ImageFormat type);
    virtual ~ImageCodec();

    ImageCodec(const ImageCodec&) = delete;
    ImageCodec& operator=(const ImageCodec&) = delete;

    virtual ImageFormat getType() const;
    // Encodes and saves with the FreeImage format of format; the answer is the save's.
    virtual bool encodeToFile(ImageFormat format, const Buffer& source, const ImageInfo& info,
                              const String& path) const;
    // On success output points at a FreeImage bitmap (not owned; the caller unloads it) with
    // the bitmap's byte size as its length.
    virtual bool encode(const Buffer& source, Buffer& output, const ImageInfo& info) const;
    // The decoded pixels in a memory stream that leaves its block to whoever takes it.
    virtual std::unique_ptr<MemoryDataStream> decode(DataStream& stream, ImageInfo& info) const;
    // Reads source in place; output allocates and owns the decoded pixels.
    virtual bool decode(const Buffer& source, Buffer& output, ImageInfo& info) const;

    // Initialises FreeImage and files the codecs of DDS, JPG, PNG, PVR, TGA and BMP; a second
    // call while they are filed does nothing.
    static void registerCodecs();
    // Deletes every codec and de-initialises FreeImage.
    static void unregisterCodecs();
    static ImageCodec* getCodec(ImageFormat format);
    // The format that FreeImage's signature check finds in the file at path.
    static ImageFormat probeFormat(const String& path);

private:
    struct DecodeTarget;
    bool doDecode(std::uint8_t* bytes, std::uint32_t size, const char* streamName, ImageInfo& info,
                  DecodeTarget& target) const;
    bool doEncode(const Buffer& source, Buffer& output, const ImageInfo& info) const;

    ImageFormat m_eType;
};

// FreeImage's output-message callback: the message goes to the engine log at ERROR.
void FreeImageErrorHandler(int freeImageFormat, const char* message);
}
