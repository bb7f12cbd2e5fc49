// The script classes of the object render manager, the model manager and the models.
#include "tests/client/objectrender/ObjectRenderTestSupport.h"
#include "tests/client/objectrender/RecordingModel.h"
#include "tests/support/LuaEval.h"

#include "client/objectrender/bindings/ObjectRenderScriptClasses.h"
#include "client/objectrender/model/MeshModel.h"
#include "client/objectrender/model/PictureModel.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <functional>
#include <string>

namespace
{
class ObjectRenderScriptTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        QUADRON::registerObjectRenderScriptClasses();
        ObjectRenderTest::SetUp();
        // After the root, which makes itself the current folders.
        ZEPH::ResourceRootPaths::setCurrent(&roots);
        lua.init();
    }

    std::string run(const std::string& code) { return TestSupport::evalLua(lua.getState(), code); }
    // The state's native charge once its garbage is collected.
    std::size_t chargedAtRest()
    {
        lua_gc(lua.getState(), LUA_GCCOLLECT, 0);
        return lua.bounds().nativeBytesInUse();
    }
    // A memory limit that leaves the state room bytes more than it uses.
    void leaveRoom(std::size_t room)
    {
        LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + room);
    }
    const RecordingModel& model(std::size_t made) const { return *makers.models.at(made); }

    RecordingMakers makers;
    LUA_REGISTER::LuaEngine lua;
    // The folders scripts may name files in, as the client has them.
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    ZEPH::FileResourceManager files{"game"};
};

TEST_F(ObjectRenderScriptTest, TheClassesOfferTheirInstancesAndMethods)
{
    EXPECT_EQ(run("ObjectRenderManager.Instance() ~= nil"), "true");
    EXPECT_EQ(run("ModelManager.Instance() ~= nil"), "true");
    for (const char* method :
         {"createModelFromBlock", "createModelFromMesh", "createModelFromPicture", "createModelFromSpecialName",
          "setModelMatItemFirst", "setModelMatItemThird", "setSwing", "setBrightnessScale"})
    {
        SCOPED_TRACE(method);
        EXPECT_EQ(run(std::string("type(ModelManager.") + method + ")"), "function");
    }
    for (const char* method : {"getRenderType", "getModelName", "getTextureName", "setBrightnessScale"})
    {
        SCOPED_TRACE(method);
        EXPECT_EQ(run(std::string("type(ObjectModel.") + method + ")"), "function");
    }
}

TEST_F(ObjectRenderScriptTest, ScriptsMakeModelsAndSetTheirHandTransformsAndSwing)
{
    EXPECT_EQ(run("ModelManager.Instance():createModelFromMesh('sword.mesh')"), "1");
    EXPECT_EQ(run("ModelManager.Instance():createModelFromSpecialName('hand')"), "0");
    // Missing channels read 0, a missing alpha 1; without a table the colour is black.
    EXPECT_EQ(run("ModelManager.Instance():createModelFromPicture('leaf.png', {0.5})"), "2");
    EXPECT_EQ(model(1).colour, ZEPH::Color(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(run("ModelManager.Instance():createModelFromPicture('coal.png')"), "3");
    EXPECT_EQ(model(2).colour, ZEPH::Color(0.0f, 0.0f, 0.0f, 1.0f));

    EXPECT_EQ(run("(ModelManager.Instance():setModelMatItemFirst(1, 2, {x = 1, y = 2, z = 3}, 0.5, 0, 0))"), "nil");
    const QUADRON::MatItem* item = QUADRON::ModelManager::Instance()->getMatItem(1, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->scale, 2.0f);
    EXPECT_EQ(item->offset, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(item->rotationX, 0.5f);

    // A number stands for a boolean.
    EXPECT_EQ(run("(ModelManager.Instance():setSwing(7, 0))"), "nil");
    EXPECT_FALSE(QUADRON::ModelManager::Instance()->getSwing(7));
    EXPECT_EQ(run("(ModelManager.Instance():setBrightnessScale(1, 1.5))"), "nil");
    EXPECT_EQ(model(0).getBrightnessScale(), 1.5f);
}

TEST_F(ObjectRenderScriptTest, ScriptsMakeMeshAndPictureModelsOnlyOfFilesInsideTheResourceFolders)
{
    // A mesh or picture beside the game folder, which the models alone would read.
    for (const std::string& name : {tree.path() + "/elsewhere/tree.mesh", std::string("../elsewhere/leaf.png")})
    {
        SCOPED_TRACE(name);
        const std::size_t refused = LogCapture::countContaining("Refused path outside the resource folders from script");
        EXPECT_EQ(run("ModelManager.Instance():createModelFromMesh('" + name + "')"), "0");
        EXPECT_EQ(run("ModelManager.Instance():createModelFromPicture('" + name + "', {1, 1, 1})"), "0");
        EXPECT_EQ(LogCapture::countContaining("Refused path outside the resource folders from script"), refused + 2);
    }
    EXPECT_TRUE(makers.models.empty());
    EXPECT_EQ(run("ModelManager.Instance():createModelFromMesh('" + tree.path() + "/game/tree.mesh')"), "1");
}

// Kept loops of models of new names are refused within the state's room; a name made before
// takes no more, and the manager's end gives the charges back.
TEST_F(ObjectRenderScriptTest, ModelsOfNewNamesAreChargedToTheScriptsState)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    const std::size_t chargedBefore = chargedAtRest();
    constexpr std::size_t Room = std::size_t(4) << 20;
    struct Case
    {
        const char* call;
        std::size_t heldByOne;
    };
    const Case cases[] = {
        {"createModelFromMesh('m' .. i .. '.mesh')", QUADRON::MeshModel::heldBytes("m1.mesh")},
        {"createModelFromPicture('p' .. i .. '.png', {1, 1, 1})", QUADRON::PictureModel::heldBytes("p1.png")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        const std::size_t madeBefore = makers.models.size();
        leaveRoom(Room);
        EXPECT_EQ(TestSupport::runLuaInCall(L, std::string("local models = ModelManager.Instance() "
                                                           "for i = 1, 100000 do models:") +
                                                   c.call + " end"),
                  "not enough memory");
        const std::size_t made = makers.models.size() - madeBefore;
        EXPECT_GT(made, 0u);
        EXPECT_LE(made * c.heldByOne, Room);
        // At the limit a name made before is found, not refused.
        EXPECT_EQ(TestSupport::runLuaInCall(L, std::string("local i = 1 ModelManager.Instance():") + c.call), "");
        EXPECT_EQ(makers.models.size() - madeBefore, made);
        bounds.setMemoryLimit(0);
    }
    const std::size_t charged = bounds.nativeBytesInUse();
    EXPECT_EQ(run("ModelManager.Instance():createModelFromMesh('m1.mesh')"), "1");
    EXPECT_EQ(bounds.nativeBytesInUse(), charged);
    ZEPH::Singleton<QUADRON::ModelManager>::replace();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}

// The same of the hand transforms and swing switches of new ids: the refused call keeps no
// record, and an id set before is set again at the limit.
TEST_F(ObjectRenderScriptTest, HandRecordsOfNewIdsAreChargedToTheScriptsState)
{
    QUADRON::ModelManager& models = *QUADRON::ModelManager::Instance();
    struct Case
    {
        const char* call;
        std::function<bool(std::int32_t)> kept;
    };
    const Case cases[] = {
        {"setModelMatItemFirst(i, 2, offset, 0, 0, 0)",
         [&](std::int32_t id) { return models.getMatItem(id, QUADRON::ModelManager::FirstPersonView) != nullptr; }},
        {"setModelMatItemThird(i, 2, offset, 0, 0, 0)",
         [&](std::int32_t id) { return models.getMatItem(id, QUADRON::ModelManager::ThirdPersonView) != nullptr; }},
        {"setSwing(i, false)", [&](std::int32_t id) { return !models.getSwing(id); }},
    };
    lua_State* L = lua.getState();
    // Made before the limit: at the limit a new table would be refused by Lua itself.
    ASSERT_EQ(TestSupport::runLuaInCall(L, "offset = {x = 1, y = 2, z = 3}"), "");
    const std::size_t chargedBefore = chargedAtRest();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Compiled and run once before the limit, so that at the limit only the call runs.
        ASSERT_EQ(TestSupport::runLuaInCall(L, std::string("again = function() local i = 1 ModelManager.Instance():") +
                                                   c.call + " end again()"),
                  "");
        leaveRoom(std::size_t(1) << 20);
        EXPECT_EQ(TestSupport::runLuaInCall(L, std::string("local models = ModelManager.Instance() "
                                                           "for i = 1, 100000000 do reached = i models:") +
                                                   c.call + " end"),
                  "not enough memory");
        const auto reached = static_cast<std::int32_t>(std::stoi(run("reached")));
        EXPECT_GT(reached, 1);
        EXPECT_TRUE(c.kept(reached - 1));
        EXPECT_FALSE(c.kept(reached));
        EXPECT_EQ(TestSupport::runLuaInCall(L, "again()"), "");
        lua.bounds().setMemoryLimit(0);
    }
    EXPECT_GT(lua.bounds().nativeBytesInUse(), chargedBefore);
    ZEPH::Singleton<QUADRON::ModelManager>::replace();
    EXPECT_EQ(lua.bounds().nativeBytesInUse(), chargedBefore);
}
}
