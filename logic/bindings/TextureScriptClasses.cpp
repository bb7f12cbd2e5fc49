#include "logic/bindings/TextureScriptClasses.h"

#include "engine/render/SamplerState.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "engine/texture/FillColorTexture.h"
#include "logic/bindings/ConfinedScriptPath.h"
#include "logic/bindings/RenderStateScriptRanges.h"
#include "logic/scriptlib/misc/GenerateAtlas.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// Colour rows travel as arrays of arrays of colours, read by each table's length.
template <>
struct LUA_REGISTER::LuaValue<ZEPH::ColorGrid>
{
    static ZEPH::ColorGrid read(lua_State* L, int idx)
    {
        ZEPH::ColorGrid grid;
        if (!lua_istable(L, idx))
            return grid;
        idx = lua_absindex(L, idx);
        const lua_Integer rows = readRawArrayLength(L, idx, "a grid of colours");
        grid.reserve(static_cast<std::size_t>(std::min(rows, MaxReservedElements)));
        // Each row may be the same table: the cells of all rows together stay within one array.
        lua_Integer cells = 0;
        for (lua_Integer r = 1; r <= rows; ++r)
        {
            std::vector<ZEPH::Color>& row = grid.emplace_back();
            if (lua_rawgeti(L, idx, r) == LUA_TTABLE)
            {
                const lua_Integer columns = readRawArrayLength(L, -1, "a row of colours");
                cells += columns;
                checkArrayLength(L, cells, "a grid of colours");
                row.reserve(static_cast<std::size_t>(std::min(columns, MaxReservedElements)));
                for (lua_Integer c = 1; c <= columns; ++c)
                {
                    lua_rawgeti(L, -1, c);
                    row.push_back(readColor(L, -1));
                    lua_pop(L, 1);
                }
            }
            lua_pop(L, 1);
        }
        return grid;
    }
    static void push(lua_State* L, const ZEPH::ColorGrid& grid)
    {
        lua_createtable(L, static_cast<int>(grid.size()), 0);
        lua_Integer r = 0;
        for (const std::vector<ZEPH::Color>& row : grid)
        {
            lua_createtable(L, static_cast<int>(row.size()), 0);
            lua_Integer c = 0;
            for (const ZEPH::Color& color : row)
            {
                pushFloat4Array(L, color.r, color.g, color.b, color.a);
                lua_rawseti(L, -2, ++c);
            }
            lua_rawseti(L, -2, ++r);
        }
    }
};

// The atlas entries as values that the script owns.
template <>
struct LUA_REGISTER::LuaValue<QUADRON::GenAtlasParamsList>
{
    static void push(lua_State* L, const QUADRON::GenAtlasParamsList& list)
    {
        lua_createtable(L, static_cast<int>(list.size()), 0);
        lua_Integer n = 0;
        for (const QUADRON::GenAtlasParams& params : list)
        {
            pushValProxy(L, params);
            lua_rawseti(L, -2, ++n);
        }
    }
};

namespace QUADRON
{
namespace
{
using ZEPH::Color;
using ZEPH::ColorGrid;
using ZEPH::FillColorTexture;
using ZEPH::SamplerState;
using ZEPH::String;

// FillColorTexture: each script value shares the engine object. What a script makes is charged
// to its state at the most its size holds, and charged again when a script resizes it.
using LUA_REGISTER::NativeCharge;

int newFillColorTexture(lua_State* L)
{
    const String name = LUA_REGISTER::LuaValue<String>::read(L, 1);
    const auto width = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 2);
    const auto height = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 3);
    NativeCharge charge =
        NativeCharge::take(L, FillColorTexture::heldBytes(width, height), NativeCharge::EndedBy::Collector);
    LUA_REGISTER::pushSharedPtrProxy(L,
                                     LUA_REGISTER::makeCharged<FillColorTexture>(std::move(charge), name, width, height));
    return 1;
}

int resizeFillColorTexture(lua_State* L)
{
    FillColorTexture* texture = LUA_REGISTER::readSelf<FillColorTexture>(L);
    const auto width = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 2);
    const auto height = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 3);
    NativeCharge* charge = LUA_REGISTER::chargeOfShared<FillColorTexture>(L, 1);
    if (charge != nullptr &&
        !charge->resize(L, FillColorTexture::heldBytes(width, height), NativeCharge::EndedBy::Collector))
        NativeCharge::raiseNotEnoughMemory(L);
    texture->onSize(width, height);
    return 0;
}

bool encodeColors(FillColorTexture* texture, const ColorGrid& grid, const Color& defaultColor, const String& path)
{
    return isConfinedScriptPath(path, "FillColorTexture.encode") && texture->encode(grid, defaultColor, path);
}

bool colorsToPng(FillColorTexture* texture, const ColorGrid& grid, const String& path)
{
    return isConfinedScriptPath(path, "FillColorTexture.toPng") && texture->toPng(grid, path);
}

void decodeColors(FillColorTexture* texture, const String& path, const Color& defaultColor)
{
    if (isConfinedScriptPath(path, "FillColorTexture.decode"))
        texture->decode(path, defaultColor);
}

// GenAtlas: the layouts of the running game, their images behind its folder.
struct GenAtlasTable
{
};

GenAtlasParamsList generateGameAtlas()
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    String folder = roots != nullptr ? roots->getGamePath() : String();
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return generateAtlas(folder);
}

// SamplerDesc: levels of detail are unsigned to scripts, so the engine's -1000 reads 4294966296.
class SamplerLodVariable final : public LUA_REGISTER::var_base
{
public:
    using Member = std::int32_t SamplerState::SamplerDesc::*;
    explicit SamplerLodVariable(Member member) : m_member(member) {}

    void get(lua_State* L) override
    {
        const auto* desc = LUA_REGISTER::readSelf<SamplerState::SamplerDesc>(L);
        lua_pushinteger(L, static_cast<lua_Integer>(static_cast<std::uint32_t>(desc->*m_member)));
    }
    void set(lua_State* L) override
    {
        const auto value = static_cast<std::uint32_t>(lua_tointegerx(L, 3, nullptr));
        LUA_REGISTER::readSelf<SamplerState::SamplerDesc>(L)->*m_member = static_cast<std::int32_t>(value);
    }

private:
    Member m_member;
};

// SamplerState: the description is the sampler's own, written in place and applied by setDesc.
SamplerState::SamplerDesc* samplerDesc(SamplerState* sampler)
{
    return const_cast<SamplerState::SamplerDesc*>(&sampler->getDesc());
}

void setSamplerDesc(SamplerState* sampler, SamplerState::SamplerDesc* desc)
{
    sampler->setDesc(*desc);
}

// The back end's samplers are applied per texture.
void activeSampler(SamplerState*, std::int32_t) {}
}

void openFillColorTextureScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<FillColorTexture>("FillColorTexture", L)
        .constructor(&newFillColorTexture)
        .method("getTextureName", &FillColorTexture::getTextureName)
        .method("create", &FillColorTexture::create)
        .function("onSize", &resizeFillColorTexture)
        .method("beginFill", &FillColorTexture::beginFill)
        .method("fillAll", &FillColorTexture::fillAll)
        .method("updateColor", &FillColorTexture::updateColor)
        .method("endFill", &FillColorTexture::endFill)
        .method("release", &FillColorTexture::release)
        .staticFunction<&encodeColors>("encode")
        .staticFunction<&colorsToPng>("toPng")
        .staticFunction<&decodeColors>("decode")
        .staticFunction<&FillColorTexture::addDecodeColorInfo>("addDecodeColorInfo")
        .staticFunction<&FillColorTexture::hasDecodeColorInfo>("hasDecodeColorInfo")
        .staticFunction<&FillColorTexture::getDecodeColorInfo>("getDecodeColorInfo")
        .staticFunction<&FillColorTexture::clearColorInfo>("clearColorInfo");
}

void openGenAtlasParamsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GenAtlasParams>("GenAtlasParams", L)
        .variable<&GenAtlasParams::atlasName>("atlasName")
        .variable<&GenAtlasParams::dirPath>("dirPath")
        .variable<&GenAtlasParams::maxWidth>("maxWidth")
        .variable<&GenAtlasParams::maxHeight>("maxHeight")
        .variable<&GenAtlasParams::fillPixel>("fillPixel")
        .variable<&GenAtlasParams::pathList>("pathList");
}

void openGenAtlasScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GenAtlasTable>("GenAtlas", L).staticFunction<&generateGameAtlas>("generateAtlas");
}

void openSamplerDescScriptClass(lua_State* L)
{
    using Desc = SamplerState::SamplerDesc;
    LUA_REGISTER::class_def<Desc>("SamplerDesc", L)
        .variable<&Desc::minFilter>("minFilter")
        .variable<&Desc::magFilter>("magFilter")
        .variable<&Desc::mipFilter>("mipFilter")
        .variable<&Desc::addrUMode>("addrUMode")
        .variable<&Desc::addrVMode>("addrVMode")
        .variable<&Desc::addrWMode>("addrWMode")
        .variable<&Desc::maxAnisotropy>("maxAnisotropy")
        .variable<&Desc::cmpFunc>("cmpFunc")
        .variable<&Desc::borderColor>("borderColor")
        .accessor<SamplerLodVariable>("minLOD", &Desc::minLOD)
        .accessor<SamplerLodVariable>("maxLOD", &Desc::maxLOD)
        .variable<&Desc::mipLODBias>("mipLODBias");
}

void openSamplerStateScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<SamplerState>("SamplerState", L)
        .staticFunction<&activeSampler>("active")
        .staticFunction<&samplerDesc>("getDesc")
        .staticFunction<&setSamplerDesc>("setDesc");
}
}
