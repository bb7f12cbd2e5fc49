#pragma once

#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/gles2/GLES2TextureParser.h"
#include "engine/thread/CommonThreadEvent.h"
#include "engine/texture/Texture.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ZEPH
{
class CubeMapEvent;
class Image;

// Pixel blocks are written whole right after they are made: growing one leaves the bytes
// uninitialised instead of zeroing megabytes first.
template <typename T>
struct GLES2UninitialisedAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = GLES2UninitialisedAllocator<U>;
    };
    GLES2UninitialisedAllocator() = default;
    template <typename U>
    GLES2UninitialisedAllocator(const GLES2UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using GLES2PixelBytes = std::vector<std::uint8_t, GLES2UninitialisedAllocator<std::uint8_t>>;

// A texture on OpenGL ES: 2-D textures from files or pixels, 2-D arrays and cube maps, with
// sub-rectangle and layer updates, read-back and a half-size companion (autoLod). Pixel
// conversion and cube-face decoding run on the stream thread; every GL call runs on the main
// thread, in the answer step. The work items carry everything the worker needs, so that the
// worker never touches the texture itself.
class GLES2Texture : public Texture
{
public:
    // One GL image to upload: the arguments of one glTexImage2D call.
    struct GLES2Info
    {
        std::uint32_t face = 0;
        std::int32_t level = 0;
        GLenum internalFormat = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::int32_t border = 0;
        GLenum format = 0;
        GLenum type = 0;
        GLES2PixelBytes data; // empty: no pixels
        // Pixels still in their source format, converted band by band while they are uploaded;
        // only while their owner outlives the upload (a synchronous creation).
        const std::uint8_t* unconverted = nullptr;
        // Pixels already in the GL format, read in place; only while their owner outlives the
        // upload (a synchronous creation).
        const std::uint8_t* borrowed = nullptr;
        GLES2TextureFormat::Substitution substitution{};
    };

    // The work item of a 2-D upload.
    struct Texture2D
    {
        PixelFormat format = PF_UNKNOWN;
        std::uint32_t usage = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t mipmaps = 1;
        // The pixels; they point into ownedData unless the caller keeps them.
        const std::uint8_t* data = nullptr;
        std::uint32_t dataSize = 0;
        GLES2PixelBytes ownedData;
        // Uploaded before the caller's pixels go: conversion may wait for the upload.
        bool convertWhileUploading = false;
        // The chain the usage asks for is generated when the texture is next drawn (getDeviceName),
        // as after an update, instead of with the storage.
        bool deferMipmaps = false;
        // What the preparation needs of the texture, copied in.
        bool batched = false;
        String loadName;
        // The preparation's results.
        std::vector<GLES2Info> levels;
        std::uint64_t deviceBytes = 0;
    };

    // An update that arrived while an upload was pending.
    struct SubTex2D
    {
        std::uint32_t level = 0;
        PixelBox rect;
        GLES2PixelBytes data;
    };

    // The work item of a cube upload.
    struct CubeFace
    {
        std::uint32_t face = 0;
        GLES2TextureFileInfo file;
        GLES2PixelBytes chain; // a compressed face: the level chain
        GLES2Info image; // a decoded face
        bool loaded = false;
    };
    struct CubeJob
    {
        StringVector names;
        float width = -1.0f;
        float height = -1.0f;
        std::int32_t format = -1;
        PixelFormat textureFormat = PF_UNKNOWN;
        std::vector<CubeFace> faces;
        std::uint64_t deviceBytes = 0;
        PixelFormat faceFormat = PF_UNKNOWN;
        std::uint32_t faceWidth = 0;
        std::uint32_t faceHeight = 0;
    };

    GLES2Texture(const String& name, std::int32_t loadType);
    // A 2-D texture made at once from pixels (through the stream thread when they need
    // converting).
    GLES2Texture(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                 std::uint32_t mipmaps, Buffer& data);
    ~GLES2Texture() override;

    static GLenum glTypeOf(PixelFormat format);
    static GLenum glFormatOf(PixelFormat format);
    static GLenum glInternalFormatOf(PixelFormat format);

    const String& getName() const override;
    void setAutoLod(bool on) override;
    bool updateSubRect(std::uint32_t level, const PixelBox& rect, const void* data, bool generateMipmaps) override;
    bool updateArrayLayerAs(std::uint32_t layer, std::uint32_t level, const PixelBox& rect, PixelFormat format,
                            const void* data) override;
    bool updateArrayLayer(std::uint32_t layer, std::uint32_t level, const PixelBox& rect, const void* data) override;
    bool readBackPixels(Buffer& out) override;
    // Regenerates mip levels that sub-rectangle updates left stale, so that a run of updates
    // (an atlas filling up) rebuilds them once, when the texture is next used.
    std::uint32_t getDeviceName() const override;
    // An array's own levels; a 2-D texture's whole chain once it generated one.
    std::uint32_t getLevelCount() const override;
    // A fresh GL name, bound to GL_TEXTURE_2D, for storage that someone else fills (render
    // targets); the old texture object is deleted. The texture counts as loaded: its content is
    // drawn, never read from a file, so nothing asks for a loader it cannot have.
    GLuint renewGLName();
    void setDebugLabel(const String& text) override;
    bool isDeviceReady() const override { return m_bReady.load(std::memory_order_acquire); }
    bool createDevice2D(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                        std::uint32_t mipmaps, Buffer& data, bool synchronous) override;
    bool createDevice2DFromRows(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                                const void* rows) override;
    bool create2DArray(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                       std::uint32_t layers) override;
    bool createCubeMap(const String& right, const String& left, const String& top, const String& bottom,
                       const String& back, const String& front, float width, float height,
                       std::int32_t format) override;
    bool createCubeMap(const String& baseName) override;
    void cancelDownloads(const StringVector& names) override;
    virtual bool loadCubeMap(const StringVector& faces, float width, float height, std::int32_t format);

    // Recognises and parses the file bytes the texture holds.
    bool parseTextureData();
    // The decoded-image path: size rules, recording, level preparation and the companion.
    // Takes the image.
    void limitTextureSize(Image* image);
    // Prepares the level records of a 2-D upload; no GL, any thread.
    static bool create2DProcess(Texture2D& record);
    bool create2DRespond(Texture2D& record);
    // The decoding of the cube faces; no GL, any thread.
    static bool cubeMapProcess(CubeJob& job);
    void cubeMapRespond(CubeJob& job);

    // The size the next decode is scaled to (-1: the file's).
    void setLoadSize(float width, float height)
    {
        m_fLoadWidth = width;
        m_fLoadHeight = height;
    }
    std::size_t getPendingSubRectCount() const { return m_subRects.size(); }
    bool hasPendingCubeDownload() const { return m_pCubeMapEvent != nullptr; }
    const GLES2TextureFileInfo& getFileInfo() const { return m_fileInfo; }
    GLenum getGLInternalFormat() const { return m_nDeviceFormat; }

    std::uint64_t getMemorySize() const override;

protected:
    bool prepareImpl() override;
    bool loadImpl() override;
    void unloadImpl() override;

private:
    friend class CubeMapEvent;
    using Upload2DEvent = CommonThreadEvent<Texture2D>;
    using CubeUploadEvent = CommonThreadEvent<CubeJob>;

    bool isBatched() const;
    Texture2D recordOfThis() const;
    GLuint genBoundTexture(GLenum target);
    void deleteGLTexture();
    bool uploadCountedLevels(std::uint64_t start, std::uint32_t firstFileLevel, const GLES2TextureFileInfo& info);
    bool uploadDDS();
    bool uploadPVR();
    bool uploadKTX();
    void finishCompressedUpload();
    void cancelPending2D();
    void cancelPendingCube();
    void detachCubeMapEvent();
    void applySubRect(const SubTex2D& update);
    static bool streamThreadAvailable();

    CubeMapEvent* m_pCubeMapEvent = nullptr;
    std::atomic<bool> m_bReady{true};
    CubeUploadEvent* m_pCubeUpload = nullptr;
    Upload2DEvent* m_pUpload2D = nullptr;
    std::vector<GLES2Info> m_levels;
    std::vector<SubTex2D> m_subRects;
    float m_fLoadWidth = -1.0f;
    float m_fLoadHeight = -1.0f;
    GLuint m_nGLName = 0;
    mutable bool m_bMipmapsStale = false;
    // The chain was generated from level 0 after an update.
    mutable bool m_bMipmapsGenerated = false;
    // Levels a 2-D array holds (GLES2ArrayMipChain); 1 for any other texture.
    std::uint32_t m_nArrayLevels = 1;
    GLES2TextureFileInfo m_fileInfo;
    String m_strCreationName;
};

// Waits on the stream thread for the downloads of missing cube faces, then has its texture
// load the cube. Answer level 1; retried while a face is still missing.
class CubeMapEvent : public ThreadEvent
{
public:
    CubeMapEvent(GLES2Texture* owner, StringVector downloading, StringVector faces, float width, float height,
                 std::int32_t format);
    ~CubeMapEvent() override;

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool IsRetryOnFail() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // The texture goes away: the steps do nothing from now on.
    void detach() { m_pOwner.store(nullptr, std::memory_order_release); }

private:
    bool allFacesPresent();

    std::atomic<GLES2Texture*> m_pOwner;
    StringVector m_downloading;
    StringVector m_faces;
    float m_fWidth;
    float m_fHeight;
    std::int32_t m_nFormat;
};
}
