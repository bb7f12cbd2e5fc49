// Reading, parsing and uploading a texture file; the container layouts are described in
// GLES2TextureParser.cpp.
#include "engine/gles2/GLES2Texture.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/BatchSubTexSink.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
// Copied byte by byte because a count may sit at any offset: one level with an odd byte count
// leaves all later ones unaligned. The value is taken in the host's byte order, so it is right on
// a little-endian machine.
std::uint32_t gles2LoadU32(const std::uint8_t* data)
{
    std::uint32_t value;
    std::memcpy(&value, data, 4);
    return value;
}

// Halves the side once per level but never goes below 1, as GL expects of a mipmap chain: for 256
// x 64, level 7 is 2 x 1.
std::uint32_t gles2LoadSide(std::uint32_t side, std::uint32_t level) { return std::max<std::uint32_t>(side >> level, 1); }

// Records the red-first name for a blue-first image, because substitutionOf has its cases under
// RGB8 and RGBA8 and supplies the blue-first source itself. A recorded BGRA8 would fall to its
// default there and go out without the swap.
PixelFormat gles2LoadRecordedFormat(PixelFormat format)
{
    if (format == PF_BGR8_UNORM)
        return PF_RGB8_UNORM;
    if (format == PF_BGRA8_UNORM)
        return PF_RGBA8_UNORM;
    return format;
}

// Rounds up to a power of two: 300 gives 512, 512 stays, and 0 and 1 both give 1. The second
// condition stops at the top bit; one more shift would make power 0 and the loop would not end.
std::uint32_t gles2LoadNextPowerOfTwo(std::uint32_t value)
{
    std::uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}

bool gles2LoadIsLowEndDevice()
{
    Root* root = Root::Instance();
    if (root == nullptr)
        return false;
    // Decided once by the setting-file copy, against the game's own memory limit.
    return root->getRenderSettings().world().lowEndDevice;
}
}

// The base class step comes before parsing, which works on m_pFileData and m_nFileSize. A failure
// at any step ends the preparation there.
bool GLES2Texture::prepareImpl()
{
    if (!isDeviceReady())
        return false;
    if (!Texture::prepareImpl())
        return false;
    return parseTextureData();
}

// Sorts the file by the parser's answer. A container only has its description copied into the
// members, and its bytes stay in m_pFileData for loadImpl to upload; a broken container fails;
// anything else is decoded as an image, after which the file bytes are no longer needed.
bool GLES2Texture::parseTextureData()
{
    auto* companion = static_cast<GLES2Texture*>(m_pAutoLodTexture);
    GLES2TextureFileInfo info;
    // A negative size is raised to 0, since the cast would turn it into a huge limit; the parser
    // reads 0 as unknown and uses its own limit.
    const std::uint32_t maxSide = std::uint32_t(std::max(GLES2TextureFormat::deviceMaxTextureSize(), 0));
    const GLES2TextureParser::Result result =
        GLES2TextureParser::parse(m_pFileData, m_nFileSize, m_bHalfSize, maxSide, getName(), info);
    if (result == GLES2TextureParser::Invalid)
        return false;
    if (result == GLES2TextureParser::Container)
    {
        // With auto-LOD the companion is the same KTX file from its second level on, so the same
        // bytes are parsed again with halfSize set. They have just passed every other check, so
        // the one new cause of failure is a file with a single level, and that fails the whole
        // preparation.
        if (info.kind == CK_KTX && m_bAutoLod && companion != nullptr)
        {
            GLES2TextureFileInfo half;
            if (GLES2TextureParser::parse(m_pFileData, m_nFileSize, true, maxSide, companion->getName(), half) !=
                GLES2TextureParser::Container)
            {
                setAutoLod(false);
                return false;
            }
            // The copied description keeps the file's full sides, because uploadCountedLevels
            // shifts them by the file level; only the members below are halved. A 512 x 256 file
            // with 10 levels makes a companion of 256 x 128 with 9.
            companion->m_fileInfo = half;
            companion->m_bCompressed = true;
            companion->m_nContainerKind = CK_KTX;
            companion->m_nDeviceFormat = half.glInternalFormat;
            companion->m_nWidth = std::max<std::uint32_t>(half.width / 2, 1);
            companion->m_nHeight = std::max<std::uint32_t>(half.height / 2, 1);
            companion->m_nMipmaps = half.mipmaps;
        }
        m_fileInfo = info;
        m_bCompressed = true;
        m_nContainerKind = info.kind;
        m_nDeviceFormat = info.glInternalFormat;
        m_nBitsPerPixel = info.bitsPerPixel;
        m_nBlockBytes = info.blockBytes;
        m_nBlockWidth = info.blockWidth;
        m_nBlockHeight = info.blockHeight;
        m_nBlockDepth = info.blockDepth;
        m_nFirstLevelOffset = info.firstLevelOffset;
        // Halving applies to KTX alone, the one container whose first level is left out for
        // m_bHalfSize; for the others the flag changes nothing here.
        m_nWidth = m_bHalfSize && info.kind == CK_KTX ? std::max<std::uint32_t>(info.width / 2, 1) : info.width;
        m_nHeight = m_bHalfSize && info.kind == CK_KTX ? std::max<std::uint32_t>(info.height / 2, 1) : info.height;
        m_nDepth = info.depth;
        m_nMipmaps = info.mipmaps;
        return true;
    }
    Buffer bytes;
    bytes.wrap(m_nFileSize, m_pFileData);
    Image* image = Image::CreateFromMemory(bytes, Image::detectFormat(m_strBaseName, m_strFilePath));
    if (image == nullptr)
        return false;
    // The file bytes must last until the image has been decoded from them, so they are released
    // only now. When decoding fails, the early return leaves them in place.
    freeFileData();
    // A negative load width or height means that no size was asked for; both must be set for the
    // resize to happen.
    if (m_fLoadWidth >= 0.0f && m_fLoadHeight >= 0.0f)
        image->resize(std::uint32_t(m_fLoadWidth), std::uint32_t(m_fLoadHeight), FILTER_BILINEAR);
    limitTextureSize(image);
    return true;
}

// Takes ownership of the image and deletes it on every way out. The first round of the loop serves
// this texture; with auto-LOD a second round runs the same steps for the companion on a half-size
// copy, so the size limits and settings are applied to it too.
void GLES2Texture::limitTextureSize(Image* image)
{
    Root* root = Root::Instance();
    const std::int32_t maxTextureSize = root != nullptr ? root->getRenderSettings().world().maxTextureSize : 2048;
    GLES2Texture* target = this;
    while (target != nullptr && image != nullptr)
    {
        std::uint32_t width = image->getWidth();
        std::uint32_t height = image->getHeight();
        if (root != nullptr && root->getRenderSettings().world().useHalfImageSize && !target->isKeepOriginalSize())
        {
            if (target->isBatched())
            {
                const BatchSubTexSink* sink = BatchSubTexSink::current();
                if (sink != nullptr && sink->isDownscaleLargeSubTex())
                {
                    const std::uint32_t power = gles2LoadNextPowerOfTwo(std::max(width, height));
                    const std::int32_t region = sink->getRegionSize();
                    // The longer side, rounded up to a power of two, decides how far a batched
                    // image shrinks. With a region of 256, a 1000 x 600 image gives power 1024 and
                    // factor 4, so it becomes 250 x 150. The test on region also keeps the
                    // division below from dividing by zero.
                    if (std::int32_t(power) >= sink->getSubTexHalfSize() && region > 0)
                    {
                        const std::uint32_t factor = power / std::uint32_t(region);
                        if (factor > 1)
                            image->resize(width / factor, height / factor, FILTER_BILINEAR);
                    }
                }
            }
            else
            {
                const std::int32_t threshold = root->getRenderSettings().world().lowEndDeviceHalfImageSizeThreshold;
                const bool wantsMipmaps = (target->m_nUsage & UsageGenerateMipmaps) != 0;
                // Both sides must exceed the threshold: at 512, a 1024 x 512 image stays as it is.
                // An image with alpha is halved only if the texture generates mipmaps.
                if (gles2LoadIsLowEndDevice() && std::int32_t(width) > threshold && std::int32_t(height) > threshold &&
                    (wantsMipmaps || !image->hasAlpha()))
                    image->resize(width / 2, height / 2, FILTER_BILINEAR);
            }
            // Read again because either branch may have resized the image, and the limit below
            // must work on the new sides.
            width = image->getWidth();
            height = image->getHeight();
        }
        const std::uint32_t larger = std::max(width, height);
        // The longer side is brought to the limit and the other follows in proportion: 4096 x 1024
        // with a limit of 2048 becomes 2048 x 512. The products are taken in 64 bits so that they
        // cannot wrap. A limit of 0 or less turns the check off.
        if (maxTextureSize > 0 && larger > std::uint32_t(maxTextureSize))
        {
            ZEPH_LOG_WARNING("Image is too large! file: %s, size: %d * %d. This image will be scaled to %d",
                             target->m_strFilePath.c_str(), int(width), int(height), maxTextureSize);
            image->resize(std::uint32_t(std::uint64_t(width) * std::uint32_t(maxTextureSize) / larger),
                          std::uint32_t(std::uint64_t(height) * std::uint32_t(maxTextureSize) / larger),
                          FILTER_BILINEAR);
        }
        target->m_bCompressed = false;
        target->m_nContainerKind = CK_IMAGE;
        target->m_eFormat = gles2LoadRecordedFormat(image->getFormat());
        target->m_nWidth = image->getWidth();
        target->m_nHeight = image->getHeight();
        target->m_nDepth = image->getDepth();
        target->m_nMipmaps = std::max<std::uint32_t>(image->getNumMipmaps(), 1);
        target->freeFileData();
        // From here on m_nFileSize holds the size of the decoded mipmap chain and no longer that
        // of the file.
        target->m_nFileSize = std::uint32_t(PixelUtil::getMipChainMemorySize(
            target->m_nWidth, target->m_nHeight, target->m_nDepth, target->m_nMipmaps, image->getFormat()));
        target->cancelPending2D();

        // The record is taken after the sides, format and mipmap count are set. Its data points at
        // the image's own memory, so the processing has to run before the image is deleted below;
        // the levels and the byte count are what the target keeps.
        Texture2D record = target->recordOfThis();
        record.data = image->getData();
        record.dataSize = image->getSize();
        create2DProcess(record);
        target->m_levels = std::move(record.levels);
        target->m_nDeviceBytes += record.deviceBytes;

        if (!target->m_bAutoLod || target->isBatched())
            break;
        target->m_bImageProcessed = true;
        // One side of 32 or less is enough to do without a companion, so a 256 x 32 texture gets
        // none.
        if (target->m_nWidth <= 32 || target->m_nHeight <= 32)
        {
            // The companion goes when the texture is next unloaded on the main thread.
            target->m_bAutoLod = false;
            break;
        }
        // Half of the recorded size, so the companion follows any shrinking done above and not the
        // size in the file. The copy is made before the larger image is deleted, and it is deleted
        // here if there is no companion to take it.
        Image* half = image->createScaledToAspect(target->m_nWidth / 2, target->m_nHeight / 2);
        auto* companion = static_cast<GLES2Texture*>(target->m_pAutoLodTexture);
        if (companion == nullptr)
        {
            delete half;
            break;
        }
        delete image;
        image = half;
        target = companion;
        target->m_bImageProcessed = true;
    }
    delete image;
}

// Chooses the upload by the container kind that preparation recorded. An image goes through
// create2DRespond, while the compressed kinds share finishCompressedUpload, which runs only when
// each level was accepted.
bool GLES2Texture::loadImpl()
{
    bool uploaded = false;
    switch (m_nContainerKind)
    {
    case CK_ETCA:
        // For ETCA, firstLevelOffset counts from the KTX header inside the file, so the 8 bytes
        // before that header and the skip count are added here. With a skip of 16 and 32 bytes of
        // key data it is 96, and the levels start at 120.
        uploaded = uploadCountedLevels(8ull + m_fileInfo.etcaSkip + m_fileInfo.firstLevelOffset, 0, m_fileInfo);
        break;
    case CK_DDS_S3TC:
    case CK_DDS_ATC:
        uploaded = uploadDDS();
        break;
    case CK_KTX:
        uploaded = uploadKTX();
        break;
    case CK_IMAGE:
    {
        Texture2D record = recordOfThis();
        uploaded = create2DRespond(record);
        break;
    }
    case CK_PVR:
    case CK_PVR3:
        uploaded = uploadPVR();
        break;
    default:
        return false;
    }
    if (uploaded && m_nContainerKind != CK_IMAGE)
        finishCompressedUpload();
    return uploaded;
}

void GLES2Texture::finishCompressedUpload()
{
    // The upload left the new texture bound; it is unbound through the renderer's cache so that
    // the cached binding agrees with GL.
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D, 0);
    if (Root* root = Root::Instance())
        root->getTextureSettings().addTextureMemory(m_nDeviceBytes);
    m_bCreatedOnDevice = true;
}

// Levels stored as a u32 byte count and the bytes; file level i goes to GL level
// i - firstFileLevel, sized from the file's full sides.
bool GLES2Texture::uploadCountedLevels(std::uint64_t start, std::uint32_t firstFileLevel,
                                       const GLES2TextureFileInfo& info)
{
    if (m_pFileData == nullptr)
        return false;
    // The old texture goes first, because the new name overwrites m_nGLName and the old one could
    // then no longer be deleted.
    deleteGLTexture();
    m_nGLName = genBoundTexture(GL_TEXTURE_2D);
    std::uint64_t offset = start;
    bool ok = true;
    for (std::uint32_t level = 0; level < info.fileLevels; ++level)
    {
        // The parser checked every count against the file.
        const std::uint32_t count = gles2LoadU32(m_pFileData + offset);
        const std::uint8_t* bytes = m_pFileData + offset + 4;
        // The offset moves past a skipped level as well, since the next count can only be found by
        // reading this one.
        offset += 4ull + count;
        if (level < firstFileLevel)
            continue;
        // The GL level is renumbered while the sides still come from the file level. With
        // firstFileLevel 1, level 1 of a 256 x 256 file becomes GL level 0 at 128 x 128.
        GL::CompressedTexImage2D(GL_TEXTURE_2D, GLint(level - firstFileLevel), info.glInternalFormat,
                                 GLsizei(gles2LoadSide(info.width, level)), GLsizei(gles2LoadSide(info.height, level)),
                                 0, GLsizei(count), bytes);
        if (GL::GetError() != GL_NO_ERROR)
            ok = false;
        m_nDeviceBytes += count;
    }
    // A mipmap filter on a texture with only one level would generally leave it incomplete. The
    // subtraction cannot wrap: a file has at least one level, and the parser demands two when the
    // first is to be skipped.
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      info.fileLevels - firstFileLevel > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (!ok)
        ZEPH_LOG_ERROR("GLES2Texture[%s]: the device refused the compressed format 0x%x", getName().c_str(),
                       info.glInternalFormat);
    return ok;
}

bool GLES2Texture::uploadKTX()
{
    auto* companion = static_cast<GLES2Texture*>(m_pAutoLodTexture);
    if (m_bAutoLod && companion != nullptr)
    {
        // The companion has no file bytes of its own, so it borrows this texture's pointer for the
        // upload. It is set back to null straight after, on failure too, so that two textures do
        // not hold the same buffer.
        companion->m_pFileData = m_pFileData;
        const bool ok = companion->uploadCountedLevels(companion->m_fileInfo.firstLevelOffset, 1, companion->m_fileInfo);
        companion->m_pFileData = nullptr;
        if (!ok)
        {
            setAutoLod(false);
            return false;
        }
        companion->finishCompressedUpload();
        // The companion does not go through loadImpl itself, so its upload is finished and its
        // state set from here.
        companion->setState(Loaded);
    }
    const std::uint32_t skip = m_bHalfSize ? 1 : 0;
    return uploadCountedLevels(m_fileInfo.firstLevelOffset, skip, m_fileInfo);
}

bool GLES2Texture::uploadDDS()
{
    if (m_pFileData == nullptr)
        return false;
    deleteGLTexture();
    m_nGLName = genBoundTexture(GL_TEXTURE_2D);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_fileInfo.fileLevels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::uint64_t offset = m_fileInfo.firstLevelOffset;
    bool ok = true;
    for (std::uint32_t level = 0; level < m_fileInfo.fileLevels; ++level)
    {
        // DDS stores no byte counts, so the size is computed by the same function the parser used
        // for its length check; the two must stay the same for the reads to keep within the file.
        const std::uint64_t bytes = GLES2TextureParser::ddsLevelBytes(m_fileInfo, level);
        GL::CompressedTexImage2D(GL_TEXTURE_2D, GLint(level), m_fileInfo.glInternalFormat,
                                 GLsizei(gles2LoadSide(m_fileInfo.width, level)),
                                 GLsizei(gles2LoadSide(m_fileInfo.height, level)), 0, GLsizei(bytes),
                                 m_pFileData + offset);
        if (GL::GetError() != GL_NO_ERROR)
            ok = false;
        offset += bytes;
        m_nDeviceBytes += bytes;
    }
    if (!ok)
        ZEPH_LOG_ERROR("GLES2Texture[%s]: the device refused the compressed format 0x%x", getName().c_str(),
                       m_fileInfo.glInternalFormat);
    return ok;
}

bool GLES2Texture::uploadPVR()
{
    if (m_pFileData == nullptr)
        return false;
    // The parser accepts PVR words that have no device format, so they are turned away here,
    // before the existing GL texture is deleted.
    if (m_fileInfo.glInternalFormat == 0)
    {
        ZEPH_LOG_ERROR("GLES2Texture[%s]: the PVR pixel format has no device format", getName().c_str());
        return false;
    }
    deleteGLTexture();
    m_nGLName = genBoundTexture(GL_TEXTURE_2D);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::uint32_t skip = Root::Instance() != nullptr ? Root::Instance()->getTextureSettings().mipmapSkipCount : 0;
    std::uint64_t offset = m_fileInfo.firstLevelOffset;
    bool ok = true;
    for (std::uint32_t level = 0; level < m_fileInfo.fileLevels; ++level)
    {
        const std::uint64_t bytes = GLES2TextureParser::pvrLevelBytes(m_fileInfo, level);
        // With a skip count of 1, file level 1 becomes GL level 0. Skipped levels are not counted
        // as device memory, but the offset below still moves past them.
        if (level >= skip)
        {
            GL::CompressedTexImage2D(GL_TEXTURE_2D, GLint(level - skip), m_fileInfo.glInternalFormat,
                                     GLsizei(gles2LoadSide(m_fileInfo.width, level)),
                                     GLsizei(gles2LoadSide(m_fileInfo.height, level)), 0, GLsizei(bytes),
                                     m_pFileData + offset);
            if (GL::GetError() != GL_NO_ERROR)
                ok = false;
            m_nDeviceBytes += bytes;
        }
        offset += bytes;
    }
    if (!ok)
        ZEPH_LOG_ERROR("GLES2Texture[%s]: the device refused the compressed format 0x%x", getName().c_str(),
                       m_fileInfo.glInternalFormat);
    return ok;
}

void GLES2Texture::unloadImpl()
{
    // limitTextureSize may have cleared m_bAutoLod by hand and left the companion in place, so
    // this call is made whatever the flag says.
    setAutoLod(false);
    deleteGLTexture();
    // The bytes must be subtracted before the counter is cleared, or the total would not go down.
    if (Root* root = Root::Instance())
        root->getTextureSettings().subtractTextureMemory(m_nDeviceBytes);
    m_nDeviceBytes = 0;
    m_bCreatedOnDevice = false;
}
}
