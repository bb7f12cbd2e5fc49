/*
 * Moves window properties chosen by a script to their targets, a little each frame. uiTweenTo
 * reads the script's list once into pairs and keeps them in a map under the window's id; render
 * walks that map, works out the time since each tween's start and lets step move the pairs. A step
 * begins from the value the window has at that moment, not from a stored start value, so a change
 * made elsewhere in between is carried on from. Finished pairs leave the list, and a tween with
 * none left leaves the map, which lets its window be tweened again.
 */
#include "client/guimotion/UITweenRender.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/util/StringUtil.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
ZEPH::GUIString readText(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    ZEPH::GUIString text = LUA_REGISTER::LuaValue<ZEPH::GUIString>::read(L, -1);
    lua_pop(L, 1);
    return text;
}
}

UITweenRender* UITweenRender::Instance()
{
    // Lives for the process: the render pass and the scripts reach it to the end.
    static UITweenRender* s_instance = new UITweenRender();
    return s_instance;
}

UITweenRender::Pair UITweenRender::makePair(lua_State* L, int element)
{
    Pair pair;
    const ZEPH::GUIString name = readText(L, element, "name");
    struct Named
    {
        const char* name;
        Kind kind;
    };
    // The names are compared exactly, in this spelling: "Hight" gives Kind::Height, while "Height"
    // matches nothing and stays Kind::Other.
    static constexpr Named kinds[] = {{"X", Kind::X}, {"Y", Kind::Y}, {"Width", Kind::Width}, {"Hight", Kind::Height}, {"Alpha", Kind::Alpha}};
    for (const Named& named : kinds)
        if (name.compare(named.name) == 0)
            pair.kind = named.kind;
    if (pair.kind == Kind::Other)
        return pair;
    const ZEPH::String target(readText(L, element, "targetValue").c_str());
    if (pair.kind == Kind::Alpha)
        pair.targetScale = ZEPH::StringUtil::ParseFloat(target);
    else
    {
        const ZEPH::UDim value = ZEPH::StringUtil::ParseScaleOffset(target);
        pair.targetScale = value.scale;
        pair.targetOffset = value.offset;
    }
    return pair;
}

void UITweenRender::uiTweenTo(ZEPH::GUIWindow* window, lua_State* L, int idx, std::int32_t length, std::int32_t tick)
{
    if (window == nullptr || m_tweens.count(window->getId()) != 0)
        return;
    // The entry is made before the list is read. Without a table it has no pairs, and the next
    // render removes it.
    Tween& tween = m_tweens[window->getId()];
    tween.window.reset(window);
    tween.length = length;
    tween.start = tick;
    if (L == nullptr || lua_type(L, idx) != LUA_TTABLE)
        return;
    const int list = lua_absindex(L, idx);
    for (lua_Integer i = 1; lua_geti(L, list, i) != LUA_TNIL; ++i)
    {
        // An element that is no table has neither field: its pair ends at the first step.
        if (lua_type(L, -1) == LUA_TTABLE)
        {
            tween.pairs.push_back(makePair(L, lua_absindex(L, -1)));
        }
        else
            tween.pairs.push_back(Pair());
        lua_pop(L, 1);
    }
    // The loop ends with the nil of the first gap still pushed; this takes it off.
    lua_pop(L, 1);
}

void UITweenRender::render(std::int32_t tick, float partialTick)
{
    for (auto entry = m_tweens.begin(); entry != m_tweens.end();)
    {
        Tween& tween = entry->second;
        ZEPH::GUIWindow* window = tween.window.get();
        if (window == nullptr)
        {
            entry = m_tweens.erase(entry);
            continue;
        }
        const float elapsed = static_cast<float>(tick) + partialTick - static_cast<float>(tween.start);
        // step changes the window as it tests, and erase_if calls it once for each pair. The pairs
        // share one previousElapsed, so it is updated only afterwards.
        std::erase_if(tween.pairs, [&](const Pair& pair) { return step(*window, pair, elapsed, tween.previousElapsed, tween.length); });
        tween.previousElapsed = elapsed;
        if (tween.pairs.empty())
            entry = m_tweens.erase(entry);
        else
            ++entry;
    }
}

bool UITweenRender::step(ZEPH::GUIWindow& window, const Pair& pair, float elapsed, float previousElapsed, std::int32_t length)
{
    if (pair.kind == Kind::Other)
        return true;
    if (elapsed <= 0.0f)
        return false;
    // The share of what is left that this frame covers.
    const float k = (elapsed - previousElapsed) / (static_cast<float>(length) - elapsed);
    // With length 10, previousElapsed 4 and elapsed 5, k is 1 / 5: a value at 0 heading for 100
    // becomes 20. At or past the length the target is set exactly, which keeps the zero or
    // negative divisor of k out of the result.
    const bool finished = elapsed >= static_cast<float>(length) || k >= 1.0f;
    const auto toward = [&](float current, float target) { return finished ? target : current + (target - current) * k; };
    if (pair.kind == Kind::Alpha)
    {
        window.SetAlpha(toward(window.GetAlpha(), pair.targetScale));
        return finished;
    }
    ZEPH::UDim current;
    // Other and Alpha have returned above, so default stands for Height, here and in the second
    // switch.
    switch (pair.kind)
    {
    case Kind::X: current = window.GetXPosition(); break;
    case Kind::Y: current = window.GetYPosition(); break;
    case Kind::Width: current = window.GetWidth(); break;
    default: current = window.GetHeight(); break;
    }
    const ZEPH::UDim value(toward(current.scale, pair.targetScale), toward(current.offset, pair.targetOffset));
    switch (pair.kind)
    {
    case Kind::X: window.SetXPosition(value); break;
    case Kind::Y: window.SetYPosition(value); break;
    case Kind::Width: window.SetWidth(value); break;
    default: window.SetHeight(value); break;
    }
    return finished;
}
}
