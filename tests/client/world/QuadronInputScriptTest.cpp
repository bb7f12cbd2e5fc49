/*
 * Calls the input and camera functions offered to scripts and checks their results, several of
 * which come back as a table on top of the Lua stack. SetUp builds the world, shows a map, aims a
 * camera and then takes the Lua state. The helpers field and number read the table on top, so
 * tests empty the stack between calls to keep an older result from being read. Expected positions
 * are worked out by hand or from the camera's own matrix.
 */
#include "client/world/MainCamera.h"
#include "client/world/ScreenProjection.h"
#include "engine/gui/GUISystem.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "logic/world/GameSettings.h"
#include "tests/client/world/QuadronTestSupport.h"

#include <cmath>

namespace QuadronTest
{
namespace
{
using QUADRON::Quadron;
using ZEPH::Vector2;
using ZEPH::Vector3;

// A world with map 1 shown and a perspective main camera of 100 x 100 pixels; the table
// results are read back from the world's Lua state.
class QuadronInputScript : public QuadronFixture
{
protected:
    void SetUp() override
    {
        QuadronFixture::SetUp();
        buildWorld();
        // The map has to exist under id 1 before it can be made the current one.
        ASSERT_NE(quadron->world->createMap(1, "input#MEMORY#", false), nullptr);
        quadron->setCurMap(1, Vector3(0.0f, 64.0f, 0.0f));
        // An existing manager is reused; TearDown destroys it in either case.
        if (ZEPH::CameraManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::CameraManager>::create();
        camera = ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
        camera->setWidth(100);
        camera->setHeight(100);
        // From height 10 the camera looks 45 degrees down along +x, which gives round numbers for
        // the plane test.
        aim(Vector3(0.0f, 10.0f, 0.0f), Vector3(1.0f, -1.0f, 0.0f).normalisedCopy());
        L = quadron->world->getLuaState();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the camera manager still exists.
        QuadronFixture::TearDown();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    // The update comes last so that the matrices and rays follow the new position and direction.
    void aim(const Vector3& position, const Vector3& direction)
    {
        camera->setPosition(position);
        camera->setDirection(direction);
        camera->update();
    }
    // The field of the table on top of the stack, as Lua prints it.
    std::string field(const char* key)
    {
        lua_getfield(L, -1, key);
        // luaL_tolstring pushes a text copy above the field, so two values are popped. The text is
        // copied into the string before that, as Lua may free it afterwards. A missing field reads
        // as "nil".
        const char* text = luaL_tolstring(L, -1, nullptr);
        std::string value = text != nullptr ? text : "";
        lua_pop(L, 2);
        return value;
    }
    double number(const char* key)
    {
        lua_getfield(L, -1, key);
        // A missing or non-numeric field reads as 0, so a check against 0 does not prove that the
        // field is there.
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    ZEPH::CameraMain* camera = nullptr;
    lua_State* L = nullptr;
};

TEST_F(QuadronInputScript, GetUserActionTellsAClickOnceAndTouchesEachTime)
{
    quadron->gameSettings->userAction = 1;
    quadron->gameSettings->userActionParam = 5;
    quadron->getUserAction(L);
    EXPECT_EQ(field("action"), "CLICK");
    EXPECT_EQ(field("action_param"), "5");
    lua_settop(L, 0);
    // The first read used up the click; the same action now reads as "NULL".
    quadron->getUserAction(L);
    EXPECT_EQ(field("action"), "NULL");
    lua_settop(L, 0);

    // Two reads for each action show that touches are not used up. The value 9 has no name and
    // gives "NULL".
    for (const auto& [action, name] : {std::pair{2, "TOUCH_BEGIN"}, std::pair{3, "TOUCH_END"}, std::pair{9, "NULL"}})
    {
        quadron->gameSettings->userAction = action;
        for (int read = 0; read < 2; ++read)
        {
            quadron->getUserAction(L);
            EXPECT_EQ(field("action"), name);
            lua_settop(L, 0);
        }
    }
}

TEST_F(QuadronInputScript, KeysAreReadAndListedInNameOrder)
{
    Quadron::setKeyPressing("key.right", true);
    Quadron::setKeyPressing("key.jump", true);
    Quadron::setKeyPressing("key.forward", true);
    // An unknown name is ignored: it neither reads as pressed nor appears in the list.
    Quadron::setKeyPressing("key.no.such", true);
    EXPECT_TRUE(Quadron::isKeyPressing("key.jump"));
    EXPECT_FALSE(Quadron::isKeyPressing("key.left"));
    EXPECT_FALSE(Quadron::isKeyPressing("key.no.such"));
    Quadron::getAllPressingKey(L);
    lua_setglobal(L, "keys");
    EXPECT_EQ(eval("table.concat(keys, ' ')"), "key.forward key.jump key.right");
}

TEST_F(QuadronInputScript, MouseButtonsAndTheClickComeFromTheApplication)
{
    EXPECT_FALSE(quadron->isMouseBtnDown(0));
    Quadron::applicationHooks().isMouseButtonDown = [](std::int32_t button) { return button == 1; };
    Quadron::applicationHooks().clickPos = [] { return Vector2(12.5f, 40.0f); };
    EXPECT_FALSE(quadron->isMouseBtnDown(0));
    EXPECT_TRUE(quadron->isMouseBtnDown(1));
    Quadron::getClickPos(L);
    EXPECT_EQ(number("x"), 12.5);
    EXPECT_EQ(number("y"), 40.0);
}

TEST_F(QuadronInputScript, ScreenPixelsBecomeDesignResolutionPositions)
{
    // Without a GUI system the position passes through unchanged.
    EXPECT_EQ(Quadron::toScreenClickPos(Vector2(100.0f, 50.0f)), Vector2(100.0f, 50.0f));
    ZEPH::GUISystem* gui = ZEPH::Singleton<ZEPH::GUISystem>::replace();
    gui->SetSizes(640, 360, 1280, 720);
    // The sizes differ by 1280 / 640 = 720 / 360 = 2, so (100, 90) becomes (200, 180).
    EXPECT_EQ(Quadron::toScreenClickPos(Vector2(100.0f, 90.0f)), Vector2(200.0f, 180.0f));
    EXPECT_EQ(quadron->getMousePos(), Vector2(0.0f, 0.0f));
    ZEPH::Singleton<ZEPH::GUISystem>::destroy();
}

TEST_F(QuadronInputScript, GetScreenPosUnderTheIdentityIsTheRowVectorProjection)
{
    // The identity leaves the point as it is with w = 1. Then x = (0.5 + 1) / 2 = 0.75 and y = 0.5
    // - (-0.5) / 2 = 0.75, since y runs downwards on the screen. The value c is the distance from
    // the second argument to the point.
    const QUADRON::ScreenProjection screen =
        QUADRON::projectToScreen(ZEPH::Matrix4::IDENTITY, Vector3(0.0f, 0.0f, 3.0f), Vector3(0.5f, -0.5f, 0.2f));
    EXPECT_FLOAT_EQ(screen.x, 0.75f);
    EXPECT_FLOAT_EQ(screen.y, 0.75f);
    EXPECT_FLOAT_EQ(screen.z, 0.2f);
    EXPECT_FLOAT_EQ(screen.w, 1.0f);
    EXPECT_FLOAT_EQ(screen.c, Vector3(0.5f, -0.5f, -2.8f).length());
}

TEST_F(QuadronInputScript, GetScreenPosThroughTheMainCameraMatchesItsMatrix)
{
    aim(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, -0.2f, 0.4f).normalisedCopy());
    const Vector3 point(6.0f, 1.0f, 4.5f);
    const ZEPH::Matrix4& m = camera->getViewProjectionMatrix();
    // The point as a row vector (x, y, z, 1) times the row-major matrix.
    float clip[4];
    for (int column = 0; column < 4; ++column)
        clip[column] = point.x * m[column] + point.y * m[4 + column] + point.z * m[8 + column] + m[12 + column];
    // With w above 0 the point lies in front of the camera, and the divisions below have a
    // meaning.
    ASSERT_GT(clip[3], 0.0f);

    Quadron::getScreenPos(L, point);
    EXPECT_FLOAT_EQ(number("x"), (clip[0] / clip[3] + 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(number("y"), 0.5f - clip[1] / clip[3] * 0.5f);
    // Unlike x and y, z is given before the division by w.
    EXPECT_FLOAT_EQ(number("z"), clip[2]);
    EXPECT_FLOAT_EQ(number("w"), clip[3]);
    EXPECT_FLOAT_EQ(number("c"), (point - Vector3(1.0f, 2.0f, 3.0f)).length());
    // The centre of the view lies in the middle of the screen.
    lua_settop(L, 0);
    Quadron::getScreenPos(L, Vector3(1.0f, 2.0f, 3.0f) + camera->getDirection() * 5.0f);
    EXPECT_NEAR(number("x"), 0.5, 1e-5);
    EXPECT_NEAR(number("y"), 0.5, 1e-5);
}

TEST_F(QuadronInputScript, ScreenRaysMeetAPlaneUnlessParallel)
{
    // The centre ray starts at (0, 10, 0) and falls one block for each block along x. It reaches
    // the plane y = 2 after 8 of them, at (8, 2, 0).
    quadron->getScreenIntersectPlane(L, Vector2(50.0f, 50.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f));
    // The point is a nested table, pushed on top so that number reads from it.
    lua_getfield(L, -1, "intersect");
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_NEAR(number("x"), 8.0, 1e-4);
    EXPECT_NEAR(number("y"), 2.0, 1e-4);
    EXPECT_NEAR(number("z"), 0.0, 1e-4);
    lua_settop(L, 0);

    // A plane that holds the ray's direction exactly.
    ZEPH::Ray ray;
    ASSERT_TRUE(QUADRON::mainCameraRay(Vector2(50.0f, 50.0f), ray));
    // The dot product with the direction is x * y - y * x = 0, without rounding error, so the
    // plane is truly parallel to the ray.
    const Vector3 alongRay(ray.direction.y, -ray.direction.x, 0.0f);
    quadron->getScreenIntersectPlane(L, Vector2(50.0f, 50.0f), alongRay, Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(field("intersect"), "nil");
    lua_settop(L, 0);

    const Vector3 ahead = quadron->getScreenToScenePos(Vector2(50.0f, 50.0f), 4.0f);
    EXPECT_EQ(ahead, ray.getPoint(4.0f));
    // Without a view entity the table stays empty.
    quadron->getScreenToPos(L, Vector2(50.0f, 50.0f), 4.0f);
    EXPECT_EQ(field("oPosition"), "nil");
}
}
}
