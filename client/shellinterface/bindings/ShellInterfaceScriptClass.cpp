#include "client/shellinterface/bindings/ShellInterfaceScriptClass.h"

#include "client/shellinterface/ShellInterface.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace GameClient
{
void openShellInterfaceScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ShellInterface), "ShellInterface");
    // In the order scripts have always found them, which is not the interface's.
    LUA_REGISTER::class_def<ShellInterface>("ShellInterface", L)
        .method("nextGame", &ShellInterface::nextGame)
        .method("killAppProcess", &ShellInterface::killAppProcess)
        .method("onRecharge", &ShellInterface::onRecharge)
        .method("onFriendOperation", &ShellInterface::onFriendOperation)
        .method("userChange", &ShellInterface::userChange)
        .method("playAdVideo", &ShellInterface::playAdVideo)
        .method("reportAdVideoShow", &ShellInterface::reportAdVideoShow)
        .method("onWatchAd", &ShellInterface::onWatchAd)
        .method("getClientInfo", &ShellInterface::getClientInfo)
        .method("showEditorDialog", &ShellInterface::showEditorDialog)
        .method("showEditorGallery", &ShellInterface::showEditorGallery)
        .method("modifyWindowSize", &ShellInterface::modifyWindowSize)
        .method("getGameTimeToday", &ShellInterface::getGameTimeToday)
        .method("openInviteLink", &ShellInterface::openInviteLink)
        .method("copyToClipboard", &ShellInterface::copyToClipboard)
        .method("getRoomId", &ShellInterface::getRoomId)
        .method("onVoiceOperation", &ShellInterface::onVoiceOperation)
        .method("getBoolForKey", &ShellInterface::getBoolForKey)
        .method("putBoolForKey", &ShellInterface::putBoolForKey)
        .method("getStringForKey", &ShellInterface::getStringForKey)
        .method("putStringForKey", &ShellInterface::putStringForKey)
        .method("vibratorOnTime", &ShellInterface::vibratorOnTime)
        .method("followEnterGame", &ShellInterface::followEnterGame)
        .method("isReleaseServer", &ShellInterface::isReleaseServer)
        .method("buyAction", &ShellInterface::buyAction)
        .method("jumpToAppPage", &ShellInterface::jumpToAppPage)
        .method("getCertainInfo", &ShellInterface::getCertainInfo)
        .method("onSendMessage", &ShellInterface::onSendMessage)
        .method("onPlayVoice", &ShellInterface::onPlayVoice)
        .method("onStartRecordVoice", &ShellInterface::onStartRecordVoice)
        .method("onStopRecordVoice", &ShellInterface::onStopRecordVoice)
        .method("onGetTalkList", &ShellInterface::onGetTalkList)
        .method("onGetTalkDetail", &ShellInterface::onGetTalkDetail)
        .method("changeLisenterState", &ShellInterface::changeLisenterState)
        .method("changeMicState", &ShellInterface::changeMicState)
        .method("leaveVoiceRoomKey", &ShellInterface::leaveVoiceRoomKey)
        .method("EnterVoiceRoomKey", &ShellInterface::EnterVoiceRoomKey);
}
}
