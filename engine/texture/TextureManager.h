#pragma once

#include "engine/image/PixelFormat.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceManager.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <utility>

namespace ZEPH
{
class Buffer;
class Texture;

// The resource manager of textures: textures by name, plus the ones no single file makes
// (manual textures from pixels, 2-D arrays, cube maps from six face files), the two default
// textures, and an immediate destruction that bypasses the delayed-release pool. Main thread.
class TextureManager : public ResourceManager
{
public:
    static constexpr const char* CubeNameSuffix = "@@";

    TextureManager();
    ~TextureManager() override;

    static TextureManager* Instance() { return s_pInstance; }
    static Texture* defaultBlackTexture() { return s_pDefaultBlack; }
    static Texture* defaultWhiteTexture() { return s_pDefaultWhite; }

    // GL_MAX_TEXTURE_SIZE of the device (0 while none answers).
    virtual std::int32_t getMaxTextureSize() = 0;

    virtual Texture* createTexture(const String& name, std::uint32_t usage, std::int32_t loadType, bool autoLod,
                                   bool flag);
    virtual Texture* createManual(const String& name, std::uint32_t type, PixelFormat format, std::uint32_t usage,
                                  std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  std::uint32_t mipmaps, Buffer& data, bool synchronous);
    // A one-level 2-D texture made at once from its first pixels in the device's order
    // (Texture::createDevice2DFromRows); null when the device refuses it.
    virtual Texture* createManualFromRows(const String& name, PixelFormat format, std::uint32_t usage,
                                          std::uint32_t width, std::uint32_t height, const void* rows);
    virtual Texture* createTexture2DArray(const String& name, PixelFormat format, std::uint32_t usage,
                                          std::uint32_t width, std::uint32_t height, std::uint32_t layers);
    virtual Texture* createCubeTexture(const String& right, const String& left, const String& top,
                                       const String& bottom, const String& back, const String& front,
                                       std::uint32_t usage, float width, float height, std::int32_t format);
    virtual Texture* createCubeTexture(const String& baseName, std::uint32_t usage);
    // One name: a base name; otherwise the six face names.
    virtual void releaseCubeTexture(const StringVector& names);
    // The cube map of one file; no back end reads one, so it never loads.
    virtual Texture* createCubeTextureFromFile(const String& baseName, std::uint32_t usage);
    virtual bool destroyTexture(Texture* texture);
    // Gives one reference back: through the manager, which parks a texture whose last reference
    // goes, or to the texture itself when there is no manager. Null is ignored.
    static void giveBack(Texture* texture);
    virtual bool createDefaultTextures();
    virtual void releaseDefaultTextures();

    // The six face names of a base name, in the device's face order +X, -X, +Y, -Y, +Z, -Z.
    static StringVector cubeFaceNames(const String& baseName);
    static String cubeName(const StringVector& faces);

private:
    // The manual texture of the name with its description set, to be created on the device:
    // null when none can be made; answered with existing set when the device holds it already.
    Texture* describeManual(const String& name, std::uint32_t type, PixelFormat format, std::uint32_t usage,
                            std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipmaps,
                            bool& existing);
    Texture* findCube(const String& name);
    // The cube of that name with a reference added, or a new one of the usage that fill loads.
    template <typename Fill>
    Texture* findOrCreateCube(const String& name, std::uint32_t usage, Fill fill);

    static inline TextureManager* s_pInstance = nullptr;
    static inline Texture* s_pDefaultBlack = nullptr;
    static inline Texture* s_pDefaultWhite = nullptr;
};

// Width and height of the image file of that name: (0, 0) without a texture, (-1, -1) when it
// does not load.
std::pair<std::int32_t, std::int32_t> getImageWidthAndHeight(const String& name);
}
