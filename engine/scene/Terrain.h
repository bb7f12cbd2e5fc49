#pragma once

#include <cstdint>
#include <memory>

class btCollisionShape;

namespace ZEPH
{
// The height-map terrain of an engine scene, as the game logic sees it: the shape it collides
// with and its size in x and z. The terrain itself lives with the scene that made it.
class Terrain
{
public:
    virtual ~Terrain() = default;

    virtual std::shared_ptr<btCollisionShape> getCollisionShape() const = 0;
    virtual std::uint16_t getXExtent() const = 0;
    virtual std::uint16_t getZExtent() const = 0;
};
}
