#include "client/app/TemplateDownloadListeners.h"

#include "engine/log/Log.h"

namespace GameClient
{
namespace
{
// By index over a copy of each element: a listener may add to its list or empty it while it
// runs without the walk reading freed storage.
template <typename Listener, typename... Args>
void callEach(const std::vector<Listener>& listeners, Args... args)
{
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        Listener listener = listeners[i];
        listener(args...);
    }
}
}

std::vector<TemplateDownloadListeners::ProgressListener>& TemplateDownloadListeners::progressListeners()
{
    static std::vector<ProgressListener> s_listeners;
    return s_listeners;
}

std::vector<TemplateDownloadListeners::EndListener>& TemplateDownloadListeners::successListeners()
{
    static std::vector<EndListener> s_listeners;
    return s_listeners;
}

std::vector<TemplateDownloadListeners::EndListener>& TemplateDownloadListeners::failureListeners()
{
    static std::vector<EndListener> s_listeners;
    return s_listeners;
}

void TemplateDownloadListeners::onProgress(double progress, float speed)
{
    callEach(progressListeners(), static_cast<float>(progress), speed);
    ZEPH_LOG_INFO("onDownloadMapProgress  %.4f %.2f", progress, static_cast<double>(speed));
}

void TemplateDownloadListeners::onFinished(bool success)
{
    callEach(success ? successListeners() : failureListeners());
}
}
