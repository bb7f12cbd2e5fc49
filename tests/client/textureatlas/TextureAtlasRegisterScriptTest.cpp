#include "client/textureatlas/bindings/TextureAtlasRegisterScriptClass.h"
#include "engine/script/LuaEngine.h"
#include "tests/client/textureatlas/AtlasFixture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

namespace
{
class TextureAtlasRegisterScriptTest : public AtlasFixture
{
protected:
    void SetUp() override
    {
        QUADRON::registerTextureAtlasRegisterScriptClass();
        AtlasFixture::SetUp();
        if (!IsSkipped())
            lua.init();
    }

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
    EXPECT_EQ(m_pRegister->getAtlasByIndex(0)->getSpriteCount(), 1);
    EXPECT_EQ(m_pRegister->getAtlasByIndex(1)->getSpriteCount(), 1);
    EXPECT_NE(m_pRegister->getAtlasByIndex(1)->getSprite("b.png"), nullptr);
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('A', 'a.png')"), "true");
    EXPECT_EQ(run("TextureAtlasRegister.Instance():replaceMemTextureAtlas('A', 'c.png')"), "false");
    EXPECT_EQ(run("(TextureAtlasRegister.Instance():addMemTextureFolder('F', '" + gamePath("sub") + "'))"), "nil");
    EXPECT_EQ(m_pRegister->getAtlasCount(), 3u);
}
