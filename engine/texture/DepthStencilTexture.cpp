/*
 * Probes the depth formats one by one by creating a real texture with each, since a non-null
 * object alone does not prove that the device accepted the format.
 */
#include "engine/texture/DepthStencilTexture.h"

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
Texture* createDepthStencilTexture(Renderer& renderer, std::uint32_t width, std::uint32_t height,
                                   std::int32_t contextMajorVersion)
{
    static const PixelFormat formats[] = {PF_D24_UNORM, PF_D32_FLOAT, PF_D24_UNORM_S8_UINT, PF_D16_UNORM_OES,
                                          PF_D16_UNORM};
    for (PixelFormat format : formats)
    {
        Buffer none;
        Texture* texture = renderer.createTexture2D(format, 12, width, height, 0, none);
        if (texture != nullptr && texture->isCreatedOnDevice() && texture->getDeviceName() != 0)
        {
            ZEPH_LOG_DEBUG("DepthStencilView TryFormat: %d GLES Version: %d", int(format), contextMajorVersion);
            texture->addRef();
            return texture;
        }
        // A refused candidate has had no addRef here, so it is deleted directly; when
        // createTexture2D gave null, the delete does nothing.
        delete texture;
    }
    return nullptr;
}
}
