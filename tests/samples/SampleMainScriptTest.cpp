// The sample game's entry script, run as the client runs it (the client world object's world
// initialisation on the client's script engine), checked for what the block renderer reads: the
// block records with their textures in the texture arrays, and the current map's terrain; and for
// what a game server's texts do to the world.
#include "client/block/BlockConfigManagerClient.h"
#include "client/classes/InstanceClasses.h"
#include "client/entity/EntityClient.h"
#include "client/network/ClientNetwork.h"
#include "client/script/ClientLuaEngine.h"
#include "client/textureatlas/TextureArrayRegister.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "engine/script/LuaEngine.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/network/S2CPacketDispatch.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
using QUADRON::BlockConfigClient;
using QUADRON::BlockPos;
using QUADRON::TextureArrayRegister;

namespace fs = std::filesystem;

enum Block : std::uint32_t
{
    Air = 0,
    Stone = 1,
    Dirt = 2,
    Grass = 3,
    Wood = 4,
    Lamp = 5
};

class SampleMainScript : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        if (IsSkipped())
            return;
        // The game's and the client's classes are registered before the script engine is made,
        // as the application does, so that its state opens them.
        QUADRON::registerInstanceClasses();
        // The fixture's renderer logs that it finds no shader definitions; what follows is the
        // sample's.
        Platform::AsyncLogger::flush();
        m_nFirstSampleMessage = m_logged.size();
        m_pArrays = ZEPH::Singleton<TextureArrayRegister>::create();
        // The run folder in small: the game's files in the game folder, the client scripts under
        // the root, and the engine's placeholder and particle images where the client finds them.
        const fs::path source(PELORIN_SOURCE_DIR);
        fs::copy(source / "samples/game/pelsample", gamePath(""), fs::copy_options::recursive);
        for (const char* image : {"debug.png", "particles.png", "explosion.png", "part_static_batch_atlas.tga"})
            fs::copy_file(source / "media/Media/Textures" / image, gamePath(image));
        fs::create_directories(m_tree.path() + "/root/lua");
        fs::copy(source / "samples/lua/client", m_tree.path() + "/root/lua/client", fs::copy_options::recursive);
        fs::copy_file(source / "logic/bindings/InstanceWriter.lua",
                      m_tree.path() + "/root/lua/client/InstanceWriter.lua");

        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "pelsample";
        ASSERT_TRUE(quadron->init());
        // The client's script engine as the application makes it (its loader run); the
        // application's own class is a stand-in that records the game start.
        const std::shared_ptr<LUA_REGISTER::LuaEngine> scripts =
            GameClient::createClientLuaEngine("lua/client", "pelsample", "en_US");
        QUADRON::openQuadronScriptClass(scripts->getState());
        // The client's game root holds the game under its name: here the game folder itself.
        fs::create_directory_symlink(gamePath(""), m_tree.path() + "/pelsample");
        ASSERT_EQ(luaL_dostring(scripts->getState(), (R"(
            serverInfo = 'not asked'
            CGame = {Instance = function()
                return {setGetServerInfo = function(self, value) serverInfo = value end,
                        getGameRootDir = function(self) return ')" + m_tree.path() + R"(' end}
            end})").c_str()),
                  LUA_OK);
        quadron->initWorld("", scripts);
        ASSERT_NE(quadron->world, nullptr);
    }
    void TearDown() override
    {
        QUADRON::ClientNetwork::setGameHooks({});
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<TextureArrayRegister>::destroy();
        AtlasFixture::TearDown();
    }

    std::string eval(const std::string& expression)
    {
        lua_State* L = quadron->world->getLuaState();
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK)
            return std::string("error: ") + lua_tostring(L, -1);
        return lua_tostring(L, -1);
    }

    BlockConfigClient& block(std::int32_t id)
    {
        auto* blocks = static_cast<QUADRON::BlockConfigManagerClient*>(quadron->world->getBlockConfigManager());
        return blocks->getClientConfig(id, false);
    }

    std::vector<std::string> sampleMessagesAt(Platform::LogLevel level)
    {
        Platform::AsyncLogger::flush();
        std::vector<std::string> texts;
        // The map's scene, which the player enters, asks the renderer for its batch programs: the
        // fixture's renderer has no shader definitions, the client's has them.
        for (std::size_t i = m_nFirstSampleMessage; i < m_logged.size(); ++i)
            if (m_logged[i].level == level && m_logged[i].text.find("no found shaderprograme") == std::string::npos)
                texts.push_back(m_logged[i].text);
        return texts;
    }

    // A server's text, through the handlers the client registers, to this world's scripts.
    void deliverServerText(const char* text)
    {
        if (!m_pDispatch)
        {
            QUADRON::ClientNetworkGameHooks hooks;
            hooks.world = [this] { return quadron->world; };
            QUADRON::ClientNetwork::setGameHooks(std::move(hooks));
            m_pDispatch = std::make_unique<QUADRON::S2CPacketDispatch>();
            QUADRON::ClientNetwork::registerPacketHandlers(*m_pDispatch);
        }
        auto script = std::make_shared<QUADRON::S2CPacketScriptPacket>();
        script->data = text;
        std::shared_ptr<QUADRON::DataPacket> packet = std::move(script);
        m_pDispatch->handlePacket(packet);
    }

    QUADRON::Quadron* quadron = nullptr;
    std::unique_ptr<QUADRON::S2CPacketDispatch> m_pDispatch;
    TextureArrayRegister* m_pArrays = nullptr;
    std::size_t m_nFirstSampleMessage = 0;
};

TEST_F(SampleMainScript, RunsToTheEndWithoutErrors)
{
    EXPECT_TRUE(quadron->world->isScriptLoaded());
    EXPECT_EQ(eval("serverInfo"), "true");
    EXPECT_EQ(sampleMessagesAt(Platform::LogLevels::Error), std::vector<std::string>{});
    EXPECT_EQ(sampleMessagesAt(Platform::LogLevels::Warning), std::vector<std::string>{});
    ASSERT_NE(quadron->player, nullptr);
    EXPECT_EQ(quadron->player->getEntityName(), "pelsample_player");
    EXPECT_EQ(quadron->player->getMap(), quadron->curMap);
    EXPECT_EQ(quadron->player->getPosition(), ZEPH::Vector3(0, 64, 0));
}

TEST_F(SampleMainScript, AnotherPlayersEntityLeavesTheMapBeforeTheWorld)
{
    QUADRON::MapInstanceClient* map = quadron->curMap;
    ASSERT_NE(map, nullptr);
    deliverServerText("entity_add 1002 0 64 6 0 alice");
    QUADRON::Entity* entity = quadron->world->getEntity(1002);
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->getMap(), map);
    const auto& held = map->getObjects();
    ASSERT_NE(std::find(held.begin(), held.end(), entity), held.end());
    const std::size_t count = map->getObjectCount();

    // The world deletes the removed entity only in its next tick: the pointer still reads here.
    deliverServerText("entity_remove 1002");
    EXPECT_TRUE(entity->isRemoved());
    EXPECT_EQ(quadron->world->getEntity(1002), nullptr);
    EXPECT_EQ(entity->getMap(), nullptr);
    EXPECT_EQ(std::find(held.begin(), held.end(), entity), held.end());
    EXPECT_EQ(map->getObjectCount(), count - 1);
    EXPECT_EQ(sampleMessagesAt(Platform::LogLevels::Error), std::vector<std::string>{});
}

TEST_F(SampleMainScript, TheLoadingPageTableIsCalledForItsPagesAndToCloseAPopUp)
{
    LUA_REGISTER::LuaEngine* scripts = quadron->world->getScriptEngine();
    EXPECT_TRUE(scripts->callFunction("loadingUiPage", static_cast<const char*>("close_pop_win")));
    EXPECT_TRUE(scripts->callTableFunction("loadingUiPage", "edit_mode"));
    EXPECT_TRUE(scripts->callFunction("loadingUiPage", static_cast<const char*>("edit_mode")));
    EXPECT_EQ(sampleMessagesAt(Platform::LogLevels::Error), std::vector<std::string>{});
}

TEST_F(SampleMainScript, EveryBlockHasItsTexturesInTheFirstTextureArray)
{
    const auto file = [](const char* name) { return "Media/Textures/Block/" + std::string(name) + ".png"; };
    const auto cube = [&](const char* name)
    {
        const std::string t = file(name);
        return std::array<std::string, 6>{t, t, t, t, t, t};
    };
    struct Case
    {
        std::int32_t id;
        const char* fullName;
        std::array<std::string, 6> faces; // -Y, +Y, -Z, +Z, -X, +X
        std::int32_t light;
    };
    const std::string side = file("grass_side");
    const Case cases[] = {
        {Stone, "pelsample:stone", cube("stone"), 0},
        {Dirt, "pelsample:dirt", cube("dirt"), 0},
        {Grass, "pelsample:grass", {file("dirt"), file("grass_top"), side, side, side, side}, 0},
        {Wood, "pelsample:wood", cube("wood"), 0},
        {Lamp, "pelsample:lamp", cube("lamp"), 15},
    };
    ASSERT_NE(quadron->curMap, nullptr);
    ZEPH::Texture* array = m_pArrays->getTextureArray(0);
    ASSERT_NE(array, nullptr);
    std::set<std::uint16_t> layers;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullName);
        BlockConfigClient& config = block(c.id);
        EXPECT_EQ(config.fullName, c.fullName);
        EXPECT_TRUE(config.renderable);
        EXPECT_TRUE(config.isOpaqueFullCube);
        EXPECT_TRUE(config.usesFaceTextures);
        EXPECT_EQ(config.blockTexture, array);
        for (std::size_t face = 0; face < 6; ++face)
        {
            SCOPED_TRACE(face);
            EXPECT_EQ(config.faceTextures[face], c.faces[face].c_str());
            EXPECT_EQ(config.faceTextureLayers[face], m_pArrays->getLayer(0, c.faces[face].c_str()));
            EXPECT_NE(config.faceTextureLayers[face], TextureArrayRegister::Failed);
            layers.insert(config.faceTextureLayers[face]);
        }
        EXPECT_EQ(config.lightEmittedR, c.light);
        EXPECT_EQ(config.lightEmittedG, c.light);
        EXPECT_EQ(config.lightEmittedB, c.light);
        // What the chunk light reads.
        const QUADRON::BlockLightProperties& published = quadron->curMap->getBlockLights().get(std::uint32_t(c.id));
        EXPECT_EQ(published.emitted[1], c.light);
        EXPECT_EQ(published.opacity[0], 15);
    }
    // Six distinct files, six layers; the placeholder took none.
    EXPECT_EQ(layers.size(), 6u);
    EXPECT_EQ(m_pArrays->getLayer(0, "debug.png"), -1);
}

TEST_F(SampleMainScript, TheCurrentMapHoldsTheTerrainAroundTheSpawnPoint)
{
    QUADRON::MapInstanceClient* map = quadron->curMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapId(), 1);
    // Every column of the 4 x 4 chunks: stone, dirt and grass up to the surface at 63; none
    // beyond them.
    std::size_t wrong = 0;
    for (std::int32_t x = -32; x < 32; ++x)
        for (std::int32_t z = -32; z < 32; ++z)
        {
            const std::uint32_t column[] = {map->getBlockId({x, 57, z}), map->getBlockId({x, 58, z}),
                                            map->getBlockId({x, 60, z}), map->getBlockId({x, 61, z}),
                                            map->getBlockId({x, 62, z}), map->getBlockId({x, 63, z})};
            const std::uint32_t expected[] = {Air, Stone, Stone, Dirt, Dirt, Grass};
            wrong += std::equal(std::begin(column), std::end(column), std::begin(expected)) ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0u);
    for (const BlockPos& outside :
         {BlockPos{32, 63, 0}, BlockPos{-33, 63, 0}, BlockPos{0, 63, 32}, BlockPos{0, 63, -33}})
        EXPECT_EQ(map->getBlockId(outside), Air);

    // The player's cell is free, and something stands in each direction from it.
    EXPECT_EQ(map->getBlockId({0, 64, 0}), Air);
    EXPECT_EQ(map->getBlockId({0, 65, 0}), Air);
    EXPECT_EQ(map->getBlockId({0, 67, 15}), Grass); // the hill's top terrace, south
    EXPECT_EQ(map->getBlockId({6, 66, 0}), Wood);   // the lamp post, east
    EXPECT_EQ(map->getBlockId({-8, 66, 0}), Stone); // the wall, west
    EXPECT_EQ(map->getBlockId({0, 66, -8}), Wood);  // the stairs' top, north

    const std::vector<BlockPos> lamps = map->getPosArrayWithIdsInArea({-32, 0, -32}, {31, 255, 31}, {Lamp});
    EXPECT_EQ(lamps, (std::vector<BlockPos>{BlockPos{3, 64, 3}, BlockPos{6, 67, 0}}));
}
}
