#pragma once

namespace ZEPH
{
class TessRenderable;
}

namespace QUADRON
{
class BlockConfigClient;

// The whole block as an item shows it: every quad, unlit, at the origin, in 32-byte block
// vertices, appended to the renderable. The item block model's tessellation in the client.
class ItemBlockTessellator
{
public:
    static void tessellate(const BlockConfigClient& config, ZEPH::TessRenderable& into);
};
}
