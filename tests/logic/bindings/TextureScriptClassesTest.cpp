/*
 * Drives the texture, sampler, material and atlas script classes from Lua against a real GL
 * renderer and a temporary game folder. Most tests run a chunk, compare its first result as text,
 * then check the effect from the C++ side: bytes on disk, GL parameters, reference counts, log
 * lines or memory charges. Expected file bytes come from Python and decoded pixels from an image
 * converter, so the code under test is not its own judge. The script state and the renderer end at
 * different times, and several tests depend on which goes first.
 */
#include "engine/gles2/GLES2SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyPush.h"
#include "engine/stream/Buffer.h"
#include "engine/thread/SafeWorkerThread.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RunPython.h"

#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <lua.hpp>

#include <cstring>
#include <filesystem>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;

class TextureScripts : public GLES2TextureTest
{
protected:
    // The base sets up the renderer first; the class entries are added before init().
    void SetUp() override
    {
        GLES2TextureTest::SetUp();
        QUADRON::addEngineLogicScriptEntries();
        engine.init();
        L = engine.getState();
    }
    void TearDown() override
    {
        // Objects the script no longer reaches are collected while the renderer is still up. Those
        // held by globals stay until the engine member is destroyed, which is after the base's
        // TearDown.
        lua_settop(L, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        GLES2TextureTest::TearDown();
    }

    // The chunk's first result as tostring gives it, or the error's text.
    std::string run(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        // luaL_tolstring pushes the text on the stack, so it is copied before the stack is
        // cleared. A chunk without results gives an empty string, which the tests read as success
        // without a value.
        std::string text = lua_gettop(L) > 0 ? luaL_tolstring(L, 1, nullptr) : "";
        lua_settop(L, 0);
        return text;
    }
    std::string runInCall(const std::string& chunk) { return TestSupport::runLuaInCall(L, chunk); }
    std::string game(const std::string& name = "") const { return m_tree.path() + "/game/" + name; }

    LUA_REGISTER::LuaEngine engine;
    lua_State* L = nullptr;
};

// The file of a 3 x 2 grid as Python's struct writes the format.
std::string pythonGridFile(const std::string& mask, int colorBytes, const std::string& colors)
{
    // The "<" packs little-endian without padding, so the header takes 2 + 2 + 2 + 1 + 2 = 9 bytes
    // before the colours. The mask is parsed with base 0 to take both "0x25" and "0", and the
    // colours are quoted so that an empty list still arrives as an argument.
    return TestSupport::runPython("import struct, sys\n"
                                  "b = struct.pack(\"<HHHBH\", 1, 3, 2, int(sys.argv[1], 0), int(sys.argv[2]))\n"
                                  "print((b + bytes.fromhex(sys.argv[3])).hex())\n",
                                  mask + " " + std::to_string(colorBytes) + " '" + colors + "'");
}

std::string hexOf(const std::string& bytes)
{
    // Two lower-case digits a byte, high half first, as Python's hex() writes them; the closing
    // newline matches the one print adds.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
        hex += {digits[c >> 4], digits[c & 15]};
    return hex + "\n";
}

TEST_F(TextureScripts, ColourFilesAreTheFormatsBytesAndDecodeBack)
{
    run("fill = FillColorTexture.new('fill', 4, 6) R = {1, 0, 0} G = {0, 1, 0} B = {0, 0, 1} W = {1, 1, 1}");
    EXPECT_EQ(run("return fill:getTextureName()"), "fill");
    EXPECT_EQ(run("return fill:encode({{R, W, B}, {W, W, G}}, W, '" + game("grid.bin") + "')"), "true");
    // The mask has a bit for each cell that differs from the fill colour W, row by row from the
    // lowest bit. R, B and G are cells 0, 2 and 5, so it is 1 + 4 + 32 = 0x25, and their colours
    // take 3 * 3 = 9 bytes.
    EXPECT_EQ(hexOf(fileBytes(game("grid.bin"))), pythonGridFile("0x25", 9, "ff00000000ff00ff00"));
    // With no cell differing from the fill, the file is the bare header.
    EXPECT_EQ(run("return fill:encode({{W, W, W}, {W, W, W}}, W, '" + game("plain.bin") + "')"), "true");
    EXPECT_EQ(hexOf(fileBytes(game("plain.bin"))), pythonGridFile("0", 0, ""));

    // One differing pixel more than a signed 16-bit colour length can count.
    EXPECT_EQ(run("local row = {} for i = 1, 10923 do row[i] = R end "
                  "return fill:encode({row}, W, '" + game("big.bin") + "')"),
              "false");
    // A colour takes three bytes: 10923 * 3 = 32769 passes 32767 and must leave no file behind,
    // while 10922 * 3 = 32766 still fits and is written to the same path.
    EXPECT_FALSE(std::filesystem::exists(game("big.bin")));
    EXPECT_EQ(run("local row = {} for i = 1, 10922 do row[i] = R end "
                  "return fill:encode({row}, W, '" + game("big.bin") + "')"),
              "true");
    // A file that cannot be written is false too.
    EXPECT_EQ(run("return fill:encode({{R}}, W, '" + game("no/such/folder.bin") + "')"), "false");

    // Inline, the decoding is finished when decode returns, so the rows can be read at once. The
    // switch is turned back right after, since the worker is shared.
    WorkerThread::getDefault()->setRunInline(true);
    run("fill:decode('" + game("grid.bin") + "', {1, 1, 1, 0.5})");
    WorkerThread::getDefault()->setRunInline(false);
    // Each cell prints as red, green, blue, then alpha, and "|" ends a row. The file stores three
    // bytes a colour, so the stored cells too show the 0.5 alpha of the colour given to decode.
    EXPECT_EQ(run("local rows = FillColorTexture.getDecodeColorInfo('fill') local out = {} "
                  "for _, row in ipairs(rows) do for _, c in ipairs(row) do "
                  "out[#out + 1] = string.format('%g%g%g/%g', c[1], c[2], c[3], c[4]) end out[#out + 1] = '|' end "
                  "return table.concat(out, ' ')"),
              "100/0.5 111/0.5 001/0.5 | 111/0.5 111/0.5 010/0.5 |");
    EXPECT_EQ(run("FillColorTexture.clearColorInfo('fill') return FillColorTexture.hasDecodeColorInfo('fill')"), "false");
    WorkerThread::destroyDefault();
}

TEST_F(TextureScripts, ToPngPaintsTheLastRowInTheFirstBand)
{
    run("fill = FillColorTexture.new('png', 4, 6)");
    // Three rows of two cells on 4 x 6 pixels make each cell 2 x 2 pixels.
    ASSERT_EQ(run("return fill:toPng({{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 1}}, {{0, 0, 0}, {1, 1, 0}}}, '" +
                  game("rows.png") + "')"),
              "true");
    // Raw 8-bit RGB has no header, so a pixel's offset follows from its position alone: 4 * 6 * 3
    // = 72 bytes in all.
    ASSERT_TRUE(convert(game("rows.png") + " -depth 8 rgb:" + game("rows.rgb")));
    const std::string bytes = fileBytes(game("rows.rgb"));
    ASSERT_EQ(bytes.size(), 4u * 6u * 3u);
    // A line is 4 pixels of 3 bytes, so line y starts at byte y * 12.
    const auto line = [&bytes](int y) { return hexOf(bytes.substr(std::size_t(y) * 12, 12)); };
    for (int y : {0, 1})
        EXPECT_EQ(line(y), "000000000000ffff00ffff00\n") << y;
    for (int y : {2, 3})
        EXPECT_EQ(line(y), "0000ff0000ffffffffffffff\n") << y;
    for (int y : {4, 5})
        EXPECT_EQ(line(y), "ff0000ff000000ff0000ff00\n") << y;
}

TEST_F(TextureScripts, FillTextureFilesStayInsideTheResourceFolders)
{
    const std::string outside = m_tree.path() + "/outside";
    // The folder really exists, so a write that got past the path check would succeed and show up
    // in it.
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, game("link"));
    run("fill = FillColorTexture.new('confined', 4, 4) W = {1, 1, 1}");
    // Three ways out of the game folder: a parent step, an absolute path, and a link that lies
    // inside the folder but leads outside.
    const std::string paths[] = {game("../outside/f.bin"), outside + "/f.bin", game("link/f.bin")};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(run("return fill:encode({{{1, 0, 0}}}, W, '" + path + "')"), "false");
        EXPECT_EQ(run("return fill:toPng({{{1, 0, 0}}}, '" + path + "')"), "false");
        EXPECT_EQ(run("fill:decode('" + path + "', W) return FillColorTexture.hasDecodeColorInfo('confined')"),
                  "false");
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // A false result alone could also mean a failed read or write; one log line for each of the
    // three paths shows that the path itself was refused.
    EXPECT_EQ(countLogged("FillColorTexture.encode: refused path"), 3u);
    EXPECT_EQ(countLogged("FillColorTexture.toPng: refused path"), 3u);
    EXPECT_EQ(countLogged("FillColorTexture.decode: refused path"), 3u);
}

TEST_F(TextureScripts, SamplerDescriptionsTruncateAndApplyOnlyOnANewHash)
{
    std::shared_ptr<SamplerState> sampler = m_pRenderer->createSamplerState(SamplerState::engineDesc());
    // The global s shares ownership of the sampler, while owned below is a proxy that holds a
    // description by value; setDesc treats the two kinds of description proxy differently at the
    // end of the test.
    LUA_REGISTER::pushSharedPtrProxy(L, sampler);
    lua_setglobal(L, "s");
    LUA_REGISTER::pushValProxy(L, SamplerState::SamplerDesc{});
    lua_setglobal(L, "owned");
    run("d = s:getDesc()");
    // The minimum reads as an unsigned 32-bit number: 4294967296 - 1000 = 4294966296 stands for
    // -1000.
    EXPECT_EQ(run("return d.minLOD .. ' ' .. d.maxLOD"), "4294966296 1000");
    // Values are cut to the field's width: 300 - 256 = 44 in eight bits, 2.7 loses its fraction,
    // and -1 wraps to 4294967295. The filter is read back as a float, hence "2.0".
    EXPECT_EQ(run("d.maxAnisotropy = 300 d.minFilter = 2.7 d.minLOD = -1 return d.maxAnisotropy .. ' ' .. "
                  "d.minFilter .. ' ' .. d.minLOD"),
              "44 2.0 4294967295");
    // Written in place: the sampler's own description changed, not yet its GPU state.
    EXPECT_EQ(sampler->getDesc().maxAnisotropy, 44);
    const auto* gles = static_cast<GLES2SamplerState*>(sampler.get());
    EXPECT_EQ(gles->getMagFilter(), GLenum(GL_LINEAR));

    const std::uint32_t before = sampler->getHash();
    // Here d is the sampler's own description, already changed in place, so comparing it with the
    // sampler's would show no difference. The hash kept from the last setDesc does.
    EXPECT_EQ(run("d.magFilter = 1 s:setDesc(d)"), "");
    EXPECT_NE(sampler->getHash(), before);
    GLuint name = 0;
    glGenTextures(1, &name);
    sampler->applyToTexture(2, name, -1, 1);
    // The parameter is read from whatever texture is bound, so the texture is bound before the
    // query.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(magFilter, GL_NEAREST);
    glDeleteTextures(1, &name);

    const std::uint32_t applied = sampler->getHash();
    // Nothing was written since the last call, so the hash stays as it is.
    EXPECT_EQ(run("s:setDesc(d)"), "");
    EXPECT_EQ(sampler->getHash(), applied);
    // A description that its proxy owns by value is refused with an error, unlike d, which refers
    // into the sampler.
    EXPECT_NE(run("s:setDesc(owned)").find("ProxyDataToCpp error: need pure ptr get shared_ptr"), std::string::npos);
    EXPECT_NE(run("s:setDesc(1)").find("no class at first argument"), std::string::npos);
}

// The sampler state a script asks a material for is the material's own: each description the
// script sets on it reaches that material's texture, and no other material of the same one.
TEST_F(TextureScripts, AScriptsSamplerWritesReachItsMaterialsTextureOnly)
{
    // 4 x 4 pixels of four bytes each.
    Buffer white(4 * 4 * 4);
    std::memset(white.getData(), 255, white.getSize());
    Texture* sampled = manager().createManual("scripted", Texture::TT_2D, PF_RGBA8_UNORM, 6, 4, 4, 1, 1, white, true);
    ASSERT_NE(sampled, nullptr);
    Ref<Material> scripted = Material::create("Scripted");
    Ref<Material> other = Material::create("Other");
    scripted->setTexture(0, sampled);
    LUA_REGISTER::LuaValue<Material*>::push(L, scripted.get());
    lua_setglobal(L, "m");
    EXPECT_EQ(run("local s = m:getSamplerState(0) local d = s:getDesc() d.magFilter = 1 d.minFilter = 1 "
                  "s:setDesc(d)"),
              "");
    // The write gave the scripted material a state of its own; a material that no script has
    // touched keeps the common one, which the next check shows by comparing pointers with a newly
    // made material.
    EXPECT_EQ(scripted->getSamplerState(0)->getDesc().magFilter, SamplerState::FO_POINT);
    EXPECT_EQ(other->getSamplerState(0)->getDesc().magFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(Material::create("Later")->getSamplerState(0), other->getSamplerState(0));

    // False reports that the texture did not yet match its material's state; by the time the call
    // returns the GL parameters do, and so the second call gives true.
    EXPECT_FALSE(scripted->checkTextureSamplerState());
    EXPECT_EQ(textureParameter(sampled->getDeviceName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(sampled->getDeviceName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_TRUE(scripted->checkTextureSamplerState());

    // The texture now holds the very state the script writes again: the next change reaches it too.
    EXPECT_EQ(sampled->getSamplerState(), scripted->getSamplerState(0));
    // Both a filter and an address mode change, so the GL values below cannot be left over from
    // the first write.
    EXPECT_EQ(run("local s = m:getSamplerState(0) local d = s:getDesc() d.magFilter = 2 d.addrUMode = 2 "
                  "s:setDesc(d)"),
              "");
    EXPECT_FALSE(scripted->checkTextureSamplerState());
    EXPECT_EQ(textureParameter(sampled->getDeviceName(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(sampled->getDeviceName(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(scripted->checkTextureSamplerState());
    // The script's reference to the material goes before the local one does, and the material lets
    // go of its texture.
    lua_pushnil(L);
    lua_setglobal(L, "m");
    scripted->clearTexture(0);
}

TEST_F(TextureScripts, ImageSizesAreVectorsOfTheirPair)
{
    writeImage("size.png", "rgba", 8, 4, std::vector<std::uint8_t>(8 * 4 * 4, 255));
    // The global table must exist before the call: the result takes it as its metatable.
    run("Vector2 = {}");
    EXPECT_EQ(run("local v = TextureManager.getImageWidthAndHeight('size.png') "
                  "return v.x .. ' ' .. v.y .. ' ' .. tostring(getmetatable(v) == Vector2)"),
              "8.0 4.0 true");
    // An image that cannot be found gives a pair of -1, not an error.
    EXPECT_EQ(run("local v = TextureManager.getImageWidthAndHeight('missing.png') return v.x .. ' ' .. v.y"),
              "-1.0 -1.0");
}

TEST_F(TextureScripts, AScriptReleasesEachTextureItCreatedOnceAndNoneItOnlyReached)
{
    // A texture the engine holds, which a script reaches through a material or an imageset.
    Texture* held = manager().createTexture("held.png", 6, Texture::LT_RESOURCE, false, false);
    ASSERT_NE(held, nullptr);
    LUA_REGISTER::ObjectConversion<Texture>::push(L, held);
    lua_setglobal(L, "held");
    // The count is taken first so that only refusals made by this chunk are compared.
    const std::size_t refused = countLogged("Refused releaseResource from script");
    // Creating the same name twice takes two references. The first release leaves one and returns
    // false, the second frees the texture and returns true. The third and the release of held are
    // refused, also with false, so only the two new log lines tell a refusal from a remaining
    // reference.
    EXPECT_EQ(run("local m = TextureManager.Instance() "
                  "local mine = m:createTexture('mine.png', 6, 0, false, false) "
                  "local twice = m:createTexture('mine.png', 6, 0, false, false) "
                  "return tostring(m:releaseResource(mine, false)) .. ' ' .. tostring(m:releaseResource(twice, false)) "
                  ".. ' ' .. tostring(m:releaseResource(mine, false)) .. ' ' .. tostring(m:releaseResource(held, false))"),
              "false true false false");
    EXPECT_EQ(manager().getByName("mine.png"), nullptr);
    // The refused release took nothing from the engine's own reference, which is given back below.
    EXPECT_EQ(held->getRefCount(), 1);
    EXPECT_EQ(countLogged("Refused releaseResource from script"), refused + 2);
    manager().releaseResource(held, false);
}

// A texture a script keeps past its last reference, released at once or parked and then dropped
// from the pool, is refused by handle: its proxy never reads the freed texture (the sanitizer
// build shows the difference), and releasing it again stays a refused release.
TEST_F(TextureScripts, ATextureKeptPastItsLastReferenceIsRefused)
{
    writeImage("kept.png", "rgba", 4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 255));
    // The flag goes to the last release only: false frees the texture at once, true parks it in
    // the pool.
    for (const char* delayed : {"false", "true"})
    {
        SCOPED_TRACE(delayed);
        // The second createTexture adds a reference and returns the very same proxy. That is why
        // the first release gives false and only the second, with the flag, gives true.
        EXPECT_EQ(run(std::string("m = TextureManager.Instance() t = m:createTexture('kept.png', 6, 0, false, false) "
                                  "return tostring(t:load()) .. ' ' .. t:getWidth() .. ' ' .. "
                                  "tostring(rawequal(t, m:createTexture('kept.png', 6, 0, false, false))) .. ' ' .. "
                                  "tostring(m:releaseResource(t, false)) .. ' ' .. tostring(m:releaseResource(t, ") +
                      delayed + "))"),
                  "true 4 true false true");
        for (const bool expired : {false, true})
        {
            // The first pass uses the proxy while a delayed texture is still parked, the second
            // after the full delay has dropped it. Both must be refused alike.
            if (expired)
                manager().updateDelayResource(ResourceManager::DefaultDelayMilliseconds);
            for (const char* use : {"t:getWidth()", "t:load()"})
            {
                SCOPED_TRACE(use);
                EXPECT_THAT(run(std::string("return ") + use), HasSubstr("access object by invalid handle. stack index 1"));
            }
            // Using the texture raises an error, but releasing it again only returns false.
            EXPECT_EQ(run("return tostring(m:releaseResource(t, false))"), "false");
        }
        EXPECT_EQ(manager().getByName("kept.png"), nullptr);
    }
}

// The manager deletes its textures at its end, whoever still points at them: a script's kept
// texture is refused from then on, and its proxy, collected with the state after the root, does
// nothing with the gone texture or GL context.
TEST_F(TextureScripts, ATextureKeptPastItsManagerIsRefused)
{
    writeImage("kept.png", "rgba", 4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 255));
    ASSERT_EQ(run("t = TextureManager.Instance():createTexture('kept.png', 6, 0, false, false) "
                  "return tostring(t:load())"),
              "true");
    // The renderer goes early while the global t keeps its proxy, so the state outlives the
    // manager and can still be asked to use the texture.
    releaseRenderer();
    EXPECT_THAT(run("return t:getWidth()"), HasSubstr("access object by invalid handle. stack index 1"));
}

// Fill textures that a script keeps, or grows, are charged to its state: past the limit they are
// refused in the script, the state stays within it, and once the script lets them go the charge
// is gone and a new texture is made.
TEST_F(TextureScripts, FillTexturesPastTheStatesMemoryLimitAreRefused)
{
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    // Two ways to grow: many textures kept in a table, and one small texture resized after it was
    // made. The first asks for 64 * 256 * 256 = 4194304 pixels, as many as the limit below leaves
    // bytes.
    const char* const Growths[] = {
        "kept = {} for i = 1, 64 do kept[i] = FillColorTexture.new('kept' .. i, 256, 256) end",
        "kept = FillColorTexture.new('grown', 16, 16) kept:onSize(4096, 4096)",
    };
    for (const char* grow : Growths)
    {
        SCOPED_TRACE(grow);
        // The limit is set anew for each way, 4 MiB above what the state uses at that moment.
        bounds.setMemoryLimit(bounds.bytesInUse() + (std::size_t(4) << 20));
        EXPECT_EQ(runInCall(grow), "not enough memory");
        // The state's own bytes and the native bytes of its textures count together against one
        // limit.
        EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
        // What was made before the refusal is still kept, and still charged.
        EXPECT_GT(bounds.nativeBytesInUse(), 0u);
        // Clearing the variable alone releases nothing; the charge goes when the textures are
        // collected.
        EXPECT_EQ(runInCall("kept = nil collectgarbage()"), "");
        EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
        EXPECT_EQ(runInCall("kept = FillColorTexture.new('again', 256, 256) kept = nil"), "");
        bounds.setMemoryLimit(0);
    }
}

// Textures a script drops are collected before the limit refuses one: a loop that makes many
// more than the limit holds, one at a time, runs to its end.
TEST_F(TextureScripts, DroppedFillTexturesNeverReachTheLimit)
{
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    bounds.setMemoryLimit(bounds.bytesInUse() + (std::size_t(4) << 20));
    // Each texture is unreachable once its turn of the loop ends, so there is always garbage to
    // collect, though the script never asks for a collection.
    EXPECT_EQ(runInCall("for i = 1, 64 do local t = FillColorTexture.new('dropped' .. i, 256, 256) end"), "");
    bounds.setMemoryLimit(0);
}

TEST_F(TextureScripts, AtlasParametersComeFromTheGamesLayouts)
{
    // Values are gathered at every depth: a.png comes from the part after "|", c.png from two
    // levels further down, and b.jpg between them is left out with a log line.
    writeGameFile("ui/panel.layout", "<GUILayout><Window><Property value=\"set|a.png\"><Sub value=\"b.jpg\">"
                                     "<Deep value=\"c.png\"/></Sub></Property></Window></GUILayout>");
    writeGameFile("ui/empty.layout", "<!-- no root element -->");
    // One atlas comes back, named after its layout file; the layout without a root adds no entry.
    EXPECT_EQ(run("local list = GenAtlas.generateAtlas() local p = list[1] "
                  "return #list .. ' ' .. p.atlasName .. ' ' .. p.maxWidth .. ' ' .. p.fillPixel .. ' ' .. "
                  "table.concat(p.pathList, ',')"),
              "1 panel 2048 0 " + game("a.png") + "," + game("c.png"));
    EXPECT_GE(countLogged("not support jpg image!!!"), 1u);

    std::filesystem::create_directories(m_tree.path() + "/bare");
    // The game root now points at a folder without layouts, which gives an empty list and no
    // error.
    m_pRoots->m_game = m_tree.str("bare");
    EXPECT_EQ(run("return #GenAtlas.generateAtlas()"), "0");
}
}
