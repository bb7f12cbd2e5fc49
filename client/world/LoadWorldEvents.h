#pragma once

#include "logic/event/Event.h"

// The loading of the client world, fired by the client world on the main thread.
namespace QUADRON::APPLICATION
{
struct LoadWorldStartEvent : EVENT::Event<LoadWorldStartEvent> {};
// The main player has been created.
struct LoadWorldEndEvent : EVENT::Event<LoadWorldEndEvent> {};
}
