#include "client/http/ClientHttpAnswers.h"

#include "logic/asynccall/UAsyncCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace QUADRON
{
namespace
{
// Request tasks post answers while the main thread drains and then closes: nothing reaches the
// receiver once close has returned, and the queue is never touched after it.
TEST(ClientHttpAnswersThreads, AnswersPostedWhileClosingNeverReachTheReceiverAfterwards)
{
    UAsyncCall queue;
    std::atomic<bool> closed{false};
    int deliveredAfterClose = 0;
    int delivered = 0;
    auto answers = std::make_shared<ClientHttpAnswers>(queue, [&](std::int32_t, const ZEPH::String&) {
        ++delivered;
        if (closed.load())
            ++deliveredAfterClose;
    });
    std::vector<std::thread> tasks;
    for (int t = 0; t < 4; ++t)
        tasks.emplace_back([answers] {
            for (int i = 0; i < 2000; ++i)
                answers->post(i + 1, "answer");
        });
    while (delivered < 1000)
        if (!queue.realCall())
            std::this_thread::yield();
    answers->close();
    closed = true;
    for (std::thread& task : tasks)
        task.join();
    while (queue.realCall())
    {
    }
    EXPECT_EQ(deliveredAfterClose, 0);
    EXPECT_FALSE(answers->isOpen());
}
}
}
