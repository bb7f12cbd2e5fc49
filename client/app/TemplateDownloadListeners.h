#pragma once

#include <functional>
#include <vector>

namespace GameClient
{
// The process-wide listeners of template downloads, each list in insertion order, and the two
// callables that a download is handed to serve them. The client adds no listener itself. Main
// thread only: the download calls back from the promise tick.
class TemplateDownloadListeners
{
public:
    using ProgressListener = std::function<void(float progress, float speed)>;
    using EndListener = std::function<void()>;

    static std::vector<ProgressListener>& progressListeners();
    static std::vector<EndListener>& successListeners();
    static std::vector<EndListener>& failureListeners();

    // Calls each progress listener with the progress narrowed to a float, then logs the progress
    // line. A listener that throws leaves at once: the rest and the line are skipped.
    static void onProgress(double progress, float speed);
    // Calls the success or the failure listeners.
    static void onFinished(bool success);
};
}
