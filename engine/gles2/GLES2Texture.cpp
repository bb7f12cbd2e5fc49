/*
 * Creates, fills, updates and destroys GL textures: plain 2-D ones, 2-D arrays and atlas members.
 * A 2-D creation has two steps: create2DProcess turns source bytes into per-level records, and
 * create2DRespond makes the GL texture from m_levels. createDevice2D runs both at once, or gives
 * the first to the stream thread when pixels need converting. While that is pending, m_bReady is
 * false and updateSubRect queues its patches in m_subRects, which create2DRespond replays. Mipmaps
 * marked stale are built when getDeviceName is next called.
 */
#include "engine/gles2/GLES2Texture.h"
#include "engine/gles2/GLES2ArrayMipChain.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2ObjectLabel.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/render/SamplerState.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/BatchSubTexSink.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr GLenum GLES2TexInvalidOperation = 0x502;

// A band of converted rows small enough to stay in the core's cache until GL copies it: one
// pass over the source instead of a whole converted copy written out and read back.
constexpr std::size_t ConvertedBandBytes = 256 * 1024;

// Converts a level in horizontal bands and uploads each with TexSubImage2D. The level's storage
// must exist already and its texture must be bound, which create2DRespond sees to.
void uploadConvertedBands(const GLES2Texture::GLES2Info& info)
{
    const std::size_t sourceRow = PixelUtil::getMemorySize(info.width, 1, 1, info.substitution.source);
    const std::size_t targetRow = PixelUtil::getMemorySize(info.width, 1, 1, info.substitution.target);
    // At least one row, even if a row exceeds the band size, and at most the whole level. With
    // 1024 pixels of 4 bytes a row takes 4096 bytes, so a band holds 262144 / 4096 = 64 rows.
    const std::uint32_t bandRows =
        std::uint32_t(std::clamp<std::size_t>(ConvertedBandBytes / std::max<std::size_t>(targetRow, 1), 1,
                                              info.height));
    GLES2PixelBytes band(targetRow * bandRows);
    // A height of 1000 with 64-row bands gives 15 full bands and a last one of 40 rows, which the
    // min below cuts to size.
    for (std::uint32_t top = 0; top < info.height; top += bandRows)
    {
        const std::uint32_t rows = std::min(bandRows, info.height - top);
        GLES2TextureFormat::convert(info.substitution, info.unconverted + sourceRow * top, band.data(), info.width,
                                    rows);
        GL::TexSubImage2D(GL_TEXTURE_2D, info.level, 0, GLint(top), GLsizei(info.width), GLsizei(rows), info.format,
                          info.type, band.data());
    }
}
}

GLES2Texture::GLES2Texture(const String& name, std::int32_t loadType)
    : Texture(name, loadType)
    , m_strCreationName(name)
{
}

GLES2Texture::GLES2Texture(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                           std::uint32_t mipmaps, Buffer& data)
    : Texture(TT_2D, format, usage, width, height, 1, mipmaps)
{
    // Passing false for synchronous lets a converting format be prepared on the stream thread, so
    // the texture may not be ready yet when the constructor returns.
    createDevice2D(format, usage, width, height, getMipmaps(), data, false);
}

GLES2Texture::~GLES2Texture()
{
    deleteGLTexture();
    if (m_nType == TT_CUBE)
        ZEPH_LOG_INFO("destroy cube");
    // The steps of a pending upload capture this, so the events are cut loose before the object
    // goes away.
    detachCubeMapEvent();
    cancelPending2D();
    cancelPendingCube();
    m_levels.clear();
    m_subRects.clear();
    if (ResourceDownloadManager* downloads = ResourceDownloadManager::instance())
        downloads->removeListener(this);
}

GLenum GLES2Texture::glTypeOf(PixelFormat format) { return GLES2TextureFormat::glTypeOf(format); }
GLenum GLES2Texture::glFormatOf(PixelFormat format) { return GLES2TextureFormat::glFormatOf(format); }
GLenum GLES2Texture::glInternalFormatOf(PixelFormat format) { return GLES2TextureFormat::glInternalFormatOf(format); }

const String& GLES2Texture::getName() const
{
    return m_strCreationName.empty() || m_strCreationName == Texture::getName() ? Texture::getName()
                                                                                 : m_strCreationName;
}

std::uint64_t GLES2Texture::getMemorySize() const
{
    std::uint64_t size = Texture::getMemorySize();
    if (m_pUpload2D != nullptr)
        size += sizeof(Upload2DEvent);
    if (m_pCubeUpload != nullptr)
        size += sizeof(CubeUploadEvent);
    if (m_pCubeMapEvent != nullptr)
        size += sizeof(CubeMapEvent);
    size += 40 * (m_levels.size() + m_subRects.size());
    // Queued patches own copies of their pixels, which count until they are replayed or dropped.
    for (const SubTex2D& update : m_subRects)
        size += update.data.size();
    return size;
}

bool GLES2Texture::isBatched() const { return BatchSubTexSink::isValidBatchType(m_nBatchIndex); }

bool GLES2Texture::streamThreadAvailable()
{
    StreamThread* thread = StreamThread::Instance();
    // With no thread object, or a stopped one, createDevice2D prepares the pixels on the calling
    // thread.
    return thread != nullptr && thread->IsRunning();
}

// Snapshots the fields that a creation needs, so that create2DProcess can work from the record
// without touching the texture.
GLES2Texture::Texture2D GLES2Texture::recordOfThis() const
{
    Texture2D record;
    record.format = m_eFormat;
    record.usage = m_nUsage;
    record.width = m_nWidth;
    record.height = m_nHeight;
    record.mipmaps = m_nMipmaps;
    record.batched = isBatched();
    record.loadName = getName();
    return record;
}

GLuint GLES2Texture::genBoundTexture(GLenum target)
{
    GLuint name = 0;
    GL::GenTextures(1, &name);
    GLES2Renderer::bindTextureThroughCache(-1, target, name);
    // Pixel rows are tightly packed here. Under GL's default alignment of 4, a row of three
    // one-byte pixels would be read as 4 bytes and the following rows would shift.
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return name;
}

// Replaces the GL name with a fresh one that has no storage yet and leaves it bound, so the caller
// can define its contents.
GLuint GLES2Texture::renewGLName()
{
    deleteGLTexture();
    GL::GenTextures(1, &m_nGLName);
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D, m_nGLName);
    if (getState() == Unloaded)
        setState(Loaded);
    return m_nGLName;
}

void GLES2Texture::deleteGLTexture()
{
    if (m_nGLName == 0)
        return;
    // Done before the deletion because GL may hand the same number out again; a cache still
    // listing it would take a new texture for one already bound.
    GLES2Renderer::forgetDeletedTexture(m_nGLName);
    GL::DeleteTextures(1, &m_nGLName);
    m_nGLName = 0;
    // Both flags describe the chain of the deleted name, so they must not carry over to its
    // successor.
    m_bMipmapsStale = false;
    m_bMipmapsGenerated = false;
}

std::uint32_t GLES2Texture::getDeviceName() const
{
    // Deferred mipmaps are built here, at the moment somebody wants the name, so several updates
    // in a row cost one generation. Callers must therefore fetch the name through this method and
    // on a thread that may call GL.
    if (!m_bMipmapsStale)
        return m_nGLName;
    m_bMipmapsStale = false;
    m_bMipmapsGenerated = true;
    // The renderer caches what each unit holds: the active unit gets its texture back.
    GLint bound = 0;
    GL::GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GL::BindTexture(GL_TEXTURE_2D, m_nGLName);
    GL::GenerateMipmap(GL_TEXTURE_2D);
    GL::BindTexture(GL_TEXTURE_2D, GLuint(bound));
    return m_nGLName;
}

std::uint32_t GLES2Texture::getLevelCount() const
{
    if (m_nType == TT_2D_ARRAY)
        return m_nArrayLevels;
    // A stale chain counts as complete already, because getDeviceName builds it before giving out
    // the name.
    if (m_bMipmapsGenerated || m_bMipmapsStale)
        return fullMipChainLevels();
    return Texture::getLevelCount();
}

// Pending work.

void GLES2Texture::cancelPending2D()
{
    if (m_pUpload2D == nullptr)
        return;
    Upload2DEvent* event = m_pUpload2D;
    // Cleared before the abort, so that code reached from there finds no upload pending.
    m_pUpload2D = nullptr;
    if (Request* request = event->GetRequest())
        request->Abort();
    event->cancel();
}

void GLES2Texture::cancelPendingCube()
{
    if (m_pCubeUpload == nullptr)
        return;
    CubeUploadEvent* event = m_pCubeUpload;
    m_pCubeUpload = nullptr;
    if (Request* request = event->GetRequest())
        request->Abort();
    event->cancel();
}

void GLES2Texture::detachCubeMapEvent()
{
    if (m_pCubeMapEvent == nullptr)
        return;
    // This event is detached and not aborted, unlike the two uploads above.
    m_pCubeMapEvent->detach();
    m_pCubeMapEvent = nullptr;
}

// 2-D textures.

bool GLES2Texture::createDevice2D(PixelFormat format, std::uint32_t usage, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t mipmaps, Buffer& data, bool synchronous)
{
    // An upload still pending belongs to the previous contents, and so do the queued patches and
    // levels; left alone, they would land in the new texture.
    cancelPending2D();
    m_subRects.clear();
    m_levels.clear();
    m_eFormat = format;
    m_nUsage = usage;
    m_nWidth = width;
    m_nHeight = height;
    // At least one level, even when the caller passes 0.
    m_nMipmaps = std::clamp<std::uint32_t>(mipmaps, 1, MaxMipmaps);
    Texture2D record = recordOfThis();
    const bool hasData = data.getData() != nullptr && data.getSize() != 0;
    const GLES2TextureFormat::Substitution substitution =
        GLES2TextureFormat::substitutionOf(format, record.batched);
    // Only pixels that need converting are worth the trip to the thread; otherwise, or when the
    // caller wants the result at once, the work is done below.
    if (hasData && substitution.converts() && !synchronous && streamThreadAvailable())
    {
        // The worker reads its own copy; the caller's buffer may go before it runs.
        record.ownedData.assign(data.getData(), data.getData() + data.getSize());
        // Taken after the assign, since the pointer refers to the storage of ownedData.
        record.data = record.ownedData.data();
        record.dataSize = data.getSize();
        auto* event = new Upload2DEvent(std::move(record), this);
        // The worker step captures nothing and sees the record alone; the members of the texture
        // are written in the answer step.
        event->setWorkerStep([](Texture2D& job) { return create2DProcess(job); });
        event->setAnswerStep([this](Texture2D& job) {
            m_levels = std::move(job.levels);
            m_nDeviceBytes += job.deviceBytes;
            create2DRespond(job);
            return true;
        });
        event->setCompletionStep([this](void*, Texture2D&) {
            m_pUpload2D = nullptr;
            m_levels.clear();
            m_subRects.clear();
            updateStatSize();
        });
        // Stored before the request is queued, because the completion step sets the member back to
        // null and must not be overtaken by this assignment.
        m_pUpload2D = event;
        // From here on updateSubRect queues its patches instead of calling GL, as the texture has
        // no finished storage.
        m_bReady.store(false, std::memory_order_release);
        StreamThread::Instance()->AddRequest(event, false);
    }
    else
    {
        // Prepared here and now: the caller's bytes are read in place.
        record.data = hasData ? data.getData() : nullptr;
        record.dataSize = hasData ? data.getSize() : 0;
        // Leaves conversion to create2DRespond, which does it band by band. This works because
        // both steps run inside this call, while the caller's bytes still exist.
        record.convertWhileUploading = true;
        create2DProcess(record);
        m_levels = std::move(record.levels);
        m_nDeviceBytes += record.deviceBytes;
        create2DRespond(record);
        // Levels left by a refused companion would point into the caller's bytes.
        m_levels.clear();
    }
    updateStatSize();
    return true;
}

bool GLES2Texture::createDevice2DFromRows(PixelFormat format, std::uint32_t usage, std::uint32_t width,
                                          std::uint32_t height, const void* rows)
{
    // An atlas member's pixels reach the atlas through the converting path.
    if (isBatched())
        return Texture::createDevice2DFromRows(format, usage, width, height, rows);
    cancelPending2D();
    m_subRects.clear();
    m_eFormat = format;
    m_nUsage = usage;
    m_nWidth = width;
    m_nHeight = height;
    m_nMipmaps = 1;
    Texture2D record = recordOfThis();
    // Pictures are often blitted into before they are drawn: the chain is made once, when drawn.
    record.deferMipmaps = true;
    // The storage is made with the pixels, as updateSubRect uploads them: no blank level first.
    GLES2Info level;
    // No substitution is looked up on this path: the rows must already have the layout GL expects
    // for this format.
    level.internalFormat = GLES2TextureFormat::glInternalFormatOf(format);
    level.width = width;
    level.height = height;
    level.format = GLES2TextureFormat::glFormatOf(format);
    level.type = GLES2TextureFormat::glTypeOf(format);
    level.borrowed = static_cast<const std::uint8_t*>(rows);
    m_levels.clear();
    m_levels.push_back(std::move(level));
    m_nDeviceBytes = PixelUtil::getMemorySize(width, height, 1, format);
    create2DRespond(record);
    // The level points into the caller's rows.
    m_levels.clear();
    updateStatSize();
    return true;
}

// Builds one GLES2Info per mip level, or passes level 0 to the atlas sink for a batched texture.
// It makes no GL call itself, so it can run on the stream thread. Without source bytes a plain
// texture still gets its level records, and create2DRespond then reserves the storage alone.
bool GLES2Texture::create2DProcess(Texture2D& record)
{
    const GLES2TextureFormat::Substitution substitution =
        GLES2TextureFormat::substitutionOf(record.format, record.batched);
    const GLenum internalFormat = GLES2TextureFormat::glInternalFormatOf(substitution.target);
    const GLenum format = GLES2TextureFormat::glFormatOf(substitution.target);
    const GLenum type = GLES2TextureFormat::glTypeOf(substitution.target);
    std::uint64_t offset = 0;
    std::uint32_t width = record.width;
    std::uint32_t height = record.height;
    for (std::uint32_t level = 0; level < record.mipmaps; ++level)
    {
        // Measured in the source format, because offset walks through the unconverted bytes; the
        // converted size may differ.
        const std::uint64_t sourceBytes = PixelUtil::getMemorySize(width, height, 1, substitution.source);
        GLES2Info info;
        info.level = std::int32_t(level);
        info.internalFormat = internalFormat;
        info.width = width;
        info.height = height;
        info.format = format;
        info.type = type;
        if (record.data != nullptr)
        {
            // A buffer that ends early stops the chain here. Levels prepared before this one are
            // kept and the function still returns true.
            if (offset + sourceBytes > record.dataSize)
            {
                ZEPH_LOG_ERROR("Texture [%s]: %u bytes of pixels do not fill level %u of %u x %u",
                               record.loadName.c_str(), record.dataSize, level, record.width, record.height);
                break;
            }
            const std::uint8_t* source = record.data + offset;
            // Plain textures may keep a pointer and convert during upload. An atlas member needs
            // its converted bytes now, since the sink receives them below.
            if (substitution.converts() && record.convertWhileUploading && !record.batched)
            {
                info.unconverted = source;
                info.substitution = substitution;
            }
            else if (substitution.converts())
            {
                info.data.resize(PixelUtil::getMemorySize(width, height, 1, substitution.target));
                GLES2TextureFormat::convert(substitution, source, info.data.data(), width, height);
            }
            else
                info.data.assign(source, source + sourceBytes);
        }
        if (!record.batched)
            record.levels.push_back(std::move(info));
        else if (BatchSubTexSink* sink = BatchSubTexSink::current(); sink != nullptr && level == 0)
        {
            // Finds the smallest power of two that covers the longer side: 100 x 60 gives 128. The
            // border is added only if that equals the sink's region size and a pixel has 4 bytes,
            // the size used in the copies below.
            const std::uint32_t larger = std::max(width, height);
            std::uint32_t power = 1;
            while (power < larger)
                power <<= 1;
            if (!info.data.empty() && std::int32_t(power) == sink->getRegionSize() &&
                PixelUtil::getNumElemBytes(substitution.target) == 4)
            {
                // Four pixels of each edge repeated outwards, so that filtering at the sub-texture's
                // border does not pick up its atlas neighbours.
                const std::uint32_t border = 4;
                const std::uint32_t outWidth = width + 2 * border;
                const std::uint32_t outHeight = height + 2 * border;
                // A 128 x 128 picture becomes 136 x 136, with rows of 544 bytes and 73984 bytes in
                // total.
                std::vector<std::uint8_t> bordered(std::size_t(outWidth) * outHeight * 4);
                for (std::uint32_t y = 0; y < height; ++y)
                {
                    const std::uint8_t* row = info.data.data() + std::size_t(y) * width * 4;
                    std::uint8_t* out = bordered.data() + (std::size_t(y + border) * outWidth) * 4;
                    for (std::uint32_t x = 0; x < border; ++x)
                    {
                        std::memcpy(out + x * 4, row, 4);
                        std::memcpy(out + (border + width + x) * 4, row + (width - 1) * 4, 4);
                    }
                    std::memcpy(out + border * 4, row, std::size_t(width) * 4);
                }
                const std::size_t rowBytes = std::size_t(outWidth) * 4;
                // Runs after the side columns are filled: copying whole finished rows up and down
                // also fills the corners, each with the nearest corner pixel.
                for (std::uint32_t y = 0; y < border; ++y)
                {
                    std::memcpy(bordered.data() + y * rowBytes, bordered.data() + border * rowBytes, rowBytes);
                    std::memcpy(bordered.data() + (border + height + y) * rowBytes,
                                bordered.data() + (border + height - 1) * rowBytes, rowBytes);
                }
                sink->setSubTexPixels(record.loadName, 0, bordered.data(), bordered.size());
            }
            else
                sink->setSubTexPixels(record.loadName, 0, info.data.data(), info.data.size());
        }
        offset += sourceBytes;
        record.deviceBytes += sourceBytes;
        // Sides halve, rounding down, and stop at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max<std::uint32_t>(width / 2, 1);
        height = std::max<std::uint32_t>(height / 2, 1);
    }
    // The worker's copy is no longer needed once the levels hold their own bytes. A record that
    // owns its bytes must not set convertWhileUploading, or the unconverted pointers in its levels
    // would refer to the storage released here.
    record.ownedData.clear();
    record.ownedData.shrink_to_fit();
    record.data = nullptr;
    return true;
}

// Makes the GL texture from m_levels, so the caller must have moved the prepared levels there
// first; the record supplies usage, mipmap choice and the batched flag. An existing GL texture is
// replaced. Whether the uploads went through is kept in m_bCreatedOnDevice, not in the return
// value.
bool GLES2Texture::create2DRespond(Texture2D& record)
{
    auto* companion = static_cast<GLES2Texture*>(m_pAutoLodTexture);
    if (m_bAutoLod && companion != nullptr)
    {
        // The companion answers before this texture, from its own fields and levels and not from
        // this record.
        Texture2D companionRecord = companion->recordOfThis();
        if (!companion->create2DRespond(companionRecord))
        {
            setAutoLod(false);
            return false;
        }
    }
    // An atlas member has no GL texture of its own; its pixels went to the sink in
    // create2DProcess.
    if (record.batched)
    {
        m_bCreatedOnDevice = true;
        m_levels.clear();
        return true;
    }
    deleteGLTexture();
    m_nGLName = genBoundTexture(GL_TEXTURE_2D);
    // A zero name counts as a failure only while GL is on.
    if (m_nGLName == 0 && !GLES2Dispatch::isGLOff())
    {
        ZEPH_LOG_ERROR("Create GLES2Texture [%s] failed.", PixelUtil::getFormatName(record.format).c_str());
        m_levels.clear();
        return true;
    }
    // Mipmaps are generated only if the usage asks for them and the source brought fewer than two
    // levels; supplied levels are never overwritten.
    const bool chained = record.mipmaps < 2 && (record.usage & UsageGenerateMipmaps) != 0;
    const bool generateMipmaps = chained && !record.deferMipmaps;
    bool failed = false;
    for (GLES2Info& info : m_levels)
    {
        if (info.format == GL_DEPTH_COMPONENT || info.format == GL_DEPTH_STENCIL)
            ZEPH_LOG_DEBUG("[] ====> create Depth Texture : %s",
                           info.format == GL_DEPTH_COMPONENT ? "GL_DEPTH_COMPONENT" : "GL_DEPTH_STENCIL");
        // Empties GL's error queue, so that the error read after TexImage2D belongs to that call.
        while (GL::GetError() != GL_NO_ERROR)
            ZEPH_LOG_ERROR("[] ====> glError !!!");
        // A level still to be converted has neither own nor borrowed bytes, so this call only
        // reserves its storage and the bands fill it afterwards.
        GL::TexImage2D(GL_TEXTURE_2D, info.level, GLint(info.internalFormat), GLsizei(info.width),
                       GLsizei(info.height), 0, info.format, info.type,
                       info.data.empty() ? info.borrowed : info.data.data());
        GLenum error = GL::GetError();
        if (error == GL_NO_ERROR && info.unconverted != nullptr)
        {
            uploadConvertedBands(info);
            error = GL::GetError();
        }
        if (error != GL_NO_ERROR)
        {
            failed = true;
            if (error == GLES2TexInvalidOperation)
                ZEPH_LOG_ERROR("GL_INVALID_OPERATION");
            ZEPH_LOG_ERROR("[] ====> glError %d level %d internalformat %d width %d height %d border %d format %d type "
                           "%d pixels %d, %s",
                           int(error), info.level, int(info.internalFormat), int(info.width), int(info.height),
                           info.border, int(info.format), int(info.type),
                           info.data.empty() && info.unconverted == nullptr && info.borrowed == nullptr ? 0 : 1,
                           m_strFilePath.c_str());
            while (GL::GetError() != GL_NO_ERROR)
            {
            }
        }
        m_nDeviceFormat = info.internalFormat;
    }
    m_levels.clear();
    // GL's default minifying filter reads mipmaps, and a texture without a full chain would count
    // as incomplete. Plain linear filtering avoids that unless a chain is built now or before
    // first use.
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, chained ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (generateMipmaps)
    {
        GL::GenerateMipmap(GL_TEXTURE_2D);
        if (GL::GetError() != GL_NO_ERROR)
            ZEPH_LOG_ERROR("error gen mipmap %s", m_strFilePath.c_str());
    }
    // With deferral the filter above already expects mipmaps; getDeviceName builds them before the
    // name is handed out for drawing.
    m_bMipmapsStale = chained && record.deferMipmaps;
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D, 0);
    if (getState() == Unloaded)
        setState(Loaded);
    // Must come before the replay below: updateSubRect would otherwise queue each patch again
    // instead of uploading it. Release order publishes the writes made so far to a thread that
    // reads the flag with acquire.
    if (!isDeviceReady())
        m_bReady.store(true, std::memory_order_release);
    // A texture made again gets a new name with the filters above, while it keeps the sampler it
    // was given and would skip giving it again.
    if (m_pSamplerState)
        m_pSamplerState->applyToTexture(m_nType, m_nGLName, -1, getLevelCount());
    // Only a creation still pending holds updates.
    std::vector<SubTex2D> updates = std::move(m_subRects);
    m_subRects.clear();
    // Replayed in order of arrival, so where two patches overlap the later one wins. The loop runs
    // over a local list because updateSubRect may append to m_subRects.
    for (const SubTex2D& update : updates)
        applySubRect(update);
    m_bCreatedOnDevice = !failed;
    updateStatSize();
    return true;
}

void GLES2Texture::applySubRect(const SubTex2D& update)
{
    // Passing true marks the mipmaps stale, so the chain is rebuilt with the patch in it.
    updateSubRect(update.level, update.rect, update.data.data(), true);
}

// Uploads a tightly packed rectangle in the texture's own format, or queues a copy while the
// creation is pending. Returns false for a level out of range, null data or an empty rectangle;
// true may also mean that the patch is just queued.
bool GLES2Texture::updateSubRect(std::uint32_t level, const PixelBox& rect, const void* data, bool generateMipmaps)
{
    if (level >= m_nMipmaps || data == nullptr || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    if (!isDeviceReady())
    {
        SubTex2D update;
        update.level = level;
        update.rect = rect;
        // The caller's pixels may be gone by the time of the replay, so they are copied. A 16 x 8
        // patch of 4-byte pixels takes 512 bytes.
        const std::size_t bytes = std::size_t(PixelUtil::getNumElemBytes(m_eFormat)) * rect.getHeight() * rect.getWidth();
        const auto* source = static_cast<const std::uint8_t*>(data);
        update.data.assign(source, source + bytes);
        m_subRects.push_back(std::move(update));
        updateStatSize();
        return true;
    }
    const GLenum format = GLES2TextureFormat::glFormatOf(m_eFormat);
    const GLenum type = GLES2TextureFormat::glTypeOf(m_eFormat);
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D, m_nGLName);
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A patch that covers the whole texture defines the level anew; a smaller one writes into the
    // existing storage.
    if (rect.left == 0 && rect.top == 0 && rect.getWidth() == m_nWidth && rect.getHeight() == m_nHeight)
        GL::TexImage2D(GL_TEXTURE_2D, GLint(level), GLint(GLES2TextureFormat::glInternalFormatOf(m_eFormat)),
                       GLsizei(rect.getWidth()), GLsizei(rect.getHeight()), 0, format, type, data);
    else
        GL::TexSubImage2D(GL_TEXTURE_2D, GLint(level), GLint(rect.left), GLint(rect.top), GLsizei(rect.getWidth()),
                          GLsizei(rect.getHeight()), format, type, data);
    // An update that does not ask for mipmaps must not cancel an earlier one that did.
    m_bMipmapsStale = m_bMipmapsStale || generateMipmaps;
    // The texture stays bound through the cache: a run of updates to one atlas binds it once.
    return true;
}

// 2-D arrays.

bool GLES2Texture::create2DArray(PixelFormat format, std::uint32_t, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t layers)
{
    // Array textures came with GL ES 3, so the caller gets false on an older version and has to do
    // without.
    if (GLES2TextureFormat::glesVersion() <= 2)
        return false;
    // The replacement is stored in m_eFormat, so updateArrayLayer then reads its data as four
    // bytes per pixel.
    if (format == PF_R8_UNORM)
        format = PF_RGBA8_UNORM;
    m_eFormat = format;
    deleteGLTexture();
    GL::GenTextures(1, &m_nGLName);
    if (m_nGLName == 0 && !GLES2Dispatch::isGLOff())
    {
        ZEPH_LOG_ERROR("Create GLES2Texture [%s] failed.", PixelUtil::getFormatName(format).c_str());
        return false;
    }
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D_ARRAY, m_nGLName);
    GL::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Colour arrays hold the whole chain, so that a mipmapped sampler reads them as it reads a
    // 2-D texture (the atlas of GL ES 2); the limit keeps the array complete at what it holds.
    m_nArrayLevels = GLES2ArrayMipChain::levelCountOf(format, width, height);
    GL::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, GLint(m_nArrayLevels - 1));
    // Reserves each level for all layers without pixels. The shift is held at 1: level 7 of a 256
    // x 64 array is 2 x 1, although 64 >> 7 is 0. Layers do not shrink from level to level.
    for (std::uint32_t level = 0; level < m_nArrayLevels; ++level)
        GL::TexImage3D(GL_TEXTURE_2D_ARRAY, GLint(level), GLint(GLES2TextureFormat::glInternalFormatOf(format)),
                       GLsizei(std::max(width >> level, 1u)), GLsizei(std::max(height >> level, 1u)),
                       GLsizei(layers), 0, GLES2TextureFormat::glFormatOf(format),
                       GLES2TextureFormat::glTypeOf(format), nullptr);
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D_ARRAY, 0);
    m_bCreatedOnDevice = true;
    return true;
}

bool GLES2Texture::updateArrayLayerAs(std::uint32_t layer, std::uint32_t level, const PixelBox& rect,
                                      PixelFormat format, const void* data)
{
    // The data may have another format than the array reports, as long as GL accepts it for the
    // array's internal format.
    if (GLES2TextureFormat::glesVersion() < 3 || level >= m_nMipmaps || data == nullptr)
        return false;
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D_ARRAY, m_nGLName);
    GL::TexSubImage3D(GL_TEXTURE_2D_ARRAY, GLint(level), 0, 0, GLint(layer), GLsizei(rect.getWidth()),
                      GLsizei(rect.getHeight()), 1, GLES2TextureFormat::glFormatOf(format),
                      GLES2TextureFormat::glTypeOf(format), data);
    // New base pixels would leave the smaller levels of this layer out of date, so these are
    // derived from the same data. In other formats the given level alone changes.
    if (level == 0 && format == PF_RGBA8_UNORM && m_nArrayLevels > 1)
        GLES2ArrayMipChain::uploadSmallerLevels(layer, rect.getWidth(), rect.getHeight(), m_nArrayLevels, data);
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D_ARRAY, 0);
    return true;
}

bool GLES2Texture::updateArrayLayer(std::uint32_t layer, std::uint32_t level, const PixelBox& rect,
                                    const void* data)
{
    return updateArrayLayerAs(layer, level, rect, m_eFormat, data);
}

// Read-back and labels.

bool GLES2Texture::readBackPixels(Buffer& out)
{
    // Always four bytes per pixel, because the read below asks for RGBA bytes whatever the
    // texture's format. The product is formed in 64 bits: 65536 x 16384 gives 4294967296, which is
    // refused since the output size has 32 bits.
    const std::uint64_t bytes = std::uint64_t(m_nWidth) * m_nHeight * 4;
    if (bytes == 0 || bytes > 0xFFFFFFFFull)
        return false;
    std::vector<std::uint8_t> pixels(bytes);
    GLint previous = 0;
    // GL ES has no call that reads a texture directly, so it is attached to a temporary frame
    // buffer. The caller's binding is saved here and put back afterwards.
    GL::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint frameBuffer = 0;
    GL::GenFramebuffers(1, &frameBuffer);
    GL::BindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    GL::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_nGLName, 0);
    const bool complete = GLES2Dispatch::isGLOff() || GL::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
        GL::ReadPixels(0, 0, GLsizei(m_nWidth), GLsizei(m_nHeight), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GL::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    GL::DeleteFramebuffers(1, &frameBuffer);
    // Tested only after the old binding is back and the temporary frame buffer is deleted, so a
    // failure leaves nothing behind.
    if (!complete)
    {
        ZEPH_LOG_ERROR("GLES2Texture[%s] cannot be read back: its format is not a colour attachment", getName().c_str());
        return false;
    }
    out.allocateCopy(std::uint32_t(bytes), pixels.data());
    return true;
}

void GLES2Texture::setDebugLabel(const String& text) { GLES2ObjectLabel::set(GL_TEXTURE, m_nGLName, text); }

// The companion.

void GLES2Texture::setAutoLod(bool on)
{
    // Switching on twice keeps the present companion. Switching off twice returns early only if no
    // companion is left to release.
    if (on == m_bAutoLod && (on || m_pAutoLodTexture == nullptr))
        return;
    m_bAutoLod = on;
    TextureManager* manager = TextureManager::Instance();
    // The old companion goes back to the manager in both directions, so at most one is held.
    // Without a manager the pointer is just dropped.
    if (m_pAutoLodTexture != nullptr && manager != nullptr)
        manager->releaseResource(m_pAutoLodTexture, true);
    m_pAutoLodTexture = nullptr;
    if (on && manager != nullptr)
    {
        // Named after the base class's name: "stone" gets "stone(autoLod)". Creation may yield
        // null, in which case the flag stays on and create2DRespond skips the companion.
        m_pAutoLodTexture = manager->createTexture(Texture::getName() + "(autoLod)", m_nUsage, LT_MANUAL, false, false);
        if (m_pAutoLodTexture != nullptr)
            m_pAutoLodTexture->setHalfSize(true);
    }
}

void GLES2Texture::cancelDownloads(const StringVector& names)
{
    // Withdraws this texture as a listener for the given names only; the destructor removes it
    // altogether.
    if (ResourceDownloadManager* downloads = ResourceDownloadManager::instance())
        downloads->removeWaitingForNames(this, names);
}
}
