/*
 * Registers the client's script classes for the test suite and then checks them against the names
 * files found in one directory. All registrations come first, in a single test, and only then are
 * the files listed and compared one after the other. A class gets in by one of two ways: its open
 * function is handed to addSuiteClass, or its own register function is called directly. The
 * comparison goes by the files and not by the registrations, so both sides have to be kept in step
 * by hand.
 */
#include "BindingNames.h"
#include "SuiteScriptRegistrations.h"

#include "client/audio/bindings/TdAudioEngineScriptClass.h"
#include "client/actoredit/bindings/ActorEditableScriptClass.h"
#include "client/bindings/CGameScriptClass.h"
#include "client/bindings/CameraScriptClasses.h"
#include "client/bindings/EngineObjectScriptClasses.h"
#include "client/bindings/GridRenderScriptClass.h"
#include "client/bindings/ProfilingScriptClasses.h"
#include "client/bindings/SceneWindowScriptClass.h"
#include "client/bindings/TouchManagerScriptClass.h"
#include "client/debug/bindings/DebugDrawScriptClass.h"
#include "client/debug/bindings/GeometryRendererScriptClasses.h"
#include "client/entity/bindings/ControlScriptClasses.h"
#include "client/entity/bindings/EntityRenderScriptClass.h"
#include "client/imagecompare/bindings/ImageComparerScriptClass.h"
#include "client/input/bindings/InputScriptClasses.h"
#include "client/objectrender/bindings/ObjectRenderScriptClasses.h"
#include "client/part/bindings/CSGShapeClientScriptClass.h"
#include "client/render/picture/bindings/ObjectPictureScriptClass.h"
#include "client/scene/bindings/SceneScriptClasses.h"
#include "client/sceneui/bindings/SceneUIClientScriptClass.h"
#include "client/shellinterface/bindings/ShellInterfaceScriptClass.h"
#include "client/skin/bindings/SkinSettingScriptClass.h"
#include "client/textureatlas/bindings/TextureAtlasRegisterScriptClass.h"
#include "client/voxel/bindings/VoxelRenderManagerScriptClass.h"
#include "client/walltext/bindings/WallTextRendererScriptClass.h"
#include "client/world/bindings/CameraIndicatorScriptClass.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "client/world/bindings/SimpleEffectScriptClass.h"
#include "client/world/bindings/WorldClientScriptClass.h"
#include "client/world/bindings/WorldEffectManagerScriptClass.h"
#include "client/worldimage/bindings/WorldImageScriptClasses.h"
#include "engine/actor/bindings/ActorManagerScriptClass.h"
#include "engine/actor/bindings/PartMaterialManagerScriptClass.h"
#include "engine/sound/bindings/SoundSystemScriptClass.h"
#include "logic/messagequeue/bindings/MessageQueueScriptClass.h"
#include "logic/movable/SceneUI.h"
#include "logic/world/bindings/GameSettingsScriptClass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::testing::IsEmpty;

// One test holds the whole list, because any names file in the directory may belong to any of the
// classes below. A new class needs its registration here and its names in a file; with the
// registration alone the loop at the end never looks at it.
TEST(ClientBindingNames, EveryListedClassTableHoldsExactlyItsNames)
{
    // An open function works on a Lua state it is given, so only its address is passed here and
    // this test needs no state of its own.
    ScriptTest::addSuiteClass(&QUADRON::openTdAudioEngineScriptClass);
    // Register functions take no state and are called on the spot. Which of the two forms a class
    // has is fixed by its own header, so the calls are mixed throughout the list.
    GameClient::registerCGameScriptClass();
    QUADRON::registerQuadronScriptClass();
    QUADRON::registerWorldClientScriptClass();
    ScriptTest::addSuiteClass(&GameClient::openShellInterfaceScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openSceneManagerClientScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openSceneClientScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openCSGShapeClientScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openCameraScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openCameraManagerScriptClass);
    // The main camera's class is listed beside the plain camera's, because each has a table of its
    // own: a camera of the main kind answers with CameraMain as its class name only where this one
    // is open.
    ScriptTest::addSuiteClass(&GameClient::openCameraMainScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openCinemachineBrainScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openVirtualCameraScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openRenderExperimentSwitchScriptClass);
    // SceneUI comes in through a static member of the logic type, and the client's open function
    // for it follows as a separate entry.
    QUADRON::SceneUI::registerClass();
    ScriptTest::addSuiteClass(&QUADRON::openSceneUIClientScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openSceneWindowScriptClass);
    QUADRON::registerGameSettingsScriptClass();
    ScriptTest::addSuiteClass(&QUADRON::openVoxelRenderManagerScriptClass);
    // The model, effect, sound and world renderer classes.
    ZEPH::registerSoundSystemScriptClass();
    ScriptTest::addSuiteClass(&GameClient::openEffectSystemScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openWorldImageScriptClasses);
    QUADRON::registerEntityRenderScriptClass();
    ScriptTest::addSuiteClass(&QUADRON::openSimpleEffectScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openSkinSettingScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openObjectPictureScriptClass);
    ZEPH::registerActorManagerScriptClass();
    ScriptTest::addSuiteClass(&QUADRON::openWallTextRendererScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openInputSystemScriptClasses);
    ScriptTest::addSuiteClass(&QUADRON::openTouchInputScriptClasses);
    ScriptTest::addSuiteClass(&GameClient::openTouchManagerScriptClass);
    QUADRON::registerControlScriptClasses();
    ScriptTest::addSuiteClass(&GameClient::openGizmoScriptClasses);
    ScriptTest::addSuiteClass(&GameClient::openGizmoTransformMoveScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openGizmoTransformScaleScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openGizmoTransformRotateScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openGizmoTransformAlignScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openGizmoLightScriptClass);
    // The cameras' indicator, the grid renderer and the client's utilities.
    QUADRON::registerCameraIndicatorScriptClass();
    ScriptTest::addSuiteClass(&GameClient::openGridRenderScriptClass);
    QUADRON::registerTextureAtlasRegisterScriptClass();
    ScriptTest::addSuiteClass(&QUADRON::openWorldEffectManagerScriptClass);
    ScriptTest::addSuiteClass(&ZEPH::openPartMaterialManagerScriptClass);
    QUADRON::registerMessageQueueScriptClass();
    ScriptTest::addSuiteClass(&QUADRON::openImageComparerScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openImageBufferScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openSceneNodeScriptClass);
    // The debug drawing and profiling classes.
    ScriptTest::addSuiteClass(&GameClient::openSwitchableProfilerScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openDebugDrawScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openCPUTimerScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openSimpleGeometryRendererScriptClass);
    ScriptTest::addSuiteClass(&QUADRON::openDrawRenderScriptClass);
    ScriptTest::addSuiteClass(&GameClient::openPerformanceStatisticsScriptClass);
    ScriptTest::addSuiteClass(&Editor::openActorEditableScriptClass);
    // Keep new registrations above this line, so that the whole list is in place before the first
    // file is compared.
    const std::vector<std::string> files = ScriptTest::BindingNames::namesFilesIn(CLIENT_NAMES_DIR);
    // Without this check a wrong or empty directory would let the test pass, since the loop would
    // run zero times.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        // Adds the file to any failure message, as the same expectation runs for each of them.
        SCOPED_TRACE(file);
        // An empty result means no difference was found; otherwise the matcher prints the entries.
        // As an expectation and not an assertion it lets the loop go on, so one run reports every
        // file that does not match.
        EXPECT_THAT(ScriptTest::BindingNames::checkFile(file), IsEmpty());
    }
}
}
