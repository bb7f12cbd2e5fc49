#pragma once

#include "client/textureatlas/AtlasSprite.h"

namespace QUADRON
{
// The texture rectangle a block face or quad takes from its sprite on the atlas layout; the
// whole texture without a sprite.
struct UvRect
{
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 1.0f;
    float vMax = 1.0f;
};

inline UvRect rectOf(const AtlasSprite* sprite)
{
    if (sprite == nullptr)
        return {};
    return {sprite->getLeftU(), sprite->getTopV(), sprite->getRightU(), sprite->getBottomV()};
}
}
