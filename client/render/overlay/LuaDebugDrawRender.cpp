/*
 * Fills a script line renderer for one debug pass and submits it. Both passes go through
 * renderPass and differ in the script function they name and in how they call it. The marked
 * objects' boxes and the script's lines gather in the same renderer, so both must be added before
 * the upload, and the upload must come before the submit.
 */
#include "client/render/overlay/LuaDebugDrawRender.h"

#include "client/blockrender/GlobalRenderers.h"
#include "client/debug/DebugDraw.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/Object.h"

#include <cmath>

namespace QUADRON
{
namespace
{
std::uint32_t boundsChannel(float value)
{
    if (value >= 1.0f)
        return 255;
    // Written as a negated test so that NaN, which fails every comparison, also ends at 0 and
    // never reaches the cast. In between, 0.5 gives 127.5 + 0.5 = 128.
    if (!(value > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
}

bool hasPlace(const ZEPH::Vector3& position)
{
    // The unset marker, or worse, in any axis leaves the object out.
    const float unset = ZEPH::Vector3::INVALID.x;
    // NaN needs the finite test: it compares false with the marker and would otherwise pass as a
    // place.
    for (const float axis : {position.x, position.y, position.z})
        if (!std::isfinite(axis) || axis >= unset)
            return false;
    return true;
}

const std::vector<Object*>& worldObjects()
{
    // Static, because the function returns a reference that must outlive the call when there is no
    // world.
    static const std::vector<Object*> s_none;
    const Quadron* game = Quadron::Instance();
    return game != nullptr && game->world != nullptr ? game->world->getObjectSlots() : s_none;
}

void callWorldScript(const char* function)
{
    if (const auto& call = DebugDraw::worldHooks().callScript)
        call(function);
}

// Unlike the overlay's quiet call, a missing grid function is logged as the call's error each
// frame: a game that asks for the grid sees why none is drawn.
void callGridScript(const char* function)
{
    const Quadron* game = Quadron::Instance();
    WorldClient* world = game != nullptr ? game->world : nullptr;
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getLuaEngine().get() : nullptr;
    if (engine != nullptr && engine->getState() != nullptr)
        engine->callFunction(function);
}
}

std::uint32_t LuaDebugDrawRender::packBoundsColour(const ZEPH::Color& colour)
{
    // Opaque (1, 0.5, 0, 1) packs to 0xFF8000FF.
    return boundsChannel(colour.r) << 24 | boundsChannel(colour.g) << 16 | boundsChannel(colour.b) << 8 |
           boundsChannel(colour.a);
}

void LuaDebugDrawRender::renderPass(ScriptLineRenderer& renderer, const std::vector<Object*>& objects,
                                    const std::function<void(const char* function)>& callScript,
                                    const char* function)
{
    if (renderer.isDrawSelectedColliderAABBEnabled())
        for (Object* object : objects)
        {
            // Slots can be null, so that test has to stay first.
            if (object == nullptr || object->isRemoved() || object->getMap() == nullptr || !object->getIsRenderBox() ||
                !hasPlace(object->getPosition()))
                continue;
            renderer.drawAABB(object->getBoundingBox(), packBoundsColour(object->getRenderBoxColor()));
        }
    // The script runs whether or not the boxes are switched on.
    if (callScript)
        callScript(function);
    renderer.upload();
    renderer.render();
}

void LuaDebugDrawRender::renderDrawPass(ScriptLineRenderer& renderer)
{
    renderPass(renderer, worldObjects(), &callWorldScript, DrawFunction);
}

void LuaDebugDrawRender::renderGridPass(ScriptLineRenderer& renderer)
{
    renderPass(renderer, worldObjects(), &callGridScript, GridFunction);
}
}
