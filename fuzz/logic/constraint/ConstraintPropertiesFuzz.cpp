// The constraints as a game script drives them: a master and a slave part in a map's scene, a
// constraint of the kind the first byte chooses (fixed, hinge, slider, rod, rope, spring)
// joining them, then operations until the input ends. Each operation is one byte, its low
// nibble the operation, and the raw bits of the numbers it takes (NaN, infinities, zero and
// huge values all reach the setters): set a number property, a flag, a pivot, the slave part
// id; call a script method with a number; move or turn a part, anchor it; take the slave out of
// the scene and back; rebuild; step the physics world up to 8 ticks.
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
#include "tests/logic/instance/PlainSceneManager.h"

#include <btBulletDynamicsCommon.h>
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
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
        QUADRON::BasePart::registerClass();
        registerKinds();
        world = std::make_unique<QUADRON::World>("fuzz");
        world->setSceneManager(&sceneManager);
        luaL_dostring(world->getLuaState(), "function release_game() end");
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

// A script's call constraint:name(number); errors stay in the script.
void callMethod(lua_State* L, QUADRON::ConstraintBase& constraint, int which, double value)
{
    static const char* const kMethods[] = {"setParam1", "setParam2", "setParam3",  "setBreakThreshold",
                                           "setEnable", "setLength", "setStiffness", "setDamping",
                                           "setLowerLimit", "setUpperLimit", "setMotorForce", "setMotorAngleVelocity",
                                           "setSlavePartID", "setFixedJustify", "calcAndUpdateParams", "getSuitableLength"};
    const int top = lua_gettop(L);
    // The lookup as well as the call runs protected: a script's error stays in the script.
    if (luaL_loadstring(L, "local c, name, v = ... return c[name](c, v)") == LUA_OK)
    {
        LUA_REGISTER::pushInstance(L, &constraint);
        lua_pushstring(L, kMethods[which % 16]);
        lua_pushnumber(L, value);
        lua_pcall(L, 3, 0, 0);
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
    QUADRON::ConstraintBase* constraint = makeKind(map, in.byte() % 6);
    constraint->setSlavePartID(slave->getInstanceID());
    constraint->setParent(master);
    lua_State* L = campaign.world->getLuaState();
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
        case 4:
        {
            static const std::int64_t kNone = 0;
            const std::int64_t ids[] = {slave->getInstanceID(), master->getInstanceID(), kNone};
            constraint->setSlavePartID(ids[which % 3]);
            break;
        }
        case 5: callMethod(L, *constraint, which, double(in.number())); break;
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
