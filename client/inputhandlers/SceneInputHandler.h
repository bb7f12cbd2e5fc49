#pragma once

#include "client/input/InputHandler.h"
#include "client/inputhandlers/SceneInputApplication.h"

#include <cstdint>

namespace ZEPH
{
struct Touch;
}

namespace QUADRON
{
class Quadron;
template <typename Handler>
struct TouchRoutines;

// Owns the fingers that reach the 3-D scene, one at a time (touches of type 2, in client
// pixels), and tells the game's scripts of them as "scene_touch_begin", "scene_touch_move",
// "scene_touch_end" and "scene_touch_cancel" through "map_event" in editor worlds and
// "player_event" otherwise. A GUI finger that slides onto the scene becomes the scene finger.
// Feeds the settings' mouse-move samples the camera reads, keeps the cursor in the window's
// middle while it is locked for mouse look, and zooms the camera while debugging. It picks
// nothing itself: what lies under the finger is for the scripts to find out.
class SceneInputHandler final : public InputHandler
{
public:
    explicit SceneInputHandler(SceneInputApplication application = {});

    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;

    struct Offset
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    // The locked cursor's travel since the process started, shared by every handler.
    static Offset lockedCursorOffset();

private:
    static const TouchRoutines<SceneInputHandler>& routines();
    void began(TouchScreenInput& input);
    void moved(TouchScreenInput& input);
    void ended(TouchScreenInput& input);
    void cancelled(TouchScreenInput& input);
    void zoom(TouchScreenInput& input);

    // The steps of every scene move, inline where the .cpp calls them (and defined there only).
    // Step 1 of a move for a finger with a record: false when the dead zone swallows it or a
    // release it makes ends the touch.
    inline bool moveRecorded(TouchScreenInput& input, const TouchScreenInput::SingleTouch& finger, ZEPH::Touch& touch);
    inline void followCursor(const ZEPH::Vector2& position);
    // Mouse look: the application's cursor is locked and the world is not edited.
    inline bool isMouseLookLocked(const Quadron& game) const;

    float beginThreshold() const;
    float moveThreshold() const;
    float endThreshold() const;

    SceneInputApplication m_application;
};
}
