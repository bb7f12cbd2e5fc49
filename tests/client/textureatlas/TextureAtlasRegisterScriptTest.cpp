/*
 * Drives the atlas register from Lua and checks the result on the C++ side through the same
 * singleton. The fixture registers the script class, then starts an engine whose state runs each
 * snippet, and the answers come back as text such as "nil" or "true". The tests cover adding and
 * replacing, images too large for a memory atlas, paths outside the resource folders, and the
 * charge of atlas textures to the script state's memory limit.
 */
#include "client/textureatlas/SingleFileTextureAtlas.h"
#include "client/textureatlas/bindings/TextureAtlasRegisterScriptClass.h"
#include "engine/script/LuaEngine.h"
#include "platform/log/AsyncLogger.h"
#include "tests/client/textureatlas/AtlasFixture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Adds a Lua engine to the atlas fixture; the engine stays uninitialised when the base fixture
// skips the test.
class TextureAtlasRegisterScriptTest : public AtlasFixture
{
protected:
    void SetUp() override
    {
        // Registered before init, so that the class is known when the engine builds its state.
        QUADRON::registerTextureAtlasRegisterScriptClass();
        AtlasFixture::SetUp();
        if (!IsSkipped())
            lua.init();
    }

    // Takes an expression and gives its value as text. Callers wrap calls that return nothing in
    // an extra pair of parentheses, which in Lua cuts the result to exactly one value, here nil.
    std::string run(const std::string& code) { return TestSupport::evalLua(lua.getState(), code); }

    LUA_REGISTER::LuaEngine lua;
};
}

TEST_F(TextureAtlasRegisterScriptTest, ScriptsAddAndReplaceThroughTheInstance)
{
    writeImage("a.png", "rgba", 16, 16, pattern(16, 16, 4, 1));
    writeImage("b.png", "rgba", 16, 16, pattern(16, 16, 4, 2));
    writeImage("c.png", "rgba", 32, 32, pattern(32, 32, 4, 3));
    EXPECT_EQ(run("TextureAtlasRegister.Instance() ~= nil"), "true");
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureAtlas('A', 'a.png'))"), "nil");
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureAtlas1('B', {'a.png', 'b.png'}))"), "nil");
    // The adds skip what an atlas holds already: a.png stays in A alone.
    ASSERT_EQ(m_pRegister->getAtlasCount(), 2u);
    // B was given a.png and b.png but holds one sprite, since A already had a.png.
    EXPECT_EQ(m_pRegister->getAtlasByIndex(0)->getSpriteCount(), 1);
    EXPECT_EQ(m_pRegister->getAtlasByIndex(1)->getSpriteCount(), 1);
    EXPECT_NE(m_pRegister->getAtlasByIndex(1)->getSprite("b.png"), nullptr);
    // Replacing works on a name that is already held: a.png succeeds, while c.png exists as a file
    // but sits in no atlas, so the answer is false.
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('A', 'a.png')"), "true");
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('A', 'c.png')"), "false");
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureFolder('F', '" + gamePath("sub") + "'))"), "nil");
    EXPECT_EQ(m_pRegister->getAtlasCount(), 3u);
}

TEST_F(TextureAtlasRegisterScriptTest, AnImageTooBigForAMemoryAtlasBecomesAnAtlasOfItsOwn)
{
    // 1024 pixels is twice the 512 that a memory atlas texture has across.
    writeImage("wide.png", "rgba", 1024, 16, pattern(1024, 16, 4, 5));
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureAtlas('W', 'wide.png'))"), "nil");
    // The logger delivers from elsewhere, so without the flush the line might not have reached
    // m_logged when it is counted.
    Platform::AsyncLogger::flush();
    const std::string line = " tex too big, use single texAtlas, atlasname: W, imagePath: wide.png, checkIsExsit: 1";
    EXPECT_EQ(std::count_if(m_logged.begin(), m_logged.end(),
                            [&line](const Platform::LogMessage& message) { return message.text == line; }),
              1);
    ASSERT_EQ(m_pRegister->getAtlasCount(), 1u);
    EXPECT_NE(dynamic_cast<QUADRON::SingleFileTextureAtlas*>(m_pRegister->getAtlasByIndex(0)), nullptr);
    // Held now, so a second add is skipped, and only an image an atlas holds is replaced.
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureAtlas('W', 'wide.png'))"), "nil");
    EXPECT_EQ(m_pRegister->getAtlasCount(), 1u);
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('W', 'other.png')"), "false");
}

// A held sprite whose image grew past a memory atlas's size makes its atlas a single-file atlas
// of the new image: the block configurations that point at the old one keep a live atlas.
TEST_F(TextureAtlasRegisterScriptTest, AnAtlasReplacedByAGrownImageStaysValidForWhatHoldsIt)
{
    // The first version fits a memory atlas; the second one, written below under the same name, is
    // 1024 wide and does not.
    writeImage("stone.png", "rgba", 16, 16, pattern(16, 16, 4, 1));
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureAtlas('DefaultBlocks', 'stone.png'))"), "nil");
    // A plain pointer taken before the replacement, standing for the block configurations that
    // keep one.
    const QUADRON::TextureAtlas* held = m_pRegister->getTextureAtlas<QUADRON::MemTextureAtlas>("DefaultBlocks", false);
    ASSERT_NE(held, nullptr);
    writeImage("stone.png", "rgba", 1024, 16, pattern(1024, 16, 4, 2));
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('DefaultBlocks', 'stone.png')"), "true");
    ASSERT_EQ(m_pRegister->getAtlasCount(), 1u);
    EXPECT_NE(dynamic_cast<QUADRON::SingleFileTextureAtlas*>(m_pRegister->getAtlasByIndex(0)), nullptr);
    // Reads through the old pointer after the register has swapped its entry: the object must
    // still be alive, and still know its name and its sprite.
    EXPECT_EQ(held->getName(), "DefaultBlocks");
    EXPECT_EQ(held->getSpriteIndex("stone.png"), 0);
}

TEST_F(TextureAtlasRegisterScriptTest, ScriptsAddOnlyImagesAndFoldersInsideTheResourceFolders)
{
    // Images beside the game folder, which the atlas alone would open or list.
    m_tree.write("elsewhere/placeholder", "");
    // Names are relative to the game folder, so "../elsewhere" lands beside it.
    writeImage("../elsewhere/a.png", "rgba", 16, 16, pattern(16, 16, 4, 1));
    writeImage("../elsewhere/b.png", "rgba", 16, 16, pattern(16, 16, 4, 2));
    writeImage("inside.png", "rgba", 16, 16, pattern(16, 16, 4, 3));
    const std::string outside = m_tree.path() + "/elsewhere/a.png";
    // An absolute path and a relative one that climbs out, for images and for folders. The calls
    // still return nil, so refusal shows in the missing sprites and in the log count at the end.
    const std::string calls[] = {
        "TextureAtlasRegister.Instance():addMemTextureAtlas('A', '" + outside + "')",
        "TextureAtlasRegister.Instance():addMemTextureAtlas('A', '../elsewhere/b.png')",
        "TextureAtlasRegister.Instance():addMemTextureFolder('F', '" + m_tree.path() + "/elsewhere')",
        "TextureAtlasRegister.Instance():addMemTextureFolder('F', '../elsewhere')",
    };
    for (const std::string& call : calls)
    {
        SCOPED_TRACE(call);
        EXPECT_EQ(run("(" + call + ")"), "nil");
        EXPECT_EQ(m_pRegister->findSprite(outside.c_str()), nullptr);
        EXPECT_EQ(m_pRegister->findSprite("../elsewhere/b.png"), nullptr);
    }
    // A list keeps its names inside and leaves the others out.
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureAtlas1('L', {'" + outside + "', 'inside.png'}))"),
              "nil");
    EXPECT_NE(m_pRegister->findSprite("inside.png"), nullptr);
    EXPECT_EQ(m_pRegister->findSprite(outside.c_str()), nullptr);
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('L', '" + outside + "')"), "false");
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('L', 'inside.png')"), "true");
    // Four refused calls, one refused name in the list and one refused replacement make six; the
    // two uses of inside.png add none.
    EXPECT_EQ(countLogged("Refused path outside the resource folders from script"), 6u);
}

// Each new atlas name makes a 512 x 512 texture that stands until the register goes: a script's
// loop would hold them past its memory limit.
TEST_F(TextureAtlasRegisterScriptTest, AtlasesAScriptMakesAreChargedToItsStateUntilTheRegisterGoes)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    // A full collection first, so that garbage left from start-up does not count in the figures
    // the limit is built from.
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    constexpr std::size_t Room = 4 * QUADRON::MemTextureAtlas::TextureBytes;
    // Current use plus the bytes of four atlas textures: the loop asks for 64 atlases and has to
    // run into the limit early.
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + Room);
    const std::string loop = "local r = TextureAtlasRegister.Instance() "
                             "for i = 1, 64 do r:addMemTextureFolder('F' .. i, '" + gamePath("sub") + "') end";
    EXPECT_EQ(TestSupport::runLuaInCall(L, loop), "not enough memory");
    bounds.setMemoryLimit(0);
    const std::size_t made = m_pRegister->getAtlasCount();
    // At least one atlas proves the charge did not block the first; more than four would mean
    // textures went uncharged.
    EXPECT_GE(made, 1u);
    EXPECT_LE(made, 4u);
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, made * QUADRON::MemTextureAtlas::TextureBytes);
    // Destroying the register must give back the whole charge, down to the figure from before the
    // loop.
    ZEPH::Singleton<QUADRON::TextureAtlasRegister>::destroy();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    // Leaves the fixture's pointer on a live register again after the destroy above.
    m_pRegister = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
}
