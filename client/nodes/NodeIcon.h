#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class Camera;
class Texture;
struct StandardRenderable;
}

namespace QUADRON
{
// The camera-facing editor icon that lights and sound nodes draw: one 1 x 1 textured quad
// centred on the node's box. Main thread only.
namespace NodeIcon
{
// Textured vertex, 24 bytes: 3 x float position, uint32 colour, 2 x float u, v. The corners
// run centre - right/2 - up/2 (1, 1), - right/2 + up/2 (1, 0), + right/2 + up/2 (0, 0),
// + right/2 - up/2 (0, 1): the picture is mirrored across, as the icons are drawn.
void writeQuad(std::uint8_t* out, const ZEPH::Vector3& centre, const ZEPH::Vector3& right, const ZEPH::Vector3& up);

// The texture loaded at once under the editor's usage; null without a texture manager or
// when the manager has no such resource.
ZEPH::Texture* loadTexture(const ZEPH::String& name);

// A new icon renderable of the texture and material kind; null without a tess manager.
ZEPH::StandardRenderable* create(ZEPH::Texture* texture, std::int32_t kind);
// Gives the icon back to the tess manager; icon is null afterwards.
void destroy(ZEPH::StandardRenderable*& icon);

// Refills the icon with its quad facing the camera and queues it for this frame.
void draw(ZEPH::StandardRenderable& icon, const ZEPH::Box& box, const ZEPH::Camera& camera);
}
}
