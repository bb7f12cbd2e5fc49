/*
 * Small lookups shared by the post-processing passes: they load and release pass textures and find
 * a target's colour texture or the scene's camera, giving null when a link in the chain is absent.
 */
#include "engine/renderstage/PostProcessInputs.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/AbstractScene.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstdint>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kPassTextureUsage = 36;
}

Texture* loadPassTexture(const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    Texture* texture = textures->createTexture(name, kPassTextureUsage, 0, false, false);
    if (texture != nullptr)
        texture->load();
    return texture;
}

// The caller's own pointer is cleared, even when the texture manager is already gone, so a second
// release does nothing and a later setup can load afresh.
void releasePassTexture(Texture*& texture)
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(texture, false);
    texture = nullptr;
}

Texture* colourOf(RenderTargetManager& targets, std::uint32_t id)
{
    RenderTarget* target = targets.findRenderTarget(id);
    return target != nullptr ? target->getColourTexture(0) : nullptr;
}

// Each step depends on the one before, so a missing scene manager or scene ends in null.
const Camera* currentCamera()
{
    SceneManager* scene = SceneManager::Instance();
    AbstractScene* game = scene != nullptr ? scene->getAbstractScene() : nullptr;
    return game != nullptr ? game->getCamera() : nullptr;
}
}
