#include "engine/thread/StreamThread.h"

namespace ZEPH
{
StreamThread::StreamThread()
    : ThreadBase("StreamThread")
{
    if (s_pInstance == nullptr)
        s_pInstance = this;
}

StreamThread::~StreamThread()
{
    // Stopped here, while the worker still sees the whole object.
    Shutdown();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}
}
