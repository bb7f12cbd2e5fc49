#pragma once

namespace QUADRON
{
// Lets the client entities read the partial tick, the tick rate and the person view of the
// client world object that is current when they ask.
void installQuadronEntityHost();
}
