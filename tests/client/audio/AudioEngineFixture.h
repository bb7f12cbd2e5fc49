#pragma once

#include "client/audio/MainThreadCalls.h"
#include "client/audio/TdAudioEngine.h"
#include "client/script/ClientScriptTarget.h"
#include "engine/config/GlobalProperty.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/asynccall/UAsyncCall.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/platform/audio/AudioSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

// A download service that takes every request until told otherwise, and reports a name as
// downloading until the test lets it arrive.
class FakeAudioDownloads : public ZEPH::ResourceDownloadManager
{
public:
    FakeAudioDownloads() { s_pInstance = this; }
    ~FakeAudioDownloads() override { s_pInstance = nullptr; }
    bool isDownloading(const ZEPH::String& name) override { return downloading.count(name) != 0; }
    bool tryDownloadResource(const ZEPH::String& name, ZEPH::ResourceDownload*) override
    {
        if (!accepting)
            return false;
        downloading.insert(name);
        return true;
    }
    void removeListener(ZEPH::ResourceDownload* listener) override { withdrawn.push_back(listener); }

    bool accepting = false;
    std::vector<ZEPH::ResourceDownload*> withdrawn;
    std::set<ZEPH::String> downloading;
};

// The client's script engine as the finish events see it.
class AudioScriptTarget : public GameClient::ClientScriptTarget
{
public:
    bool hasTopGameObject() const override { return true; }
    LUA_REGISTER::LuaEngine* getWorldLuaEngine() const override { return nullptr; }
    LUA_REGISTER::LuaEngine* getClientLuaEngine() const override { return client; }
    LUA_REGISTER::LuaEngine* client = nullptr;
};

// The client audio engine on the loopback device, over a game folder of sound files, with the
// main thread's call queue, a script engine and a download service.
class AudioEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::Singleton<ZEPH::GlobalProperty>::create();
        ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::ResourceRootPaths::setCurrent(&roots);
        files = std::make_unique<ZEPH::FileResourceManager>("game");
        GameClient::MainThreadCalls::install(&calls);
        lua.init();
        ASSERT_EQ(luaL_dostring(lua.getState(), "events = {} function audio_engine_event(kind, id) "
                                                "events[#events + 1] = kind .. ':' .. math.type(id) .. ':' .. id end"),
                  LUA_OK);
        target.client = &lua;
        GameClient::ClientScriptTarget::install(&target);
        engine = ZEPH::Singleton<QUADRON::TdAudioEngine>::create(Platform::AudioSystem::Device::Loopback);
        ASSERT_TRUE(engine->hasSystem());
    }

    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::TdAudioEngine>::destroy();
        GameClient::ClientScriptTarget::install(nullptr);
        GameClient::MainThreadCalls::install(nullptr);
        calls.clear();
        files.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
    }

    void write(const std::string& name, const std::string& bytes) const { folder.write("game/" + name, bytes); }

    void drain()
    {
        while (calls.realCall())
        {
        }
    }

    static bool waitFor(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Every job posted before has run: a query's answer comes back behind them. Answers group
    // 0's mute as the task thread read it, which its update sets from the audio switch.
    bool settle()
    {
        bool answered = false;
        bool muted = false;
        EXPECT_TRUE(engine->getMute(0, [&](bool value) {
            muted = value;
            answered = true;
        }));
        EXPECT_TRUE(waitFor([&] {
            drain();
            return answered;
        }));
        return muted;
    }

    // The task thread has let the sound's channel go; the event of a watched end was posted to
    // the main thread before that.
    bool released(std::uint32_t soundId) { return engine->channelOf(soundId) == Platform::AudioChannel(); }

    // Time for a few passes of the task thread's update, without running the main thread's
    // calls: only for showing that something does not happen.
    static void letUpdatesRun() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

    std::vector<float> render(int frames)
    {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_TRUE(engine->getAudioSystem()->renderLoopback(out.data(), frames));
        return out;
    }

    std::vector<float> left(int frames) { return AudioSignals::channelOf(render(frames), 0); }

    std::vector<std::string> scriptEvents()
    {
        lua_State* L = lua.getState();
        lua_getglobal(L, "events");
        std::vector<std::string> events;
        for (lua_Integer index = 1; lua_rawgeti(L, -1, index) == LUA_TSTRING; ++index)
        {
            events.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        return events;
    }

    static void setAudioUpdate(bool on)
    {
        std::atomic_ref<bool>(ZEPH::Root::Instance()->getRenderSettings().switches().enableAudioUpdate).store(on);
    }

    TempFolder folder;
    TestRootPaths roots{folder.str("game"), folder.str("root/"), folder.str("cache")};
    std::unique_ptr<ZEPH::FileResourceManager> files;
    FakeAudioDownloads downloads;
    QUADRON::UAsyncCall calls;
    LUA_REGISTER::LuaEngine lua;
    AudioScriptTarget target;
    QUADRON::TdAudioEngine* engine = nullptr;
};
