#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
class Renderable;
class RenderTarget;

// A named list of renderables a camera draws in one group, into the group's own render target
// when it has one. Its owner inserts it into the camera's list; the camera only fills and clears
// the renderables. (begin and end are built with the render levels that draw the groups.)
struct CameraRenderGroup
{
    std::string name;
    std::vector<Renderable*> renderables;
    RenderTarget* renderTarget = nullptr;
    // The target current when begin ran, begun again by end.
    RenderTarget* previousTarget = nullptr;
    // Either one set makes begin do nothing.
    void* blockingOwner = nullptr;
    std::uint8_t blocked = 0;

    std::string getName() const { return name; }
    void clearRenderables() { renderables.clear(); }
    // Makes the group's target current: cleared (colour and depth) for "Default", kept otherwise.
    void begin();
    // Ends the group's target and begins the previous one again without clearing it.
    void end();
};
}
