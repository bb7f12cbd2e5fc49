#include "engine/script/ClassTable.h"

#include "engine/script/ClassVariable.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/ScriptName.h"
#include "engine/util/HotCodeAlignment.h"

#include <lua.hpp>

#include <cstdio>

namespace LUA_REGISTER
{
namespace
{
// The registry table of the object metatables by class name, in its own registry slot: a
// constructor finds it without interning a name.
void pushObjectMetatables(lua_State* L)
{
    if (lua_rawgeti(L, LUA_REGISTRYINDEX, LuaEngine::ObjectMetatablesSlot) == LUA_TTABLE)
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, LuaEngine::ObjectMetatablesSlot);
}

// Parent links deeper than this are taken for a cycle (a script can rewrite a class table) and
// end the search as not found.
constexpr int MaxParentDepth = 64;

const char* const ParentKeys[] = {"__parent0",  "__parent1",  "__parent2",  "__parent3",
                                  "__parent4",  "__parent5",  "__parent6",  "__parent7",
                                  "__parent8",  "__parent9",  "__parent10", "__parent11",
                                  "__parent12", "__parent13", "__parent14", "__parent15"};
constexpr int ParentKeyCount = static_cast<int>(sizeof(ParentKeys) / sizeof(ParentKeys[0]));
// The indexers of an object metatable hold its class table first (every member read takes it,
// and it shares the closure's first cache line), then the globals, then the parent keys.
const int ClassTableUpvalue = lua_upvalueindex(1);
const int GlobalsUpvalue = lua_upvalueindex(2);
constexpr int ObjectIndexerFirstKey = 3;

// Every member read of a proxy runs through here, so the search spends as few Lua calls as it
// can: it pops nothing it need not, and leaves the stack for its caller to cut back once. Each
// level keeps two slots (its parent table and the missed member) for the parents after it, and
// uses two more above them.
constexpr int LevelsPerStackCheck = 4;
constexpr int SlotsPerStackCheck = 2 * LevelsPerStackCheck + 2;

class ParentSearch
{
public:
    // From an indexer's closure: the first "__parent%d" keys are its upvalues (a copy costs less
    // than interning the text again), and Lua's guaranteed slots cover the first levels.
    static ParentSearch inIndexer(lua_State* L, int globals)
    {
        return ParentSearch(L, globals, lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING ? 1 : 0, LevelsPerStackCheck);
    }
    // From an object metatable's indexer, which holds the parent keys and the globals.
    static ParentSearch inObjectIndexer(lua_State* L)
    {
        return ParentSearch(L, GlobalsUpvalue, ObjectIndexerFirstKey, LevelsPerStackCheck);
    }
    // From any other caller, whose function and free stack are unknown.
    static ParentSearch anywhere(lua_State* L, int globals) { return ParentSearch(L, globals, 0, 0); }

    // Searches the ancestors of the class table at classTable (a stack or upvalue index) for
    // the key at index 2, above the stack top as it is: depth first, each class's links in
    // order. A loop rather than a call a level, since every inherited member read walks it;
    // inlined in each caller, so that an indexer's upvalue places are constants of its loop, and
    // it reads its own slots relative to the top, so that no caller asks for the top first.
    // Found: the value's type, with the value on the top and what the way passed below it, the
    // level it was found at in *level (0 for a parent of the class itself), so 2 * level + 1
    // slots. Not found: LUA_TNIL, with the stack as it was.
    [[gnu::always_inline]] int search(int classTable, int* level) const
    {
        lua_State* const L = m_pState;
        if (m_nFirstStackCheck == 0)
            luaL_checkstack(L, SlotsPerStackCheck, "class parent search");
        // The link each level below the current one took. Each level leaves its parent and the
        // member missed there above the level's top, so a parent's links are read with the
        // parent three slots below the pushed key.
        int links[MaxParentDepth];
        int depth = 0;
        int link = 0;
        for (;;)
        {
            pushParentKey(link);
            const int linkType = lua_rawget(L, depth == 0 ? classTable : -3);
            // The slots above the level's top once this link is done with.
            int spent = 1;
            if (linkType == LUA_TSTRING || linkType == LUA_TNUMBER) [[likely]]
            {
                // The link's name is replaced by the global it names.
                if (linkType == LUA_TNUMBER)
                    lua_tostring(L, -1);
                if (lua_rawget(L, m_nGlobals) == LUA_TTABLE)
                {
                    lua_pushvalue(L, 2);
                    const int memberType = lua_rawget(L, -2);
                    if (memberType != LUA_TNIL)
                    {
                        *level = depth;
                        return memberType;
                    }
                    if (depth + 1 < MaxParentDepth)
                    {
                        links[depth++] = link;
                        if (depth % LevelsPerStackCheck == 0 && depth >= m_nFirstStackCheck)
                            luaL_checkstack(L, SlotsPerStackCheck, "class parent search");
                        link = 0;
                        continue;
                    }
                    spent = 2;
                }
            }
            else if (linkType == LUA_TNIL)
            {
                // Every link of this class tried: on to the next link of the class below.
                if (depth == 0)
                {
                    lua_pop(L, 1);
                    return LUA_TNIL;
                }
                link = links[--depth];
                spent = 3;
            }
            lua_pop(L, spent);
            ++link;
        }
    }

private:
    // firstKeyUpvalue: the upvalue of "__parent0", the others after it; 0 when the closure
    // holds none.
    ParentSearch(lua_State* L, int globals, int firstKeyUpvalue, int firstStackCheck)
        : m_pState(L), m_nGlobals(globals), m_nFirstKey(lua_upvalueindex(firstKeyUpvalue)),
          m_nKeyUpvalues(firstKeyUpvalue != 0 ? ParentKeyCount : 0), m_nFirstStackCheck(firstStackCheck)
    {
    }

    void pushParentKey(int n) const
    {
        if (n < m_nKeyUpvalues) [[likely]]
            lua_pushvalue(m_pState, m_nFirstKey - n);
        else
            pushParentKeyText(m_pState, n);
    }

    // A key the closure does not hold, interned from its text: out of the loop, which reaches it
    // only past the sixteenth link of a class or from native code.
    [[gnu::noinline]] static void pushParentKeyText(lua_State* L, int n)
    {
        if (n < ParentKeyCount)
        {
            lua_pushstring(L, ParentKeys[n]);
            return;
        }
        char key[32];
        std::snprintf(key, sizeof(key), "__parent%d", n);
        lua_pushstring(L, key);
    }

    lua_State* m_pState;
    int m_nGlobals;
    // The stack index of the upvalue of "__parent0"; the keys after it are below it.
    int m_nFirstKey;
    int m_nKeyUpvalues;
    int m_nFirstStackCheck;
};

// The parents are globals, read raw: a strict-mode metatable on the globals must not turn a
// missing parent into an error. Pushes the globals table above top.
int pushGlobals(lua_State* L, int top)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    return top + 1;
}

// A member found for an indexer: its type (LUA_TNIL when none), a class variable's accessor, and
// when none was found, how many slots the lookup left above the arguments.
struct Member
{
    int type;
    ClassVariable variable;
    int nLeftovers;
};

// pushMember's search of the parents, with the class table and the missed member on the top.
Member pushInheritedMember(lua_State* L)
{
    const int classTable = lua_gettop(L) - 1;
    const int globals = pushGlobals(L, classTable + 1);
    int level = 0;
    const int inheritedType = ParentSearch::inIndexer(L, globals).search(classTable, &level);
    const ClassVariable variable = classVariableAt(L, -1, inheritedType);
    if (variable)
    {
        lua_replace(L, classTable + 1);
        lua_settop(L, classTable + 1);
    }
    return {inheritedType, variable, 3};
}

// pushObjectMember's search of the parents, with the missed member on the top: the search runs
// above it and reads the class table and the globals from the upvalues, so nothing is pushed for
// it first. On a cache line of its own: every inherited member read of an object runs its loop.
[[gnu::aligned(ZEPH::HotCodeAlignment)]] Member pushInheritedObjectMember(lua_State* L)
{
    int level = 0;
    const int inheritedType = ParentSearch::inObjectIndexer(L).search(ClassTableUpvalue, &level);
    const ClassVariable variable = classVariableAt(L, -1, inheritedType);
    if (variable)
    {
        // Down to just above the missed member, over the slots the way left.
        const int passed = 2 * level + 1;
        lua_replace(L, -(passed + 1));
        lua_pop(L, passed - 1);
    }
    return {inheritedType, variable, 1};
}

// With the indexer's arguments (object, key[, ...]) and nothing above: pushes the member of the
// object's class. A member of the class itself is found relative to the stack top, so a lookup
// that Lua makes (always two arguments) spends no call on the arguments. Methods are returned
// from wherever the search left them; an inherited class variable is moved down to just above
// the class table first, so its accessor has the stack room an indexer starts with.
// This one serves the indexers of an object metatable, whose last upvalue is the class table:
// the key is read straight from the upvalue, and the class table pushed only for a parent search.
inline Member pushObjectMember(lua_State* L)
{
    lua_pushvalue(L, 2);
    const int ownType = lua_rawget(L, ClassTableUpvalue);
    if (ownType != LUA_TNIL)
        return {ownType, classVariableAt(L, -1, ownType), 0};
    return pushInheritedObjectMember(L);
}

// Every member read of the other indexers names it: kept in the registry, its push finds no C
// text through Lua's cache keyed by the text's address, which other literals can share.
const ScriptName MetatableKey("__metatable");

// pushObjectMember for the other indexers.
inline Member pushMember(lua_State* L)
{
    // They find the class table from the metatable, which is the class table or names it as
    // "__metatable".
    if (!lua_getmetatable(L, 1))
        return {LUA_TNIL, {}, 0};
    MetatableKey.push(L);
    if (lua_rawget(L, -2) == LUA_TTABLE)
        lua_remove(L, -2);
    else
        lua_pop(L, 1);
    lua_pushvalue(L, 2);
    const int ownType = lua_rawget(L, -2);
    if (ownType != LUA_TNIL)
        return {ownType, classVariableAt(L, -1, ownType), 0};
    return pushInheritedMember(L);
}

template <Member (*Push)(lua_State*)>
int indexMember(lua_State* L)
{
    const Member member = Push(L);
    if (member.type != LUA_TNIL)
    {
        if (member.variable)
            member.variable.get(L);
        return 1;
    }
    // Back to the arguments as they came, then to exactly (object, key) for the dump.
    lua_pop(L, member.nLeftovers);
    lua_settop(L, 2);
    LuaDebug::enumArguments(L);
    return luaL_error(L, "can't find '%s' class variable. (forgot registering class variable ?)", lua_tostring(L, 2));
}

template <Member (*Push)(lua_State*)>
int assignMember(lua_State* L)
{
    lua_settop(L, 3);
    if (const ClassVariable variable = Push(L).variable)
        variable.set(L);
    lua_settop(L, 3);
    return 0;
}

void pushParentKeys(lua_State* L)
{
    luaL_checkstack(L, ParentKeyCount + 2, "class indexer");
    for (const char* key : ParentKeys)
        lua_pushstring(L, key);
}

// One closure of each indexer a state, kept in the registry and shared by every class table.
void pushIndexer(lua_State* L, lua_CFunction indexer)
{
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, reinterpret_cast<void*>(indexer)) == LUA_TFUNCTION)
        return;
    lua_pop(L, 1);
    pushParentKeys(L);
    lua_pushcclosure(L, indexer, ParentKeyCount);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, reinterpret_cast<void*>(indexer));
}

// An indexer of one object metatable: the class table and the globals are its upvalues, so a
// member read costs no lookup of either.
void pushObjectIndexer(lua_State* L, lua_CFunction indexer, int classTable)
{
    lua_pushvalue(L, classTable);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    pushParentKeys(L);
    lua_pushcclosure(L, indexer, ParentKeyCount + 2);
}
}

void pushClassIndex(lua_State* L)
{
    pushIndexer(L, &classIndex);
}

void pushClassNewIndex(lua_State* L)
{
    pushIndexer(L, &classNewIndex);
}

bool findInParents(lua_State* L)
{
    const int classTable = lua_gettop(L);
    const int globals = pushGlobals(L, classTable);
    int level = 0;
    if (ParentSearch::anywhere(L, globals).search(classTable, &level) == LUA_TNIL)
    {
        lua_settop(L, classTable);
        return false;
    }
    lua_replace(L, classTable + 1);
    lua_settop(L, classTable + 1);
    return true;
}

void setBindingFields(lua_State* L, const char* name, lua_CFunction collector)
{
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__name");
    pushClassIndex(L);
    lua_setfield(L, -2, "__index");
    pushClassNewIndex(L);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, collector);
    lua_setfield(L, -2, "__gc");
}

void createObjectMetatable(lua_State* L, int classTable, const char* name, lua_CFunction collector)
{
    classTable = lua_absindex(L, classTable);
    pushObjectMetatables(L);
    lua_createtable(L, 0, 5);
    setBindingFields(L, name, collector);
    pushObjectIndexer(L, &indexMember<&pushObjectMember>, classTable);
    lua_setfield(L, -2, "__index");
    pushObjectIndexer(L, &assignMember<&pushObjectMember>, classTable);
    lua_setfield(L, -2, "__newindex");
    lua_pushvalue(L, classTable);
    lua_setfield(L, -2, "__metatable");
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

bool pushObjectMetatable(lua_State* L, const char* name)
{
    pushObjectMetatables(L);
    if (lua_getfield(L, -1, name) == LUA_TTABLE)
    {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    const bool table = lua_rawget(L, -2) == LUA_TTABLE;
    lua_remove(L, -2);
    if (!table)
        lua_pop(L, 1);
    return table;
}

bool setObjectMetatable(lua_State* L, const char* name)
{
    // Set from where it is found, so that a constructor spends no call on moving it down.
    pushObjectMetatables(L);
    if (lua_getfield(L, -1, name) != LUA_TTABLE)
    {
        lua_settop(L, -3);
        return false;
    }
    lua_setmetatable(L, -3);
    lua_settop(L, -2);
    return true;
}

int classIndex(lua_State* L)
{
    return indexMember<&pushMember>(L);
}

int classNewIndex(lua_State* L)
{
    return assignMember<&pushMember>(L);
}
}
