#pragma once

#include "logic/event/Event.h"

// The game-folder upload started from scripts, fired by the application on the main thread.
namespace QUADRON::GUI
{
// Progress (0 to 1) and speed.
struct UploadProgressEvent : EVENT::Event<UploadProgressEvent, float, float> {};
struct UploadSuccessEvent : EVENT::Event<UploadSuccessEvent> {};
struct UploadFailureEvent : EVENT::Event<UploadFailureEvent> {};
}
