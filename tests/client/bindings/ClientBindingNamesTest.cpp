#include "BindingNames.h"

#include "client/audio/bindings/TdAudioEngineScriptClass.h"
#include "client/bindings/CGameScriptClass.h"
#include "client/bindings/CameraScriptClasses.h"
#include "client/bindings/SceneWindowScriptClass.h"
#include "client/part/bindings/CSGShapeClientScriptClass.h"
#include "client/scene/bindings/SceneScriptClasses.h"
#include "client/sceneui/bindings/SceneUIClientScriptClass.h"
#include "client/shellinterface/bindings/ShellInterfaceScriptClass.h"
#include "client/voxel/bindings/VoxelRenderManagerScriptClass.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "client/world/bindings/WorldClientScriptClass.h"
#include "engine/script/AutoRunner.h"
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
    QUADRON::registerTdAudioEngineScriptClass();
    GameClient::registerCGameScriptClass();
    QUADRON::registerQuadronScriptClass();
    QUADRON::registerWorldClientScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openShellInterfaceScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneManagerClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openCSGShapeClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCameraScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCameraManagerScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCinemachineBrainScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openVirtualCameraScriptClass);
    QUADRON::SceneUI::registerClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openSceneUIClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openSceneWindowScriptClass);
    QUADRON::registerGameSettingsScriptClass();
    LUA_REGISTER::AutoRunner::addOnce(&QUADRON::openVoxelRenderManagerScriptClass);
    const std::vector<std::string> files = ScriptTest::BindingNames::namesFilesIn(CLIENT_NAMES_DIR);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        EXPECT_THAT(ScriptTest::BindingNames::checkFile(file), IsEmpty());
    }
}
}
