#include "client/app/GameInterface.h"

#include "client/app/CGame.h"
#include "client/app/InputDispatch.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"

namespace GameInterface
{
namespace
{
bool s_inited = false;

// Read each time, never kept: a copy would dangle once the object is replaced.
GameClient::CGame* game() { return GameClient::CGame::Instance(); }

template <typename Callable>
void postWhenInited(Callable&& handler)
{
    if (s_inited && game() != nullptr)
        game()->postEventHandler(std::forward<Callable>(handler));
}

void postKeyboard(std::int32_t subtype, std::int32_t keyCode)
{
    postWhenInited([subtype, keyCode] {
        QUADRON::KeyboardInput record;
        record.subtype = subtype;
        record.code = keyCode;
        if (s_inited)
            GameClient::dispatchKeyboard(record);
    });
}

bool lowByte(std::int32_t flag) { return (flag & 0xFF) != 0; }
}

void initGame(const GameClient::StartParameter& startParameter)
{
    if (s_inited)
        return;
    if (game() == nullptr)
    {
        ZEPH_LOG_ERROR("GameInterface::initGame: there is no application object");
        return;
    }
    game()->InitGame(startParameter);
    s_inited = true;
}

bool isGameInited() { return s_inited; }

void tick()
{
    if (!s_inited || game() == nullptr)
        return;
    ZEPH::SwitchableProfiler frame(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Frame, "MainThread");
    game()->MainTick();
}

void destroyGame()
{
    if (!s_inited)
        return;
    if (game() == nullptr)
    {
        s_inited = false;
        return;
    }
    game()->runEventHandlers();
    s_inited = false;
    game()->DestroyGame();
}

void onWindowResize(std::int32_t width, std::int32_t height)
{
    postWhenInited([width, height] {
        if (s_inited)
            game()->OnSize(width, height);
    });
}

void onKeyDown(std::int32_t keyCode) { postKeyboard(QUADRON::KeyboardInput::KeyDown, keyCode); }
void onKeyUp(std::int32_t keyCode) { postKeyboard(QUADRON::KeyboardInput::KeyUp, keyCode); }

void onMouseEvent(std::int32_t subtype, float x, float y)
{
    postWhenInited([subtype, x, y] {
        QUADRON::MouseInput record;
        record.subtype = subtype;
        record.position = ZEPH::Vector2(x, y);
        if (s_inited)
            GameClient::dispatchMouse(record);
    });
}

void onLeftButtonDown(float x, float y) { onMouseEvent(QUADRON::MouseInput::LeftDown, x, y); }
void onLeftButtonUp(float x, float y) { onMouseEvent(QUADRON::MouseInput::LeftUp, x, y); }
void onRightButtonDown(float x, float y) { onMouseEvent(QUADRON::MouseInput::RightDown, x, y); }
void onRightButtonUp(float x, float y) { onMouseEvent(QUADRON::MouseInput::RightUp, x, y); }
void onMouseMove(float x, float y) { onMouseEvent(QUADRON::MouseInput::Move, x, y); }
void onMouseLeave(float x, float y) { onMouseEvent(QUADRON::MouseInput::Leave, x, y); }

void onTouchEvent(std::int32_t subtype, std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys)
{
    if (!s_inited)
        return;
    QUADRON::TouchScreenInput record;
    record.subtype = subtype;
    for (std::int32_t i = 0; i < count && ids != nullptr && xs != nullptr && ys != nullptr; ++i)
    {
        QUADRON::TouchScreenInput::SingleTouch touch;
        touch.id = static_cast<std::int32_t>(static_cast<std::uint32_t>(ids[i] & 0xFFFFFFFF));
        touch.position = ZEPH::Vector2(xs[i], ys[i]);
        record.touches.push_back(touch);
    }
    postWhenInited([record]() mutable {
        if (s_inited)
            GameClient::dispatchTouch(record);
    });
}

void onTouchesBegin(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys)
{
    onTouchEvent(QUADRON::TouchScreenInput::Begin, count, ids, xs, ys);
}
void onTouchesEnd(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys)
{
    onTouchEvent(QUADRON::TouchScreenInput::End, count, ids, xs, ys);
}
void onTouchesMove(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys)
{
    onTouchEvent(QUADRON::TouchScreenInput::Move, count, ids, xs, ys);
}

void setFocusLost(std::int32_t lost)
{
    const bool flag = lowByte(lost);
    postWhenInited([flag] {
        if (s_inited)
            game()->setFocusLost(flag);
    });
}

void releaseKeys()
{
    postWhenInited([] {
        if (s_inited)
            game()->releaseAllKeys();
    });
}

void onFocusLost()
{
    postWhenInited([] {
        if (s_inited)
            game()->onFocusLost();
    });
}

void setMapStartState(std::int32_t state)
{
    postWhenInited([state] {
        if (s_inited)
            game()->setMapStartState(state);
    });
}

void showConsole(std::int32_t show)
{
    const bool flag = lowByte(show);
    postWhenInited([flag] {
        if (s_inited)
            game()->showConsole(flag);
    });
}

void setUserInfo(const ZEPH::String& userToken, const ZEPH::String& baseUrl, std::uint64_t inviter)
{
    if (game() == nullptr)
    {
        ZEPH_LOG_ERROR("GameInterface::setUserInfo: there is no application object");
        return;
    }
    game()->setUserInfo(userToken, baseUrl, inviter);
}
}
