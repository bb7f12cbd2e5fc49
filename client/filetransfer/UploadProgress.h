#pragma once

#include "engine/http/HttpPromise.h"
#include "platform/http/HttpRequest.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace GameClient
{
// The upload's progress reporter: the promise's progress runs from the base towards 1 by bytes
// sent (total: bytes to send), and is the base with total 0 while the size is not announced;
// the download counters are not looked at. It answers the task's stop flag, so a non-zero flag
// aborts the transfer at its next progress call. Runs on the transfer's thread.
Platform::HttpProgress uploadProgress(ZEPH::HttpPromise promise, double base,
                                      std::shared_ptr<const std::atomic<std::int32_t>> stopFlag);
}
