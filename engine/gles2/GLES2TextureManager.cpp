/*
 * Reads the device's largest texture side when constructed and hands it to GLES2TextureFormat
 * before making the default textures, so the limit is known to any later parsing; needs a current
 * GL context.
 */
#include "engine/gles2/GLES2TextureManager.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Texture.h"
#include "engine/gles2/GLES2TextureFormat.h"

namespace ZEPH
{
GLES2TextureManager::GLES2TextureManager()
{
    GLES2TextureFormat::setDeviceMaxTextureSize(getMaxTextureSize());
    createDefaultTextures();
}

GLES2TextureManager::~GLES2TextureManager() { releaseDefaultTextures(); }

std::int32_t GLES2TextureManager::getMaxTextureSize()
{
    GLint size = 0;
    GL::GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

Resource* GLES2TextureManager::createImpl(const String& name, std::int32_t kind)
{
    return new GLES2Texture(name, kind);
}
}
