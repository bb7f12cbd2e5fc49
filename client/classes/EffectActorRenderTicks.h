#pragma once

namespace QUADRON
{
// Puts the effect and actor nodes' render ticks in their frame slots.
void installEffectActorRenderTicks();
}
