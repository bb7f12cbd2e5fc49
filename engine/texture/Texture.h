#pragma once

#include "engine/debug/ObjectStat.h"
#include "engine/image/PixelBox.h"
#include "engine/image/PixelFormat.h"
#include "engine/memory/String.h"
#include "engine/resource/Resource.h"
#include "engine/script/ScriptHandled.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Buffer;
class DataStream;
class SamplerState;

// A texture as an engine resource. The base keeps everything that does not touch the device:
// the description, the bytes of the source file between the prepare and load steps, reading
// them (through the resources, from a plain path, or by download), the sampler state and the
// TGA dump. The back end decodes the bytes and makes the device texture.
//
// Scripts hold textures by handle, never by pointer or count: their owners free them whatever a
// script keeps (the manager at its end, with the GL context; render targets; the last holder's
// release), so a kept proxy answers "access object by invalid handle" once its texture is gone.
class Texture : public Resource, public ObjectStat, public LUA_REGISTER::ScriptHandled<Texture>
{
public:
    enum Type : std::uint32_t
    {
        TT_2D = 1,
        TT_CUBE = 3,
        TT_2D_ARRAY = 4,
    };
    enum LoadType : std::int32_t
    {
        LT_RESOURCE = 0,
        LT_MANUAL = 1,
        LT_OUTSIDE = 2,
    };
    // Container kinds of the source file, as the back end parses them.
    enum ContainerKind : std::uint32_t
    {
        CK_PVR = 0,
        CK_ETCA = 1,
        CK_PVR3 = 2,
        CK_DDS_S3TC = 3,
        CK_DDS_ATC = 4,
        CK_KTX = 5,
        CK_IMAGE = 6,
    };

    static constexpr std::uint32_t UsageGenerateMipmaps = 0x20;
    static constexpr std::uint32_t MaxMipmaps = 16;
    static constexpr std::int32_t StatKind = 4;

    // A file texture.
    Texture(const String& name, std::int32_t loadType);
    // A texture made in code; the back end creates the device texture from the data.
    Texture(std::uint32_t type, PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
            std::uint32_t depth, std::uint32_t mipmaps);
    ~Texture() override;

    bool isRenderResource() const override { return true; }
    bool isTexture() const override { return true; }
    bool isLoadFinished() const override { return isDeviceReady(); }

    virtual void setAutoLod(bool on) { m_bAutoLod = on; }
    virtual bool updateSubRect(std::uint32_t level, const PixelBox& rect, const void* data, bool generateMipmaps);
    virtual bool updateArrayLayerAs(std::uint32_t layer, std::uint32_t level, const PixelBox& rect,
                                    PixelFormat format, const void* data);
    virtual bool updateArrayLayer(std::uint32_t layer, std::uint32_t level, const PixelBox& rect, const void* data);
    // RGBA8, bottom row first.
    virtual bool readBackPixels(Buffer& out);
    virtual bool saveToTGA(const String& path);
    virtual void setSamplerState(const std::shared_ptr<SamplerState>& sampler, std::int32_t unit);
    virtual bool reset(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                       std::uint32_t mipmaps, Buffer& data);
    virtual std::uint32_t getDeviceName() const { return 0; }
    virtual void setDebugLabel(const String&) {}
    virtual bool isDeviceReady() const { return true; }
    virtual bool createDevice2D(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                                std::uint32_t mipmaps, Buffer& data, bool synchronous);
    // A one-level 2-D texture whose storage is made with its first pixels, rows top first in the
    // device's order (as updateSubRect takes them, unconverted): no blank storage goes to the
    // device before them. Replaces what the texture held.
    virtual bool createDevice2DFromRows(PixelFormat format, std::uint32_t usage, std::uint32_t width,
                                        std::uint32_t height, const void* rows);
    virtual bool create2DArray(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                               std::uint32_t layers);
    virtual bool createCubeMap(const String& right, const String& left, const String& top, const String& bottom,
                               const String& back, const String& front, float width, float height,
                               std::int32_t format);
    virtual bool createCubeMap(const String& baseName);
    virtual void cancelDownloads(const StringVector&) {}
    // The one-file cube map: no back end reads one.
    virtual bool createCubeMapFromFile(const String&) { return false; }

    // Description.
    std::uint32_t getType() const { return m_nType; }
    void setType(std::uint32_t type) { m_nType = type; }
    PixelFormat getFormat() const { return m_eFormat; }
    void setFormat(PixelFormat format) { m_eFormat = format; }
    std::uint32_t getUsage() const { return m_nUsage; }
    void setUsage(std::uint32_t usage) { m_nUsage = usage; }
    std::uint32_t getWidth() const { return m_nWidth; }
    std::uint32_t getHeight() const { return m_nHeight; }
    std::uint32_t getDepth() const { return m_nDepth; }
    void setSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth);
    std::uint32_t getMipmaps() const { return m_nMipmaps; }
    // The levels of detail the device texture holds: its mipmaps, or the whole chain it
    // generates. Samplers never ask for more.
    virtual std::uint32_t getLevelCount() const;
    // 0 becomes 1; above 16 becomes 16 with a warning.
    void setMipmaps(std::uint32_t mipmaps);
    void setFlag(bool flag) { m_bFlag = flag; }
    bool getFlag() const { return m_bFlag; }

    const String& getBaseName() const { return m_strBaseName; }
    const String& getFilePath() const { return m_strFilePath; }
    bool isKeepOriginalSize() const { return m_bKeepOriginalSize || m_bFullResolution; }
    // Exempts the texture from the size reduction whatever its name.
    void setFullResolution(bool on) { m_bFullResolution = on; }
    bool isAutoLod() const { return m_bAutoLod; }
    Texture* getAutoLodTexture() const { return m_pAutoLodTexture; }
    bool isHalfSize() const { return m_bHalfSize; }
    void setHalfSize(bool half) { m_bHalfSize = half; }
    bool isImageProcessed() const { return m_bImageProcessed; }
    bool isCreatedOnDevice() const { return m_bCreatedOnDevice; }
    std::int32_t getBatchIndex() const { return m_nBatchIndex; }
    void setBatchIndex(std::int32_t index) { m_nBatchIndex = index; }
    std::uint64_t getDeviceBytes() const { return m_nDeviceBytes; }
    const std::shared_ptr<SamplerState>& getSamplerState() const { return m_pSamplerState; }
    // The hash of the description last applied to the device texture: a state changed in place
    // since (a material's own, which a script writes) no longer has it.
    std::uint32_t getAppliedSamplerHash() const { return m_nAppliedSamplerHash; }
    const std::uint8_t* getFileData() const { return m_pFileData; }
    std::uint32_t getFileSize() const { return m_nFileSize; }
    // Takes a copy of the bytes as the source file (the manual and plain-data paths).
    bool setFileData(const void* data, std::uint32_t size);

    std::uint64_t getMemorySize() const override;

    // "name*suffix" reads "name"; a leading '*' is part of the name.
    static String baseNameOf(const String& name);

    // Hides the base's lookup, for every handle of a texture class: a texture no holder references
    // any more (parked in the pool, or queued for its release) is gone to scripts too, for a
    // reference a script's holder took on it there would not keep it.
    static Texture* ResolveScriptHandle(std::uint32_t handle)
    {
        Texture* texture = ScriptHandled::ResolveScriptHandle(handle);
        return texture != nullptr && texture->getRefCount() > 0 ? texture : nullptr;
    }

protected:
    // Level 0 down to 1 x 1.
    std::uint32_t fullMipChainLevels() const;
    bool prepareImpl() override;
    void unprepareImpl() override { freeFileData(); }
    bool loadImpl() override { return false; }
    void unloadImpl() override {}
    std::uint64_t calculateSize() const override;

    bool readFromResources();
    bool readFromOutside();
    // The name the file is read under.
    String fileNameToRead() const;
    void freeFileData();
    bool readStream(std::unique_ptr<DataStream> stream);

    std::uint32_t m_nType = TT_2D;
    PixelFormat m_eFormat = PF_UNKNOWN;
    std::uint32_t m_nUsage = 6;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;
    std::uint32_t m_nDepth = 1;
    std::uint32_t m_nMipmaps = 1;
    std::uint32_t m_nFileSize = 0;
    std::uint8_t* m_pFileData = nullptr;
    // Decoding information, filled by the back end.
    bool m_bCompressed = false;
    std::uint32_t m_nCount = 1;
    std::uint32_t m_nContainerKind = CK_IMAGE;
    std::uint32_t m_nDeviceFormat = 0;
    std::uint32_t m_nBitsPerPixel = 0;
    std::uint32_t m_nBlockBytes = 0;
    std::uint32_t m_nBlockWidth = 1;
    std::uint32_t m_nBlockHeight = 1;
    std::uint32_t m_nBlockDepth = 1;
    std::uint32_t m_nFirstLevelOffset = 0;
    std::uint64_t m_nDeviceBytes = 0;
    std::shared_ptr<SamplerState> m_pSamplerState;
    std::uint32_t m_nAppliedSamplerHash = 0;
    bool m_bAutoLod = false;
    Texture* m_pAutoLodTexture = nullptr;
    bool m_bHalfSize = false;
    bool m_bImageProcessed = false;
    bool m_bCreatedOnDevice = false;
    std::int32_t m_nBatchIndex = -1;
    std::int32_t m_nBatchId = -1;
    String m_strBatchName;
    String m_strFilePath;
    String m_strBaseName;
    bool m_bKeepOriginalSize = false;
    bool m_bFullResolution = false;
    bool m_bFlag = false;
};
}
