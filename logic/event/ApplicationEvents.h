#pragma once

#include "logic/event/Event.h"

// The login results and the version check of the game server, fired by their packet handlers.
namespace QUADRON::APPLICATION
{
struct LoginSuccEvent : EVENT::Event<LoginSuccEvent> {};                       // login result 0
struct LoginTokenErrorEvent : EVENT::Event<LoginTokenErrorEvent> {};           // 1
struct BeKickedEvent : EVENT::Event<BeKickedEvent> {};                         // 2
struct LoginGetUserAttrFailEvent : EVENT::Event<LoginGetUserAttrFailEvent> {}; // 3
struct ServerQuittingEvent : EVENT::Event<ServerQuittingEvent> {};             // 4
struct LoginTargetNotExistEvent : EVENT::Event<LoginTargetNotExistEvent> {};   // 5
struct LoginFailureEvent : EVENT::Event<LoginFailureEvent> {};                 // any other result
struct CheckCSVersionSuccEvent : EVENT::Event<CheckCSVersionSuccEvent> {};
struct CheckCSVersionFailEvent : EVENT::Event<CheckCSVersionFailEvent> {};
}
