/*
 * Attaches child actors to named sockets of an entity's actor from Lua parameter tables, plays
 * actions on them and counts the bytes they take. Each socket has a record in m_childActors with
 * the child's own action and the end ticks of its base and upper actions, while the children
 * themselves hang on m_actor. The two must change together, because the play and count methods
 * start from the record and then ask the actor for the children at that socket. Reading a table
 * has to leave the Lua stack as high as it was.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "engine/actor/ActorObject.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace QUADRON
{
namespace
{
// The fields of a parameter table on the stack; an absent (nil) field leaves the target as it is.
class ParameterFields
{
public:
    // The index is made absolute, so it still points to the table after further values are pushed.
    ParameterFields(lua_State* L, int idx) : m_pState(L), m_nIndex(lua_absindex(L, idx)) {}

    bool readString(const char* name, ZEPH::String& out) const
    {
        return read(name, [&] {
            std::size_t length = 0;
            // A number is converted to text on the stack copy, leaving the table's own value
            // alone. A value that is neither text nor number gives an empty string, not the
            // caller's default.
            const char* text = lua_tolstring(m_pState, -1, &length);
            out = text != nullptr ? ZEPH::String(text, length) : ZEPH::String();
        });
    }
    bool readVector3(const char* name, ZEPH::Vector3& out) const
    {
        return read(name, [&] { out = LUA_REGISTER::readVector3(m_pState, -1); });
    }
    bool readNumber(const char* name, float& out) const
    {
        // A value that can't be read as a number gives 0; only an absent field keeps the caller's
        // default.
        return read(name, [&] { out = static_cast<float>(lua_tonumberx(m_pState, -1, nullptr)); });
    }
    // A boolean, or a number that is true when not 0.
    bool readFlag(const char* name, bool& out) const
    {
        return read(name, [&] {
            out = lua_isboolean(m_pState, -1) ? lua_toboolean(m_pState, -1) != 0
                                              : lua_tonumberx(m_pState, -1, nullptr) != 0;
        });
    }
    bool isTable(const char* name) const
    {
        const bool table = lua_getfield(m_pState, m_nIndex, name) == LUA_TTABLE;
        lua_pop(m_pState, 1);
        return table;
    }
    // The table field's fields, pushed until the returned object goes.
    class Nested
    {
    public:
        // Objects of this class must go in the reverse order of their making, as each pops
        // whatever is on top. Scoped locals do this by themselves, and a copy would pop twice.
        Nested(lua_State* L, int parent, const char* name) : m_pState(L) { lua_getfield(L, parent, name); }
        ~Nested() { lua_pop(m_pState, 1); }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        // Valid only while the nested table is on top of the stack, since -1 is resolved at this
        // call.
        ParameterFields fields() const { return ParameterFields(m_pState, -1); }

    private:
        lua_State* m_pState;
    };
    int index() const { return m_nIndex; }

private:
    // Pushes the field, lets readTop look at it at index -1 and pops it again, so readTop must
    // leave the stack height unchanged. The result tells whether the field was there; a field
    // holding false counts as present.
    template <typename Read>
    bool read(const char* name, Read readTop) const
    {
        const bool present = lua_getfield(m_pState, m_nIndex, name) != LUA_TNIL;
        if (present)
            readTop();
        lua_pop(m_pState, 1);
        return present;
    }

    lua_State* m_pState;
    int m_nIndex;
};

// An attach point from its table; nameOverride names it when not empty.
ZEPH::ActorObject::AttachPointConfig readAttachPoint(const ParameterFields& point)
{
    ZEPH::ActorObject::AttachPointConfig config;
    config.position = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    point.readString("name", config.name);
    point.readString("bone", config.bone);
    point.readFlag("propagateScaling", config.propagateScaling);
    point.readVector3("position", config.position);
    point.readNumber("scale", config.scale);
    point.readFlag("alignWorldYAxis", config.alignWorldYAxis);
    point.readFlag("matchActorOrientation", config.matchActorOrientation);
    ZEPH::Vector3 degrees(0.0f, 0.0f, 0.0f);
    // Without a rotation field the orientation keeps the value the config was constructed with.
    if (point.readVector3("rotation", degrees))
        config.orientation = ZEPH::Quaternion::fromEulerAngles(degrees);
    return config;
}
}

// Counts what addChildActor would add for the record and its action name. On a socket already in
// use only the name counts, as the record is replaced: "run" then gives 3.
std::size_t EntityClient::childActorAddBytes(const ZEPH::String& socket, const LUA_REGISTER::TableVisitor& parameters) const
{
    lua_State* L = parameters.getState();
    if (L == nullptr || m_actor == nullptr)
        return 0;
    parameters.push(L);
    ZEPH::String action;
    // Fields are read only from a real table, because indexing most other values raises a Lua
    // error.
    if (lua_istable(L, -1))
        ParameterFields(L, -1).readString("action", action);
    lua_pop(L, 1);
    const std::size_t made = m_childActors.count(socket) != 0 ? 0 : ChildActorBytes + sizeof(ChildActor);
    return made + action.size();
}

// Replaces whatever the socket holds. The old child goes as soon as the table names an actor file,
// before the attach points are checked, so a table with an actor but without both points just
// clears the socket.
void EntityClient::addChildActor(const ZEPH::String& socket, const LUA_REGISTER::TableVisitor& parameters)
{
    lua_State* L = parameters.getState();
    if (L == nullptr)
        return;
    parameters.push(L);
    // The table leaves the stack whichever way the reading ends.
    struct PopOnExit
    {
        lua_State* state;
        ~PopOnExit() { lua_pop(state, 1); }
    } popTable{L};
    if (!lua_istable(L, -1))
        return;
    const ParameterFields table(L, -1);
    ZEPH::String actorFile;
    table.readString("actor", actorFile);
    if (actorFile.empty())
        return;
    // Stays in force when the table has no action field.
    ZEPH::String action = "idle";
    table.readString("action", action);
    if (m_childActors.count(socket) != 0)
        delChildActor(socket);

    // Both fields are checked before either is pushed, so readAttachPoint is given tables only.
    const bool havePoints = table.isTable("parentPoint") && table.isTable("childPoint");
    ZEPH::ActorObject::AttachPointConfig parentPoint;
    ZEPH::ActorObject::AttachPointConfig childPoint;
    if (havePoints)
    {
        const ParameterFields::Nested parent(L, table.index(), "parentPoint");
        parentPoint = readAttachPoint(parent.fields());
        // The parent point's table is still on the stack here; the absolute index finds the outer
        // table regardless.
        const ParameterFields::Nested child(L, table.index(), "childPoint");
        childPoint = readAttachPoint(child.fields());
    }
    // The socket replaces any name from the table, because children are later looked up by socket.
    parentPoint.name = socket;
    // Socket "back" with bone "spine" gives "back:spine".
    if (childPoint.name.empty())
        childPoint.name = socket + ":" + childPoint.bone;

    EntityRender* render = EntityRender::current();
    if (!havePoints || m_actor == nullptr || render == nullptr)
        return;
    ZEPH::ActorObject* child = render->createChildActor(actorFile, action);
    if (child == nullptr)
        return;
    child->SetLightFactor(EntityRender::lightFactorOf(*child));
    m_actor->AttachChild(child, parentPoint, childPoint);
    const auto now = static_cast<std::int32_t>(getTickCount());
    // Both end ticks start at the current tick, so neither action is recorded as lasting beyond
    // it.
    m_childActors.insert_or_assign(socket, ChildActor{action, now, now});
}

// Takes the children off and then drops the record. Without an actor both steps are skipped and
// the record stays.
void EntityClient::delChildActor(const ZEPH::String& socket)
{
    if (m_actor == nullptr)
        return;
    dropChildActors(socket);
    m_childActors.erase(socket);
}

void EntityClient::playChildBaseAction(const ZEPH::String& socket, const ZEPH::String& action)
{
    playChildAction(socket, action, false);
}

void EntityClient::playChildUpperAction(const ZEPH::String& socket, const ZEPH::String& action)
{
    playChildAction(socket, action, true);
}

// Adds up the cost of queuing the action on the socket's children. One that reports 0 adds
// nothing: reports of 40 and 0 with the action "wave" give 2 * 40 + 4 = 84.
std::size_t EntityClient::childActionAddBytes(const ZEPH::String& socket, const ZEPH::String& action) const
{
    if (m_actor == nullptr || m_childActors.count(socket) == 0)
        return 0;
    std::vector<ZEPH::ActorObject*> children;
    m_actor->GetChildActorsAtSocket(socket, children);
    std::size_t bytes = 0;
    for (const ZEPH::ActorObject* child : children)
        if (const std::size_t queued = child->SkillPlayAddBytes(); queued != 0)
            bytes += 2 * queued + action.size();
    return bytes;
}

std::size_t EntityClient::childActorsKeptBytes() const
{
    if (m_actor == nullptr)
        return 0;
    std::size_t bytes = 0;
    std::vector<ZEPH::ActorObject*> children;
    for (const auto& [socket, record] : m_childActors)
    {
        m_actor->GetChildActorsAtSocket(socket, children);
        for (const ZEPH::ActorObject* child : children)
            bytes += child->ScriptKeptBytes();
    }
    return bytes;
}

// Plays the action on every child at the socket and records when it ends, for the upper or the
// base action alone. A socket without a record is ignored.
void EntityClient::playChildAction(const ZEPH::String& socket, const ZEPH::String& action, bool upper)
{
    const auto found = m_childActors.find(socket);
    EntityRender* render = EntityRender::current();
    if (found == m_childActors.end() || m_actor == nullptr || render == nullptr)
        return;
    std::vector<ZEPH::ActorObject*> children;
    m_actor->GetChildActorsAtSocket(socket, children);
    // The least length in ticks, which also holds when the socket has no children.
    std::int32_t longest = 10;
    const std::int32_t tickMs = EntityClientHost::current().tickLengthMs();
    for (ZEPH::ActorObject* child : children)
    {
        render->playChildAction(*child, action, upper);
        // At 50 ms a tick an action of 1000 ms lasts 20 ticks, while one of 300 ms gives 6 and the
        // minimum of 10 stays. The tick length is at least 1, so the division is defined.
        longest = std::max(longest, child->GetSkillTimeLength(action) / tickMs);
    }
    // The child's own action never needs playing again; another gives way to it once over.
    const std::int32_t ticks = action == found->second.action ? -1 : longest;
    // At tick 500, 20 ticks give 520; the child's own action gives 499, which is already past.
    const std::int32_t endTick = static_cast<std::int32_t>(getTickCount()) + ticks;
    m_childActors.edit(socket, ChildActor{}, [upper, endTick](ChildActor& child) {
        (upper ? child.upperEndTick : child.baseEndTick) = endTick;
    });
}
}
