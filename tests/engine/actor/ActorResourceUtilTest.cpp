/*
 * Runs the Lua function ActorResourceUtil.getResourcesInActor over actor files and compares the
 * paths it returns. The fixture installs makeEffect and destroyEffect as the hooks for effect
 * systems and opens the script class in a fresh Lua state. A test writes its files, then calls
 * indexGameFolder, then resources. The two name sets are shared with the hooks and show that the
 * systems made during a call are gone after it.
 */
#include "engine/actor/ActorEffectSystems.h"
#include "engine/actor/bindings/ActorResourceUtilScriptClass.h"
#include "engine/effect/EffectSystem.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"
#include "tests/engine/actor/ActorTemplateTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <set>
#include <string>

namespace
{
// Effect systems without layers, for any file; the test sees which were made and which remain.
std::set<std::string> s_liveEffects;
// Keeps a name after its system is destroyed, so it holds what was made since SetUp. A counter
// value used twice would show as one entry too few.
std::set<std::string> s_madeEffects;

ZEPH::EffectSystem* makeEffect(const ZEPH::String& name, const ZEPH::String&, bool isUI)
{
    s_liveEffects.insert(name.c_str());
    s_madeEffects.insert(name.c_str());
    return new ZEPH::EffectSystem(name, isUI, false);
}

// The counter of a "ResUtil.<n>" name.
unsigned numberOf(const std::string& name)
{
    // For "ResUtil.12" the dot is at 7, so the text from 8 on, "12", gives 12. A name without
    // digits there makes stoul throw.
    return unsigned(std::stoul(name.substr(name.find('.') + 1)));
}

bool byNumber(const std::string& a, const std::string& b)
{
    // Compared as text, "ResUtil.10" would come before "ResUtil.9".
    return numberOf(a) < numberOf(b);
}

void destroyEffect(ZEPH::EffectSystem* system)
{
    // The name belongs to the system, so it is read before the delete.
    s_liveEffects.erase(system->getName().c_str());
    delete system;
}

class ActorResourceUtilScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_liveEffects.clear();
        s_madeEffects.clear();
        ZEPH::ActorEffectSystems::install(&makeEffect, &destroyEffect);
        // The factory has to be known before indexGameFolder adds a location of type "FileSystem".
        archives.addArchiveFactory(&fileSystem);
        L = luaL_newstate();
        luaL_openlibs(L);
        ZEPH::openActorResourceUtilScriptClass(L);
    }
    void TearDown() override
    {
        lua_close(L);
        ZEPH::ActorEffectSystems::install(nullptr, nullptr);
    }

    // The game folder as the custom group, where the local-path lookup finds the files written
    // so far.
    void indexGameFolder()
    {
        std::string game = scope.pathOf("");
        // Drops the closing slash so that rfind meets the one before the folder's own name:
        // "/tmp/game/" is split into "/tmp" and "game".
        game.pop_back();
        const std::size_t slash = game.rfind('/');
        groups.addResourceLocation(game.substr(0, slash).c_str(), game.substr(slash + 1).c_str(), "FileSystem",
                                   "Custom");
    }

    // The paths of the actor, one a line, each with the game folder's path cut off.
    std::string resources(const char* actor)
    {
        lua_pushstring(L, actor);
        lua_setglobal(L, "actor");
        lua_pushstring(L, (scope.pathOf("")).c_str());
        lua_setglobal(L, "game");
        const char* chunk = R"(
            local lines = {}
            for i, path in ipairs(ActorResourceUtil.getResourcesInActor(actor)) do
                local cut = path:sub(1, #game) == game and path:sub(#game + 1) or path
                lines[#lines + 1] = cut
            end
            return table.concat(lines, '\n'))";
        if (luaL_dostring(L, chunk) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, 0);
            return "";
        }
        // Copied before the stack is emptied, since Lua guarantees the pointer only while the
        // value is on the stack.
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    // Members go in reverse order, so the archive manager is destroyed before the factory
    // registered with it.
    ActorTemplateManagerScope scope;
    ZEPH::FileSystemArchiveFactory fileSystem;
    ZEPH::ArchiveManager archives;
    ZEPH::ResourceGroupManager groups{"actorgame"};
    lua_State* L = nullptr;
};
}

TEST_F(ActorResourceUtilScripts, ListsTheSkeletonAnimationsAndExistingEffectsInByteOrder)
{
    for (const char* name : {"hero.skeleton", "idle", "idle2", "walk"})
        scope.write(name, "bytes");
    scope.write("glow.effect", "effect bytes");
    scope.write("Aura.effect", "effect bytes");
    scope.write("hero.actor", R"(<Actor name="hero" Skeleton="hero.skeleton">
  <BodyParts><BodyPart SlaveName="s" MasterName="m">
    <Effect><FileName value="glow.effect"/></Effect>
    <Effect><FileName value="missing.effect"/></Effect>
    <Effect><FileName value="Aura.effect"/></Effect>
    <Skin MeshName="absent.skin"/>
    <StaticMesh><FileName value="absent.mesh"/></StaticMesh>
  </BodyPart></BodyParts>
  <Anims><Anim Name="walk"/><Anim Name="idle"/><Anim Name="idle2"/></Anims>
</Actor>)");
    scope.write("plain.actor", R"(<Actor name="plain"><Anims><Anim Name="idle"/></Anims></Actor>)");

    indexGameFolder();

    // Upper case sorts before lower case in byte order, and "idle" before the longer "idle2". The
    // files named in the actor but never written do not appear.
    const std::string expected = "Aura.effect\nglow.effect\nhero.skeleton\nidle\nidle2\nwalk";
    EXPECT_EQ(resources("hero.actor"), expected);
    EXPECT_EQ(resources("hero.actor"), expected);
    // Each examination names its systems by a counter that runs across calls, and destroys them.
    // The counter is the process's, so it starts where the cases before left it.
    ASSERT_FALSE(s_madeEffects.empty());
    // Two existing effects in each of two calls make four systems, so a start of 9 means 9 to 12.
    // The missing effect gets none.
    const std::string first = *std::min_element(s_madeEffects.begin(), s_madeEffects.end(), byNumber);
    const unsigned start = numberOf(first);
    std::set<std::string> counted;
    for (unsigned n = start; n < start + 4; ++n)
        counted.insert("ResUtil." + std::to_string(n));
    EXPECT_EQ(s_madeEffects, counted);
    EXPECT_TRUE(s_liveEffects.empty());

    // The "idle" file exists, yet without a skeleton nothing is listed. A Lua error also gives "",
    // but resources records a failure for it.
    EXPECT_EQ(resources("plain.actor"), "");
    EXPECT_EQ(resources("nothing.actor"), "");
}
