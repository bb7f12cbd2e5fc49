#pragma once

#include "engine/http/HttpPromise.h"

#include <functional>
#include <utility>

namespace GameClient
{
// Hands a transfer promise's progress to the progress handler and its end, as a success flag, to
// the completion handler; either may be empty. They fire only in the main thread's promise tick,
// so installing them after the job was posted loses nothing.
inline void bindTransferHandlers(ZEPH::HttpPromise& promise, ZEPH::HttpPromise::ProgressCallback onProgress,
                                 std::function<void(bool success)> onFinished)
{
    promise.setProgressCallback(std::move(onProgress));
    promise.setSuccessCallback([onFinished] {
        if (onFinished)
            onFinished(true);
    });
    promise.setFailureCallback([onFinished](const ZEPH::String&) {
        if (onFinished)
            onFinished(false);
    });
}
}
