/*
 * Loads, swaps, draws and gives back the picture quad that marks a node in the editor. A texture
 * from loadTexture passes to the icon through create or setTexture, and goes back to the texture
 * manager when it is replaced or the icon is destroyed, so callers do not release it themselves.
 * Between those calls, draw rewrites the quad from the camera's axes and queues the icon.
 */
#include "client/nodes/NodeIcon.h"

#include "client/objectrender/BillboardQuads.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace QUADRON::NodeIcon
{
namespace
{
// The usage of the editor's own pictures.
constexpr std::uint32_t IconTextureUsage = 36;
// White, whichever order the channels are packed in.
constexpr std::uint32_t IconWhite = 0xFFFFFFFFu;

// Parked rather than freed: the next icon of the picture takes it back without a reload.
void releaseTexture(ZEPH::Texture* texture)
{
    if (ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance(); textures != nullptr && texture != nullptr)
        textures->releaseResource(texture, true);
}
}

void writeQuad(std::uint8_t* out, const ZEPH::Vector3& centre, const ZEPH::Vector3& right, const ZEPH::Vector3& up)
{
    // With right (1, 0, 0), up (0, 1, 0) and the centre at the origin, the corners lie at -0.5 and
    // 0.5 on both axes. The side is 1 only while both axes have unit length.
    const ZEPH::Vector3 r = right * 0.5f;
    const ZEPH::Vector3 u = up * 0.5f;
    out = BillboardQuads::writeTexturedVertex(out, centre - r - u, IconWhite, 1.0f, 1.0f);
    out = BillboardQuads::writeTexturedVertex(out, centre - r + u, IconWhite, 1.0f, 0.0f);
    out = BillboardQuads::writeTexturedVertex(out, centre + r + u, IconWhite, 0.0f, 0.0f);
    BillboardQuads::writeTexturedVertex(out, centre + r - u, IconWhite, 0.0f, 1.0f);
}

ZEPH::Texture* loadTexture(const ZEPH::String& name)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    ZEPH::Texture* texture =
        textures != nullptr ? textures->createTexture(name, IconTextureUsage, ZEPH::Texture::LT_RESOURCE, false, false)
                            : nullptr;
    // A picture that fails to load is kept all the same: the texture manager has logged it.
    if (texture != nullptr && texture->prepare())
        texture->load();
    return texture;
}

ZEPH::StandardRenderable* create(ZEPH::Texture* texture, std::int32_t kind)
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
    {
        // The texture was handed over with the call, so it is given back here too when no icon can
        // be made to hold it.
        releaseTexture(texture);
        return nullptr;
    }
    return tess->createStandardRenderable(texture, kind);
}

void setTexture(ZEPH::StandardRenderable& icon, ZEPH::Texture* texture, std::int32_t kind)
{
    // Remembered before the icon is pointed at the new texture and released only after, so the
    // icon does not refer to a texture already given back.
    ZEPH::Texture* previous = icon.texture;
    icon.setTexture(texture, kind);
    releaseTexture(previous);
}

void destroy(ZEPH::StandardRenderable*& icon)
{
    if (icon == nullptr)
        return;
    // Read first, because the icon must not be touched once the tess manager has destroyed it.
    ZEPH::Texture* texture = icon->texture;
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        tess->destroyStandardRenderable(icon);
    releaseTexture(texture);
    icon = nullptr;
}

void draw(ZEPH::StandardRenderable& icon, const ZEPH::Box& box, const ZEPH::Camera& camera)
{
    icon.beginPolygon();
    // Null when the icon has no quad storage or is full: then no vertices are written, but the
    // polygon is still closed.
    std::uint8_t* out = BillboardQuads::takeQuad(icon);
    if (out != nullptr)
        writeQuad(out, box.getCenter(), camera.getRight(), camera.getUp());
    icon.endPolygon();
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        tess->addStandardRenderable(&icon);
}
}
