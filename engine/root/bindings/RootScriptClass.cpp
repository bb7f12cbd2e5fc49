/*
 * Exposes the engine root to Lua as one class table. Plain getters of the root are bound directly,
 * while values that live in its render settings go through small free functions that take the root
 * as their first argument and look the settings up on each call. Paths and file names that come
 * from a script pass an accept check first; a refused one is logged and dropped, and the root
 * keeps what it had. The accept checks take the folder as an argument and so need no root
 * instance.
 */
#include "engine/root/bindings/RootScriptClass.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/root/Root.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/class_def.h"

#include <cstdint>

namespace ZEPH
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;

// A member function of the root's shadow settings, called on the root the script holds.
template <auto Method>
struct ShadowOfRoot;

// Matches the setters, the non-const members. The result is a free function with the root in
// front, the shape FunctionCall is given throughout the registration, so a new shadow setting
// needs only one more line there.
template <typename R, typename... A, R (ShadowSettings::*Method)(A...)>
struct ShadowOfRoot<Method>
{
    static R call(Root* root, A... arguments) { return (root->getRenderSettings().shadow().*Method)(arguments...); }
};

// Matches the const getters. They need a specialisation of their own because a pointer to a const
// member function is a different type from a pointer to a non-const one.
template <typename R, R (ShadowSettings::*Method)() const>
struct ShadowOfRoot<Method>
{
    static R call(Root* root) { return (root->getRenderSettings().shadow().*Method)(); }
};

// A switch of the root's render settings; scripts read a boolean and set a flag, stored as
// 0 or 1.
template <bool (*Get)(const RenderSettings&), void (*Set)(RenderSettings&, bool)>
struct RootSwitch
{
    // Get and Set are template arguments, so each switch yields its own pair of plain functions
    // and no state is kept between calls.
    static bool get(Root* root) { return Get(root->getRenderSettings()); }
    static void set(Root* root, bool on) { Set(root->getRenderSettings(), on); }
};

// Named functions rather than lambdas at the point of use, since their addresses serve as template
// arguments of RootSwitch.
bool screenSpaceCull(const RenderSettings& settings) { return settings.getEnableScreenSpaceCull(); }
void setScreenSpaceCull(RenderSettings& settings, bool on) { settings.setEnableScreenSpaceCull(on); }
// The lazy-update switch that the part renderers read.
bool lazyUpdate(const RenderSettings& settings) { return settings.world().enableLazyUpdate; }
void setLazyUpdate(RenderSettings& settings, bool on) { settings.world().enableLazyUpdate = on; }
bool frameProfile(const RenderSettings& settings) { return settings.switches().enableFrameProfile; }
void setFrameProfile(RenderSettings& settings, bool on) { settings.switches().enableFrameProfile = on; }

using ScreenSpaceCull = RootSwitch<&screenSpaceCull, &setScreenSpaceCull>;
using LazyUpdate = RootSwitch<&lazyUpdate, &setLazyUpdate>;
using FrameProfile = RootSwitch<&frameProfile, &setFrameProfile>;

// Bound as a static function: a script calls it without a root of its own to get the one instance.
Root* rootInstance() { return Root::Instance(); }

// Handed over unsigned. The setter stores whatever type it is given, so a stored -1 would be
// returned here as 4294967295.
std::uint32_t shadowType(Root* root) { return static_cast<std::uint32_t>(root->getRenderSettings().shadow().getShadowType()); }
std::uint32_t shadowOpenMask(Root* root)
{
    // The same cast matters for masks: one with all bits set is -1 in the settings and 4294967295
    // here.
    return static_cast<std::uint32_t>(root->getRenderSettings().shadow().getRealtimeShadowOpenMask());
}
std::uint32_t shadowTexSizeLevel(Root* root)
{
    return static_cast<std::uint32_t>(root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel());
}

void setGamePath(Root* root, const String& path)
{
    // On refusal the script gets no Lua error, only the log entry, and the game folder stays as it
    // was.
    if (acceptGamePath(path, root->getRootPath()))
        root->setGamePath(path);
}

// (self, fileName, first, second): each request is charged to the script's state until the
// frame takes it, so a loop within one frame cannot queue past the memory limit.
int pushScreenShotInfo(lua_State* L)
{
    // Stack slot 1 is the root itself, so the script's own arguments start at slot 2.
    Root* root = LUA_REGISTER::readSelf<Root>(L);
    const String fileName = LUA_REGISTER::LuaValue<String>::read(L, 2);
    const auto first = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 3);
    const auto second = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 4);
    // Checked before the charge is taken, so a refused name costs the script's state nothing.
    if (!acceptScreenShotName(fileName, root->getWriteablePath()))
        return 0;
    // The charge covers the queued record plus the bytes of its name: a name of 20 bytes is
    // charged as sizeof(ScreenShotInfo) + 20. Counting the name keeps long names from slipping
    // past the limit.
    LUA_REGISTER::NativeCharge charge = LUA_REGISTER::NativeCharge::take(
        L, sizeof(ScreenShotInfo) + fileName.size(), LUA_REGISTER::NativeCharge::EndedBy::Owner);
    // The charge moves into the call together with the request, so it is not given back when this
    // function returns.
    root->pushScreenShotInfo(fileName, first, second, std::move(charge));
    // The count of Lua results: a script gets nothing back, whether the request was queued or
    // refused.
    return 0;
}

// frameState is a data member, not a method, so it needs this wrapper to be callable from scripts.
FrameState frameState(Root* root) { return root->frameState; }

// The property "screenShotFileName": a copy on read; a write of a name outside the writable
// folder keeps the name it had.
class ScreenShotFileNameAccessor final : public LUA_REGISTER::var_base
{
public:
    void get(lua_State* L) override
    {
        LUA_REGISTER::LuaValue<String>::push(L, LUA_REGISTER::readSelf<Root>(L)->screenShotFileName);
    }
    void set(lua_State* L) override
    {
        // An assignment arrives as (self, key, value), which puts the new name in slot 3.
        const String name = LUA_REGISTER::LuaValue<String>::read(L, 3);
        Root* root = LUA_REGISTER::readSelf<Root>(L);
        if (acceptScreenShotName(name, root->getWriteablePath()))
            root->screenShotFileName = name;
    }
};
}

bool acceptScreenShotName(const String& name, const String& writeablePath)
{
    // The saver applies the same rule when it writes; refusing here keeps a game script from
    // queuing a request that would write elsewhere.
    if (!ResourcePath::fileInsideFolder(writeablePath, name).empty())
        return true;
    // An empty result from fileInsideFolder means refusal, so this point is reached only for a
    // name that does not stay inside the folder.
    ZEPH_LOG_ERROR("Refused screenshot file name from script: it must stay inside the writable folder '%s': %s",
                   writeablePath.c_str(), name.c_str());
    return false;
}

bool acceptGamePath(const String& path, const String& rootPath)
{
    // The conditions run from cheap to costly and all must hold. An empty root folder refuses
    // every path, since there is nothing to be inside of. An embedded NUL is refused because C
    // file calls would stop at it and so open a shorter path than the one checked here. Both sides
    // are normalised before they are compared, so that another spelling of the root folder is not
    // taken for a folder within it. The link check comes last, as a path can look inside and still
    // lead out.
    if (!rootPath.empty() && !path.empty() && path.find('\0') == String::npos &&
        ResourcePath::isUnder(path, rootPath) &&
        ResourcePath::normalise(path) != ResourcePath::normalise(rootPath) &&
        ResourcePath::resolvesInsideAny(path, {rootPath}))
        return true;
    // The path is printed as a C string, so one with an embedded NUL shows only up to that byte.
    ZEPH_LOG_ERROR("Refused game path from script: it must be a folder inside the root folder '%s': %s",
                   rootPath.c_str(), path.c_str());
    return false;
}

void openRootScriptClass(lua_State* L)
{
    using S = ShadowSettings;
    // Entries given to "method" are members of Root itself; those given to "function" work on the
    // Lua state, either through FunctionCall or, like pushScreenShotInfo, by reading it
    // themselves. Shadow setters keep the rules of ShadowSettings:
    // setRealtimeShadowTexSizeLevel(7) is ignored, as only 0 to 3 are stored.
    // "setEnableRealtimeShadowType" runs setShadowType, so its macro hook and listeners run inside
    // the script's call.
    LUA_REGISTER::class_def<Root>("Root", L)
        .staticFunction<&rootInstance>("Instance")
        .method("getRootPath", &Root::getRootPath)
        .method("getWriteablePath", &Root::getWriteablePath)
        .method("getGamePath", &Root::getGamePath)
        .method("getGameMasterPath", &Root::getGameMasterPath)
        .method("getMetaPath", &Root::getMetaPath)
        .method("getMapPath", &Root::getMapPath)
        .function("setGamePath", &FunctionCall<&setGamePath>::call)
        .method("getLogPath", &Root::getLogPath)
        .method("getRealWidth", &Root::getRealWidth)
        .method("getRealHeight", &Root::getRealHeight)
        .method("getFPS", &Root::getFPS)
        .method("getRealFPS", &Root::getRealFPS)
        .function("frameState", &FunctionCall<&frameState>::call)
        .function("pushScreenShotInfo", &pushScreenShotInfo)
        .method("clearScreenShotInfo", &Root::clearScreenShotInfo)
        .method("getScreenShotInfoSize", &Root::getScreenShotInfoSize)
        .method("isFixedAspect", &Root::isFixedAspect)
        .function("getRealtimeShadowCullFront", &FunctionCall<&ShadowOfRoot<&S::getRealtimeShadowCullFront>::call>::call)
        .function("getEnableScreenSpaceCull", &FunctionCall<&ScreenSpaceCull::get>::call)
        .function("getEnableLazyUpdate", &FunctionCall<&LazyUpdate::get>::call)
        .function("getEnableFrameProfile", &FunctionCall<&FrameProfile::get>::call)
        .function("setRealtimeShadowCullFront", &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowCullFront>::call>::call)
        .function("setEnableScreenSpaceCull", &FunctionCall<&ScreenSpaceCull::set>::call)
        .function("setEnableLazyUpdate", &FunctionCall<&LazyUpdate::set>::call)
        .function("setEnableFrameProfile", &FunctionCall<&FrameProfile::set>::call)
        .function("getEnableRealtimeShadow", &FunctionCall<&ShadowOfRoot<&S::getEnableRealtimeShadow>::call>::call)
        .function("getEnableActorReceiveShadow",
                  &FunctionCall<&ShadowOfRoot<&S::getEnableActorReceiveShadow>::call>::call)
        .function("getRealtimeShadowIntensityLevel",
                  &FunctionCall<&ShadowOfRoot<&S::getRealtimeShadowIntensityLevel>::call>::call)
        .function("getRealtimeShadowCamSizeLevel",
                  &FunctionCall<&ShadowOfRoot<&S::getRealtimeShadowCamSizeLevel>::call>::call)
        .function("setEnableRealtimeShadow", &FunctionCall<&ShadowOfRoot<&S::setEnableRealtimeShadow>::call>::call)
        .function("setEnableActorReceiveShadow",
                  &FunctionCall<&ShadowOfRoot<&S::setEnableActorReceiveShadow>::call>::call)
        .function("setRealtimeShadowIntensityLevel",
                  &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowIntensityLevel>::call>::call)
        .function("setRealtimeShadowCamSizeLevel",
                  &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowCamSizeLevel>::call>::call)
        .function("getEnableRealtimeShadowType", &FunctionCall<&shadowType>::call)
        .function("getRealtimeShadowOpenMask", &FunctionCall<&shadowOpenMask>::call)
        .function("getRealtimeShadowTexSizeLevel", &FunctionCall<&shadowTexSizeLevel>::call)
        .function("getRealtimeShadowCamHighestLevel",
                  &FunctionCall<&ShadowOfRoot<&S::getRealtimeShadowCamHighestLevel>::call>::call)
        .function("getRealtimeShadowCamLowestLevel",
                  &FunctionCall<&ShadowOfRoot<&S::getRealtimeShadowCamLowestLevel>::call>::call)
        .function("setRealtimeShadowOpenMask", &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowOpenMask>::call>::call)
        .function("setRealtimeShadowTexSizeLevel",
                  &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowTexSizeLevel>::call>::call)
        .function("setRealtimeShadowCamHighestLevel",
                  &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowCamHighestLevel>::call>::call)
        .function("setRealtimeShadowCamLowestLevel",
                  &FunctionCall<&ShadowOfRoot<&S::setRealtimeShadowCamLowestLevel>::call>::call)
        .function("setEnableRealtimeShadowType", &FunctionCall<&ShadowOfRoot<&S::setShadowType>::call>::call)
        .accessor<ScreenShotFileNameAccessor>("screenShotFileName");
}
}
