#include "client/filetransfer/UploadProgress.h"

#include <utility>

namespace GameClient
{
Platform::HttpProgress uploadProgress(ZEPH::HttpPromise promise, double base,
                                      std::shared_ptr<const std::atomic<std::int32_t>> stopFlag)
{
    return [promise = std::move(promise), base, stopFlag = std::move(stopFlag)](std::int64_t, std::int64_t, std::int64_t total,
                                                           std::int64_t sent) mutable {
        if (total == 0)
            promise.setProgress(base, 0.0f);
        else
            promise.setProgress(base + static_cast<double>(sent) / static_cast<double>(total) * (1.0 - base),
                                static_cast<float>(total));
        return static_cast<int>(stopFlag->load(std::memory_order_acquire));
    };
}
}
