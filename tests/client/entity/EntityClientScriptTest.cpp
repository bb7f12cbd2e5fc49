// The script class "EntityClient" through the world's Lua engine, over recorded actors.

#include "tests/client/entity/EntityClientTestSupport.h"

#include "engine/script/LuaValue.h"
#include "engine/script/ScriptBounds.h"
#include "engine/thread/StreamThread.h"
#include "client/blockrender/RenderGlobalInterface.h"
#include "logic/csg/Part.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/ObjectConfigManagers.h"
#include "tests/engine/actor/ActorEffectTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/physics/BlockMap.h"
#include "tests/logic/world/object/ScriptMadeObjectChecks.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingDownloads.h"
#include "tests/support/ScriptChargeChecks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace EntityClientTest;

class EntityClientScript : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        BindingsTest::addScriptClasses();
        EntityWorldFixture::SetUp();
        L = world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        ASSERT_EQ(TestSupport::runLua(L, R"(
            Vector3 = Vector3 or {}
            Quaternion = Quaternion or {}
            skinEvents = 0
            events = {}
            function client_event(name) if name == "onSkinChanged" then skinEvents = skinEvents + 1 end end
            function entity_event(entity, name, ...) events[#events + 1] = name end
        )"),
                  "");
        entity = make();
        LUA_REGISTER::pushInstance(L, entity);
        lua_setglobal(L, "entity");
    }
    void TearDown() override
    {
        if (part != nullptr)
        {
            part->markRemoved();
            delete part;
        }
        EntityWorldFixture::TearDown();
    }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }
    ZEPH::ActorObject& actor() { return *entity->m_actor; }
    std::string looks() const
    {
        std::string joined;
        for (const std::string& look : actors->looks)
            joined += (joined.empty() ? "" : ";") + look;
        return joined;
    }

    lua_State* L = nullptr;
    QUADRON::EntityClient* entity = nullptr;
    QUADRON::Part* part = nullptr;
};

TEST_F(EntityClientScript, ValuesCrossTheBoundaryInTheirScriptForms)
{
    part = new QUADRON::Part();
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"getmetatable(entity:getRenderPosition(0)) == Vector3", "true"},
        {"entity:getRenderPosition(0).y", "0.0"},
        {"entity:getActorCorner(8)", "nil"},
        {"getmetatable(entity:getRenderRotation(0)) == Quaternion", "true"},
        // A colour without alpha has alpha 1, one without red a red of 0.
        {"(function() entity:setNaturalColor({0.5, 0.25, 1}) return entity:getNaturalColor()[4] end)()", "1.0"},
        {"(function() entity:setNaturalColor({nil, 0.25, 1, 0.5}) return entity:getNaturalColor()[1] end)()", "0.0"},
        {"(function() entity:setInvisible(2) return entity:getInvisible() end)()", "true"},
        {"(function() entity:setInvisible(0) return entity:getInvisible() end)()", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }

    // A quaternion without w is the rotation w = 1.
    ASSERT_EQ(run("entity:addAttachPart(part, {x = 0, y = 0, z = 0})"), "");
    ASSERT_EQ(entity->m_attachedParts.count(part->getRuntimeID()), 1u);
    EXPECT_FLOAT_EQ(entity->m_attachedParts.at(part->getRuntimeID()).w, 1.0f);
    // A value that is no part is ignored.
    ASSERT_EQ(run("entity:addAttachPart(entity, {})"), "");
    EXPECT_EQ(entity->m_attachedParts.size(), 1u);

    // The world and the controller are proxies, and nothing else passes for them.
    const std::string wrongWorld = eval("EntityClient.CreateEntity(0, {}, 0, 'knight.actor')");
    EXPECT_NE(wrongWorld.find("\n no class at first argument. (forgot ':' expression ?)"), std::string::npos)
        << wrongWorld;
    EXPECT_NE(eval("entity:SetControl(7)").find("no class at first argument"), std::string::npos);

    // Called with "." the method sees no entity and does not run.
    entity->m_invisible = false;
    EXPECT_NE(eval("entity.setInvisible(true)").rfind("error: ", 0), std::string::npos);
    EXPECT_NE(eval("EntityClient.setInvisible(entity == nil)").rfind("error: ", 0), std::string::npos);
    EXPECT_FALSE(entity->m_invisible);
}

// The twin's state that one setter of the conversion table below wrote, as text.
QUADRON::EntityClient* s_receiving = nullptr;
QUADRON::Part* s_receivingPart = nullptr;

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

template <typename... Numbers>
std::string numbersText(Numbers... values)
{
    std::string joined;
    ((joined += (joined.empty() ? "" : " ") + numberText(values)), ...);
    return joined;
}

int receivedByKind(lua_State* L)
{
    const QUADRON::EntityClient& entity = *s_receiving;
    const std::string kind = luaL_checkstring(L, 1);
    constexpr float Invalid = std::numeric_limits<float>::max();
    std::string text;
    if (kind == "string")
        text = entity.m_editorHideHp.c_str();
    else if (kind == "number")
        text = numberText(entity.m_guide2LineSpeed);
    else if (kind == "integer")
        text = numberText(entity.getActorLineNumber());
    else if (kind == "boolean")
        text = entity.m_invisible ? "true" : "false";
    else if (kind == "Vector3")
    {
        const ZEPH::Vector3& v = entity.m_fishingHookPos;
        text = v.x == Invalid && v.y == Invalid && v.z == Invalid ? "invalid" : numbersText(v.x, v.y, v.z);
    }
    else if (kind == "Quaternion")
    {
        const ZEPH::Quaternion& q = entity.m_attachedParts.at(s_receivingPart->getRuntimeID());
        text = q.w == Invalid && q.x == Invalid ? "invalid" : numbersText(q.w, q.x, q.y, q.z);
    }
    else if (kind == "colour")
    {
        const ZEPH::Color& c = entity.m_naturalColor;
        text = numbersText(c.r, c.g, c.b, c.a);
    }
    else if (kind == "string array")
        for (const ZEPH::String& part : entity.m_actor->m_alphaExcludes)
            text += (text.empty() ? "" : ",") + std::string(part.c_str());
    else if (kind == "integer array")
        for (const auto& [seat, id] : entity.m_passengers)
            text += (text.empty() ? "" : ",") + std::to_string(seat) + ":" + std::to_string(id);
    else if (kind == "string table")
        for (const auto& [key, value] : entity.m_actions)
            text += (text.empty() ? "" : ",") + std::string(key.c_str()) + "=" + value.c_str();
    else if (kind == "entity")
        text = numberText(entity.m_guide2TargetId);
    else if (kind == "part")
        // The part of the Quaternion row aside.
        text = numberText(static_cast<double>(entity.m_attachedParts.size() -
                                              entity.m_attachedParts.count(s_receivingPart->getRuntimeID())));
    else if (kind == "control")
        text = entity.getControl() != nullptr ? "control" : "none";
    lua_pushstring(L, text.c_str());
    return 1;
}

TEST_F(EntityClientScript, EveryValueKindConvertsByItsRuleOrRaisesItsError)
{
    part = new QUADRON::Part();
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");
    s_receiving = entity;
    s_receivingPart = part;
    lua_register(L, "received", &receivedByKind);
    // A full userdata that is no proxy, and the world behind a proxy that owns it.
    lua_newuserdata(L, 16);
    lua_setglobal(L, "stranger");
    LUA_REGISTER::pushSharedPtrProxy(L, std::shared_ptr<QUADRON::World>(world.get(), [](QUADRON::World*) {}));
    lua_setglobal(L, "owningWorld");
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "theWorld");

    // Each kind's setter is given each input in turn; "!" starts a raised error, whose text holds
    // what follows the "!" of the expected value.
    ASSERT_EQ(run(R"(
        inputs = {7, "3", 2.5, nil, true, {}, stranger}
        local setters = {
            string = function(v) entity:setEditorModHideHp(v) end,
            number = function(v) entity:setGuide2LineSpeed(v) end,
            integer = function(v) entity:setActorLineNumber(v) end,
            boolean = function(v) entity:setInvisible(v) end,
            Vector3 = function(v) entity:setFishingHookPos(v) end,
            Quaternion = function(v) entity:addAttachPart(part, v) end,
            colour = function(v) entity:setNaturalColor(v) end,
            ["string array"] = function(v) entity:setAlphaEx(0.5, v) end,
            ["integer array"] = function(v) entity:setPassenger(v) end,
            ["string table"] = function(v) entity:setActions(v) end,
            entity = function(v) entity:setGuide2Target(v) end,
            part = function(v) entity:addAttachPart(v, {}) end,
            control = function(v) entity:SetControl(v) end,
        }
        results = {}
        for kind, set in pairs(setters) do
            results[kind] = {}
            for i = 1, 7 do
                local ok, message = pcall(set, inputs[i])
                results[kind][i] = ok and received(kind) or "!" .. tostring(message)
            end
        end
    )"),
              "");
    struct Case
    {
        const char* kind;
        // Number, numeric string, fraction, nil, boolean, empty table, foreign userdata.
        std::array<const char*, 7> expected;
    };
    const char* const NotIndexed = "!attempt to index a ";
    const char* const NoLength = "!attempt to get length of a ";
    const char* const NoTable = "!bad argument #1 to '";
    const Case cases[] = {
        {"string", {"7", "3", "2.5", "", "", "", ""}},
        {"number", {"7", "3", "2.5", "0", "0", "0", "0"}},
        {"integer", {"7", "3", "0", "0", "0", "0", "0"}},
        {"boolean", {"true", "true", "true", "false", "true", "false", "false"}},
        {"Vector3", {"invalid", "invalid", "invalid", "invalid", "invalid", "0 0 0", "invalid"}},
        {"Quaternion", {"invalid", "invalid", "invalid", "invalid", "invalid", "1 0 0 0", "invalid"}},
        // A string indexes through its metatable and a missing element reads as 0.
        {"colour", {NotIndexed, "0 0 0 1", NotIndexed, NotIndexed, NotIndexed, "0 0 0 1", NotIndexed}},
        {"string array", {NoLength, "", NoLength, NoLength, NoLength, "", NoLength}},
        // The string "3" has length 1, and its element 1 reads as 0: seat 0, id 0.
        {"integer array", {NoLength, "0:0", NoLength, NoLength, NoLength, "", NoLength}},
        {"string table", {NoTable, NoTable, NoTable, NoTable, NoTable, "", NoTable}},
        {"entity", {NoTable, NoTable, NoTable, "0", NoTable, "!", NoTable}},
        {"part", {NoTable, NoTable, NoTable, "0", NoTable, "!", NoTable}},
        {"control",
         {"!\n no class at first argument. (forgot ':' expression ?)", "!\n no class", "!\n no class", "!\n no class",
          "!\n no class", "!\n no class", "!type does not match. stack index 2"}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE(std::string(c.kind) + " given input " + std::to_string(i + 1));
            const std::string got = eval("results['" + std::string(c.kind) + "'][" + std::to_string(i + 1) + "]");
            if (c.expected[i][0] == '!')
                EXPECT_TRUE(got[0] == '!' && got.find(c.expected[i] + 1) != std::string::npos) << got;
            else
                EXPECT_EQ(got, c.expected[i]);
        }

    // A string table's number keys and values are taken as their text, every entry reached.
    ASSERT_EQ(run("entity:setActions({[1] = 'one', [2.5] = 7, walk = 'run', [10] = 'ten'})"), "");
    EXPECT_EQ(eval("received('string table')"), "1=one,10=ten,2.5=7,walk=run");
    EXPECT_NE(eval("entity:setActions({walk = true})").find("string expected, got boolean"), std::string::npos);

    // The world: a proxy that is not one, and one that owns its object, are both refused.
    EXPECT_EQ(eval("EntityClient.CreateEntity(7, theWorld, 0, '')"), "nil");
    EXPECT_NE(eval("EntityClient.CreateEntity(7, 7, 0, '')").find("no class at first argument"), std::string::npos);
    EXPECT_NE(eval("EntityClient.CreateEntity(7, owningWorld, 0, '')").find("ProxyDataToCpp error: need pure ptr get shared_ptr"),
              std::string::npos);
}

// What the render global is told about breaking blocks.
class BlockBreakRecorder final : public QUADRON::RenderGlobalInterface
{
public:
    void spawnParticle(const ZEPH::String&, const ZEPH::Vector3&, const ZEPH::Vector3&, QUADRON::Object*) override {}
    void destroyBlockPartially(std::int32_t entityId, const QUADRON::BlockPos& position, std::int32_t stage) override
    {
        calls.push_back("start " + std::to_string(entityId) + " " + std::to_string(position.x) + "," +
                        std::to_string(position.y) + "," + std::to_string(position.z) + " " + std::to_string(stage));
    }
    void removeDestroyBlockInfo(std::int32_t entityId) override { calls.push_back("stop " + std::to_string(entityId)); }
    void playBlockBreakEffect(std::int32_t entityId) override { calls.push_back("cast " + std::to_string(entityId)); }
    void setWorld(QUADRON::WorldClient*) override {}
    void setVolumetricCloudLayers(const std::vector<QUADRON::VolumetricCloudLayerInfo>&) override {}

    std::vector<std::string> calls;
};

// Every method of the class through one script: a row gives the method, the result it must
// give as shown by show() ("nil" for none; nil leaves it unchecked; "!" and a text for an error
// holding that text) and its arguments. The rows run in order, so a getter after its setter
// reads back what the setter stored.
const char* const MethodRows = R"(
    local function show(v)
        if type(v) == "number" then return string.format("%g", v) end
        if type(v) == "userdata" then return "userdata" end
        if type(v) ~= "table" then return tostring(v) end
        local mt = getmetatable(v)
        if mt == Vector3 then return show(v.x) .. "," .. show(v.y) .. "," .. show(v.z) end
        if mt == Quaternion then return show(v.w) .. "," .. show(v.x) .. "," .. show(v.y) .. "," .. show(v.z) end
        local items = {}
        for i = 1, #v do items[i] = show(v[i]) end
        return "{" .. table.concat(items, ",") .. "}"
    end
    reached, failures = {}, {}
    local function row(name, want, ...)
        reached[name] = true
        local ok, result = pcall(EntityClient[name], entity, ...)
        local got = ok and show(result) or "!" .. tostring(result)
        local matches = want == nil and ok or got == want or
                        (want ~= nil and want:sub(1, 1) == "!" and not ok and got:find(want:sub(2), 1, true) ~= nil)
        if not matches then failures[#failures + 1] = name .. " gave " .. got .. ", not " .. tostring(want) end
    end
    -- A flag's setter and getter: on, then off.
    local function flag(setter, getter)
        row(setter, "nil", true)
        row(getter, "true")
        row(setter, "nil", false)
        row(getter, "false")
    end
    local red = {1, 0, 0, 1}

    -- Creation, control and movement
    row("SetControl", "!no class at first argument", nil)
    row("startAutoMove", "false", {x = 5, y = 0, z = 5})
    row("stopAutoMove", "nil")
    row("setMove", "nil", 0, {x = 1, y = 2, z = 3}, 90, 10, 2, 0, false)
    row("resetPrevPosition", "nil")
    row("setPassenger", "nil", {(1 << 32) | 12, (2 << 32) | 13, (1 << 32) | 14})
    row("isOnRide", "false")
    row("setRideOnRenderPosQueueSize", "nil", 2)
    row("getCarSpeed", "0")
    row("getCarAcceleration", "0")
    row("getCarAngularVelocity", "0")
    row("getCarAngularAcceleration", "0")

    -- State, sound and render queries
    flag("setDead", "isDead")
    flag("setInvisible", "getInvisible")
    row("setBodyYaw", "nil", 30, false)
    row("getBodyYaw", "30")
    row("getRenderPosition", "1,2,3", 1)
    row("getRenderEyePos", nil, 1)
    -- Half of the two ticks' turn has been drawn one tick on.
    row("getRenderYaw", "45", 1)
    row("getRenderPitch", "5", 1)
    row("getRenderRotation", nil, 1)
    row("getActorRotateQ", nil, 1)
    row("play3dSound", "0", "", false)
    row("distanceToMainCamera", nil)
    row("isInMainCameraFrustum", "false")

    -- Head text, head bar and head messages
    row("setShowName", "nil", "bob", "HT24", 0.5)
    row("setShowName1", "nil", "bob", "HT24", 0.25)
    row("showHeadMessage1", "nil", "hi there", 3000, 4, "HT24", 0.75)
    row("showHeadMessage", "nil", "hello")
    row("setShowHpColor", "nil", 4)
    row("getShowHpColor", "4")
    row("setShowHpColor", "nil", -1)
    row("getShowHpColor", "9")
    row("setShowHpMode", "nil", 2)
    row("setShowHpTextColor", "nil", 255)
    row("setEditorModHideHp", "nil", "false")
    row("setActorLineNumber", "nil", 3)
    row("getActorLineNumber", "3")

    -- Guide lines, fishing hook and blocks
    row("setGuideTarget", "nil", {x = 1, y = 2, z = 3}, "arrow.png", 2)
    row("setGuideTarget1", "nil", other, "arrow.png", 2)
    row("setGuide2Target", "nil", other)
    row("setGuide2LineSpeed", "nil", 3)
    row("setGuideLineTexture", "nil", "arrow.png")
    row("delGuideTarget", "nil")
    row("setGuidePosition", "nil", {x = 4, y = 5, z = 6})
    row("setDrawGuide", "nil", true)
    row("setFishingHookPos", "nil", {x = 7, y = 8, z = 9})
    row("setBlock", "nil", {x = 1, y = 0, z = 1}, 5, 0.5, 0.5)
    row("clearBlock", "nil")
    row("fillBlock", "nil", 3, 3, 3, 7)
    row("destroyBlockStart", "nil", {x = 1, y = 2, z = 3}, 4)
    row("destroyBlockCast", "nil")
    row("destroyBlockStop", "nil")

    -- Actions
    row("setBaseAction", "nil", "Run")
    row("getBaseAction", "run")
    row("setUpperAction", "nil", "Wave")
    row("getUpperAction", "wave")
    row("setPreBaseAction", "nil", "Walk")
    row("getPrevBaseAction", "walk")
    row("setPreUpperAction", "nil", "Jump")
    row("getPrevUpperAction", "jump")
    row("setAlwaysAction", "nil", "swim")
    row("getUpperActionTicks", "20", "wave")
    row("updateUpperAction", "20", "wave", -1, false, 0)
    row("updateUpperAction1", "5", "wave", 5, false, 0, true)
    row("updateUpperAction", "0", "wave", 0, false, 0)
    row("getUpperAction", "idle")
    row("GetActionChannel", "", "unknown")
    row("refreshBaseAction", "nil")
    row("refreshUpperAction", "nil")
    row("setBaseActionScale", "nil", 2)
    row("getBaseActionScale", "2")
    row("setActionMapping", "nil", "jump", "leap")
    row("getActionMapping", "leap", "jump")
    row("setActionMapping1", "nil", "dig", "mine", true)
    row("getActionMapping", "mine", "dig")
    row("removeActionMapping", "nil", "jump")
    row("getActionMapping", "jump", "jump")
    row("setActionTimeScale", "nil", "dig", 1.5)
    row("getActionTimeScale", "1.5", "dig")
    row("removeActionTimeScale", "nil", "dig")
    row("isActionInTimeScaleMap", "false", "dig")
    row("getActionTimeScale", "0", "dig")
    row("isActionInTimeScaleMap", "true", "dig")
    row("setActions", "nil", {walk = "ride", base = "sit"})
    row("setIgnoreCheckSelfBaseActions", "nil", {swim = "x"})
    row("setABKeyFrameRepeat", "nil", "a.anim", 1, 5)
    row("removeABKeyFrameRepeat", "nil", "a.anim")
    row("setABKeyFrameRepeat", "nil", "b.anim", 2, 6)
    row("clearABKeyFrameRepeat", "nil")

    -- Actor
    row("isActorPrepared", nil)
    row("getActorName", "knight.actor")
    row("getActorCorner", "nil", 8)
    row("getActorCorner", "-0.3,0,-0.3", 6)
    row("getActorCorner", "0.3,1.5,0.3", 3.9)
    row("getActorCenter", "0,0.75,0")
    row("getActorSize", "0.6,1.5,0.6")
    row("setActorScale", "nil", {x = 2, y = 2, z = 2})
    row("setActorScaleX", "nil", 3)
    row("setActorScaleY", "nil", 4)
    row("setActorScaleZ", "nil", 5)
    row("getActorScale", "3,4,5")
    row("getActorRealScale", nil)
    flag("setActorHide", "getActorHide")
    row("setActorPostionDirty", "nil", true)
    flag("setActorPause", "getActorPause")
    row("setActorAnimRewind", "nil", true)
    row("isActorAnimRewind", "true")
    row("setActorEffectRewind", "nil", true)
    row("isActorEffectRewind", "true")
    row("setActorRewind", "nil", false)
    row("isActorAnimRewind", "false")
    row("isActorEffectRewind", "false")
    row("setAlpha", "nil", 0.5, 0)
    row("setAlphaEx", "nil", 0.25, {"arm"})
    row("setActorCustomColor", "nil", red)
    row("setNaturalColor", "nil", {0.5, 0.5, 0.5})
    row("getNaturalColor", "{0.5,0.5,0.5,1}")
    row("setHoldModelARGBStrength", "nil", 0.1, 0.2, 0.3, 0.4)
    row("getHoldModelARGBStrength", "{0.1,0.2,0.3,0.4}")
    row("updateHoldModel", "nil", 12)
    row("setEdge", "nil", true, red)
    row("setXRay", "nil", true, red)
    row("setEdgeWithDepth", "nil", true, red, 2)
    row("setGhost", "nil", true, red, 1, 2)
    row("changeMeshTexture", "nil", "body", "skin.png", "gold.png")
    row("setTransparentPureColorMode", "nil", "body", "skin.png", 0.5)
    row("setOverlayColor", "nil", "body", red)
    row("setUseOverlayColorReplaceMode", "nil", "body", true)
    row("getBodyMeshMap", "{}")
    row("getPartsAABB", "{}", "arm")
    row("getCollisionMesh", "", 999, "", "")
    row("getActorPosOffset", "0,0,0")
    row("setActorPosOffset", "nil", {x = 1, y = 2, z = 3})
    row("getActorPosOffset", "1,2,3")
    row("resetActorPosOffset", "nil")
    row("getActorPosOffset", "0,0,0")

    -- Attachments
    row("updateAttachModel", "nil", "hat", "0")
    row("updateModelScale", "nil", "arm", {x = 2, y = 2, z = 2})
    row("updateModelOffset", "nil", "arm", {y = 0.5})
    -- A prepared actor answers, not the request still pending.
    row("getModelOffset", "0,0,0", "arm")
    row("updateBodyPartsColor", "nil", "arm", red)
    row("updateBodyPartsBloom", "nil", "arm", true)
    -- A socket the actor does not know is none, not the actor's own node.
    row("getSocketNode", "userdata", "BuSuiFu")
    row("getSocketNode", "nil", "none")
    row("getSocketPosition", "0,0,0", "none")
    row("getSocketRotation", "1,0,0,0", "none")
    row("setHandItemBoneName", "nil", "BuSuiFu")
    row("scaleHandItem", "true", {x = 1, y = 1, z = 1})
    row("setHandItemBoneName", "nil", "b_hand")
    row("setFirstPRVHandItemBoneName", "nil", "b_hand_fp")
    row("scaleHandItem", "false", {x = 2, y = 2, z = 2})
    row("setHandItemRenderOffset", "nil", {x = 0.5})
    row("addEffect", "0", "glow", "", true, nil, 0, nil, "")
    row("addPluginEffect", "0", "glow", "", 2, 1, false, nil, 90, nil, "")
    row("delEffect", "nil", "glow", false)
    row("addAttachPart", "nil", part, {w = 1})
    row("addChildActor", "nil", "hand", {actor = "sword.actor"})
    row("playChildBaseAction", "nil", "hand", "wave")
    row("playChildUpperAction", "nil", "hand", "swing")
    row("delChildActor", "nil", "hand")
    row("getFirstPRVActorName", "")
    row("setFirstPRVActorName", "nil", "fp.actor")
    row("getFirstPRVActorName", "fp.actor")
    row("doChangeFirstPRVActor", "false", "fp.actor", false)
    row("doChangeActor", "true", "robot.actor", false)
    row("doChangeActor", "false", "robot.actor", false)
    row("getActorName", "robot.actor")

    for name, value in pairs(EntityClient) do
        if type(value) == "function" and name:sub(1, 2) ~= "__" and name ~= "CreateEntity" and not reached[name] then
            failures[#failures + 1] = name .. " was never called"
        end
    end
)";

TEST_F(EntityClientScript, EveryMethodAnswersFromScriptsAsItsRowSays)
{
    entity->config->hpBarColor = 9;
    QUADRON::EntityClient* other = make();
    LUA_REGISTER::pushInstance(L, other);
    lua_setglobal(L, "other");
    part = new QUADRON::Part();
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");
    BlockBreakRecorder blocks;
    host.particles = &blocks;
    // The death tick is the tick count, which must be above 0 to read as dead.
    advanceTicks(1);

    ASSERT_EQ(run(MethodRows), "");
    EXPECT_EQ(eval("table.concat(failures, '\\n')"), "");
    host.particles = nullptr;

    // What only the twin's state shows.
    expectVectorNear(entity->getPosition(), ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(entity->m_passengers, (std::map<std::int32_t, std::int32_t>{{1, 14}, {2, 13}}));
    EXPECT_EQ(entity->m_rideOnRenderPosQueueSize, 2);
    EXPECT_EQ(entity->m_showHpMode, 2);
    EXPECT_EQ(entity->m_showHpTextColor, 255);
    EXPECT_EQ(entity->m_editorHideHp, "false");
    EXPECT_EQ(entity->getGuide2Target(), other);
    EXPECT_EQ(entity->getGuideTarget(), nullptr);
    expectVectorNear(entity->m_guideTargetPos, ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_FLOAT_EQ(entity->m_guideSpeed, 1.0f);
    EXPECT_FLOAT_EQ(entity->m_guide2LineSpeed, 3.0f);
    EXPECT_TRUE(entity->m_drawGuide);
    expectVectorNear(entity->m_fishingHookPos, ZEPH::Vector3(7.0f, 8.0f, 9.0f));
    // The 3 x 3 x 3 shell is all but its centre.
    EXPECT_EQ(entity->m_blocks.size(), 26u);
    EXPECT_EQ(entity->m_blocks.count(ZEPH::Vector3(-0.5f, 1.0f, -0.5f)), 0u);
    EXPECT_EQ(blocks.calls, (std::vector<std::string>{"start 100 1,2,3 4", "cast 100", "stop 100"}));
    EXPECT_EQ(entity->m_alwaysAction, "swim");
    EXPECT_EQ(entity->m_actions.entries(), (std::map<ZEPH::String, ZEPH::String>{{"base", "sit"}, {"walk", "ride"}}));
    EXPECT_EQ(entity->m_ignoreCheckSelfBaseActions.count("swim"), 1u);
    EXPECT_TRUE(actor().m_abKeyFrameRepeats.empty());
    EXPECT_EQ(entity->m_holdModelId, 12);
    EXPECT_EQ(entity->m_handItemBoneName, "b_hand");
    expectVectorNear(entity->m_handItemRenderOffset, ZEPH::Vector3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(entity->m_attachedParts.count(part->getRuntimeID()), 1u);
    EXPECT_EQ(entity->m_childActors.count("hand"), 0u);
    EXPECT_EQ(entity->m_firstPersonActorName, "fp.actor");
}

TEST_F(EntityClientScript, TheClassTableHoldsOneClosureAMethodAndLeadsToEntity)
{
    // 151 methods and CreateEntity: the names registered more than once leave one entry each.
    EXPECT_EQ(eval(R"((function()
        local count = 0
        for name, value in pairs(EntityClient) do
            if type(value) == "function" and name:sub(1, 2) ~= "__" then count = count + 1 end
        end
        return count
    end)())"),
              "152");
    EXPECT_EQ(eval("rawget(EntityClient, '__parent0')"), "Entity");
    EXPECT_EQ(eval("type(rawget(EntityClient, 'refreshUpperAction'))"), "function");
    // A method of "Entity" answers on the twin through the parent link.
    EXPECT_EQ(eval("rawget(EntityClient, 'getName')"), "nil");
    EXPECT_EQ(eval("(function() entity:setName('bob') return entity:getName() end)()"), "bob");

    // A call with "." on the class table has no entity to run on.
    entity->m_showHpColor = 3;
    EXPECT_NE(eval("EntityClient.setShowHpColor(5)").find("bad argument #1 to 'setShowHpColor' (table expected, got number)"),
              std::string::npos);
    EXPECT_NE(eval("entity.setShowHpColor(5)").find("setShowHpColor"), std::string::npos);
    EXPECT_NE(eval("EntityClient.setShowHpColor(nil, 5)").find("EntityClient.setShowHpColor: the receiver is no EntityClient"),
              std::string::npos);
    EXPECT_EQ(entity->m_showHpColor, 3);
}

TEST_F(EntityClientScript, AHeadMessageShownAgainRestartsItsTimeAndTakesTheDefaults)
{
    ASSERT_EQ(run("entity:showHeadMessage1('first', 3000, 8, 'HT24', 0.75)"), "");
    EXPECT_EQ(entity->m_headMessageDurationMs, 3000);
    EXPECT_FLOAT_EQ(entity->m_headMessageScale, 0.75f);
    EXPECT_FALSE(entity->m_headMessageDone);
    entity->m_headMessageTime = 0;
    entity->m_headMessageDone = true;
    ASSERT_EQ(run("entity:showHeadMessage('second')"), "");
    EXPECT_EQ(entity->m_headMessageDurationMs, 5000);
    EXPECT_FLOAT_EQ(entity->m_headMessageScale, 0.5f);
    EXPECT_FALSE(entity->m_headMessageDone);
    // In units of 100 ns of the system's time: within a minute of now.
    const std::int64_t now = QUADRON::EntityClient::headMessageNow();
    EXPECT_LE(entity->m_headMessageTime, now);
    EXPECT_GT(entity->m_headMessageTime, now - 600000000);
}

TEST_F(EntityClientScript, PassengersAreSeatAndIdPairsAndAnEmptyListLeavesNone)
{
    ASSERT_EQ(run("entity:setPassenger({(3 << 32) | 41, 42})"), "");
    EXPECT_EQ(entity->m_passengers, (std::map<std::int32_t, std::int32_t>{{0, 42}, {3, 41}}));
    // The high bits of a negative value are a seat too, the low ones the id.
    ASSERT_EQ(run("entity:setPassenger({-1})"), "");
    EXPECT_EQ(entity->m_passengers, (std::map<std::int32_t, std::int32_t>{{-1, -1}}));
    ASSERT_EQ(run("entity:setPassenger({})"), "");
    EXPECT_TRUE(entity->m_passengers.empty());
}

TEST_F(EntityClientScript, ActionsMappingsAndTimeScalesReadAsScriptsExpect)
{
    ASSERT_EQ(run("entity:setBaseAction('RunFast')"), "");
    EXPECT_EQ(eval("entity:getBaseAction()"), "runfast");
    EXPECT_EQ(entity->m_baseAction, "RunFast");

    EXPECT_EQ(eval("entity:getActionMapping('jump')"), "jump");
    ASSERT_EQ(run("entity:setActionMapping('jump', 'leap')"), "");
    EXPECT_EQ(eval("entity:getActionMapping('jump')"), "leap");
    ASSERT_EQ(run("entity:removeActionMapping('jump')"), "");
    EXPECT_EQ(eval("entity:getActionMapping('jump')"), "jump");

    EXPECT_EQ(eval("entity:isActionInTimeScaleMap('dig')"), "false");
    EXPECT_EQ(eval("entity:getActionTimeScale('dig')"), "0.0");
    EXPECT_EQ(eval("entity:isActionInTimeScaleMap('dig')"), "true");
}

// Every name a script asks about gets an entry; a script naming ever new ones grew the map without
// bound, outside the script memory limit. Past the bound a new name gets none and reads as unknown.
TEST_F(EntityClientScript, ActionTimeScalesPastTheBoundAreRefusedOnceLogged)
{
    const std::string full = "actions have a time scale already";
    const std::size_t logged = LogCapture::countContaining(full);
    ASSERT_EQ(run("entity:setActionTimeScale('dig', 1.5)\n"
                  "for i = 1, 3000 do entity:getActionTimeScale('asked' .. i) entity:setActionTimeScale('set' .. i, 2) end"),
              "");
    EXPECT_EQ(entity->m_actionTimeScales.size(), QUADRON::ActionEntryBound::MaxEntries);
    EXPECT_EQ(LogCapture::countContaining(full), logged + 1);
    EXPECT_EQ(eval("entity:getActionTimeScale('dig')"), "1.5");
    ASSERT_EQ(run("entity:setActionTimeScale('dig', 3)"), "");
    EXPECT_EQ(eval("entity:getActionTimeScale('dig')"), "3.0");
    EXPECT_EQ(eval("entity:getActionTimeScale('asked3000')"), "0.0");
    EXPECT_EQ(eval("entity:isActionInTimeScaleMap('asked3000')"), "false");
    ASSERT_EQ(run("entity:setActionTimeScale('set3000', 2)"), "");
    EXPECT_EQ(eval("entity:isActionInTimeScaleMap('set3000')"), "false");
    // A removed entry makes room again.
    ASSERT_EQ(run("entity:removeActionTimeScale('dig') entity:setActionTimeScale('set3000', 2)"), "");
    EXPECT_EQ(eval("entity:getActionTimeScale('set3000')"), "2.0");
    EXPECT_EQ(LogCapture::countContaining(full), logged + 1);
}

// Entities a script makes are charged to its state until the world deletes them: a kept loop stops
// at the limit with Lua's own message. One the script does not get, its writer failing, stays the
// world's: deleting it there would leave the world's table naming freed memory.
TEST_F(EntityClientScript, EntitiesAScriptMakesAreChargedToItsStateUntilTheWorldDeletesThem)
{
    ASSERT_EQ(luaL_dostring(L, "return {}"), LUA_OK);
    ASSERT_TRUE(world->getEntityConfigManager().loadEntityConfig(L, 5, -1));
    lua_settop(L, 0);
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "madeIn");
    const std::string create = "EntityClient.CreateEntity(5, madeIn, 0, '')";
    WorldObjectTest::expectScriptMadeObjectsCharged(*world, create, QUADRON::EntityClient::ScriptChargeBytes);

    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    ASSERT_EQ(BindingsTest::registerFailingInstanceWriter(L, world.get()), "");
    QUADRON::Instance probe;
    probe.markRemoved();
    EXPECT_EQ(run("assert(" + create + " == nil)"), "");
    auto* unpushed = dynamic_cast<QUADRON::Object*>(QUADRON::Instance::getByRuntimeId(probe.getRuntimeID() + 1));
    ASSERT_NE(unpushed, nullptr);
    EXPECT_EQ(world->getEntity(unpushed->getObjID()), unpushed);
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    world->removeObject(unpushed);
    advanceTicks(1);
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}

// What the program itself keeps on an entity counts at the reservation of a script's next call
// on it: a call the room no longer covers is refused before it changes anything.
TEST_F(EntityClientScript, AProgramWriteCountsAtTheNextCallsReservation)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    ASSERT_EQ(run("entity:setBaseAction('walk')"), "");
    QUADRON::EntityClient::ActionTable actions;
    actions.entries.emplace("long", ZEPH::String(std::size_t(1) << 20, 'x'));
    entity->setActions(actions);
    lua_gc(L, LUA_GCCOLLECT, 0);
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 16));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "entity:setBaseAction('run')"), "not enough memory");
    bounds.setMemoryLimit(0);
    EXPECT_EQ(entity->m_baseAction, "walk");
}

// The texts a script keeps on entities through their setters and fields are charged to its state,
// on entities the program made too: one large text on each of many entities stops at the limit
// with Lua's own message, one entity written again and again holds only its last text, and short
// texts written back give the charge back.
TEST_F(EntityClientScript, TextsAScriptKeepsOnEntitiesAreChargedToItsState)
{
    struct Case
    {
        const char* name;
        const char* write; // a Lua function (entity, text)
        // Whether a write replaces the last one: one that names a new entry makes a new one.
        bool overwrites = true;
    };
    const Case cases[] = {
        {"setName", "function(e, s) e:setName(s) end"},
        {"the name field", "function(e, s) e.name = s end"},
        {"the falling action field", "function(e, s) e.fallingAction = s end"},
        {"setShowName", "function(e, s) e:setShowName(s, 'HT24', 0) end"},
        {"setBaseAction", "function(e, s) e:setBaseAction(s) end"},
        {"setUpperAction", "function(e, s) e:setUpperAction(s) end"},
        {"updateUpperAction", "function(e, s) e:updateUpperAction(s, 5, false, 0) end"},
        {"setAlwaysAction", "function(e, s) e:setAlwaysAction(s) end"},
        {"setPreBaseAction", "function(e, s) e:setPreBaseAction(s) end"},
        {"setPreUpperAction", "function(e, s) e:setPreUpperAction(s) end"},
        {"setFirstPRVActorName", "function(e, s) e:setFirstPRVActorName(s) end"},
        {"setHandItemBoneName", "function(e, s) e:setHandItemBoneName(s) end"},
        {"setFirstPRVHandItemBoneName", "function(e, s) e:setFirstPRVHandItemBoneName(s) end"},
        {"setEditorModHideHp", "function(e, s) e:setEditorModHideHp(s) end"},
        {"setActions", "function(e, s) e:setActions({walk = s}) end"},
        {"setIgnoreCheckSelfBaseActions", "function(e, s) e:setIgnoreCheckSelfBaseActions({walk = s}) end"},
        {"updateAttachModel", "function(e, s) e:updateAttachModel('hat', s) end"},
        {"part names of updateModelScale", "function(e, s) e:updateModelScale(s, {x = 1, y = 1, z = 1}) end", false},
        {"part names of updateBodyPartsBloom", "function(e, s) e:updateBodyPartsBloom(s, true) end", false},
        {"setStringProperty", "function(e, s) e:setStringProperty('note', s) end"},
        {"names of setIntProperty", "function(e, s) e:setIntProperty(s, 1) end", false},
        // A carried block for every 64 bytes of the text, in a row of its own.
        {"cells of setBlock", "function(e, s) for i = 1, #s // 64 do e:setBlock({x = i, y = #s, z = 0}, 1, 0, 0) end end",
         false},
    };
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(std::string("write = ") + c.write + " kept = {}"), "");
        // Made apart from the fixture's, which it removes at its end: these go within the case.
        std::vector<QUADRON::EntityClient*> entities;
        for (lua_Integer i = 1; i <= 20; ++i)
        {
            entities.push_back(new QUADRON::EntityClient(configOf("knight.actor"), world.get(), nextId++));
            lua_getglobal(L, "kept");
            LUA_REGISTER::pushInstance(L, entities.back());
            lua_rawseti(L, -2, i);
            lua_pop(L, 1);
        }
        lua_gc(L, LUA_GCCOLLECT, 0);
        const std::size_t chargedBefore = bounds.nativeBytesInUse();
        InstanceTest::expectKeptTextsCharged(L, c.overwrites);
        ASSERT_EQ(run("kept = nil"), "");
        for (QUADRON::EntityClient* entity : entities)
            world->removeObject(entity);
        world->tick();
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    }
}

// Every table an entity keeps by the action names a script gives is bounded as the time scales
// are: past the bound a new name is refused with one log line a table, and so is a name, or a text
// kept with it, too long for any actor; what is kept changes as before, and a removal makes room.
TEST_F(EntityClientScript, ActionEntriesPastTheBoundAreRefusedOnceLogged)
{
    struct Case
    {
        const char* name;
        const char* set;    // a Lua function (action, text) that makes or changes an entry
        const char* remove; // a Lua function (action)
        bool keepsText;
        std::function<std::size_t()> held;
        const char* full;
    };
    const Case cases[] = {
        {"mapping", "function(a, t) entity:setActionMapping(a, t) end",
         "function(a) entity:removeActionMapping(a) end", true, [this] { return entity->m_actionMapping.size(); },
         "actions have a mapping already"},
        {"mapping with its flag", "function(a, t) entity:setActionMapping1(a, t, true) end",
         "function(a) entity:removeActionMapping(a) end", true, [this] { return entity->m_actionMapping.size(); },
         "actions have a mapping already"},
        {"key frame repeat", "function(a, t) entity:setABKeyFrameRepeat(a, 2, #t) end",
         "function(a) entity:removeABKeyFrameRepeat(a) end", false,
         [this] { return actor().m_abKeyFrameRepeats.size(); }, "actions have a key frame repeat already"},
        {"time scale", "function(a, t) entity:setActionTimeScale(a, #t) end",
         "function(a) entity:removeActionTimeScale(a) end", false,
         [this] { return entity->m_actionTimeScales.size(); }, "actions have a time scale already"},
    };
    const std::size_t bound = QUADRON::ActionEntryBound::MaxEntries;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        entity = make();
        LUA_REGISTER::pushInstance(L, entity);
        lua_setglobal(L, "entity");
        ASSERT_EQ(run(std::string("set = ") + c.set + " remove = " + c.remove), "");
        const std::size_t logged = LogCapture::countContaining(c.full);
        ASSERT_EQ(run("set('kept', 'run') for i = 1, 3000 do set('new' .. i, 'walk') end"), "");
        EXPECT_EQ(c.held(), bound);
        EXPECT_EQ(LogCapture::countContaining(c.full), logged + 1);
        ASSERT_EQ(run("set('kept', 'jump') set('new3000', 'walk')"), "");
        EXPECT_EQ(c.held(), bound);

        // Room again, which a name or text past any actor's does not take.
        ASSERT_EQ(run("remove('kept') set(string.rep('a', 1025), 'walk')"), "");
        EXPECT_EQ(c.held(), bound - 1);
        ASSERT_EQ(run("set('long text', string.rep('b', 1025))"), "");
        EXPECT_EQ(c.held(), c.keepsText ? bound - 1 : bound);
        ASSERT_EQ(run("remove('long text') set(string.rep('a', 1024), string.rep('b', 1024))"), "");
        EXPECT_EQ(c.held(), bound);
        EXPECT_EQ(LogCapture::countContaining(c.full), logged + 1);
    }
    EXPECT_EQ(eval("entity:getActionTimeScale(string.rep('a', 1025))"), "0.0");
}

TEST_F(EntityClientScript, ActorForwardsKeepTheirDefaultsAndChangeOnlyWhatDiffers)
{
    // The actor's default box, 0.6 wide and 1.5 high, at the origin.
    EXPECT_EQ(eval("entity:getActorCorner(3).y"), "1.5");
    EXPECT_EQ(eval("entity:getActorCorner(6).x"), "-0.30000001192093");

    actor().SetActorScale(ZEPH::Vector3(2.0f, 3.0f, 4.0f));
    actor().m_bScaleDirty = false;
    ASSERT_EQ(run("entity:setActorScaleX(2)"), "");
    EXPECT_FALSE(actor().m_bScaleDirty);
    ASSERT_EQ(run("entity:setActorScaleX(5)"), "");
    expectVectorNear(actor().m_userScale, ZEPH::Vector3(5.0f, 3.0f, 4.0f));

    // Mode 0 at once; mode 2 over the next two ticks, half the way after the first.
    actor().SetActorAlpha(1.0f, {});
    ASSERT_EQ(run("entity:setAlpha(0.5, 0)"), "");
    const auto shownAlpha = [this] { return actor().m_fPendingAlpha >= 0.0f ? actor().m_fPendingAlpha : actor().m_fAlpha; };
    EXPECT_FLOAT_EQ(shownAlpha(), 0.5f);
    ASSERT_EQ(run("entity:setAlpha(0.1, 2)"), "");
    EXPECT_FLOAT_EQ(shownAlpha(), 0.5f);
    entity->tick();
    EXPECT_FLOAT_EQ(shownAlpha(), 0.3f);
    entity->tick();
    EXPECT_FLOAT_EQ(shownAlpha(), 0.1f);

    entity->m_rideOnRenderPosQueueSize = 3;
    entity->m_rideOnRenderPosQueue.assign(2, ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    ASSERT_EQ(run("entity:setRideOnRenderPosQueueSize(-1)"), "");
    EXPECT_EQ(entity->m_rideOnRenderPosQueueSize, 3);
    EXPECT_EQ(entity->m_rideOnRenderPosQueue.size(), 2u);
    ASSERT_EQ(run("entity:setRideOnRenderPosQueueSize(0)"), "");
    EXPECT_TRUE(entity->m_rideOnRenderPosQueue.empty());

    // Without an actor every corner is the zero vector.
    destroyRenderers();
    ASSERT_EQ(entity->m_actor, nullptr);
    EXPECT_EQ(eval("entity:getActorCorner(8).x + entity:getActorCorner(2).y"), "0.0");
}

TEST_F(EntityClientScript, FillBlockSetsTheShellOfACentredBox)
{
    ASSERT_EQ(run("entity:fillBlock(3, 2, 3, 7)"), "");
    // The collider is the box less 0.04 in every axis.
    const ZEPH::Box box = entity->getBoundingBox();
    expectVectorNear(box.vMax - box.vMin, ZEPH::Vector3(2.96f, 1.96f, 2.96f));
    ASSERT_EQ(entity->m_blocks.size(), 18u);
    std::set<float> xs, ys, zs;
    for (const auto& [cell, id] : entity->m_blocks)
    {
        EXPECT_EQ(id, 7);
        xs.insert(cell.x);
        ys.insert(cell.y);
        zs.insert(cell.z);
    }
    EXPECT_EQ(xs, (std::set<float>{-1.5f, -0.5f, 0.5f}));
    EXPECT_EQ(zs, (std::set<float>{-1.5f, -0.5f, 0.5f}));
    EXPECT_EQ(ys, (std::set<float>{0.0f, 1.0f}));

    // A larger box has an inside that stays empty: 4 x 3 x 4 less its 2 x 1 x 2 core.
    ASSERT_EQ(run("entity:clearBlock() entity:fillBlock(4, 3, 4, 1)"), "");
    EXPECT_EQ(entity->m_blocks.size(), 44u);
    EXPECT_EQ(entity->m_blocks.count(ZEPH::Vector3(0.0f, 1.0f, 0.0f)), 0u);
    EXPECT_EQ(entity->m_blocks.count(ZEPH::Vector3(-2.0f, 1.0f, 0.0f)), 1u);

    // A side past the bound is refused with a log line and changes nothing (a huge one would loop
    // over the whole volume); the bound itself is filled.
    const ZEPH::Box before = entity->getBoundingBox();
    for (const char* huge : {"entity:fillBlock(65, 1, 1, 1)", "entity:fillBlock(1, 100000, 1, 1)",
                             "entity:fillBlock(100000, 100000, 100000, 1)"})
    {
        SCOPED_TRACE(huge);
        const std::size_t logged = LogCapture::countContaining("blocks a side");
        ASSERT_EQ(run(huge), "");
        // Stops at the first that was taken: the next would run for as long as its volume.
        ASSERT_EQ(LogCapture::countContaining("blocks a side"), logged + 1);
        EXPECT_EQ(entity->m_blocks.size(), 44u);
        EXPECT_EQ(entity->getBoundingBox(), before);
    }
    ASSERT_EQ(run("entity:clearBlock() entity:fillBlock(64, 1, 1, 1)"), "");
    EXPECT_EQ(entity->m_blocks.size(), 64u);
}

// A cell is one key however a script writes it: -0 is the 0 it equals, and a place that is not a
// number is refused (it would equal no key, so each call would add a block nothing finds).
TEST_F(EntityClientScript, SetBlockKeepsOneBlockACellAndRefusesCellsThatAreNotPlaces)
{
    ASSERT_EQ(run("entity:setBlock({x = 0.0, y = 1, z = 0.0}, 3, 0, 0) "
                  "entity:setBlock({x = -0.0, y = 1, z = -0.0}, 4, 0, 0) "
                  "entity:setBlock({x = 0.5, y = 1, z = 0.5}, 5, 0.5, 0.5)"),
              "");
    ASSERT_EQ(entity->m_blocks.size(), 1u);
    EXPECT_EQ(entity->m_blocks.begin()->second, 5);
    for (const char* bad : {"entity:setBlock({x = 0/0, y = 1, z = 0}, 6, 0, 0)",
                            "entity:setBlock({x = 0, y = math.huge, z = 0}, 6, 0, 0)",
                            "entity:setBlock({x = 0, y = 1, z = 0}, 6, 0, -math.huge)"})
    {
        SCOPED_TRACE(bad);
        const std::size_t logged = LogCapture::countContaining("setBlock refused");
        ASSERT_EQ(run(bad), "");
        EXPECT_EQ(LogCapture::countContaining("setBlock refused"), logged + 1);
        EXPECT_EQ(entity->m_blocks.size(), 1u);
    }
}

// Each new socket makes a child actor, charged to the script with the entity's texts before the
// call that makes it: a kept loop over new sockets stops at the limit with Lua's own message,
// each child made charged, and dropping them gives it back.
TEST_F(EntityClientScript, ChildActorsAScriptAddsAreChargedToItsState)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 1000 do entity:addChildActor('s' .. i, {actor = 'sword.actor', "
                                           "parentPoint = {bone = 'b'}, childPoint = {bone = 'g'}}) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    bounds.setMemoryLimit(0);
    EXPECT_LT(entity->m_childActors.size(), 1000u);
    EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + entity->m_childActors.size() * QUADRON::EntityClient::ChildActorBytes);
    ASSERT_EQ(run("for i = 1, 1000 do entity:delChildActor('s' .. i) end entity:setBaseAction('idle')"), "");
    EXPECT_TRUE(entity->m_childActors.empty());
    EXPECT_LT(bounds.nativeBytesInUse(), chargedBefore + 1024);
}

// What an entity's actor keeps for the calls a script makes on it is charged with the entity's
// texts: the per-mesh records of new (key, mesh) pairs, which no body part bounds, and the calls
// queued while the actor loads, and a ready actor's new effects, the calls queued until their
// files are there and its overlay colours queued behind its body-part loads, charged before the
// call that makes one. A kept loop over new names stops at the limit with Lua's own message, all
// it made charged, and the world's deletion of the entity gives the charge back.
TEST_F(EntityClientScript, WhatTheActorKeepsForAScriptIsChargedToItsState)
{
    struct Case
    {
        const char* name;
        const char* keep; // a Lua function (entity, text) that makes the actor keep a new record
        bool whileLoading = false;
        bool ready = false; // prepared, with the test's effects: what it makes is charged before the call
        bool threaded = false; // ready, loading through a running stream thread, "later.effect" downloading
    };
    const Case cases[] = {
        {"changeMeshTexture", "function(e, s) e:changeMeshTexture('body', s, 'gold.png') end"},
        {"setTransparentPureColorMode", "function(e, s) e:setTransparentPureColorMode('body', s, 0.5) end"},
        {"addEffect while loading", "function(e, s) e:addEffect(s, 'glow.effect', false, nil, 0, nil, '') end", true},
        {"addPluginEffect while loading",
         "function(e, s) e:addPluginEffect(s, 'glow.effect', 1, 1, false, nil, 0, nil, '') end", true},
        {"setOverlayColor while loading", "function(e, s) e:setOverlayColor(s, {1, 0, 0, 1}) end", true},
        {"addEffect on a ready actor", "function(e, s) e:addEffect(s, 'forever.effect', false, nil, 0, nil, '') end",
         false, true},
        {"addPluginEffect while its file downloads",
         "function(e, s) e:addPluginEffect(s, 'later.effect', 1, 1, false, nil, 0, nil, '') end", false, true, true},
        {"addEffect of one name while its file downloads",
         "function(e, s) e:addEffect('glow', 'later.effect', false, nil, 0, nil, s) end", false, true, true},
        {"setOverlayColor on a ready actor", "function(e, s) e:setOverlayColor(s, {1, 0, 0, 1}) end", false, true, true},
    };
    const ActorTestEffects effects;
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::optional<ZEPH::RecordingDownloads> downloads;
        std::optional<ZEPH::StreamThread> stream;
        if (c.threaded)
        {
            downloads.emplace().downloadingNames.insert("later.effect");
            stream.emplace().Startup();
        }
        auto* keeper = new QUADRON::EntityClient(configOf("knight.actor"), world.get(), nextId++);
        ASSERT_NE(keeper->m_actor, nullptr);
        ZEPH::ActorObject& kept = *keeper->m_actor;
        kept.SetSyncLoad(!c.whileLoading && !c.threaded);
        kept.m_bPrepared = c.ready;
        ASSERT_FALSE(c.whileLoading && kept.IsPrepared());
        LUA_REGISTER::pushInstance(L, keeper);
        lua_setglobal(L, "keeper");
        ASSERT_EQ(run(std::string("keep = ") + c.keep), "");
        lua_gc(L, LUA_GCCOLLECT, 0);
        const std::size_t chargedBefore = bounds.nativeBytesInUse();
        bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(1) << 20));
        EXPECT_EQ(TestSupport::runLuaInCall(L, "local s = ('x'):rep(10000) for i = 1, 1000 do keep(keeper, s .. i) end"),
                  "not enough memory");
        EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
        bounds.setMemoryLimit(0);
        EXPECT_GT(kept.ScriptKeptBytes(), std::size_t(10000));
        EXPECT_LT(kept.ScriptKeptBytes(), std::size_t(1) << 20);
        EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + kept.ScriptKeptBytes());
        ASSERT_EQ(run("keeper = nil keep = nil"), "");
        // Deleted at once: a pre-destroy event would outlive the row's stream thread.
        kept.SetSyncLoad(true);
        world->removeObject(keeper);
        world->tick();
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    }
}

TEST_F(EntityClientScript, ChildActorsTakeTheirSocketAndGoBackToTheirOwnAction)
{
    const char* add = "entity:addChildActor('hand', {actor = 'sword.actor', parentPoint = {bone = 'b_hand'}, "
                      "childPoint = {bone = 'grip', position = {x = 1}}})";
    ASSERT_EQ(run(add), "");
    ASSERT_EQ(entity->m_childActors.count("hand"), 1u);
    std::vector<ZEPH::ActorObject*> children;
    actor().GetChildActorsAtSocket("hand", children);
    ASSERT_EQ(children.size(), 1u);
    ZEPH::ActorObject* first = children[0];
    EXPECT_EQ(first->m_attachOffsetConfig.name, "hand:grip");
    EXPECT_FLOAT_EQ(first->m_attachOffsetConfig.position.x, 1.0f);
    EXPECT_EQ(first->m_attachPointConfig.bone, "b_hand");

    // A second child at the socket replaces the first.
    ASSERT_EQ(run(add), "");
    EXPECT_EQ(std::count(actors->destroyed.begin(), actors->destroyed.end(), "sword.actor"), 1);
    actor().GetChildActorsAtSocket("hand", children);
    ASSERT_EQ(children.size(), 1u);

    // "wave" lasts 20 ticks, "swing" less than 10: at least 10 before "idle" plays again.
    const auto now = static_cast<std::int32_t>(world->getTickCount());
    ASSERT_EQ(run("entity:playChildBaseAction('hand', 'wave')"), "");
    EXPECT_EQ(entity->m_childActors.at("hand").baseEndTick, now + 20);
    ASSERT_EQ(run("entity:playChildUpperAction('hand', 'swing')"), "");
    EXPECT_EQ(entity->m_childActors.at("hand").upperEndTick, now + 10);
    ASSERT_EQ(run("entity:playChildBaseAction('hand', 'idle')"), "");
    EXPECT_EQ(entity->m_childActors.at("hand").baseEndTick, now - 1);

    advanceTicks(10);
    actors->plays.clear();
    entity->updateActionState();
    const bool replayed = std::any_of(actors->plays.begin(), actors->plays.end(),
                                      [](const std::string& play) { return play.rfind("upper idle ", 0) == 0; });
    EXPECT_TRUE(replayed);

    ASSERT_EQ(run("entity:delChildActor('hand')"), "");
    EXPECT_EQ(entity->m_childActors.count("hand"), 0u);
    EXPECT_EQ(std::count(actors->destroyed.begin(), actors->destroyed.end(), "sword.actor"), 2);
}

// A child's base action played while the child loads waits on it: charged with the entity's texts
// before the call, so a loop of actions, long or of one letter (which adds little beyond what
// waits), stops at the limit with Lua's own message, the call refused queues nothing, what the
// child keeps is charged, and dropping the child gives it back.
TEST_F(EntityClientScript, ChildActionsWaitingForTheChildToLoadAreChargedToTheScript)
{
    actors->forwardsSkills = true;
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    for (const char* action : {"s .. i", "'a'"})
    {
        SCOPED_TRACE(action);
        ASSERT_EQ(run("entity:addChildActor('hand', {actor = 'sword.actor', parentPoint = {bone = 'b'}, "
                      "childPoint = {bone = 'g'}})"),
                  "");
        std::vector<ZEPH::ActorObject*> children;
        actor().GetChildActorsAtSocket("hand", children);
        ASSERT_EQ(children.size(), 1u);
        ZEPH::ActorObject& child = *children[0];
        child.SetSyncLoad(false);
        child.m_bPrepared = false;
        ASSERT_FALSE(child.IsPrepared());
        ASSERT_EQ(run("played = 0"), "");
        actors->plays.clear();
        const std::size_t chargedBefore = TestSupport::expectCallLoopRefusedAtTheLimit(
            L, bounds, std::string("entity:playChildBaseAction('hand', ") + action + ") played = i");
        const auto queued = std::count_if(actors->plays.begin(), actors->plays.end(),
                                          [](const std::string& play) { return play.rfind("skill ", 0) == 0; });
        EXPECT_EQ(std::to_string(queued), eval("played"));
        EXPECT_GT(child.ScriptKeptBytes(), std::size_t(1000));
        EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + child.ScriptKeptBytes());
        ASSERT_EQ(run("entity:delChildActor('hand') entity:setBaseAction('idle')"), "");
        EXPECT_LT(bounds.nativeBytesInUse(), chargedBefore + 1024);
    }
}

TEST_F(EntityClientScript, AFailingEntityEventIsReportedAndAnsweredFalse)
{
    ASSERT_EQ(run("function entity_event() error('no handler for this') end"), "");
    EXPECT_FALSE(entity->entityScriptEvent("onBump", 1, 2));
    EXPECT_GE(LogCapture::countContaining("no handler for this"), 1u);
    ASSERT_EQ(run("function entity_event() end"), "");
    EXPECT_TRUE(entity->entityScriptEvent("onBump"));
}

TEST_F(EntityClientScript, RequestsAreAppliedOnceATickInKeyOrder)
{
    ASSERT_EQ(run("entity:updateAttachModel('hat', '0')"), "");
    ASSERT_EQ(run("entity:updateAttachModel('custom_suits', 'red-green-blue')"), "");
    ASSERT_EQ(run("entity:updateModelScale('arm', {x = 2, y = 2, z = 2})"), "");
    ASSERT_EQ(run("entity:updateModelScale('arm', {x = 3, y = 1, z = 1})"), "");
    ASSERT_EQ(run("entity:updateModelOffset('arm', {y = 0.5})"), "");
    ASSERT_EQ(run("entity:updateBodyPartsColor('arm', {1, 0, 0})"), "");
    EXPECT_EQ(eval("entity:getModelOffset('leg').y"), "0.0");
    EXPECT_TRUE(entity->m_bAppearanceChanged);
    entity->tick();
    EXPECT_EQ(looks(), "attach custom_suits red;attach custom_suits green;attach custom_suits blue;unload hat;"
                       "scale arm 3 1 1;offset arm 0 0.5 0;refreshAlpha");
    EXPECT_FLOAT_EQ(actor().m_bodyPartColors.at("arm").a, 1.0f);
    EXPECT_FALSE(entity->m_bAppearanceChanged);
    EXPECT_TRUE(entity->m_wantedSkins.empty());
    EXPECT_EQ(entity->m_attachModels.at("hat"), "");
    // The actor answers now, not the forgotten request.
    actors->offsets["arm"] = ZEPH::Vector3(0.0f, 0.75f, 0.0f);
    EXPECT_EQ(eval("entity:getModelOffset('arm').y"), "0.75");

    // Nothing pending: the next tick changes nothing and still tells the scripts.
    actors->looks.clear();
    entity->tick();
    EXPECT_EQ(looks(), "");
    EXPECT_EQ(eval("skinEvents"), "2");
}

TEST_F(EntityClientScript, AMergedFaceWearsTheFaceKindDefaultsAndDropsTheCustomFace)
{
    ASSERT_EQ(run("entity:updateAttachModel('merge_face_eyes', 'blue')"), "");
    entity->tick();
    EXPECT_EQ(looks(), "attach merge_face_eyes blue;attach custom_ear 1;attach custom_face 0;attach merge_face 1;"
                       "unload custom_face;refreshAlpha");
    // A default the request names itself is not worn over it.
    actors->looks.clear();
    ASSERT_EQ(run("entity:updateAttachModel('merge_face', '5') entity:updateAttachModel('merge_face_eyes', 'red')"), "");
    entity->tick();
    EXPECT_EQ(looks(), "attach merge_face 5;attach merge_face_eyes red;attach custom_ear 1;attach custom_face 0;"
                       "unload custom_face;refreshAlpha");
}

TEST_F(EntityClientScript, AFrozenEntityIsQueuedOnceForTheStaticTick)
{
    // The world's ticks reach objects in a map only.
    world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
    auto map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
    map->joinObject(entity);
    struct LeaveMap
    {
        QUADRON::EntityClient* entity;
        std::unique_ptr<PhysicsTest::BlockMap>& map;
        ~LeaveMap()
        {
            entity->setMapID(0);
            map.reset();
        }
    } leave{entity, map};
    entity->m_freezeValue = 1.0f;
    render->changeActorPosition(*entity, 0.0f, false);
    // The flag starts raised: the new entity is queued and applied once.
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 1u);
    advanceTicks(1);
    EXPECT_FALSE(entity->m_bAppearanceChanged);
    EXPECT_EQ(eval("skinEvents"), "1");
    render->changeActorPosition(*entity, 0.0f, false);
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 0u);

    ASSERT_EQ(run("entity:updateBodyPartsBloom('arm', 1)"), "");
    render->changeActorPosition(*entity, 0.0f, false);
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 1u);
    advanceTicks(1);
    EXPECT_TRUE(actor().m_bodyPartBloom.at("arm"));
    render->changeActorPosition(*entity, 0.0f, false);
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 0u);
    EXPECT_EQ(eval("skinEvents"), "2");
}
}
