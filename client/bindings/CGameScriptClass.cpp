/*
 * Exposes the application object to Lua scripts as the class "CGame". Registration comes in two
 * steps: one function hands the opener to the auto-runner, and the opener later fills in the class
 * for the Lua state it is given. Scripts obtain the object through the static "Instance" and call
 * the rest on it. Nearly every entry is a member pointer whose arguments the binding library
 * converts; the server jump instead reads the Lua stack by hand, because it must check a number
 * before narrowing it.
 */
#include "client/bindings/CGameScriptClass.h"

#include "client/app/CGame.h"
#include "client/shellinterface/ShellInterface.h"
#include "engine/log/Log.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/class_def.h"

#include <cstdint>

namespace GameClient
{
namespace
{
CGame* cgameInstance() { return CGame::Instance(); }

// jumpOtherServer(ip, port, requestId, extra): the port comes as 32 bits and one above 65535 is
// refused, since its low 16 bits would connect to another server's port. The fourth argument
// carries nothing the jump uses and is not read. As the member wrapper does, the arguments are
// converted before self.
int jumpOtherServer(lua_State* L)
{
    // The argument conversions run inside the guarded lambda too, so an exception from any of them
    // meets the same guard as one from the jump. The lambda's int is the number of Lua results.
    return LUA_REGISTER::CallDetail::guardNativeExceptions(L, [L] {
        // Stack slot 1 holds the object of a colon call, so the script's first argument is at 2,
        // the port at 3 and the request id at 4. The ignored extra would be at 5.
        const ZEPH::String ip = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
        const auto port = LUA_REGISTER::LuaValue<std::uint32_t>::read(L, 3);
        const ZEPH::String requestId = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 4);
        CGame* game = LUA_REGISTER::readSelf<CGame>(L);
        // The test needs the unnarrowed value: 65535 passes and 65536 is refused, while 65616 cast
        // straight to 16 bits would become 80 and look valid. Zero passes this test.
        if (port > 0xFFFFu)
        {
            ZEPH_LOG_ERROR("CGame::jumpOtherServer: port %u of %s is out of range, not connecting", port, ip.c_str());
            // No results go back here or after a jump, so a script cannot tell a refusal from its
            // return values; the log line is the only trace.
            return 0;
        }
        // The cast loses nothing here, since the range test has already returned for larger
        // values.
        game->jumpOtherServer(ip, static_cast<std::uint16_t>(port), requestId);
        return 0;
    });
}
}

// Runs once per Lua state, as the class table it fills belongs to the state passed in.
void openCGameScriptClass(lua_State* L)
{
    // The quoted names are what scripts call, and some differ from the member behind them:
    // "getMouseState" runs getMouseMode. Renaming a member is therefore harmless to scripts, while
    // changing a quoted name breaks its callers. With method, the parameters come from the
    // member's signature, so altering that alters what scripts must pass; an overloaded member
    // would need a cast to pick one. With function, the entry is a raw Lua function that reads its
    // own arguments.
    LUA_REGISTER::class_def<CGame>("CGame", L)
        .staticFunction<&cgameInstance>("Instance")
        .method("setSendFrameTime", &CGame::setSendFrameTime)
        .method("getCurrentFps", &CGame::getCurrentFps)
        .method("getPlatformId", &CGame::getPlatformId)
        .method("showTipsInLoadingPage", &CGame::showTipsInLoadingPage)
        .method("setGetServerInfo", &CGame::setGetServerInfo)
        .method("exitGame", &CGame::exitGame)
        .method("onAppActionTrigger", &CGame::onAppActionTrigger)
        .method("getPing", &CGame::getPing)
        .method("getGameRootDir", &CGame::getGameRootDir)
        .method("getShellInterface", &CGame::getShellInterface)
        .method("toggleDebugMessageShown", &CGame::toggleDebugMessageShown)
        .method("isDebugMessageShown", &CGame::isShowDebugMessage)
        .method("toggleFPSShown", &CGame::toggleFPSShown)
        .method("toggleRenderableObjsShown", &CGame::toggleRenderableObjsShown)
        .method("isShowPlayerControlUi", &CGame::isShowPlayerControlUi)
        .method("loadMapComplete", &CGame::loadMapComplete)
        .method("setNetworkState", &CGame::setNetworkState)
        .method("getNetworkState", &CGame::getNetworkState)
        .method("isEditorTool", &CGame::isEditorTool)
        .method("getMouseState", &CGame::getMouseMode)
        .method("showMouse", &CGame::showMouse)
        .method("hideMouse", &CGame::hideMouse)
        .method("getPlatformUserId", &CGame::getPlatformUserId)
        .method("getPlatformUserName", &CGame::getPlatformUserName)
        .method("showConsole", &CGame::showConsole)
        .method("isShowConsole", &CGame::isShowConsole)
        .method("isDebuging", &CGame::isDebuging)
        .method("reportGameOver", &CGame::reportGameOver)
        .method("copyDir", &CGame::copyDir)
        .method("deleteDir", &CGame::deleteDir)
        .method("renameFile", &CGame::renameFile)
        .method("restartGame", &CGame::restartGame)
        .method("resetGame", &CGame::resetGame)
        .method("getUserToken", &CGame::getUserToken)
        .method("getToken", &CGame::getToken)
        .method("getBaseUrl", &CGame::getBaseUrl)
        .method("getPicUrl", &CGame::getPicUrl)
        .method("getEditorUrl", &CGame::getEditorUrl)
        .method("getMapName", &CGame::getMapName)
        .method("getMapPath", &CGame::getGameRootDir)
        .method("getMyGamePath", &CGame::getMyGamePath)
        .method("getIsMobileEditor", &CGame::getIsMobileEditor)
        .method("getIsEditor", &CGame::getIsEditor)
        .method("getIsEditorEnvironment", &CGame::getIsEditorEnvironment)
        .method("getEditorType", &CGame::getEditorType)
        .method("getEnterGameWithTeam", &CGame::getEnterGameWithTeam)
        .method("upload", &CGame::upload)
        .method("setUploadState", &CGame::setUploadState)
        .method("downTemplate", &CGame::downTemplate)
        .method("onEditorDataReport", &CGame::onEditorDataReport)
        .method("getScreenOrientation", &CGame::getScreenOrientation)
        .method("resetGameAddr", &CGame::resetGameAddr)
        .method("getWndSize", &CGame::getWndSize)
        .method("setGameNeedReport", &CGame::setGameNeedReport)
        .method("setLogicPing", &CGame::setLogicPing)
        .method("getLogicPing", &CGame::getLogicPing)
        .method("resetGameByGameId", &CGame::resetGameByGameId)
        .method("SetMaxFps", &CGame::SetMaxFps)
        .method("handleTouchClick", &CGame::handleTouchClick)
        .method("captureScreen", &CGame::captureScreen)
        .method("dataReportError", &CGame::dataReportError)
        .method("getServerAddr", &CGame::getServerAddr)
        .method("dataReportNotType", &CGame::dataReportNotType)
        .method("setUserInfo", &CGame::setUserInfo)
        .method("getFps", &CGame::getFps)
        .method("getCurFps", &CGame::getCurFps)
        .function("jumpOtherServer", &jumpOtherServer)
        .method("onProcessGameFolderMobileEditor", &CGame::onProcessGameFolderMobileEditor);
}

void registerCGameScriptClass()
{
    // Only the opener's address is stored, so no Lua state need exist yet. The call has to come
    // before the creation of a state that should have the class.
    LUA_REGISTER::AutoRunner::addOnce(&openCGameScriptClass);
}
}
