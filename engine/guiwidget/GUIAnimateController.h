#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/math/URect.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class GUIWindow;

// What both controllers of a window's animation keep: the window, the script's type number, the
// clock in milliseconds and whether the window needs its own render target meanwhile.
class GUIAnimateControllerBase : public AllocatedObject<>
{
public:
    std::int32_t GetAnimateType() const { return m_nAnimateType; }
    void SetAnimateType(std::int32_t type) { m_nAnimateType = type; }
    bool IsStarted() const { return m_bStarted; }
    bool GetNeedRT() const { return m_bNeedRT; }
    void SetNeedRT(bool need) { m_bNeedRT = need; }

protected:
    explicit GUIAnimateControllerBase(GUIWindow* window)
        : m_window(window)
    {
    }

    std::int32_t m_nAnimateType = 0;
    GUIWindowRef m_window;
    bool m_bStarted = false;
    // Wide: a whole time a script sets may run past the 32-bit range of milliseconds, which an
    // int of them would overflow some 25 days in, and the script adds steps of its own choosing.
    std::int64_t m_nElapsed = 0;
    std::int32_t m_nWholeTime = 300;
    bool m_bNeedRT = true;
};

// Plays one short entrance effect on a window, driven by the script with elapsed milliseconds:
// 1 slide in from the left with an overshoot, 2 drop in from above, 3 come in from the right
// screen edge, 4 come up from the bottom edge, 5 fade in, 6 turn in about Y. The end gives the
// window back the area it had when the controller was made, with alpha 1.
class GUIAnimateController : public GUIAnimateControllerBase
{
public:
    explicit GUIAnimateController(GUIWindow* window);

    // Scripts read 600 for the fade and 0 for every other type, whatever time is set.
    std::int32_t GetWholeTime() const { return m_nAnimateType == 5 ? 600 : 0; }
    void SetWholeTime(std::int32_t time) { m_nWholeTime = time; }
    void SetRotateAngle(float angle) { m_fRotateAngle = angle; }
    void SetTargetRotateY(float angle) { m_fTargetRotateY = angle; }

    void Start();
    void Update(std::int32_t elapsed);
    void DoAnimate();

private:
    URect m_initialArea;
    float m_fTargetRotateY = 0.0f;
    float m_fRotateAngle = 360.0f;
    float m_fK1 = 0.0f;
    float m_fK2 = 0.0f;
};

// Moves a window from a begin area to an end area: mode 0 along a line, 1 along an arc, 2 first
// on a short arc aside (280 ms) and then straight to the end. Any other mode leaves the window
// where it is until the end area is taken after 800 ms.
class GUIFlyAnimateController : public GUIAnimateControllerBase
{
public:
    struct FlyAnimatInfo
    {
        std::int32_t mode = 0;
        float speed = 100.0f;
        // 1 and 2 pick a side of the arc, 3 lets chance pick.
        std::int32_t directionKind = 1;
        std::int32_t flyTime = 500;
        bool firstPhase = false;
    };

    // The first phase of mode 2, in ms.
    static constexpr std::int32_t SidePhaseTime = 280;

    explicit GUIFlyAnimateController(GUIWindow* window);

    const URect& GetBeginArea() const { return m_beginArea; }
    const URect& GetEndArea() const { return m_endArea; }
    // The window's current area.
    void SetBeginArea();
    void SetEndArea();
    void SetBeginArea1(const URect& area) { m_beginArea = area; }
    void SetEndArea1(const URect& area) { m_endArea = area; }
    FlyAnimatInfo& GetFlyAnimatInfo() { return m_info; }
    void SetFlyTime(std::int32_t time) { m_nWholeTime = time; }
    const UVector2& GetMidPosition() const { return m_midPosition; }

    void Start();
    void Update(std::int32_t elapsed);
    void DoAnimate();
    void onChangeAnimateInfo();

private:
    struct Motion
    {
        float linearX = 0.0f;
        float linearY = 0.0f;
        float initialX = 0.0f;
        float accelerationX = 0.0f;
        float initialY = 0.0f;
        float accelerationY = 0.0f;
    };

    void planLine(const UVector2& from, std::int32_t duration, float magnitude, std::int32_t kind);
    void planArc(const UVector2& to, std::int32_t duration, float magnitude, std::int32_t kind);
    // The window at from + the planned motion after time units.
    void placeAt(const UVector2& from, float units);
    void placeForElapsed();

    FlyAnimatInfo m_info;
    URect m_beginArea;
    URect m_endArea;
    UVector2 m_midPosition;
    Motion m_motion;
};
}
