// The script classes of the models: "ObjectModel" and its children "PartModel" and "MeshModel".
#include "tests/client/objectrender/PartModelTestSupport.h"
#include "tests/support/LuaEval.h"

#include "client/objectrender/bindings/ObjectRenderScriptClasses.h"
#include "client/objectrender/model/MeshModel.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Each test gets a fresh Lua state in which the fixture's own objects are global variables.
// Scripts and C++ therefore work on the same part, mesh, camera and matrix, and a test can change
// one side and read the other.
class ModelScriptClassesTest : public PartModelTest
{
protected:
    void SetUp() override
    {
        PartModelTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        // Every class is registered before the first object is pushed, so that each pushed pointer
        // finds its metatable.
        LUA_REGISTER::class_def<ZEPH::Camera>("Camera", L);
        LUA_REGISTER::class_def<ZEPH::Matrix4>("Matrix4", L);
        openModelScriptClasses(L);
        openMeshModelScriptClass(L);
        // Through the base pointer, as the model manager hands models out: each finds its own class.
        setGlobal("part", static_cast<ObjectModel*>(&part));
        setGlobal("mesh", static_cast<ObjectModel*>(&mesh));
        setGlobal("camera", &camera);
        setGlobal("world", &world);
        // The same matrix under a second name, this time as a value proxy instead of a plain
        // pointer. It is the argument that render must refuse.
        LUA_REGISTER::pushValProxy(L, world);
        lua_setglobal(L, "ownedWorld");
    }
    void TearDown() override
    {
        // Closing the state finalises what it still holds, such as the proxy in ownedWorld, before
        // the base fixture takes down its own set-up.
        lua_close(L);
        PartModelTest::TearDown();
    }

    // T is the static type of the argument, so a cast at the call decides which LuaValue does the
    // push. The push leaves one value on the stack and lua_setglobal pops it.
    template <typename T>
    void setGlobal(const char* name, T* object)
    {
        LUA_REGISTER::LuaValue<T*>::push(L, object);
        lua_setglobal(L, name);
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }

    lua_State* L = nullptr;
    // The objects are members, built before SetUp and destroyed after TearDown, so the pointers
    // held by the Lua state stay valid until lua_close.
    PartModel part{"", 7, 0, 1.0f, 0.0f};
    MeshModel mesh{"sword.mesh"};
    ZEPH::Camera camera{ZEPH::Camera::Perspective, false};
    ZEPH::Matrix4 world;
};

TEST_F(ModelScriptClassesTest, ChildrenAnswerTheirOwnNamesAndTheParentsThroughTheLink)
{
    // Lua compares tables by identity: the metatable must be the global class table itself, not
    // one with equal entries.
    EXPECT_EQ(eval("getmetatable(part) == PartModel and getmetatable(mesh) == MeshModel"), "true");
    // The kind is a float number, for each class's own entry.
    EXPECT_EQ(eval("math.type(part:getRenderType()) .. ' ' .. part:getRenderType()"), "float 4.0");
    EXPECT_EQ(eval("math.type(mesh:getRenderType()) .. ' ' .. mesh:getRenderType()"), "float 2.0");
    EXPECT_EQ(eval("mesh:getModelName()"), "sword.mesh");
    // Through "ObjectModel".
    EXPECT_EQ(eval("rawget(PartModel, 'getTextureName') == nil and rawget(MeshModel, 'setBrightnessScale') == nil"),
              "true");
    // Both names are empty strings, so only the bar is left. A nil name would raise an error in
    // the concatenation.
    EXPECT_EQ(eval("part:getTextureName() .. '|' .. mesh:getTextureName()"), "|");
    EXPECT_EQ(TestSupport::runLua(L, "part:setBrightnessScale(1.5) mesh:setBrightnessScale(0.5)"), "");
    EXPECT_EQ(part.getBrightnessScale(), 1.5f);
    EXPECT_EQ(mesh.getBrightnessScale(), 0.5f);
}

TEST_F(ModelScriptClassesTest, APartModelWithoutEntityStillGivesFourColourNumbersAndNilObjects)
{
    EXPECT_EQ(eval("table.concat(part:getColor(), ',')"), "1.0,1.0,1.0,1.0");
    // Two tables are equal only if they are the same one, so the inequality shows that each call
    // makes a new table.
    EXPECT_EQ(eval("#part:getColor() == 4 and part:getColor() ~= part:getColor()"), "true");
    EXPECT_EQ(eval("part:getEntity() == nil and part:getMesh() == nil"), "true");
    EXPECT_EQ(eval("part:getName()"), "");
}

TEST_F(ModelScriptClassesTest, RenderTakesAMatrixTheScriptDoesNotOwnAndACamera)
{
    // An answer of false, and not an error text, shows that all arguments were accepted.
    EXPECT_EQ(eval("part:render(-1, world, camera, false, true, false)"), "false");
    EXPECT_EQ(eval("mesh:render(-1, world, camera, false, true, false)"), "false");
    struct Case
    {
        const char* call;
        const char* error;
    };
    // With the colon call the model is at stack index 1 and the colour at 2, so a wrong matrix is
    // reported at index 3.
    const Case cases[] = {
        {"part:render(-1, ownedWorld, camera, false, false, false)", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
        {"part:render(-1, camera, camera, false, false, false)", "type does not match. stack index 3"},
        {"mesh:render(-1, {}, camera, false, false, false)", "no class at first argument"},
        {"mesh:render(-1, world, nil, false, false, false)", "no class at first argument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // An error comes back from eval as text, and the expected words may stand anywhere in it.
        EXPECT_NE(eval(c.call).find(c.error), std::string::npos) << eval(c.call);
    }
}
}
}
