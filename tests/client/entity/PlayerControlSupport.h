#pragma once

#include "client/entity/DynamicPlayerControl.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/PlayerControl.h"
#include "client/entity/bindings/ControlScriptClasses.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/GameSettings.h"
#include "logic/world/MoveBase.h"
#include "tests/logic/world/object/MoveControllerSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace PlayerControlTest
{
// The local player as the walking map places entities.
class TestPlayer : public QUADRON::EntityClientMainPlayer
{
public:
    TestPlayer(QUADRON::World* world, std::int32_t objID, std::shared_ptr<QUADRON::EntityConfig> config)
        : EntityClientMainPlayer(std::move(config), world, objID)
    {
    }
};

// The client world's view as a test sets it, with what the control placed and sent.
class ControlHost final : public QUADRON::EntityClientHost
{
public:
    struct Placed
    {
        ZEPH::Vector3 point;
        float yaw;
        float pitch;
        float blend;
    };

    float viewYaw() const override { return yaw; }
    float viewPitch() const override { return pitch; }
    void setViewerPos(const ZEPH::Vector3& point, float y, float p, float blend) override
    {
        placed.push_back({point, y, p, blend});
    }
    QUADRON::EntityClient* mainPlayer() const override { return player; }
    std::int32_t sceneTouchCount() const override { return touches; }
    void setShadowCenter(const ZEPH::Vector3& point) override { shadowCentres.push_back(point); }
    const QUADRON::GameSettings* gameSettings() const override { return settings; }
    void sendPacket(std::shared_ptr<QUADRON::DataPacket> packet) const override { sent.push_back(std::move(packet)); }

    float yaw = 0.0f;
    float pitch = 0.0f;
    QUADRON::EntityClient* player = nullptr;
    std::int32_t touches = 0;
    const QUADRON::GameSettings* settings = nullptr;
    std::vector<Placed> placed;
    std::vector<ZEPH::Vector3> shadowCentres;
    mutable std::vector<std::shared_ptr<QUADRON::DataPacket>> sent;
};

// The walking map of the move controllers with the test's host and the control classes; the
// scripts' "player_event" writes each event into the list "events" as "name(arg,...)".
class ControlWorld : public MoveControllerTest::ControllerWorld
{
protected:
    void SetUp() override
    {
        QUADRON::EntityClientMainPlayer::registerClass();
        QUADRON::registerControlScriptClasses();
        ControllerWorld::SetUp();
        QUADRON::EntityClientHost::install(&host);
        ASSERT_TRUE(run("events = {} function player_event(p, name, ...) local args = {} "
                        "for i, v in ipairs({...}) do args[i] = string.format('%g', v) end "
                        "events[#events + 1] = name .. '(' .. table.concat(args, ',') .. ')' end"));
    }
    void TearDown() override
    {
        QUADRON::EntityClientHost::install(nullptr);
        ControllerWorld::TearDown();
    }

    // A local player of the configuration keys (a PlayerMove unless they name another
    // "moveNodeMode") standing at the position, driven by the control.
    TestPlayer* playerAt(const std::string& keys, const ZEPH::Vector3& position, QUADRON::ControlBase& by)
    {
        auto* player = place<TestPlayer>(
            loadConfig(nextConfigId++, "return {collision = true, autoJump = false, " + keys + "}"), position);
        by.attach(player);
        host.player = player;
        return player;
    }

    // The player events since the last call, separated by spaces.
    std::string takePlayerEvents()
    {
        EXPECT_TRUE(run("result = table.concat(events, ' ') events = {}"));
        lua_getglobal(L, "result");
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    ControlHost host;
    QUADRON::PlayerControl control;
};
}
