// Cube maps from six face files: missing faces are downloaded first (CubeMapEvent waits for
// them on the stream thread), then the faces are decoded on the stream thread and uploaded in
// the answer step. Face order is the device's: +X right, -X left, +Y top, -Y bottom, +Z back,
// -Z front.
#include "engine/gles2/GLES2Texture.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ZEPH
{
namespace
{
// Halves the side once per mip level but never goes below 1, the smallest size GL accepts for a
// chain's last levels: a side of 16 gives 1 at level 4, and at level 5 the shift gives 0, which is
// raised to 1.
std::uint32_t gles2CubeSide(std::uint32_t side, std::uint32_t level) { return std::max<std::uint32_t>(side >> level, 1); }

// Tries the plain name first, then the name with ".dat" added. On success path holds the name of
// the stream that opened, which cubeMapProcess needs to detect the image format; on false, path is
// left as it was.
bool gles2CubeReadFace(const String& name, std::vector<std::uint8_t>& bytes, String& path)
{
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return false;
    std::unique_ptr<DataStream> stream = files->openResource(name);
    if (!stream)
        stream = files->openResource(name + ".dat");
    // Sizes are cast to 32 bits by cubeMapProcess, so a larger file is refused here rather than
    // cut short by the cast.
    if (!stream || stream->size() > 0xFFFFFFFFull)
        return false;
    bytes.resize(stream->size());
    // Trims the block to the count that read returned, so a short read leaves no zero bytes at the
    // end for the parser to take as content.
    bytes.resize(stream->read(bytes.data(), bytes.size()));
    path = stream->getName();
    return true;
}

// Changes the format label only; no channel bytes are moved here. The result is what the
// substitution is looked up by.
PixelFormat gles2CubeRecordedFormat(PixelFormat format)
{
    if (format == PF_BGR8_UNORM)
        return PF_RGB8_UNORM;
    if (format == PF_BGRA8_UNORM)
        return PF_RGBA8_UNORM;
    return format;
}
}

bool GLES2Texture::createCubeMap(const String& baseName)
{
    // The six names must come in the device's face order, since each position becomes a face
    // index. The -1 arguments keep the file's own size and leave the format to the substitution.
    const StringVector names = TextureManager::cubeFaceNames(baseName);
    return createCubeMap(names[0], names[1], names[2], names[3], names[4], names[5], -1.0f, -1.0f, -1);
}

// Returns true only when no face had to be downloaded and loadCubeMap took over. False covers both
// a download that could not be started and one that is still awaited, so it does not by itself
// mean failure.
bool GLES2Texture::createCubeMap(const String& right, const String& left, const String& top, const String& bottom,
                                 const String& back, const String& front, float width, float height,
                                 std::int32_t format)
{
    const StringVector names{right, left, top, bottom, back, front};
    FileResourceManager* files = FileResourceManager::Instance();
    StringVector downloading;
    for (const String& name : names)
    {
        // Without a file manager each face counts as missing and goes to the download.
        if (files != nullptr && files->isResourceExist(name, true))
            continue;
        if (!download(name))
        {
            ZEPH_LOG_ERROR("GLES2Texture[%s] download cubeMap failed.", Texture::getName().c_str());
            return false;
        }
        downloading.push_back(name);
    }
    if (downloading.empty())
        return loadCubeMap(names, width, height, format);
    // The pointer below has room for one waiting event, so a wait left from an earlier call is let
    // go before it is overwritten.
    detachCubeMapEvent();
    if (streamThreadAvailable())
    {
        // The texture keeps this pointer only to reach the event, not to own it: the event
        // destroys itself and clears the pointer in its destructor or in RespondEvent.
        m_pCubeMapEvent = new CubeMapEvent(this, downloading, names, width, height, format);
        StreamThread::Instance()->AddRequest(m_pCubeMapEvent, false);
    }
    updateStatSize();
    return false;
}

// Starts the load and returns true whatever the outcome; whether all faces arrived shows later in
// the state that cubeMapRespond sets.
bool GLES2Texture::loadCubeMap(const StringVector& faces, float width, float height, std::int32_t format)
{
    cancelPendingCube();
    CubeJob job;
    job.names = faces;
    job.width = width;
    job.height = height;
    job.format = format;
    job.textureFormat = m_eFormat;
    auto* event = new CubeUploadEvent(std::move(job), this);
    // The worker step captures nothing and sees only the job. The answer and completion steps
    // capture the texture, so a pending event must be cancelled before the texture goes.
    event->setWorkerStep([](CubeJob& work) { return cubeMapProcess(work); });
    event->setAnswerStep([this](CubeJob& work) {
        cubeMapRespond(work);
        return true;
    });
    event->setCompletionStep([this](void*, CubeJob&) {
        m_pCubeUpload = nullptr;
        updateStatSize();
    });
    // Both fields are set before the event can run. cubeMapRespond stores true in m_bReady and the
    // completion step clears m_pCubeUpload; setting them after the inline branch would leave the
    // texture never ready and pointing at a deleted event.
    m_pCubeUpload = event;
    m_bReady.store(false, std::memory_order_release);
    if (StreamThread* thread = StreamThread::Instance())
        thread->AddRequest(event, false);
    else
    {
        // No stream thread: decode and upload here.
        event->ProcessEvent();
        event->RespondEvent();
        delete event;
    }
    updateStatSize();
    return true;
}

// Returns true even when faces fail. Failure is passed on by a face list shorter than six, which
// cubeMapRespond checks.
bool GLES2Texture::cubeMapProcess(CubeJob& job)
{
    // A negative limit is raised to 0 before the cast; -1 would otherwise turn into 4294967295.
    const std::uint32_t maxSide = std::uint32_t(std::max(GLES2TextureFormat::deviceMaxTextureSize(), 0));
    for (std::uint32_t face = 0; face < 6 && face < job.names.size(); ++face)
    {
        const String& name = job.names[face];
        CubeFace record;
        record.face = face;
        std::vector<std::uint8_t> bytes;
        String path;
        bool loaded = gles2CubeReadFace(name, bytes, path);
        if (loaded)
        {
            // Three outcomes: a KTX or PVR container keeps its compressed levels, bytes that are
            // no container go to the image decoder, and anything else counts as a failed face.
            const GLES2TextureParser::Result result = GLES2TextureParser::parse(
                bytes.data(), std::uint32_t(bytes.size()), false, maxSide, name, record.file);
            if (result == GLES2TextureParser::Container &&
                (record.file.kind == CK_KTX || record.file.kind == CK_PVR || record.file.kind == CK_PVR3))
            {
                // Drops what precedes the first level, so that offset 0 in chain is level 0 when
                // cubeMapRespond walks it.
                record.chain.assign(bytes.begin() + record.file.firstLevelOffset, bytes.end());
                job.deviceBytes += record.chain.size();
                job.faceWidth = record.file.width;
                job.faceHeight = record.file.height;
            }
            else if (result == GLES2TextureParser::NotContainer)
            {
                Buffer source;
                source.wrap(std::uint32_t(bytes.size()), bytes.data());
                std::unique_ptr<Image> image(Image::CreateFromMemory(source, Image::detectFormat(name, path)));
                loaded = image != nullptr && image->getData() != nullptr;
                if (loaded)
                {
                    if (job.width >= 0.0f && job.height >= 0.0f)
                        image->resize(std::uint32_t(job.width), std::uint32_t(job.height), FILTER_BILINEAR);
                    const PixelFormat declared = gles2CubeRecordedFormat(image->getFormat());
                    GLES2TextureFormat::Substitution substitution = GLES2TextureFormat::substitutionOf(declared, false);
                    // A format given by the caller wins over the substitution's own target, and
                    // grey expansion, chosen for that former target, is switched off. The default
                    // -1 skips this.
                    if (job.format >= 1 && PixelFormat(job.format) != substitution.target)
                    {
                        substitution.target = PixelFormat(job.format);
                        substitution.expandGrey = false;
                    }
                    const std::uint32_t width = image->getWidth();
                    const std::uint32_t height = image->getHeight();
                    GLES2Info& info = record.image;
                    info.face = face;
                    info.internalFormat = GLES2TextureFormat::glInternalFormatOf(substitution.target);
                    info.format = GLES2TextureFormat::glFormatOf(substitution.target);
                    info.type = GLES2TextureFormat::glTypeOf(substitution.target);
                    info.width = width;
                    info.height = height;
                    // Sized for the target format, not the source: 256 x 256 in a 4-byte format
                    // takes 262144 bytes. The resize leaves them uninitialised, so one of the two
                    // branches below must fill the whole block.
                    info.data.resize(PixelUtil::getMemorySize(width, height, 1, substitution.target));
                    if (substitution.converts())
                        GLES2TextureFormat::convert(substitution, image->getData(), info.data.data(), width, height);
                    else
                        std::memcpy(info.data.data(), image->getData(), info.data.size());
                    // Bytes add up over the faces, while format and size are overwritten each
                    // time, so the last decoded face decides them.
                    job.deviceBytes += info.data.size();
                    job.faceFormat = substitution.target;
                    job.faceWidth = width;
                    job.faceHeight = height;
                }
            }
            else
                loaded = false;
        }
        if (!loaded)
        {
            ZEPH_LOG_ERROR("GLES2Texture[%s] loadCubeMap failed.", name.c_str());
            continue;
        }
        record.loaded = true;
        // The list closes up over failed faces, so the position in it is not the face index: if
        // face 2 fails, entry 2 holds face 3. record.face keeps the real one.
        job.faces.push_back(std::move(record));
    }
    return true;
}

void GLES2Texture::cubeMapRespond(CubeJob& job)
{
    deleteGLTexture();
    GL::GenTextures(1, &m_nGLName);
    // With GL switched off no name is generated, so 0 is an error only while GL is on.
    if (m_nGLName == 0 && !GLES2Dispatch::isGLOff())
    {
        ZEPH_LOG_ERROR("GLES2Texture::loadCubeMap glGenTextures failed, error code : %d", int(eglGetError()));
        m_bReady.store(true, std::memory_order_release);
        return;
    }
    // Binding goes through the renderer's cache; a direct GL bind would leave the cache believing
    // the former texture is still bound.
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_CUBE_MAP, m_nGLName);
    // Rows are tightly packed. With GL's default alignment of 4, a 3-byte format 5 pixels wide
    // would be read as 16 bytes a row instead of 15, skewing the image.
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool mipmaps = (m_nUsage & UsageGenerateMipmaps) != 0;
    // GL's default minification filter expects mip levels, so a cube with level 0 alone would be
    // incomplete without GL_LINEAR.
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Taken now because the list is emptied before the state is set.
    bool allFaces = job.faces.size() == 6;
    for (CubeFace& face : job.faces)
    {
        // The six face targets are consecutive GL constants in the order of the face index: index
        // 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face.face;
        if (face.file.kind == CK_KTX && !face.chain.empty())
        {
            std::size_t offset = 0;
            for (std::uint32_t level = 0; level < face.file.fileLevels; ++level)
            {
                std::uint32_t count;
                // Each KTX level is preceded by its 4-byte length. A level of 100 bytes at offset
                // 0 has its data at 4 and the next length at 104. The copy avoids reading an
                // integer from an unaligned address.
                std::memcpy(&count, face.chain.data() + offset, 4);
                GL::CompressedTexImage2D(target, GLint(level), face.file.glInternalFormat,
                                         GLsizei(gles2CubeSide(face.file.width, level)),
                                         GLsizei(gles2CubeSide(face.file.height, level)), 0, GLsizei(count),
                                         face.chain.data() + offset + 4);
                offset += 4 + std::size_t(count);
            }
            m_nDeviceFormat = face.file.glInternalFormat;
        }
        else if (!face.chain.empty())
        {
            std::size_t offset = 0;
            for (std::uint32_t level = 0; level < face.file.fileLevels; ++level)
            {
                // PVR levels carry no length of their own and follow each other directly, so each
                // size is computed from the file info.
                const std::uint64_t bytes = GLES2TextureParser::pvrLevelBytes(face.file, level);
                GL::CompressedTexImage2D(target, GLint(level), face.file.glInternalFormat,
                                         GLsizei(gles2CubeSide(face.file.width, level)),
                                         GLsizei(gles2CubeSide(face.file.height, level)), 0, GLsizei(bytes),
                                         face.chain.data() + offset);
                offset += bytes;
            }
            m_nDeviceFormat = face.file.glInternalFormat;
        }
        else
        {
            const GLES2Info& info = face.image;
            GL::TexImage2D(target, 0, GLint(info.internalFormat), GLsizei(info.width), GLsizei(info.height), 0,
                           info.format, info.type, info.data.data());
            m_nDeviceFormat = info.internalFormat;
        }
    }
    job.faces.clear();
    // Must come after the face uploads, which it reads level 0 from, and before the unbinding
    // below.
    if (mipmaps)
        GL::GenerateMipmap(GL_TEXTURE_CUBE_MAP);
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_CUBE_MAP, 0);
    m_nDeviceBytes = job.deviceBytes;
    if (Root* root = Root::Instance())
        root->getTextureSettings().addTextureMemory(m_nDeviceBytes);
    // Compressed faces leave faceFormat unknown, in which case the texture keeps its former
    // format.
    if (job.faceFormat != PF_UNKNOWN)
        m_eFormat = job.faceFormat;
    m_nWidth = job.faceWidth;
    m_nHeight = job.faceHeight;
    // A face that failed leaves the cube unloaded; the others are still uploaded.
    setState(allFaces ? Loaded : Unloaded);
    m_bCreatedOnDevice = allFaces;
    // Stored with release order after the fields above, so a thread that sees isDeviceReady()
    // return true also sees them.
    m_bReady.store(true, std::memory_order_release);
    updateStatSize();
}

CubeMapEvent::CubeMapEvent(GLES2Texture* owner, StringVector downloading, StringVector faces, float width,
                           float height, std::int32_t format)
    : m_pOwner(owner)
    , m_downloading(std::move(downloading))
    , m_faces(std::move(faces))
    , m_fWidth(width)
    , m_fHeight(height)
    , m_nFormat(format)
{
}

CubeMapEvent::~CubeMapEvent()
{
    if (GLES2Texture* owner = m_pOwner.load(std::memory_order_acquire))
    {
        // The texture may already point at a newer event, which must not be cleared by an older
        // one going away.
        if (owner->m_pCubeMapEvent == this)
            owner->m_pCubeMapEvent = nullptr;
    }
}

// Checks from the back and removes each name once found, so a retry resumes at the first one still
// missing. An empty list means all have arrived.
bool CubeMapEvent::allFacesPresent()
{
    FileResourceManager* files = FileResourceManager::Instance();
    while (!m_downloading.empty())
    {
        if (files == nullptr || !files->isFileExist(m_downloading.back()))
            return false;
        m_downloading.pop_back();
    }
    return true;
}

bool CubeMapEvent::ProcessEvent()
{
    // A detached event reports success so that it is not retried for a texture that is gone.
    if (m_pOwner.load(std::memory_order_acquire) == nullptr)
        return true;
    return allFacesPresent();
}

bool CubeMapEvent::RespondEvent()
{
    GLES2Texture* owner = m_pOwner.load(std::memory_order_acquire);
    if (owner == nullptr)
        return true;
    if (!allFacesPresent())
        return false;
    // Both links are cut before the load starts: the texture no longer reports a pending download,
    // and this event's destructor will not touch the texture.
    owner->m_pCubeMapEvent = nullptr;
    m_pOwner.store(nullptr, std::memory_order_release);
    owner->loadCubeMap(m_faces, m_fWidth, m_fHeight, m_nFormat);
    return true;
}
}
