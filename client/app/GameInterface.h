#pragma once

#include "client/start/StartParameter.h"
#include "engine/memory/String.h"

#include <cstdint>

// The flat entry points through which a platform shell drives the client. Window and input
// events never act at once: each is queued on the application object and runs in the next
// frame, before the network and the game logic. Until initGame has succeeded every entry but
// initGame, isGameInited and setUserInfo does nothing, and what arrives then is dropped. Main
// thread only (the thread that calls tick). They drive whichever CGame instance stands at the
// time of the call.
namespace GameInterface
{
void initGame(const GameClient::StartParameter& startParameter);
bool isGameInited();
void tick();
void destroyGame();

void onWindowResize(std::int32_t width, std::int32_t height);
void onKeyDown(std::int32_t keyCode);
void onKeyUp(std::int32_t keyCode);
void onMouseEvent(std::int32_t subtype, float x, float y);
void onLeftButtonDown(float x, float y);
void onLeftButtonUp(float x, float y);
void onRightButtonDown(float x, float y);
void onRightButtonUp(float x, float y);
void onMouseMove(float x, float y);
void onMouseLeave(float x, float y);
// ids: count 64-bit slots with the touch id in the low 32 bits; xs and ys: count positions.
void onTouchEvent(std::int32_t subtype, std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys);
void onTouchesBegin(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys);
void onTouchesEnd(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys);
void onTouchesMove(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys);

// Flags: only the low byte counts.
void setFocusLost(std::int32_t lost);
void releaseKeys();
void onFocusLost();
void setMapStartState(std::int32_t state);
void showConsole(std::int32_t show);
// At once, initialised or not.
void setUserInfo(const ZEPH::String& userToken, const ZEPH::String& baseUrl, std::uint64_t inviter);
}
