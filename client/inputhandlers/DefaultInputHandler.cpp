#include "client/inputhandlers/DefaultInputHandler.h"

#include "client/input/MouseAsTouch.h"
#include "engine/gui/TouchManager.h"
#include "engine/log/Log.h"

namespace QUADRON
{
namespace
{
// The mouse rows it answers, as touches.
constexpr MouseTouchRows DefaultMouseRows = MouseTouchRows::All;

ZEPH::Touch* recordOf(const TouchScreenInput::SingleTouch& finger)
{
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    return touches != nullptr ? touches->getTouch(finger.id) : nullptr;
}

void began(const TouchScreenInput::SingleTouch& finger)
{
    if (recordOf(finger) != nullptr)
        ZEPH_LOG_ERROR("handleTouchesBegin error touch already exist!");
}

// Ended and cancelled: a script's record goes with its finger; the other owners keep theirs.
void finished(const TouchScreenInput::SingleTouch& finger, bool cancelled)
{
    ZEPH::Touch* touch = recordOf(finger);
    if (touch == nullptr)
        return;
    const std::int32_t type = touch->getType();
    if (type == ZEPH::Touch::TypeOther)
        ZEPH::TouchManager::Instance()->destroyTouch(finger.id);
    else if (type < ZEPH::Touch::TypeGUI || type > ZEPH::Touch::TypeOther)
    {
        if (cancelled)
            ZEPH_LOG_ERROR("handleTouchesCancel error, unknown touch type occur, type=%d", type);
        else
            ZEPH_LOG_ERROR("handleTouchesEnd error, unknown touch type occur, type=%d", type);
    }
}

void moved(const TouchScreenInput::SingleTouch& finger)
{
    const ZEPH::Touch* touch = recordOf(finger);
    if (touch != nullptr && (touch->getType() < ZEPH::Touch::TypeGUI || touch->getType() > ZEPH::Touch::TypeOther))
        ZEPH_LOG_ERROR("handleTouchesMove error, unknown touch type occur, type=%d", touch->getType());
}
}

bool DefaultInputHandler::handleTouch(TouchScreenInput& input)
{
    if (input.subtype < TouchScreenInput::Begin || input.subtype > TouchScreenInput::Zoom)
        return false;
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
    {
        switch (input.subtype)
        {
        case TouchScreenInput::Begin:
            // Whatever a record's check raises stays here: the finger is taken all the same.
            try
            {
                began(finger);
            }
            catch (...)
            {
            }
            break;
        case TouchScreenInput::End:
            finished(finger, false);
            break;
        case TouchScreenInput::Move:
            moved(finger);
            break;
        case TouchScreenInput::Cancel:
            finished(finger, true);
            break;
        default:
            break;
        }
        input.consumeTouch(finger);
    }
    return input.removeConsumedTouches();
}

InputKinds DefaultInputHandler::handledKinds() const
{
    return InputKind::touch({TouchScreenInput::Begin, TouchScreenInput::End, TouchScreenInput::Move,
                             TouchScreenInput::Cancel, TouchScreenInput::Zoom}) |
           mouseKindsOf(DefaultMouseRows);
}

bool DefaultInputHandler::handleMouse(MouseInput& input)
{
    return handleMouseAsTouch(input, DefaultMouseRows, [this](TouchScreenInput& touch) { handleTouch(touch); });
}
}
