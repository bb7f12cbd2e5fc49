#include "client/world/Quadron.h"

#include "logic/object/ControlBase.h"

namespace QUADRON
{
Quadron::Quadron()
    : m_pPlayerControl(std::make_unique<ControlBase>())
{
}

Quadron::~Quadron() = default;
}
