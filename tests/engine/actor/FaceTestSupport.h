#pragma once

#include "engine/resource/FileResourceManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

// Textures without a device: one prepares once its file is in the game folder; a manual one
// (the face null texture) is made at once.
class HostFaceTexture : public ZEPH::Texture
{
public:
    using ZEPH::Texture::Texture;

    bool createDevice2D(ZEPH::PixelFormat, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, ZEPH::Buffer&,
                        bool) override
    {
        return true;
    }

protected:
    bool prepareImpl() override
    {
        const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
        return files != nullptr && files->isResourceExist(getName(), true);
    }
    bool loadImpl() override { return true; }
};

class HostFaceTextureManager : public ZEPH::TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 0; }

protected:
    ZEPH::Resource* createImpl(const ZEPH::String& name, std::int32_t kind) override
    {
        return new HostFaceTexture(name, kind);
    }
};
