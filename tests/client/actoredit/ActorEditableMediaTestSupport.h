#pragma once

#include "tests/client/actoredit/ActorEditableTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/effect/EffectSystemManager.h"

#include <string>

// The editor from Lua over the sample player's figure and animations and the skill media, a
// 1.2 s swing and a 1.5 s glow effect, in the game folder, with an effect manager. The sources
// that include it are given PELORIN_SAMPLE_ACTOR_DIR and PELORIN_EDITOR_SKILL_MEDIA.
class ActorEditableMediaTest : public ActorEditableScriptTest
{
protected:
    void SetUp() override
    {
        ActorEditableScriptTest::SetUp();
        for (const char* file : {"player.skel", "player.skin", "player_idle.anim", "player_walk.anim"})
            m_world->write(file, fileBytes(std::string(PELORIN_SAMPLE_ACTOR_DIR) + "/" + file));
        for (const char* file : {"swing.anim", "glow.effect"})
            m_world->write(file, fileBytes(std::string(PELORIN_EDITOR_SKILL_MEDIA) + "/" + file));
        ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
    }
    void TearDown() override
    {
        m_editor.reset();
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        ActorEditableScriptTest::TearDown();
    }
};
