#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>
#include <map>

namespace ZEPH
{
class Image;
class Texture;
}

namespace QUADRON
{
// Four 2-D array textures of fixed layer sizes (OpenGL ES 3 only), each giving registered image
// names a layer number from 1; layer 0 is never used. Main thread.
class TextureArrayRegister : public ZEPH::Singleton<TextureArrayRegister>
{
public:
    static constexpr std::uint16_t Failed = 0xFFFF;
    static constexpr std::int32_t ClassCount = 4;

    struct ResolutionClass
    {
        const char* textureName;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t layers;
    };
    static constexpr std::array<ResolutionClass, ClassCount> Classes{{
        {"RES_64x64", 64, 64, 1024},
        {"RES_128x128", 128, 128, 256},
        {"RES_64x2048", 64, 2048, 64},
        {"RES_128x4096", 128, 4096, 32},
    }};

    TextureArrayRegister() = default;
    ~TextureArrayRegister();
    TextureArrayRegister(const TextureArrayRegister&) = delete;
    TextureArrayRegister& operator=(const TextureArrayRegister&) = delete;

    // The class of exactly that size, or -1.
    static std::int32_t getResolutionIndex(std::uint32_t width, std::uint32_t height);
    // The first class holding the name with a layer, or -1.
    std::int32_t findResolutionIndex(const ZEPH::String& name) const;
    std::int32_t getLayer(std::int32_t index, const ZEPH::String& name) const;
    // The name's layer, uploading the image the first time; Failed for class -1, an image of
    // another size (which keeps no layer), a class whose layers are used up or whose texture
    // cannot be made.
    std::uint16_t addImage(std::int32_t index, const ZEPH::String& name, const ZEPH::Image& image);
    // Made on first use; null for class -1.
    ZEPH::Texture* getTextureArray(std::int32_t index);

private:
    using LayerMap = std::map<ZEPH::String, std::uint16_t, std::less<ZEPH::String>,
                              ZEPH::SA<std::pair<const ZEPH::String, std::uint16_t>>>;

    static bool isClass(std::int32_t index) { return index >= 0 && index < ClassCount; }

    std::array<ZEPH::Texture*, ClassCount> m_textures{};
    std::array<LayerMap, ClassCount> m_layers;
};
}
