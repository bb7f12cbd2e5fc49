#include "client/world/CaIndicatorInputHandler.h"

#include "client/world/CameraIndicator.h"

namespace QUADRON
{
InputKinds CaIndicatorInputHandler::handledKinds() const { return InputKind::touch({TouchScreenInput::Move}); }

bool CaIndicatorInputHandler::handleTouch(TouchScreenInput& input)
{
    CameraIndicator* indicator = CameraIndicator::Instance();
    if (indicator != nullptr && input.subtype == TouchScreenInput::Move && !input.touches.empty())
        indicator->setMousePosition(input.touches.front().position);
    return false;
}
}
