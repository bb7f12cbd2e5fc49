// A downloaded script driving bound classes: constructors of every argument kind, owning and
// non-owning proxies, class variables, parent links and the class tables' own functions called
// directly ("__gc" on a live object, "__index" with any arguments). Each input runs as a chunk
// in a fresh state, under an instruction and a memory budget; the state is then closed, so every
// proxy is finalised. Whatever the script does must give a Lua error or nothing, never a
// crash, a leak or a second release.
#include "engine/memory/AllocatedObject.h"
#include "platform/log/LogLevelTable.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/RestrictedHandleProxy.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
struct FuzzBase
{
    virtual ~FuzzBase() = default;
    int base() const { return m_nBase; }
    int m_nBase = 1;
};
struct FuzzOther
{
    virtual ~FuzzOther() = default;
    float m_fOther = 2;
};
struct FuzzThing : FuzzBase, FuzzOther
{
    FuzzThing(const ZEPH::String& name, bool flag) : m_strName(name), m_bFlag(flag) {}
    void take(FuzzThing* other) { m_pOther = other; }
    FuzzThing copy() const { return *this; }
    ZEPH::String m_strName;
    bool m_bFlag;
    FuzzThing* m_pOther = nullptr;
};
struct FuzzValue
{
    FuzzValue(float angle, std::array<float, 4> area, std::int32_t count) : m_fAngle(angle), m_area(area), m_nCount(count) {}
    FuzzValue turned(float by) const { return {m_fAngle + by, m_area, m_nCount}; }
    float m_fAngle;
    std::array<float, 4> m_area;
    std::int32_t m_nCount;
};
struct FuzzEngineValue : ZEPH::AllocatedObject<>
{
    explicit FuzzEngineValue(const FuzzValue& from) : m_fAngle(from.m_fAngle) {}
    float m_fAngle;
};
struct FuzzWindow
{
    std::uint32_t m_nHandle = 1u << 16;
    int visible() const { return 1; }
};

FuzzThing s_kept("kept", true);
FuzzWindow s_window;
}

template <>
struct LUA_REGISTER::RestrictedHandleTraits<FuzzWindow>
{
    static std::uint32_t handleOf(const FuzzWindow& window) { return window.m_nHandle; }
    static FuzzWindow* resolve(std::uint32_t handle) { return handle == s_window.m_nHandle ? &s_window : nullptr; }
};

namespace
{
using namespace LUA_REGISTER;

FuzzThing* keptThing()
{
    return &s_kept;
}
FuzzWindow* window()
{
    return &s_window;
}

void openFuzzClasses(lua_State* L)
{
    class_def<FuzzBase>("FuzzBase", L).method("base", &FuzzBase::base).variable("baseValue", &FuzzBase::m_nBase);
    class_def<FuzzOther>("FuzzOther", L).variable("other", &FuzzOther::m_fOther);
    class_def<FuzzThing>("FuzzThing", L)
        .parent<FuzzBase>("FuzzBase")
        .parent<FuzzOther>("FuzzOther")
        .constructor<const ZEPH::String&, bool>()
        .method("take", &FuzzThing::take)
        .method("copy", &FuzzThing::copy)
        .staticFunction("kept", &keptThing)
        .variable("name", &FuzzThing::m_strName)
        .variable("flag", &FuzzThing::m_bFlag)
        .variable("peer", &FuzzThing::m_pOther);
    class_def<FuzzValue>("FuzzValue", L)
        .constructor<float, std::array<float, 4>, std::int32_t>()
        .method("turned", &FuzzValue::turned)
        .variable("angle", &FuzzValue::m_fAngle)
        .variable("area", &FuzzValue::m_area);
    class_def<FuzzEngineValue>("FuzzEngineValue", L).constructor<const FuzzValue&>().variable("angle", &FuzzEngineValue::m_fAngle);
    class_def<FuzzWindow>("FuzzWindow", L).method("visible", &FuzzWindow::visible).staticFunction("get", &window);
}

const char* const SandboxNames[] = {"FuzzBase", "FuzzOther", "FuzzThing", "FuzzValue", "FuzzEngineValue", "FuzzWindow",
                                    "pairs", "ipairs", "next", "pcall", "error", "type", "tostring", "tonumber",
                                    "select", "getmetatable", "setmetatable", "rawget", "rawset", "rawequal", "rawlen",
                                    "collectgarbage", "table", "math", "string"};

// What a script may spend: allocation beyond the state's set-up, and instructions.
constexpr std::ptrdiff_t MemoryBudget = 64 << 20;
constexpr int InstructionBudget = 200000;

struct Budget
{
    lua_Alloc allocate;
    void* allocatorData;
    std::ptrdiff_t spent;
};

void* budgetedAllocate(void* data, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* budget = static_cast<Budget*>(data);
    const std::size_t counted = block != nullptr ? oldSize : 0;
    const std::ptrdiff_t change = static_cast<std::ptrdiff_t>(newSize) - static_cast<std::ptrdiff_t>(counted);
    if (newSize != 0 && change > 0 && budget->spent + change > MemoryBudget)
        return nullptr;
    void* result = budget->allocate(budget->allocatorData, block, oldSize, newSize);
    if (result != nullptr || newSize == 0)
        budget->spent += change;
    return result;
}

void stopAtBudget(lua_State* L, lua_Debug*)
{
    luaL_error(L, "instruction budget spent");
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The argument dumps of failed lookups would cost more than the scripts.
    static const bool quiet = (Platform::LogLevelTable::disableAll(), true);
    (void)quiet;
    Budget budget{};
    {
        LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        openFuzzClasses(L);
        pushPtrProxy(L, &s_kept);
        lua_setglobal(L, "kept");
        pushRestrictedHandle(L, &s_window);
        lua_setglobal(L, "window");

        lua_createtable(L, 0, 32);
        for (const char* name : SandboxNames)
        {
            lua_getglobal(L, name);
            lua_setfield(L, -2, name);
        }
        for (const char* name : {"kept", "window"})
        {
            lua_getglobal(L, name);
            lua_setfield(L, -2, name);
        }
        const int sandbox = lua_gettop(L);

        budget.allocate = lua_getallocf(L, &budget.allocatorData);
        lua_setallocf(L, &budgetedAllocate, &budget);
        lua_sethook(L, &stopAtBudget, LUA_MASKCOUNT, InstructionBudget);
        const ZEPH::String text(reinterpret_cast<const char*>(data), size);
        if (LuaEngine::loadChunk(L, text, "=fuzz") == LUA_OK)
        {
            lua_pushvalue(L, sandbox);
            if (lua_setupvalue(L, -2, 1) == nullptr)
                lua_pop(L, 1);
            lua_pcall(L, 0, 0, 0);
        }
        lua_sethook(L, nullptr, 0, 0);
        lua_settop(L, 0);
        // The engine closes the state with the budgeted allocator still set: its blocks are
        // freed through it, which only lowers the count.
    }
    return 0;
}
