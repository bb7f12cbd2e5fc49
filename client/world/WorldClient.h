#pragma once

#include "client/chunk/BlockLightTable.h"
#include "client/world/WorldProvider.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "logic/world/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace QUADRON
{
class DataPacket;
class SectionVisibilityCalculator;

// The client's world: the logic world with the client's managers in its slots, the client's
// script modules, the per-frame input call into the scripts, and the sky and light queries of
// the block renderer. Built when the client scripts start a game; one at a time. Main thread.
class WorldClient : public World
{
public:
    // Takes a queued client-to-server packet; the client network installs its send.
    using PacketSender = std::function<void(std::shared_ptr<DataPacket>)>;

    static constexpr const char* kScriptRoot = "lua/client";
    static constexpr const char* kDefaultLanguage = "en_US";

    // Starts the scripts: the entry script runs in a world that is complete.
    WorldClient(const ZEPH::String& gameName, const ZEPH::String& entryScript,
                std::shared_ptr<LUA_REGISTER::LuaEngine> luaEngine);
    ~WorldClient() override;

    // "handle_input" with the milliseconds since its previous call (0 the first time), then
    // the world's tick; a script error is reported and the tick goes on.
    void tick() override;

    // Sky and light queries with the frame's partial tick t in [0, 1].
    float getSunAngle(float t) const;
    float getSunAngleRadians(float t) const;
    ZEPH::Color getCloudColor(float t) const;
    ZEPH::Color getSkyColor(const ZEPH::Vector3& position, float t) const;
    ZEPH::Color getFogColor(float t) const;
    float getHorizon() const;
    float getBrightness() const { return 1.0f; }

    // The camera's pitch is kept within [-90, 90]; the third-person camera collides only
    // with what lies no higher than the view entity's feet.
    bool cameraPitchClamp = false;
    bool cameraCollideGroundOnly = false;

    WorldProvider& getProvider() { return m_provider; }
    SectionVisibilityCalculator* getVisibilityCalculator() const { return m_pVisibilityCalculator.get(); }
    // The light properties of the block ids, which the client block configuration fills.
    BlockLightTable& getBlockLights() { return m_blockLights; }

    // The sine table's cosine: the value at ((int)(x * 65536 / 2pi) + 16384) & 0xFFFF.
    static float fastCos(float x);
    // 0xFF000000 | red << 16 | green << 8 | blue of the hue-saturation-brightness colour.
    static std::uint32_t hsbToRgb(float hue, float saturation, float brightness);

    // "SendScriptPacket": a type 2 packet carrying the text, handed to the sender.
    void sendScriptPacket(const ZEPH::String& data) const;
    static void setPacketSender(PacketSender sender);

private:
    void openClientModules(lua_State* L);

    WorldProvider m_provider;
    std::uint32_t m_nLastInputTime = 0;
    BlockLightTable m_blockLights;
    std::shared_ptr<SectionVisibilityCalculator> m_pVisibilityCalculator;
    // Kept for the world's life; what fills it lies outside the world.
    std::set<std::uint64_t> m_pendingSet;
};
}
