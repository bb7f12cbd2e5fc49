// The lighting files. Every number is a 32-bit float printed with "%.6f" unless said; integers
// "%d", the blur sampler "%u"; booleans "true" or "false". Colours are r, g, b, a.
//
// Lua script ("<name>"), each line ending in CR LF:
//   local gameSettings = Quadron.instance.gameSettings
//   local engineSceneManager = EngineSceneManager.Instance()
//   then one line "<receiver>:<method>(<value>)" for each row of SavedValues below, in order:
//   a colour is "{r, g, b, a}", a direction "{x = x, y = y, z = z}", the dual Kawase pair
//   "iterations, offset". The depth-map camera's row is left out when there is no such camera.
//   Then per virtual point light, in the order of the scene manager's table:
//   engineSceneManager:setVirtualPointLight(id,{position},{colour},{colour},{colour},constant,linear,quadratic)
//   and per virtual spot light:
//   engineSceneManager:setVirtualSpotLight(id,{position},{direction},cutOff,outerCutOff,{colour},{colour},{colour},constant,linear,quadratic)
//   (the three colours are the same one; intensity, radius and angle are not written).
//
// CSV ("<name>.csv"), tab-separated, two lines each ending in CR LF:
//   direct, ambient, DirLightColor, exposure, gamma, SSAOIntensity
//   x#y#z of the directional light; r#g#b of the ambient equator colour and of the directional
//   light colour, each channel times 255 truncated ("%d"); exposure, gamma, SSAO intensity.
//
// Settings JSON ("setting.json" in the script's folder): "{" CR LF; then one member a row of
// SavedValues that has a JSON name, TAB "name":value "," LF (a colour {"r":..,"g":..,"b":..,"a":..},
// a direction {"x":..,"y":..,"z":..}); then
//   TAB "VirtualPointLight":[ CR LF, the entries of the point lights not at the origin (a
//   position component of magnitude 1e-6 or more), separated by "," CR LF, each
//   TAB TAB { CR LF, TAB TAB TAB "first":id, CR LF, "Pos":{x,y,z}, "Color":[r,g,b,a],
//   "Constant", "Linear", "Quadratic" (the last without a comma), each line at three tabs
//   ending in CR LF, TAB TAB }; then CR LF TAB ], CR LF;
//   TAB "VirtualSpotLight":[ CR LF, the spot lights likewise with "Dir" after "Pos" and
//   "CutOff", "OuterCutOff" after "Quadratic"; then TAB ] CR LF (directly after the last
//   entry's closing brace) and } CR LF.
#include "client/app/LightParamsFile.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/DurableFile.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace QUADRON
{
namespace
{

constexpr const char* DepthMapCameraName = "DepthMapCamera";
constexpr const char* SettingsJsonName = "setting.json";
// What the settings JSON of this program starts with; another "setting.json" is a game's own.
constexpr const char* OwnJsonStart = "{\r\n\t\"SkyColor\":";

// What a saved row reads and writes; the depth-map camera is null when there is none.
struct LightingState
{
    ZEPH::SceneManager& scene;
    ZEPH::RenderSettings& render;
    ZEPH::Camera* depthCamera;
};

enum class ValueKind
{
    Float,
    Int,
    Unsigned,
    Bool,
    Colour,
    Direction,
    IntPair,
};

struct SavedValue
{
    float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t i[2] = {0, 0};
    bool b = false;
};

enum class Receiver
{
    GameSettings,
    SceneManager,
    DepthMapCamera,
};

struct SavedRow
{
    Receiver receiver;
    const char* method;
    ValueKind kind;
    // Null when the row is not in the settings JSON.
    const char* jsonName;
    void (*read)(const LightingState& state, SavedValue& value);
    void (*write)(LightingState& state, const SavedValue& value);
};

void copyFour(float* to, const float* from)
{
    std::copy(from, from + 4, to);
}

ZEPH::RenderSwitches& switches(LightingState& state) { return state.render.switches(); }
const ZEPH::RenderSwitches& switches(const LightingState& state) { return state.render.switches(); }

// Rows whose value is one field: F names the field of the LightingState.
#define LIGHT_FLOAT_ROW(receiver, method, json, field)                                                                 \
    {receiver, method, ValueKind::Float, json, [](const LightingState& s, SavedValue& v) { v.f[0] = field; },          \
     [](LightingState& s, const SavedValue& v) { field = v.f[0]; }}
#define LIGHT_BOOL_ROW(receiver, method, json, field)                                                                  \
    {receiver, method, ValueKind::Bool, json, [](const LightingState& s, SavedValue& v) { v.b = field; },              \
     [](LightingState& s, const SavedValue& v) { field = v.b; }}
// The three lighting-model switches are integers that scripts set as booleans.
#define LIGHT_SWITCH_ROW(method, json, field)                                                                          \
    {Receiver::SceneManager, method, ValueKind::Int, json,                                                             \
     [](const LightingState& s, SavedValue& v) { v.i[0] = s.scene.lights().field; },                                   \
     [](LightingState& s, const SavedValue& v) { s.scene.lights().field = v.i[0] != 0 ? 1 : 0; }}
// Rows read from the sky colour and written through a colour setter of the scene manager.
#define LIGHT_SKY_COLOUR_ROW(method, setter)                                                                           \
    {Receiver::SceneManager, method, ValueKind::Colour, nullptr,                                                       \
     [](const LightingState& s, SavedValue& v) { copyFour(v.f, s.scene.getSkyColor()); },                              \
     [](LightingState& s, const SavedValue& v) { s.scene.setter(v.f); }}

const SavedRow SavedValues[] = {
    {Receiver::SceneManager, "setSkyColor", ValueKind::Colour, "SkyColor",
     [](const LightingState& s, SavedValue& v) { copyFour(v.f, s.scene.getSkyColor()); },
     [](LightingState& s, const SavedValue& v) { s.scene.setSkyColor(v.f); }},
    {Receiver::SceneManager, "setSkyBrightness", ValueKind::Float, "SkyBrightness",
     [](const LightingState& s, SavedValue& v) { v.f[0] = s.scene.getSkyBrightness(); },
     [](LightingState& s, const SavedValue& v) { s.scene.setSkyBrightness(v.f[0]); }},
    {Receiver::GameSettings, "setRealtimeShadowTexSizeLevel", ValueKind::Int, "RealtimeShadowTexSizeLevel",
     [](const LightingState& s, SavedValue& v) { v.i[0] = s.render.shadow().getRealtimeShadowTexSizeLevel(); },
     [](LightingState& s, const SavedValue& v) { s.render.shadow().setRealtimeShadowTexSizeLevel(v.i[0]); }},
    {Receiver::GameSettings, "setRealtimeShadowIntensityLevel", ValueKind::Float, "RealtimeShadowIntensityLevel",
     [](const LightingState& s, SavedValue& v) { v.f[0] = s.render.shadow().getRealtimeShadowIntensityLevel(); },
     [](LightingState& s, const SavedValue& v) { s.render.shadow().setRealtimeShadowIntensityLevel(v.f[0]); }},
    {Receiver::DepthMapCamera, "setOrthographicSize", ValueKind::Float, "OrthographicSize",
     [](const LightingState& s, SavedValue& v) { v.f[0] = s.depthCamera->getOrthographicSize(); },
     [](LightingState& s, const SavedValue& v) { s.depthCamera->setOrthographicSize(v.f[0]); }},
    LIGHT_BOOL_ROW(Receiver::GameSettings, "setEnableBloom", "EnableBloom", switches(s).enableBloom),
    LIGHT_BOOL_ROW(Receiver::GameSettings, "setEnableFullscreenBloom", "EnableFullscreenBloom",
                   switches(s).enableFullscreenBloom),
    LIGHT_BOOL_ROW(Receiver::SceneManager, "setUseBloomToIgnoreMainLight", nullptr,
                   s.scene.sceneSettings().useBloomToIgnoreMainLight),
    LIGHT_BOOL_ROW(Receiver::SceneManager, "setBloomIsAttenuation", nullptr, s.scene.sceneSettings().bloomIsAttenuation),
    LIGHT_FLOAT_ROW(Receiver::GameSettings, "setBloomThreshold", "BloomThreshold", switches(s).bloomThreshold),
    LIGHT_FLOAT_ROW(Receiver::GameSettings, "setBloomSaturation", "BloomSaturation", switches(s).bloomSaturation),
    LIGHT_FLOAT_ROW(Receiver::GameSettings, "setBloomIntensity", "BloomIntensity", switches(s).bloomIntensity),
    LIGHT_FLOAT_ROW(Receiver::GameSettings, "setBloomBlurDeviation", "BloomBlurDeviation",
                    switches(s).bloomBlurDeviation),
    LIGHT_FLOAT_ROW(Receiver::GameSettings, "setBloomBlurMultiplier", "BloomBlurMultiplier",
                    switches(s).bloomBlurMultiplier),
    {Receiver::GameSettings, "setBloomBlurSampler", ValueKind::Unsigned, "BloomBlurSampler",
     [](const LightingState& s, SavedValue& v) { v.i[0] = static_cast<std::int32_t>(switches(s).bloomBlurSampler); },
     [](LightingState& s, const SavedValue& v) { switches(s).bloomBlurSampler = static_cast<std::uint32_t>(v.i[0]); }},
    {Receiver::GameSettings, "setBloomDualKawaseBlurParam", ValueKind::IntPair, nullptr,
     [](const LightingState& s, SavedValue& v) {
         v.i[0] = switches(s).bloomDualKawaseBlurParam[0];
         v.i[1] = switches(s).bloomDualKawaseBlurParam[1];
     },
     [](LightingState& s, const SavedValue& v) {
         switches(s).bloomDualKawaseBlurParam[0] = v.i[0];
         switches(s).bloomDualKawaseBlurParam[1] = v.i[1];
     }},
    {Receiver::SceneManager, "setEntityShadowDistance", ValueKind::Float, "EntityShadowDistance",
     [](const LightingState& s, SavedValue& v) { v.f[0] = s.scene.getEntityShadowDistance(); },
     [](LightingState& s, const SavedValue& v) { s.scene.setEntityShadowDistance(v.f[0]); }},
    LIGHT_SWITCH_ROW("setBlinn", "Blinn", blinn),
    LIGHT_SWITCH_ROW("setHdr", "Hdr", hdr),
    LIGHT_SWITCH_ROW("setReinhard", "Reinhard", reinhard),
    LIGHT_FLOAT_ROW(Receiver::SceneManager, "setExposure", "Exposure", s.scene.lights().exposure),
    LIGHT_FLOAT_ROW(Receiver::SceneManager, "setGamma", "Gamma", s.scene.lights().gamma),
    LIGHT_FLOAT_ROW(Receiver::SceneManager, "setSSAOIntensity", "SSAOIntensity", s.scene.sceneSettings().ssaoIntensity),
    LIGHT_FLOAT_ROW(Receiver::SceneManager, "setAmbientStrength", "AmbientStrength", s.scene.lights().ambientStrength),
    {Receiver::SceneManager, "setDirLightDir", ValueKind::Direction, "DirLightDir",
     [](const LightingState& s, SavedValue& v) { copyFour(v.f, s.scene.lights().dirLightDir); },
     [](LightingState& s, const SavedValue& v) { s.scene.setDirLightDir(v.f[0], v.f[1], v.f[2]); }},
    {Receiver::SceneManager, "setMainLightDir", ValueKind::Direction, nullptr,
     [](const LightingState& s, SavedValue& v) { copyFour(v.f, s.scene.lights().dirLightDir); },
     [](LightingState& s, const SavedValue& v) { s.scene.setMainLightDir(v.f[0], v.f[1], v.f[2]); }},
    LIGHT_SKY_COLOUR_ROW("setAmbientColor", setAmbientColor),
    LIGHT_SKY_COLOUR_ROW("setMainLightColor", setMainLightColor),
    LIGHT_SKY_COLOUR_ROW("setMainLightSpecular", setMainLightSpecular),
    {Receiver::SceneManager, "setAmbientLightColor", ValueKind::Colour, "LightAmbient",
     [](const LightingState& s, SavedValue& v) { copyFour(v.f, s.scene.lights().ambientEquatorColor); },
     [](LightingState& s, const SavedValue& v) { s.scene.setAmbientLightColor(v.f); }},
    {Receiver::SceneManager, "setDirLightColor", ValueKind::Colour, "DirLightColor",
     [](const LightingState& s, SavedValue& v) { copyFour(v.f, s.scene.lights().dirLightColor); },
     [](LightingState& s, const SavedValue& v) { s.scene.setDirLightColor(v.f); }},
};

#undef LIGHT_FLOAT_ROW
#undef LIGHT_BOOL_ROW
#undef LIGHT_SWITCH_ROW
#undef LIGHT_SKY_COLOUR_ROW

const char* receiverText(Receiver receiver)
{
    switch (receiver)
    {
    case Receiver::GameSettings:
        return "gameSettings";
    case Receiver::SceneManager:
        return "engineSceneManager";
    case Receiver::DepthMapCamera:
        break;
    }
    return "CameraManager.Instance():findCamera('DepthMapCamera')";
}

// None without the scene manager or the root: nothing is saved, and a script's setters do nothing.
std::optional<LightingState> currentLightingState()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (scene == nullptr || root == nullptr)
        return std::nullopt;
    return LightingState{*scene, root->getRenderSettings(), LightParamsFile::depthMapCamera()};
}

void append(std::string& out, const ZEPH::String& text) { out.append(text.c_str(), text.size()); }

double f6(float value) { return static_cast<double>(value); }

std::string luaColour(const float* c)
{
    return ZEPH::StringUtil::Format("{%.6f, %.6f, %.6f, %.6f}", f6(c[0]), f6(c[1]), f6(c[2]), f6(c[3])).c_str();
}

std::string luaDirection(const float* d)
{
    return ZEPH::StringUtil::Format("{x = %.6f, y = %.6f, z = %.6f}", f6(d[0]), f6(d[1]), f6(d[2])).c_str();
}

std::string jsonColour(const float* c)
{
    return ZEPH::StringUtil::Format("{\"r\":%.6f,\"g\":%.6f,\"b\":%.6f,\"a\":%.6f}", f6(c[0]), f6(c[1]), f6(c[2]),
                                    f6(c[3]))
        .c_str();
}

std::string jsonDirection(const float* d)
{
    return ZEPH::StringUtil::Format("{\"x\":%.6f,\"y\":%.6f,\"z\":%.6f}", f6(d[0]), f6(d[1]), f6(d[2])).c_str();
}

// A row's value as the Lua script or the JSON writes it; they differ only in colours and
// directions.
std::string valueText(ValueKind kind, const SavedValue& v, bool json)
{
    switch (kind)
    {
    case ValueKind::Float:
        return ZEPH::StringUtil::Format("%.6f", f6(v.f[0])).c_str();
    case ValueKind::Int:
        return ZEPH::StringUtil::Format("%d", v.i[0]).c_str();
    case ValueKind::Unsigned:
        return ZEPH::StringUtil::Format("%u", static_cast<unsigned>(v.i[0])).c_str();
    case ValueKind::Bool:
        return v.b ? "true" : "false";
    case ValueKind::Colour:
        return json ? jsonColour(v.f) : luaColour(v.f);
    case ValueKind::Direction:
        return json ? jsonDirection(v.f) : luaDirection(v.f);
    case ValueKind::IntPair:
        break;
    }
    return ZEPH::StringUtil::Format("%d, %d", v.i[0], v.i[1]).c_str();
}

template <typename Visit>
void forEachSavedRow(const LightingState& state, Visit visit)
{
    for (const SavedRow& row : SavedValues)
    {
        // Without the camera there is nothing to read.
        if (row.receiver == Receiver::DepthMapCamera && state.depthCamera == nullptr)
            continue;
        SavedValue value;
        row.read(state, value);
        visit(row, value);
    }
}

bool atOrigin(const float* position)
{
    return std::fabs(position[0]) < 0.000001f && std::fabs(position[1]) < 0.000001f &&
           std::fabs(position[2]) < 0.000001f;
}

// The attenuation tail shared by both light kinds' Lua lines.
std::string luaColoursAndAttenuation(const ZEPH::SceneState::PointLight& light)
{
    const std::string colour = luaColour(light.color);
    return colour + "," + colour + "," + colour +
           ZEPH::StringUtil::Format(",%.6f,%.6f,%.6f", f6(light.constant), f6(light.linear), f6(light.quadratic))
               .c_str();
}

// One JSON entry's lines up to its attenuation terms; the spot form adds its direction.
std::string jsonLightHead(std::int32_t id, const ZEPH::SceneState::PointLight& light, const float* direction)
{
    std::string out = ZEPH::StringUtil::Format("\t\t{\r\n\t\t\t\"first\":%d,\r\n\t\t\t\"Pos\":%s,\r\n", id,
                                               jsonDirection(light.position).c_str())
                          .c_str();
    if (direction != nullptr)
        out += ZEPH::StringUtil::Format("\t\t\t\"Dir\":%s,\r\n", jsonDirection(direction).c_str()).c_str();
    const float* c = light.color;
    append(out, ZEPH::StringUtil::Format("\t\t\t\"Color\":[%.6f,%.6f,%.6f,%.6f],\r\n\t\t\t\"Constant\":%.6f,\r\n"
                                         "\t\t\t\"Linear\":%.6f,\r\n\t\t\t\"Quadratic\":%.6f",
                                         f6(c[0]), f6(c[1]), f6(c[2]), f6(c[3]), f6(light.constant), f6(light.linear),
                                         f6(light.quadratic)));
    return out;
}

template <typename Light, typename Entry>
void appendJsonLights(std::string& out, const std::unordered_map<std::int32_t, Light>& lights, Entry entry)
{
    bool first = true;
    for (const auto& [id, light] : lights)
    {
        if (atOrigin(light.position))
            continue;
        if (!first)
            out += ",\r\n";
        first = false;
        out += entry(id, light);
    }
}

// Held inside the int range (NaN is 0): a script may set a light's colour to any number.
int toByte(float channel) { return ZEPH::Math::TruncToInt(channel * 255.0f); }

// ---- Writing ----

bool replaceFile(const std::filesystem::path& target, const std::string& text)
{
    return Platform::DurableFile::replace(target.string(), text.data(), text.size());
}

bool startsWith(const std::filesystem::path& path, const char* prefix)
{
    std::ifstream file(path, std::ios::binary);
    const std::string wanted(prefix);
    std::string head(wanted.size(), '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    return file.gcount() == static_cast<std::streamsize>(head.size()) && head == wanted;
}

// A game's own settings file in the way is moved aside, never overwritten: the first free of
// "setting.json.bak", "setting.json.bak1", ...
bool keepForeignSettings(const std::filesystem::path& json)
{
    std::error_code error;
    if (!std::filesystem::exists(json, error) || startsWith(json, OwnJsonStart))
        return true;
    for (int n = 0; n < 1000; ++n)
    {
        std::filesystem::path backup = json;
        backup += n == 0 ? std::string(".bak") : ".bak" + std::to_string(n);
        if (std::filesystem::exists(backup, error))
            continue;
        std::filesystem::rename(json, backup, error);
        if (error)
            break;
        ZEPH_LOG_INFO("%s kept as %s", json.string().c_str(), backup.string().c_str());
        return true;
    }
    ZEPH_LOG_ERROR("Can't keep %s before writing over it", json.string().c_str());
    return false;
}

// ---- Loading ----

constexpr std::size_t MaxScriptBytes = 8u << 20;
constexpr std::size_t MaxStateBytes = 64u << 20;
constexpr int HookInstructions = 100000;
constexpr int MaxHookCalls = 200;

struct ScriptLimits
{
    std::size_t bytes = 0;
    int hookCalls = 0;
};

void* limitedAlloc(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* limits = static_cast<ScriptLimits*>(ud);
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0)
    {
        limits->bytes -= held;
        std::free(block);
        return nullptr;
    }
    if (newSize > held && limits->bytes - held + newSize > MaxStateBytes)
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr)
        limits->bytes = limits->bytes - held + newSize;
    return moved;
}

ScriptLimits* limitsOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<ScriptLimits*>(ud);
}

void countInstructions(lua_State* L, lua_Debug*)
{
    if (++limitsOf(L)->hookCalls > MaxHookCalls)
        luaL_error(L, "the lighting script runs too long");
}

float numberArgument(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

std::int32_t integerArgument(lua_State* L, int index)
{
    const lua_Number value = luaL_checknumber(L, index);
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        luaL_argerror(L, index, "integer out of range");
    return static_cast<std::int32_t>(value);
}

bool boolArgument(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TBOOLEAN);
    return lua_toboolean(L, index) != 0;
}

// {r, g, b, a} by position, or {x = .., y = .., z = ..} by name (w 0).
void tableArgument(lua_State* L, int index, float out[4], bool named)
{
    luaL_checktype(L, index, LUA_TTABLE);
    static constexpr const char* Names[3] = {"x", "y", "z"};
    const int count = named ? 3 : 4;
    out[3] = 0.0f;
    for (int n = 0; n < count; ++n)
    {
        if (named)
            lua_getfield(L, index, Names[n]);
        else
            lua_rawgeti(L, index, n + 1);
        if (lua_type(L, -1) != LUA_TNUMBER)
            luaL_argerror(L, index, named ? "a direction {x = .., y = .., z = ..} of numbers" : "a colour of four numbers");
        out[n] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

void readValue(lua_State* L, ValueKind kind, SavedValue& v)
{
    // Argument 1 is the receiver of the method call.
    switch (kind)
    {
    case ValueKind::Float:
        v.f[0] = numberArgument(L, 2);
        break;
    case ValueKind::Int:
        v.i[0] = integerArgument(L, 2);
        break;
    case ValueKind::Unsigned:
    {
        const lua_Number value = luaL_checknumber(L, 2);
        if (!(value >= 0.0 && value <= 4294967295.0))
            luaL_argerror(L, 2, "count out of range");
        v.i[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        break;
    }
    case ValueKind::Bool:
        v.b = boolArgument(L, 2);
        break;
    case ValueKind::Colour:
        tableArgument(L, 2, v.f, false);
        break;
    case ValueKind::Direction:
        tableArgument(L, 2, v.f, true);
        break;
    case ValueKind::IntPair:
        v.i[0] = integerArgument(L, 2);
        v.i[1] = integerArgument(L, 3);
        break;
    }
}

// The setter of the saved row whose index is the upvalue; nothing without the engine.
int callSavedRow(lua_State* L)
{
    const SavedRow& row = SavedValues[lua_tointeger(L, lua_upvalueindex(1))];
    SavedValue value;
    readValue(L, row.kind, value);
    std::optional<LightingState> state = currentLightingState();
    if (!state)
        return 0;
    if (row.receiver == Receiver::DepthMapCamera && state->depthCamera == nullptr)
    {
        ZEPH_LOG_WARNING("Lighting script: no camera \"%s\", %s is skipped", DepthMapCameraName, row.method);
        return 0;
    }
    row.write(*state, value);
    return 0;
}

// The saved fields of a virtual light go over its record (or the default one), so what the
// file does not hold (intensity, radius, angle) stays as it was.
template <typename Light>
void restoreLight(Light& light, lua_State* L, int positionIndex, int colourIndex, int attenuationIndex)
{
    float position[4];
    tableArgument(L, positionIndex, position, true);
    std::copy(position, position + 3, light.position);
    light.position[3] = 1.0f;
    tableArgument(L, colourIndex, light.color, false);
    light.constant = numberArgument(L, attenuationIndex);
    light.linear = numberArgument(L, attenuationIndex + 1);
    light.quadratic = numberArgument(L, attenuationIndex + 2);
}

int setVirtualPointLight(lua_State* L)
{
    const std::int32_t id = integerArgument(L, 2);
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::SceneState::PointLight light = scene != nullptr ? scene->getVirtualPointLight(id) : ZEPH::SceneState::PointLight();
    // (self, id, position, colour x3, constant, linear, quadratic): the middle colour is kept.
    restoreLight(light, L, 3, 5, 7);
    if (scene != nullptr && id >= 0)
        scene->setVirtualPointLightInfo(id, light);
    return 0;
}

int setVirtualSpotLight(lua_State* L)
{
    const std::int32_t id = integerArgument(L, 2);
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::SceneState::SpotLight light = scene != nullptr ? scene->getVirtualSpotLight(id) : ZEPH::SceneState::SpotLight();
    // (self, id, position, direction, cutOff, outerCutOff, colour x3, constant, linear, quadratic).
    restoreLight(light, L, 3, 8, 10);
    tableArgument(L, 4, light.direction, true);
    light.direction[3] = 1.0f;
    light.cutOff = numberArgument(L, 5);
    light.outerCutOff = numberArgument(L, 6);
    if (scene != nullptr && id >= 0)
        scene->setVirtualSpotLightInfo(id, light);
    return 0;
}

// Pushes a table of the saved rows' setters of that receiver.
void pushReceiver(lua_State* L, Receiver receiver)
{
    lua_newtable(L);
    for (std::size_t n = 0; n < std::size(SavedValues); ++n)
    {
        if (SavedValues[n].receiver != receiver)
            continue;
        lua_pushinteger(L, static_cast<lua_Integer>(n));
        lua_pushcclosure(L, &callSavedRow, 1);
        lua_setfield(L, -2, SavedValues[n].method);
    }
}

int returnUpvalue(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// findCamera answers the depth-map camera's setters for its name and nil for any other.
int findCamera(lua_State* L)
{
    const char* name = luaL_checkstring(L, 2);
    if (std::string(name) != DepthMapCameraName)
    {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// The globals the saved script names: Quadron.instance.gameSettings, EngineSceneManager.Instance()
// and CameraManager.Instance():findCamera(name), each holding only the setters the saver writes.
void installScriptGlobals(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    pushReceiver(L, Receiver::GameSettings);
    lua_setfield(L, -2, "gameSettings");
    lua_setfield(L, -2, "instance");
    lua_setglobal(L, "Quadron");

    lua_newtable(L);
    pushReceiver(L, Receiver::SceneManager);
    lua_pushcfunction(L, &setVirtualPointLight);
    lua_setfield(L, -2, "setVirtualPointLight");
    lua_pushcfunction(L, &setVirtualSpotLight);
    lua_setfield(L, -2, "setVirtualSpotLight");
    lua_pushcclosure(L, &returnUpvalue, 1);
    lua_setfield(L, -2, "Instance");
    lua_setglobal(L, "EngineSceneManager");

    lua_newtable(L);
    lua_newtable(L);
    pushReceiver(L, Receiver::DepthMapCamera);
    lua_pushcclosure(L, &findCamera, 1);
    lua_setfield(L, -2, "findCamera");
    lua_pushcclosure(L, &returnUpvalue, 1);
    lua_setfield(L, -2, "Instance");
    lua_setglobal(L, "CameraManager");
}

int runProtected(lua_State* L)
{
    const auto* text = static_cast<const std::string*>(lua_touserdata(L, 1));
    const auto* chunkName = static_cast<const std::string*>(lua_touserdata(L, 2));
    installScriptGlobals(L);
    const std::string name = "@" + *chunkName;
    if (luaL_loadbufferx(L, text->data(), text->size(), name.c_str(), "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, 0);
    return 0;
}
}

ZEPH::Camera* LightParamsFile::depthMapCamera()
{
    const ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    return cameras != nullptr ? cameras->findCamera(DepthMapCameraName) : nullptr;
}

std::string LightParamsFile::folderOf(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string LightParamsFile::luaScript()
{
    const std::optional<LightingState> state = currentLightingState();
    if (!state)
        return std::string();
    ZEPH::SceneManager* scene = &state->scene;
    std::string out = "local gameSettings = Quadron.instance.gameSettings\r\n"
                      "local engineSceneManager = EngineSceneManager.Instance()\r\n";
    forEachSavedRow(*state, [&out](const SavedRow& row, const SavedValue& value) {
        out += std::string(receiverText(row.receiver)) + ":" + row.method + "(" + valueText(row.kind, value, false) +
               ")\r\n";
    });
    for (const auto& [id, light] : scene->getVirtualPointLightList())
        out += ZEPH::StringUtil::Format("engineSceneManager:setVirtualPointLight(%d,", id).c_str() +
               luaDirection(light.position) + "," + luaColoursAndAttenuation(light) + ")\r\n";
    for (const auto& [id, light] : scene->getVirtualSpotLightList())
        out += ZEPH::StringUtil::Format("engineSceneManager:setVirtualSpotLight(%d,", id).c_str() +
               luaDirection(light.position) + "," + luaDirection(light.direction) +
               ZEPH::StringUtil::Format(",%.6f,%.6f,", f6(light.cutOff), f6(light.outerCutOff)).c_str() +
               luaColoursAndAttenuation(light) + ")\r\n";
    return out;
}

std::string LightParamsFile::csv()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return std::string();
    const ZEPH::SceneState::LightBlock& l = scene->lights();
    std::string out = "direct\tambient\tDirLightColor\texposure\tgamma\tSSAOIntensity\r\n";
    append(out, ZEPH::StringUtil::Format(
                    "%.6f#%.6f#%.6f\t%d#%d#%d\t%d#%d#%d\t%.6f\t%.6f\t%.6f\r\n", f6(l.dirLightDir[0]),
                    f6(l.dirLightDir[1]), f6(l.dirLightDir[2]), toByte(l.ambientEquatorColor[0]),
                    toByte(l.ambientEquatorColor[1]), toByte(l.ambientEquatorColor[2]), toByte(l.dirLightColor[0]),
                    toByte(l.dirLightColor[1]), toByte(l.dirLightColor[2]), f6(l.exposure), f6(l.gamma),
                    f6(scene->sceneSettings().ssaoIntensity)));
    return out;
}

std::string LightParamsFile::settingsJson()
{
    const std::optional<LightingState> state = currentLightingState();
    if (!state)
        return std::string();
    ZEPH::SceneManager* scene = &state->scene;
    std::string out = "{\r\n";
    forEachSavedRow(*state, [&out](const SavedRow& row, const SavedValue& value) {
        if (row.jsonName != nullptr)
            out += std::string("\t\"") + row.jsonName + "\":" + valueText(row.kind, value, true) + ",\n";
    });
    out += "\t\"VirtualPointLight\":[\r\n";
    appendJsonLights(out, scene->getVirtualPointLightList(), [](std::int32_t id, const ZEPH::SceneState::PointLight& light) {
        return jsonLightHead(id, light, nullptr) + "\r\n\t\t}";
    });
    out += "\r\n\t],\r\n\t\"VirtualSpotLight\":[\r\n";
    appendJsonLights(out, scene->getVirtualSpotLightList(), [](std::int32_t id, const ZEPH::SceneState::SpotLight& light) {
        return jsonLightHead(id, light, light.direction) +
               ZEPH::StringUtil::Format(",\r\n\t\t\t\"CutOff\":%.6f,\r\n\t\t\t\"OuterCutOff\":%.6f\r\n\t\t}",
                                        f6(light.cutOff), f6(light.outerCutOff))
                   .c_str();
    });
    out += "\t]\r\n}\r\n";
    return out;
}

bool LightParamsFile::save(const std::string& name)
{
    const std::string script = luaScript();
    if (script.empty())
    {
        ZEPH_LOG_ERROR("Can't save the lighting: no scene manager or engine root");
        return false;
    }
    if (!replaceFile(name, script))
    {
        ZEPH_LOG_ERROR("Can't open file to write: %s!", name.c_str());
        return false;
    }
    if (!replaceFile(name + ".csv", csv()))
    {
        ZEPH_LOG_ERROR("Can't open file to write: %s.csv!", name.c_str());
        return false;
    }
    const std::string folder = folderOf(name);
    const std::filesystem::path json =
        folder.empty() ? std::filesystem::path(SettingsJsonName) : std::filesystem::path(folder) / SettingsJsonName;
    if (!keepForeignSettings(json) || !replaceFile(json, settingsJson()))
    {
        ZEPH_LOG_ERROR("Can't open file to write: %s.setting!", name.c_str());
        return false;
    }
    return true;
}

bool LightParamsFile::load(const std::string& path)
{
    // A cancelled dialog: nothing to run, nothing to say.
    if (path.empty())
        return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MaxScriptBytes)
    {
        ZEPH_LOG_ERROR("Can't load the lighting script %s: %s", path.c_str(),
                       error ? "it cannot be read" : "it is larger than 8 MB");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof())
    {
        ZEPH_LOG_ERROR("Can't load the lighting script %s: it cannot be read", path.c_str());
        return false;
    }
    return runScript(text, path);
}

bool LightParamsFile::runScript(const std::string& text, const std::string& chunkName)
{
    ScriptLimits limits;
    lua_State* L = lua_newstate(&limitedAlloc, &limits);
    if (L == nullptr)
    {
        ZEPH_LOG_ERROR("Can't run the lighting script %s: no Lua state", chunkName.c_str());
        return false;
    }
    lua_sethook(L, &countInstructions, LUA_MASKCOUNT, HookInstructions);
    lua_pushcfunction(L, &runProtected);
    lua_pushlightuserdata(L, const_cast<std::string*>(&text));
    lua_pushlightuserdata(L, const_cast<std::string*>(&chunkName));
    const bool ran = lua_pcall(L, 2, 0, 0) == LUA_OK;
    if (!ran)
    {
        const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "out of memory";
        ZEPH_LOG_ERROR("Lighting script %s failed: %s", chunkName.c_str(), message);
    }
    lua_close(L);
    return ran;
}
}
