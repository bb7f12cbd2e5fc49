#pragma once

#include "logic/event/Event.h"

// The connection events of the client network, fired on the main thread.
namespace QUADRON::NETWORK
{
struct NetworkConnectionSuccessfulEvent : EVENT::Event<NetworkConnectionSuccessfulEvent> {};
// After the one retry the network makes by itself failed too.
struct NetworkConnectionFailureEvent : EVENT::Event<NetworkConnectionFailureEvent> {};
struct NetworkConnectionDisconnectEvent : EVENT::Event<NetworkConnectionDisconnectEvent> {};
struct NetworkConnectionKickOutEvent : EVENT::Event<NetworkConnectionKickOutEvent> {};
struct NetworkConnectionTimeoutEvent : EVENT::Event<NetworkConnectionTimeoutEvent> {};
struct NetworkRetryConnectionEvent : EVENT::Event<NetworkRetryConnectionEvent> {};
}
