/*
 * Puts a frame's clock, sleep, connection and network tick under the test's control and captures
 * what is logged. SetUp installs the hooks, start runs InitGame and marks where this test's log
 * begins, and frame moves the clock and runs one MainTick. The captured log is shared by the whole
 * process, so each fixture reads it from its own mark on.
 */
#include "tests/client/app/CGameFrameFixture.h"

#include "engine/root/Root.h"
#include "platform/log/AsyncLogger.h"
#include "platform/log/LogLevelTable.h"
#include "platform/log/LogSink.h"
#include "platform/log/LogWorker.h"

#include <algorithm>
#include <mutex>

namespace
{
// The lock and the store are allocated once and not freed, so a log message that arrives while the
// process shuts down still finds them.
std::mutex& logLock()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<std::string>& logStore()
{
    static auto* texts = new std::vector<std::string>;
    return *texts;
}

class StoreSink : public Platform::LogSink
{
public:
    void receiveLogMessage(const Platform::LogMessage& message) override
    {
        std::lock_guard<std::mutex> guard(logLock());
        logStore().push_back(message.text);
    }
};

// The engine root sets its own log up once per process; the capture goes in after it.
void installCapture()
{
    // The sink stays installed for later tests, which is why the store has to outlive a fixture.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    auto worker = std::make_unique<Platform::LogWorker>();
    worker->addSink(std::make_unique<StoreSink>());
    Platform::AsyncLogger::initialize(std::move(worker));
}
}

void CGameFrameFixture::SetUp()
{
    // The base makes the application object whose hooks are set next.
    CGameFixture::SetUp();
    GameClient::CGameFrameHooks& hooks = game->getHooks().frame;
    hooks.steadyNanoseconds = [this] { return nowNs; };
    hooks.sleep = [this](std::int32_t milliseconds) {
        sleeps.push_back(milliseconds);
        // Sleeping moves the test's clock instead of waiting: 5 ms add 5,000,000 ns.
        nowNs += static_cast<std::int64_t>(milliseconds) * 1000000;
    };
    hooks.frameObserver = [this](const char* call, double value) { calls.emplace_back(call, value); };
    hooks.connect = [this](const ZEPH::String& ip, std::uint16_t port,
                           std::shared_ptr<QUADRON::C2SPacketLogin> login) {
        connects.push_back(std::string(ip.c_str()) + ":" + std::to_string(port));
        lastLogin = std::move(login);
    };
    hooks.networkTick = [this] { ++networkTicks; };
}

void CGameFrameFixture::TearDown()
{
    if (game->isInited())
        game->setSuspended(false);
    CGameFixture::TearDown();
}

void CGameFrameFixture::start(const GameClient::StartParameter& start)
{
    // InitGame comes before the capture, because the engine root's own log setup would otherwise
    // replace it.
    game->InitGame(start);
    installCapture();
    Platform::LogLevelTable::setLowestEnabled(Platform::LogLevels::Info);
    {
        // Flushing first brings earlier messages into the store, so they fall before the mark. The
        // lock is taken after it, since the sink needs the same lock to deliver them.
        Platform::AsyncLogger::flush();
        std::lock_guard<std::mutex> guard(logLock());
        m_logStart = logStore().size();
    }
    if (ZEPH::Root* root = ZEPH::Root::Instance())
        root->setMicrosecondClock([this] { return engineUs; });
}

void CGameFrameFixture::frame(std::int64_t workMilliseconds)
{
    // The work time passes before the tick, so the frame sees it as time already spent.
    nowNs += workMilliseconds * 1000000;
    game->MainTick();
}

std::vector<std::string> CGameFrameFixture::callNames() const
{
    std::vector<std::string> names;
    for (const auto& call : calls)
        names.push_back(call.first);
    return names;
}

double CGameFrameFixture::argumentOf(const std::string& call) const
{
    // A missing call fails the test but does not stop it, and -1 is returned.
    EXPECT_EQ(countOf(call), 1u) << call;
    for (const auto& entry : calls)
    {
        if (entry.first == call)
            return entry.second;
    }
    return -1.0;
}

std::size_t CGameFrameFixture::countOf(const std::string& call) const
{
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&call](const auto& entry) { return entry.first == call; }));
}

std::vector<std::string> CGameFrameFixture::loggedTexts() const
{
    Platform::AsyncLogger::flush();
    std::lock_guard<std::mutex> guard(logLock());
    const std::vector<std::string>& store = logStore();
    // The mark is capped at the store's size so that the start can't lie past the end.
    return std::vector<std::string>(store.begin() + static_cast<std::ptrdiff_t>(std::min(m_logStart, store.size())),
                                    store.end());
}

std::size_t CGameFrameFixture::loggedCount(const std::string& part) const
{
    std::size_t count = 0;
    for (const std::string& text : loggedTexts())
        count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}
