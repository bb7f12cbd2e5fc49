/*
 * Times the same Lua loop over one font in two rows and reports the ratio between them. Both rows
 * go through run, whose flag decides only how the font is pushed into the global "target": through
 * the script class, or as a userdata with a hand-written method. The loop calls whatever it finds
 * there, so font, text and loop stay alike.
 */
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "client/bindings/GUIFontScriptClasses.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFont.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>

// "GetStringWidth" of a 64-character text called on a font from Lua, against a hand-written
// lua_CFunction that reads the font's pointer from its own userdata, builds the same GUI text
// and makes the same native call. The font has a glyph of its own for every printable ASCII unit.
namespace
{
constexpr int kCalls = 10000;
constexpr const char* kHandWrittenClass = "HandWrittenGUIFont";

class AsciiFont : public ZEPH::GUIFont
{
public:
    AsciiFont() : GUIFont(ZEPH::GUIString("bench"), ZEPH::GUIString(), FT_PIXMAP)
    {
        // Has to come before the loop, which writes up to index 0x7E and so needs at least 127
        // entries.
        resetGlyphTable(0x7E);
        // The values cycle through 7, 8 and 9: a space (32) gets 9, 'H' (72) gets 7.
        for (std::uint16_t unit = ' '; unit <= 0x7E; ++unit)
            m_glyphs[unit] = new ZEPH::GUIFontGlyph(nullptr, 7.0f + unit % 3, false);
    }
    ~AsciiFont() override { resetGlyphTable(0); }
    ZEPH::GUIFontGlyph* GetGlyphData(std::uint16_t unit) override
    {
        // A unit past the table's end gives null instead of an out-of-range read.
        return unit < m_glyphs.size() ? m_glyphs[unit] : nullptr;
    }
};

int handWrittenGetStringWidth(lua_State* L)
{
    // The userdata holds a pointer to the font, hence the second dereference. A wrong self raises
    // a Lua error here, before text exists to need destroying.
    ZEPH::GUIFont* font = *static_cast<ZEPH::GUIFont**>(luaL_checkudata(L, 1, kHandWrittenClass));
    ZEPH::GUIString text;
    // An argument that is neither string nor number gives null and leaves the text empty.
    if (const char* bytes = lua_tolstring(L, 2, nullptr))
        text.assign(bytes, std::strlen(bytes));
    lua_pushnumber(L, font->GetStringWidth(text));
    return 1;
}

// The 14-character phrase repeated five times gives 70 characters, cut to 64 once, before the
// loop.
constexpr const char* kLoop = R"(
    function widths(n)
        local font, text, count = target, string.rep("Hello, fonts! ", 5):sub(1, 64), 0
        for i = 1, n do
            if font:GetStringWidth(text) > 0 then count = count + 1 end
        end
        return count
    end)";

void run(benchmark::State& state, bool ours)
{
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGUIFontScriptClass);
    // Declared before the engine, so it outlives the Lua state that points to it.
    AsciiFont font;
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    if (ours)
        LUA_REGISTER::ObjectConversion<ZEPH::GUIFont>::push(L, &font);
    else
        Bench::pushHandWrittenObject<ZEPH::GUIFont>(L, &font, kHandWrittenClass, "GetStringWidth",
                                                    &handWrittenGetStringWidth);
    lua_setglobal(L, "target");
    luaL_dostring(L, kLoop);
    Bench::timeScriptLoop(state, L, "widths", {kCalls}, kCalls, "a call failed", kCalls);
}

void getStringWidthOurs(benchmark::State& state) { run(state, true); }
void getStringWidthReference(benchmark::State& state) { run(state, false); }
}

BENCHMARK(getStringWidthReference)->Name("GetStringWidth/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(getStringWidthOurs)->Name("GetStringWidth/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("font text width from scripts / hand-written lua_CFunction (target: at most 1.2x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
