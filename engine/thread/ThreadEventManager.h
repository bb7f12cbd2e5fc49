#pragma once

#include "engine/thread/StreamLoadTable.h"
#include "engine/util/Singleton.h"

namespace ZEPH
{
// The engine's table of stream-thread loads per owner and name, made by the root right before
// the archive manager.
class ThreadEventManager : public StreamLoadTable, public Singleton<ThreadEventManager>
{
};
}
