#pragma once

#include <string>
#include <vector>

namespace ZEPH
{
class Renderable;

// A named list of renderables a camera draws in one group; its owner inserts it into the
// camera's list, the camera only fills and clears the renderables.
struct RenderGroupInfo
{
    std::string name;
    std::vector<Renderable*> renderables;
};
}
