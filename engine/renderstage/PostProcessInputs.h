#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class Camera;
class RenderTargetManager;
class Texture;

// What the post-processing passes read besides their settings.

// The texture units that the passes' sampler uniforms hold, read by address.
inline constexpr std::int32_t kPassUnits[] = {0, 1};

// A fixed texture of a pass, made by the texture manager and loaded; null
// without a texture manager. A file that fails to load is reported by the texture itself.
Texture* loadPassTexture(const String& name);
// Hands the texture back to the texture manager and forgets it.
void releasePassTexture(Texture*& texture);
// The colour texture of the target; null when it does not exist.
Texture* colourOf(RenderTargetManager& targets, std::uint32_t id);
// The current camera of the engine's scene; null without one.
const Camera* currentCamera();
}
