#pragma once

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/config/GlobalProperty.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Box.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectRootFixture.h"

#include <string>

// A root over a temporary game folder with the engine's effect system manager and the client's
// world-effect manager, as the application sets them up.
class WorldEffectFixture : public EffectRootFixture
{
protected:
    void SetUp() override
    {
        EffectRootFixture::SetUp();
        manager = ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
        effects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
        EffectRootFixture::TearDown();
    }
    // An effect file of no layers.
    static std::string emptyEffect(const std::string& name)
    {
        EffectBytes bytes;
        bytes.u32(0x1000A).text(name).u32(0).vec3(ZEPH::Vector3(ZEPH::Box::EMPTY_MIN)).vec3(
            ZEPH::Vector3(ZEPH::Box::EMPTY_MAX));
        return bytes.u8(1).u32(0).u32(0).str();
    }
    void writeEffect(const std::string& name) { tree.write("game/" + name, emptyEffect(name)); }

    ZEPH::EffectSystemManager* manager = nullptr;
    QUADRON::WorldEffectManager* effects = nullptr;
};
