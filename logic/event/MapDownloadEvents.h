#pragma once

#include "logic/event/Event.h"

// The download of the game's map package, fired by the application on the main thread; the
// loading page subscribes to them.
namespace QUADRON::GUI
{
// Progress (0 to 1) and speed.
struct DownloadMapProgressEvent : EVENT::Event<DownloadMapProgressEvent, float, float> {};
struct DownloadMapFailureEvent : EVENT::Event<DownloadMapFailureEvent> {};
struct DownloadMapSuccessEvent : EVENT::Event<DownloadMapSuccessEvent> {};
}
