#include "BindingNames.h"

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
#include "engine/script/AutoRunner.h"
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

TEST(ClientBindingNames, EveryListedClassTableHoldsExactlyItsNames)
{
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openTdAudioEngineScriptClass);
    GameClient::registerCGameScriptClass();
    QUADRON::registerQuadronScriptClass();
    QUADRON::registerWorldClientScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openShellInterfaceScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneManagerClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openCSGShapeClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCameraScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCameraManagerScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCameraMainScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCinemachineBrainScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openVirtualCameraScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openRenderExperimentSwitchScriptClass);
    QUADRON::SceneUI::registerClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneUIClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openSceneWindowScriptClass);
    QUADRON::registerGameSettingsScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openVoxelRenderManagerScriptClass);
    // The model, effect, sound and world renderer classes.
    ZEPH::registerSoundSystemScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openEffectSystemScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openWorldImageScriptClasses);
    QUADRON::registerEntityRenderScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSimpleEffectScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSkinSettingScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openObjectPictureScriptClass);
    ZEPH::registerActorManagerScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openWallTextRendererScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openInputSystemScriptClasses);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openTouchInputScriptClasses);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openTouchManagerScriptClass);
    QUADRON::registerControlScriptClasses();
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGizmoScriptClasses);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGizmoTransformMoveScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGizmoTransformScaleScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGizmoTransformRotateScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGizmoTransformAlignScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGizmoLightScriptClass);
    // The cameras' indicator, the grid renderer and the client's utilities.
    QUADRON::registerCameraIndicatorScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGridRenderScriptClass);
    QUADRON::registerTextureAtlasRegisterScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openWorldEffectManagerScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&ZEPH::openPartMaterialManagerScriptClass);
    QUADRON::registerMessageQueueScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openImageComparerScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openImageBufferScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openSceneNodeScriptClass);
    // The debug drawing and profiling classes.
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openSwitchableProfilerScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openDebugDrawScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCPUTimerScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSimpleGeometryRendererScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openDrawRenderScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openPerformanceStatisticsScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&Editor::openActorEditableScriptClass);
    const std::vector<std::string> files = ScriptTest::BindingNames::namesFilesIn(CLIENT_NAMES_DIR);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        EXPECT_THAT(ScriptTest::BindingNames::checkFile(file), IsEmpty());
    }
}
}
