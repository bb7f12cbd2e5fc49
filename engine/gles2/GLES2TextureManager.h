#pragma once

#include "engine/texture/TextureManager.h"

namespace ZEPH
{
// The renderer's texture manager: its textures are GLES2 textures. Made by the GLES2 renderer
// once the context exists; it makes the default textures at once.
class GLES2TextureManager : public TextureManager
{
public:
    GLES2TextureManager();
    ~GLES2TextureManager() override;

    std::int32_t getMaxTextureSize() override;

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override;
};
}
