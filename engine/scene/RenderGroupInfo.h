#pragma once

#include <cstdint>

namespace ZEPH
{
class AbstractScene;
class Camera;

// What the scene's render-group observers are told around each render level.
struct RenderGroupInfo
{
    AbstractScene* scene = nullptr;
    Camera* camera = nullptr;
    // -1 before the first level.
    std::int32_t level = -1;
    std::int32_t extra = 0;
};
}
