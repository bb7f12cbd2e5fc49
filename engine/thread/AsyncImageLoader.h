#pragma once

#include "engine/thread/StreamLoadTable.h"
#include "engine/util/Singleton.h"

namespace ZEPH
{
// The texture loads of GUI images (imagesets, static images) on the stream thread, per owner
// and texture name: the worker step prepares the texture, the main-thread step loads it. Made
// by the root in its start-up order.
class AsyncImageLoader : public StreamLoadTable, public Singleton<AsyncImageLoader>
{
};
}
