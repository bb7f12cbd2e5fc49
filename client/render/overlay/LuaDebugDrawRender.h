#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ZEPH
{
struct Color;
}

namespace QUADRON
{
class Object;
class ScriptLineRenderer;

// The two line renderers scripts fill each frame from "draw_lua_render" and "grid_lua_render",
// called by the world frame after the selection box. Main thread.
namespace LuaDebugDrawRender
{
constexpr const char* DrawFunction = "draw_lua_render";
constexpr const char* GridFunction = "grid_lua_render";

// A colour as 0xRRGGBBAA: each channel 255 from 1 up, 0 from 0 down, else trunc(c * 255 + 0.5).
std::uint32_t packBoundsColour(const ZEPH::Color& colour);

// The client world's objects and the world's script call: the draw pass skips a missing
// function, the grid pass logs it as the call's error.
void renderDrawPass(ScriptLineRenderer& renderer);
void renderGridPass(ScriptLineRenderer& renderer);

// One pass: the marked objects' bounds when the renderer asks for them, the script function,
// then the upload (which releases the vertex buffer when no line was added) and the submit.
void renderPass(ScriptLineRenderer& renderer, const std::vector<Object*>& objects,
                const std::function<void(const char* function)>& callScript, const char* function);
}
}
