// The constraints as a game script drives them: a master and a slave part in a map's scene, a
// constraint of the kind the first byte chooses (fixed, hinge, slider, rod, rope, spring)
// joining them, then operations until the input ends. Each operation is one byte, its low
// nibble the operation, and the raw bits of the numbers it takes (NaN, infinities, zero and
// huge values all reach the setters): set a number property, a flag, a pivot, the slave part
// id; call a script method of the kind or write a property from a script, with a number, flag
// or part id; move or turn a part, anchor it; take the slave out of the scene and back; rebuild;
// step the physics world up to 8 ticks.
#include "engine/config/WorldConfig.h"
#include "logic/constraint/FixedConstraint.h"
#include "logic/constraint/HingeConstraint.h"
#include "logic/constraint/RodConstraint.h"
#include "logic/constraint/RopeConstraint.h"
#include "logic/constraint/SliderConstraint.h"
#include "logic/constraint/SpringConstraint.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <btBulletDynamicsCommon.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace
{
class FuzzBoxPart : public QUADRON::BasePart
{
public:
    FuzzBoxPart() { setNetworkOwner(NoOwner); }

    void notification(std::int32_t code, bool reversed) override
    {
        if (code == 2)
            removeFromPhysicsWorld();
        BasePart::notification(code, reversed);
    }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

void registerKinds()
{
    QUADRON::FixedConstraint::registerLuaClass();
    QUADRON::HingeConstraint::registerLuaClass();
    QUADRON::SliderConstraint::registerLuaClass();
    QUADRON::RodConstraint::registerLuaClass();
    QUADRON::RopeConstraint::registerLuaClass();
    QUADRON::SpringConstraint::registerLuaClass();
}

// The world, made once for the campaign; each input gets a fresh map.
struct Campaign
{
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;

    Campaign()
    {
        ZEPH::WorldConfig::Load("{}");
        // The script classes are set up with the state: registered before the world makes it.
        BindingsTest::addScriptClasses();
        registerKinds();
        world = std::make_unique<QUADRON::World>("fuzz");
        world->setSceneManager(&sceneManager);
        lua_State* L = world->getLuaState();
        luaL_dostring(L, "function release_game() end");
        // Without the writer a script is handed nil for every instance and calls nothing.
        const std::string error = BindingsTest::registerInstanceWriter(L, world.get());
        if (!error.empty())
        {
            std::fprintf(stderr, "the instance writer did not load: %s\n", error.c_str());
            std::abort();
        }
    }
};

class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    bool done() const { return m_nOffset >= m_nSize; }
    std::uint8_t byte() { return done() ? 0 : m_pData[m_nOffset++]; }
    float number()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= std::uint32_t(byte()) << (8 * i);
        float value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    ZEPH::Vector3 vector()
    {
        const float x = number();
        const float y = number();
        return ZEPH::Vector3(x, y, number());
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nOffset = 0;
};

struct Map
{
    QUADRON::SceneManager& sceneManager;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    std::vector<std::int64_t> made;

    explicit Map(Campaign& campaign)
        : sceneManager(campaign.sceneManager), map(std::make_unique<QUADRON::MapInstance>(1, campaign.world.get()))
    {
        scene = map->obtainScene();
    }

    ~Map()
    {
        for (std::int64_t runtimeId : made)
        {
            if (QUADRON::Instance* instance = QUADRON::Instance::getByRuntimeId(runtimeId))
                instance->destroy();
        }
        sceneManager.processRemoveList();
        sceneManager.releaseScene(scene);
    }

    FuzzBoxPart* addPart(const ZEPH::Vector3& position)
    {
        auto* part = new FuzzBoxPart();
        made.push_back(part->getRuntimeID());
        part->setPosition(position);
        part->setParent(scene->getRoot());
        part->setUseCollide(false);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    template <typename Kind>
    QUADRON::ConstraintBase* make()
    {
        auto* constraint = new Kind();
        made.push_back(constraint->getRuntimeID());
        return constraint;
    }
};

QUADRON::ConstraintBase* makeKind(Map& map, int kind)
{
    switch (kind)
    {
    case 0:
        return map.make<QUADRON::FixedConstraint>();
    case 1:
        return map.make<QUADRON::HingeConstraint>();
    case 2:
        return map.make<QUADRON::SliderConstraint>();
    case 3:
        return map.make<QUADRON::RodConstraint>();
    case 4:
        return map.make<QUADRON::RopeConstraint>();
    default:
        return map.make<QUADRON::SpringConstraint>();
    }
}

// Every number a kind takes from a script, through its setter; the flags likewise.
void setNumber(QUADRON::ConstraintBase& constraint, int which, float value)
{
    if (auto* rod = dynamic_cast<QUADRON::RodConstraint*>(&constraint))
        (which % 2 == 0 ? rod->setLength(value) : rod->setRadius(value));
    else if (auto* rope = dynamic_cast<QUADRON::RopeConstraint*>(&constraint))
        (which % 2 == 0 ? rope->setLength(value) : rope->setRadius(value));
    else if (auto* slider = dynamic_cast<QUADRON::SliderConstraint*>(&constraint))
        (which % 2 == 0 ? slider->setLowerLimit(value) : slider->setUpperLimit(value));
    else if (auto* spring = dynamic_cast<QUADRON::SpringConstraint*>(&constraint))
    {
        switch (which % 6)
        {
        case 0: spring->setLength(value); break;
        case 1: spring->setStiffness(value); break;
        case 2: spring->setDamping(value); break;
        case 3: spring->setRadius(value); break;
        case 4: spring->setThickness(value); break;
        default: spring->setCoil(value); break;
        }
    }
    else if (auto* hinge = dynamic_cast<QUADRON::HingeConstraint*>(&constraint))
    {
        switch (which % 7)
        {
        case 0: hinge->setStiffness(value); break;
        case 1: hinge->setDamping(value); break;
        case 2: hinge->setSpringTargetAngle(value); break;
        case 3: hinge->setMotorAngleVelocity(value); break;
        case 4: hinge->setMotorForce(value); break;
        case 5: hinge->setAngleUpperLimit(value); break;
        default: hinge->setAngleLowerLimit(value); break;
        }
    }
    else
        constraint.setBreakThreshold(value);
}

void setFlag(QUADRON::ConstraintBase& constraint, int which, bool on)
{
    if (auto* rod = dynamic_cast<QUADRON::RodConstraint*>(&constraint))
        rod->setFixedJustify(on);
    else if (auto* spring = dynamic_cast<QUADRON::SpringConstraint*>(&constraint))
        spring->setFixedJustify(on);
    else if (auto* hinge = dynamic_cast<QUADRON::HingeConstraint*>(&constraint))
    {
        switch (which % 4)
        {
        case 0: hinge->setUseSpring(on); break;
        case 1: hinge->setUseMotor(on); break;
        case 2: hinge->setUseLimiter(on); break;
        default: hinge->setUseAngleLimit(on); break;
        }
    }
    else
        constraint.setCollision(on);
}

// What a script hands a method or property: a number, a flag (the number not zero), a part id
// (the slave's, the master's, none or the raw bits) or nothing.
enum class Arg
{
    Number,
    Flag,
    Id,
    None
};

struct ScriptCall
{
    const char* name;
    Arg arg;
    bool property; // written as constraint.name = value instead of called
};

// The methods every kind has, then each kind's own methods and properties: every call reaches
// something bound to the kind it is made on.
constexpr ScriptCall kBaseCalls[] = {
    {"calcAndUpdateParams", Arg::None, false}, {"getMasterPivotID", Arg::None, false},
    {"getMasterPart", Arg::None, false},       {"getSlavePivotID", Arg::None, false},
    {"getSlavePartID", Arg::None, false},      {"setSlavePartID", Arg::Id, false},
    {"getSlavePart", Arg::None, false},        {"setParam1", Arg::Number, false},
    {"setParam2", Arg::Number, false},         {"setParam3", Arg::Number, false},
    {"setDebugGraphShow", Arg::Flag, false},   {"setBreakThreshold", Arg::Number, false},
    {"setEnable", Arg::Flag, false},           {"slavePartID", Arg::Id, true},
    {"collision", Arg::Flag, true},            {"breakThreshold", Arg::Number, true},
    {"visible", Arg::Flag, true},
};
constexpr ScriptCall kFixedCalls[] = {{"breakThreshold", Arg::Number, true}};
constexpr ScriptCall kHingeCalls[] = {
    {"isUseSpring", Arg::None, false},           {"setUseSpring", Arg::Flag, false},
    {"getStiffness", Arg::None, false},          {"setStiffness", Arg::Number, false},
    {"getDamping", Arg::None, false},            {"setDamping", Arg::Number, false},
    {"isUseMotor", Arg::None, false},            {"setUseMotor", Arg::Flag, false},
    {"getMotorAngleVelocity", Arg::None, false}, {"setMotorAngleVelocity", Arg::Number, false},
    {"getMotorForce", Arg::None, false},         {"setMotorForce", Arg::Number, false},
    {"useLimiter", Arg::Flag, true},             {"springTargetAngle", Arg::Number, true},
    {"angleUpperLimit", Arg::Number, true},      {"angleLowerLimit", Arg::Number, true},
    {"useAngleLimit", Arg::Flag, true},          {"motorTargetAngleVelocity", Arg::Number, true},
};
constexpr ScriptCall kSliderCalls[] = {
    {"getSuitableLength", Arg::None, false}, {"getUpperLimit", Arg::None, false},
    {"setUpperLimit", Arg::Number, false},   {"getLowerLimit", Arg::None, false},
    {"setLowerLimit", Arg::Number, false},   {"upperLimit", Arg::Number, true},
    {"lowerLimit", Arg::Number, true},
};
constexpr ScriptCall kRodCalls[] = {
    {"getSuitableLength", Arg::None, false}, {"getLength", Arg::None, false},
    {"setLength", Arg::Number, false},       {"isFixedJustify", Arg::None, false},
    {"setFixedJustify", Arg::Flag, false},   {"length", Arg::Number, true},
    {"radius", Arg::Number, true},
};
constexpr ScriptCall kRopeCalls[] = {
    {"getSuitableLength", Arg::None, false}, {"getLength", Arg::None, false},
    {"setLength", Arg::Number, false},       {"length", Arg::Number, true},
    {"radius", Arg::Number, true},
};
constexpr ScriptCall kSpringCalls[] = {
    {"getSuitableLength", Arg::None, false}, {"getLength", Arg::None, false},
    {"setLength", Arg::Number, false},       {"isFixedJustify", Arg::None, false},
    {"setFixedJustify", Arg::Flag, false},   {"getStiffness", Arg::None, false},
    {"setStiffness", Arg::Number, false},    {"getDamping", Arg::None, false},
    {"setDamping", Arg::Number, false},      {"radius", Arg::Number, true},
    {"thickness", Arg::Number, true},        {"coil", Arg::Number, true},
};

template <std::size_t N>
std::span<const ScriptCall> calls(const ScriptCall (&table)[N])
{
    return {table, N};
}

std::span<const ScriptCall> kindCalls(int kind)
{
    switch (kind)
    {
    case 0: return calls(kFixedCalls);
    case 1: return calls(kHingeCalls);
    case 2: return calls(kSliderCalls);
    case 3: return calls(kRodCalls);
    case 4: return calls(kRopeCalls);
    default: return calls(kSpringCalls);
    }
}

// A script's constraint:name(value), or constraint.name = value; errors stay in the script. The
// low bit of the number's bits doubles the methods four bits can choose from.
void callScript(lua_State* L, QUADRON::ConstraintBase& constraint, int kind, int which, float value,
                const std::int64_t (&ids)[3])
{
    const std::span<const ScriptCall> own = kindCalls(kind);
    const std::size_t count = std::size(kBaseCalls) + own.size();
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const std::size_t index = (std::size_t(which) | (std::size_t(bits & 1) << 4)) % count;
    const ScriptCall& call = index < std::size(kBaseCalls) ? kBaseCalls[index] : own[index - std::size(kBaseCalls)];
    const int top = lua_gettop(L);
    static const char* const kCall = "local c, name, v, n = ... return c[name](c, table.unpack({v}, 1, n))";
    static const char* const kWrite = "local c, name, v = ... c[name] = v";
    // The lookup as well as the call runs protected: a script's error stays in the script.
    if (luaL_loadstring(L, call.property ? kWrite : kCall) == LUA_OK)
    {
        LUA_REGISTER::pushInstance(L, &constraint);
        lua_pushstring(L, call.name);
        switch (call.arg)
        {
        case Arg::Number: lua_pushnumber(L, double(value)); break;
        case Arg::Flag: lua_pushboolean(L, value != 0.0f); break;
        case Arg::Id:
            if ((bits >> 1) % 4 < 3)
                lua_pushinteger(L, ids[(bits >> 1) % 4]);
            else
                lua_pushinteger(L, std::int32_t(bits));
            break;
        case Arg::None: lua_pushnil(L); break;
        }
        lua_pushinteger(L, call.arg == Arg::None ? 0 : 1);
        if (lua_pcall(L, 4, 0, 0) != LUA_OK && std::getenv("FUZZ_CONSTRAINT_SCRIPT_ERRORS") != nullptr)
            std::fprintf(stderr, "%s: %s\n", call.name, lua_tostring(L, -1));
    }
    lua_settop(L, top);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Campaign campaign;
    if (size < 1)
        return 0;
    Reader in(data, size);
    Map map(campaign);
    FuzzBoxPart* master = map.addPart(ZEPH::Vector3(0, 50, 0));
    FuzzBoxPart* slave = map.addPart(ZEPH::Vector3(2, 50, 0));
    const int kind = in.byte() % 6;
    QUADRON::ConstraintBase* constraint = makeKind(map, kind);
    constraint->setSlavePartID(slave->getInstanceID());
    constraint->setParent(master);
    lua_State* L = campaign.world->getLuaState();
    const std::int64_t ids[] = {slave->getInstanceID(), master->getInstanceID(), 0};
    // Bounded: a short input cannot ask for more than a few hundred ticks.
    int ticksLeft = 256;
    while (!in.done())
    {
        const std::uint8_t op = in.byte();
        const int which = op >> 4;
        switch (op & 0x0f)
        {
        case 0: setNumber(*constraint, which, in.number()); break;
        case 1: setFlag(*constraint, which, (which & 1) != 0); break;
        case 2: constraint->setMasterLocalPos(in.vector()); break;
        case 3: constraint->setSlaveLocalPos(in.vector()); break;
        case 4: constraint->setSlavePartID(ids[which % 3]); break;
        case 5: callScript(L, *constraint, kind, which, in.number(), ids); break;
        case 6: (which & 1 ? slave : master)->setPosition(in.vector()); break;
        case 7: (which & 1 ? slave : master)->setRotation(in.vector()); break;
        case 8: (which & 1 ? slave : master)->setUseAnchor((which & 2) != 0); break;
        case 9: (which & 1 ? slave : master)->setUseCollide((which & 2) != 0); break;
        case 10:
            if (slave->getParent() != nullptr)
                slave->setParent(nullptr);
            else
            {
                slave->setParent(map.scene->getRoot());
                slave->addToPhysicsWorld();
            }
            break;
        case 11: constraint->rebuildConstrain(); break;
        case 12: (which & 1 ? slave : master)->setLineVelocity(in.vector()); break;
        default:
        {
            const int ticks = 1 + which % 8;
            for (int tick = 0; tick < ticks && ticksLeft > 0; ++tick, --ticksLeft)
                map.map->getPhysicsWorld().tick();
            break;
        }
        }
    }
    return 0;
}
