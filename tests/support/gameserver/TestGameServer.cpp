/*
 * Runs a scripted game server on one worker thread, which polls the peer, records what arrived,
 * answers it and then moves each client's scenario forward. A kit message about a connection adds
 * or removes a client; anything else is read as a batch, recorded whole and only then handled
 * packet by packet. Outgoing packets pass through the client's batch writer, raw messages go
 * straight to the peer, and both end in sendStreamLocked. One mutex guards the scenario, the
 * shared game, the clients and the records; methods ending in Locked expect it held, and it is not
 * recursive.
 */
#include "tests/support/gameserver/TestGameServer.h"

#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketFactory.h"
#include "logic/network/PacketRegistration.h"
#include "platform/rudp/ReliableUdpPeer.h"

#include <cinttypes>
#include <cstdio>

namespace TestSupport
{
namespace
{
constexpr unsigned int MaxClients = 8;
// Batches and raw messages share this ordered channel, so a client gets them in the order they
// were sent.
constexpr char GameChannel = 1;

// The address stays unassigned, so the peer finds the connection by its GUID alone.
RakNet::AddressOrGUID toGuid(std::uint64_t guid)
{
    return RakNet::AddressOrGUID{RakNet::RakNetGUID{guid, 0}, RakNet::UNASSIGNED_SYSTEM_ADDRESS};
}

std::string guidText(std::uint64_t guid)
{
    // The largest 64-bit number has 20 digits, which leaves room for the terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, guid);
    return text;
}
}

TestGameServer::TestGameServer()
{
    QUADRON::registerPacketTypes();
}

TestGameServer::~TestGameServer()
{
    stop();
}

bool TestGameServer::start(std::uint16_t port)
{
    if (m_bRunning.load())
        return false;
    m_pPeer = std::make_shared<RakNet::ReliableUdpPeer>();
    const RakNet::SocketDescriptor socket(port, "127.0.0.1");
    if (m_pPeer->Startup(MaxClients, &socket, 1, RakNet::RakPeerInterface::DefaultThreadPriority) !=
        RakNet::RAKNET_STARTED)
    {
        // With no peer, guid() reports the unassigned GUID and the fault setters do nothing.
        m_pPeer.reset();
        return false;
    }
    m_pPeer->SetMaximumIncomingConnections(MaxClients);
    // Port 0 leaves the choice to the system, so the number clients need is read back from the
    // bound socket.
    m_nPort = m_pPeer->GetMyBoundAddress().port;
    m_started = Clock::now();
    // Set before the thread exists, or run() could find it false and return at once.
    m_bRunning.store(true);
    m_thread = std::thread(&TestGameServer::run, this);
    return true;
}

std::uint64_t TestGameServer::guid() const
{
    return m_pPeer != nullptr ? m_pPeer->GetMyGUID().g : RakNet::UNASSIGNED_RAKNET_GUID.g;
}

void TestGameServer::stop()
{
    // The exchange lets one caller through; a later call, such as the destructor's after an
    // explicit stop, returns here.
    if (!m_bRunning.exchange(false))
        return;
    // Joined without the lock, because the thread may still need m_mutex to finish its round. The
    // peer shuts down only after its polling has ended.
    m_thread.join();
    m_pPeer->Shutdown(0, 0, RakNet::LOW_PRIORITY);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The recorded messages, packets and events stay, so they can still be read after the stop.
    m_clients.clear();
}

void TestGameServer::setScenario(const TestScenario& scenario)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_scenario = scenario;
    // Each call begins a fresh shared game or drops the old one. Clients already connected keep
    // their nextStep, so they go on from that index in the new steps.
    m_pGame = scenario.game ? std::make_unique<TestSharedGame>(*scenario.game) : nullptr;
}

void TestGameServer::setClock(std::function<std::uint32_t()> clock)
{
    // handlePacket calls the clock with m_mutex held, so the function must not call a server
    // method that takes the lock.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
}

void TestGameServer::setLog(std::function<void(const std::string&)> log)
{
    // The log function also runs under m_mutex: one that called clients() or messages() would wait
    // for its own thread.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_log = std::move(log);
}

void TestGameServer::sendPackets(std::uint64_t guid, const std::vector<std::shared_ptr<QUADRON::DataPacket>>& packets)
{
    std::vector<EncodedPacket> encoded;
    for (const std::shared_ptr<QUADRON::DataPacket>& packet : packets)
        encoded.push_back(encodePacket(*packet));
    sendEncoded(guid, encoded);
}

void TestGameServer::sendEncoded(std::uint64_t guid, const std::vector<EncodedPacket>& packets)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    sendLocked(guid, packets);
}

void TestGameServer::sendRaw(std::uint64_t guid, const std::vector<std::uint8_t>& bytes, std::uint32_t bitCount)
{
    RakNet::BitStream stream;
    // The count is cut to what the bytes hold: 2 bytes with a count of 20 give 16 bits. No
    // identifier is added, so the caller can send a message that is no batch.
    stream.WriteBits(bytes.data(), std::min<std::uint32_t>(bitCount, static_cast<std::uint32_t>(bytes.size() * 8)),
                     false);
    const std::lock_guard<std::mutex> lock(m_mutex);
    sendStreamLocked(guid, stream);
}

void TestGameServer::closeWithNotice(std::uint64_t guid)
{
    if (m_pPeer != nullptr)
        m_pPeer->CloseConnection(toGuid(guid), true, 0, RakNet::LOW_PRIORITY);
    const std::lock_guard<std::mutex> lock(m_mutex);
    leaveLocked(guid, "closed by the server");
    m_clients.erase(guid);
}

void TestGameServer::setSilent(bool silent)
{
    if (m_pPeer != nullptr)
        m_pPeer->SetSilentForTesting(silent);
}

void TestGameServer::setLossRate(double rate)
{
    if (m_pPeer != nullptr)
        m_pPeer->SetLossRateForTesting(rate);
}

std::vector<std::uint64_t> TestGameServer::clients() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint64_t> guids;
    for (const auto& [guid, client] : m_clients)
        guids.push_back(guid);
    return guids;
}

std::vector<TestGameServer::ReceivedMessage> TestGameServer::messages() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<TestGameServer::ReceivedPacket> TestGameServer::packets() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
}

std::vector<TestGameServer::ConnectionEvent> TestGameServer::connectionEvents() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

// The condition runs on the caller's thread with the lock released, because conditions usually
// call accessors such as packets(), which take it. It is checked at least once, even with a
// timeout of zero.
bool TestGameServer::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    const auto until = Clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true)
    {
        lock.unlock();
        if (condition())
            return true;
        lock.lock();
        // A notification that falls between the check and this wait is missed, so each wait lasts
        // 5 ms at most. A timed-out slice ends the loop only when the whole time is up too.
        if (m_changed.wait_until(lock, std::min(until, Clock::now() + std::chrono::milliseconds(5))) ==
                std::cv_status::timeout &&
            Clock::now() >= until)
        {
            lock.unlock();
            // One last look, for a change that came during the final slice.
            return condition();
        }
    }
}

void TestGameServer::run()
{
    while (m_bRunning.load())
    {
        bool any = false;
        while (RakNet::Packet* message = m_pPeer->Receive())
        {
            any = true;
            handleMessage(message->guid.g, message->data, message->length, message->bitSize);
            // handleMessage copies the bytes it records, so the message can be freed right after
            // it.
            m_pPeer->DeallocatePacket(message);
        }
        advanceScenarios();
        // Only arrivals notify the waiters; what a scenario step changes by itself is found at
        // their next 5 ms check.
        if (any)
            changed();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TestGameServer::handleMessage(const std::uint64_t guid, const std::uint8_t* data, std::uint32_t length,
                                   std::uint32_t bits)
{
    // An empty message counts as identifier 0, so its data is not touched.
    const unsigned char identifier = length > 0 ? data[0] : 0;
    if (identifier == RakNet::ID_NEW_INCOMING_CONNECTION || identifier == RakNet::ID_DISCONNECTION_NOTIFICATION ||
        identifier == RakNet::ID_CONNECTION_LOST)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(ConnectionEvent{guid, identifier, Clock::now()});
        if (identifier == RakNet::ID_NEW_INCOMING_CONNECTION)
        {
            Client& client = m_clients[guid];
            // The writer calls back out of append or flush, which run with the lock held; hence
            // the callback uses the Locked send and must not lock again.
            client.writer = std::make_unique<TestBatchWriter>(
                [this, guid](const RakNet::BitStream& stream) { sendStreamLocked(guid, stream); });
            // Without a start at connect the steps wait for the client's login in handlePacket.
            client.running = m_scenario.startAtConnect;
            client.resumeAt = Clock::now();
            logLocked("client " + guidText(guid) + " connected");
        }
        else
        {
            const char* how = identifier == RakNet::ID_CONNECTION_LOST ? "lost" : "closed";
            // The player leaves the game while the reason is at hand; the erase then drops the
            // writer and the scenario position, so a new connection starts at step 0.
            leaveLocked(guid, how);
            m_clients.erase(guid);
            logLocked("client " + guidText(guid) + " " + how);
        }
        return;
    }
    ReadBatch batch = readBatch(data, length, bits, QUADRON::C2SDataPacketFactory::instance());
    std::vector<std::shared_ptr<QUADRON::DataPacket>> arrived;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto arrival = Clock::now();
        // A batch that failed is recorded too, with its error and the packets read before it.
        // Message and packets go in under one lock, so no reader sees the one without the others,
        // and size() - 1 is the index of this message.
        m_messages.push_back(ReceivedMessage{guid, arrival, std::vector<std::uint8_t>(data, data + length), bits,
                                             batch.error});
        for (std::shared_ptr<QUADRON::DataPacket>& packet : batch.packets)
        {
            packet->senderGuid = guid;
            m_packets.push_back(ReceivedPacket{guid, arrival, m_messages.size() - 1, packet});
            logLocked("packet " + std::to_string(packet->getPacketId()) + " from " + guidText(guid));
        }
        if (!batch.error.empty())
            logLocked("message from " + guidText(guid) + ": " + batch.error);
    }
    // The lock is released by now because handlePacket takes it itself. Recording comes before
    // answering, so a test that holds the answer finds the request in packets() without waiting.
    for (const std::shared_ptr<QUADRON::DataPacket>& packet : batch.packets)
        handlePacket(guid, *packet);
}

void TestGameServer::handlePacket(std::uint64_t guid, const QUADRON::DataPacket& packet)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pGame != nullptr)
        playLocked(guid, packet);
    if (packet.getPacketId() == QUADRON::C2SPacketLogin().getPacketId())
    {
        // With a shared game the login was already answered in playLocked, so the scripted result
        // is left out.
        if (m_scenario.login && m_pGame == nullptr)
        {
            QUADRON::S2CPacketLoginResult result;
            result.resultCode = m_scenario.login->resultCode;
            result.needShowLuaErrorMessage = m_scenario.login->needShowLuaErrorMessage;
            sendLocked(guid, {encodePacket(result)});
        }
        // Started after the answer is sent, so the first step follows the login result. A second
        // login does not restart a running scenario.
        if (Client* client = clientLocked(guid); client != nullptr && !client->running)
        {
            client->running = true;
            client->resumeAt = Clock::now();
        }
    }
    else if (packet.getPacketId() == QUADRON::C2SPacketSntp().getPacketId())
    {
        // The id comparison is what justifies the cast; nothing checks the type at run time.
        const auto& request = static_cast<const QUADRON::C2SPacketSntp&>(packet);
        QUADRON::S2CPacketSntp answer;
        answer.serverTime =
            m_clock ? m_clock()
                    : m_scenario.clockStart + static_cast<std::uint32_t>(
                                                  std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      Clock::now() - m_started)
                                                      .count());
        // How far the server's clock is ahead: 5000 against a client time of 1200 gives 3800.
        answer.timeDelta = answer.serverTime - request.clientTime;
        sendLocked(guid, {encodePacket(answer)});
    }
}

void TestGameServer::advanceScenarios()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = Clock::now();
    std::vector<std::uint64_t> closed;
    for (auto& [guid, client] : m_clients)
    {
        // Runs all steps that are due in one go. The time is read once for the round, so a wait
        // above zero puts resumeAt past it and ends the loop until a later round.
        while (client.running && client.nextStep < m_scenario.steps.size() && now >= client.resumeAt)
        {
            const ScenarioStep& step = m_scenario.steps[client.nextStep++];
            switch (step.kind)
            {
            case ScenarioStep::Kind::Packet:
                client.writer->append(EncodedPacket{step.bytes, step.bitCount});
                // Adjacent packet steps share a batch, and the last of them flushes it. Since the
                // whole run happens under one lock, no packet sent from elsewhere gets in between
                // and the writer is empty afterwards.
                if (client.nextStep == m_scenario.steps.size() ||
                    m_scenario.steps[client.nextStep].kind != ScenarioStep::Kind::Packet)
                    client.writer->flush();
                break;
            case ScenarioStep::Kind::Flush:
                client.writer->flush();
                break;
            case ScenarioStep::Kind::Raw:
            {
                RakNet::BitStream stream;
                stream.WriteBits(step.bytes.data(), step.bitCount, false);
                sendStreamLocked(guid, stream);
                break;
            }
            case ScenarioStep::Kind::Wait:
                client.resumeAt = now + std::chrono::milliseconds(step.milliseconds);
                break;
            case ScenarioStep::Kind::Close:
                // Only noted here: erasing the client now would invalidate the iterator of the
                // loop around it.
                closed.push_back(guid);
                client.running = false;
                break;
            case ScenarioStep::Kind::Silent:
                m_pPeer->SetSilentForTesting(true);
                break;
            case ScenarioStep::Kind::Loss:
                m_pPeer->SetLossRateForTesting(step.rate);
                break;
            }
        }
    }
    for (std::uint64_t guid : closed)
    {
        m_pPeer->CloseConnection(toGuid(guid), true, 0, RakNet::LOW_PRIORITY);
        leaveLocked(guid, "closed by the scenario");
        m_clients.erase(guid);
        logLocked("client " + guidText(guid) + " closed by the scenario");
    }
}

void TestGameServer::playLocked(std::uint64_t guid, const QUADRON::DataPacket& packet)
{
    const unsigned short id = packet.getPacketId();
    if (id == QUADRON::C2SPacketLogin().getPacketId())
    {
        // Asked before login() can add the player, so that a repeated login is not logged as
        // another join.
        const bool joined = !m_pGame->isPlayer(guid);
        deliverLocked(m_pGame->login(guid, static_cast<const QUADRON::C2SPacketLogin&>(packet)));
        if (!m_pGame->isPlayer(guid))
            logLocked("login of " + guidText(guid) + " refused: the game is full");
        else if (joined)
            logLocked("client " + guidText(guid) + " plays entity " + std::to_string(m_pGame->entityOf(guid)));
    }
    else if (id == QUADRON::C2SPacketPlayerMovement().getPacketId())
        deliverLocked(m_pGame->move(guid, static_cast<const QUADRON::C2SPacketPlayerMovement&>(packet)));
    else if (id == QUADRON::C2SPacketScriptPacket().getPacketId())
    {
        std::vector<TestSharedGame::Outgoing> out;
        std::string error;
        const ZEPH::String& text = static_cast<const QUADRON::C2SPacketScriptPacket&>(packet).data;
        if (m_pGame->script(guid, std::string(text.begin(), text.end()), out, error))
            deliverLocked(out);
        else
            logLocked("dropped from " + guidText(guid) + ": " + error);
    }
    else if (id == QUADRON::C2SPacketLogout().getPacketId())
        leaveLocked(guid, "logged out");
}

void TestGameServer::leaveLocked(std::uint64_t guid, const char* how)
{
    if (m_pGame == nullptr || !m_pGame->isPlayer(guid))
        return;
    // Read before leave(), while the GUID still belongs to a player.
    const std::int32_t entityId = m_pGame->entityOf(guid);
    deliverLocked(m_pGame->leave(guid));
    logLocked("entity " + std::to_string(entityId) + " left: " + how);
}

void TestGameServer::deliverLocked(const std::vector<TestSharedGame::Outgoing>& out)
{
    for (const TestSharedGame::Outgoing& packets : out)
        sendLocked(packets.guid, packets.packets);
}

TestGameServer::Client* TestGameServer::clientLocked(std::uint64_t guid)
{
    const auto found = m_clients.find(guid);
    return found == m_clients.end() ? nullptr : &found->second;
}

void TestGameServer::sendLocked(std::uint64_t guid, const std::vector<EncodedPacket>& packets)
{
    // The client may have gone since the caller learned its GUID; its packets are then dropped
    // without a log line.
    Client* client = clientLocked(guid);
    if (client == nullptr)
        return;
    for (const EncodedPacket& packet : packets)
        client->writer->append(packet);
    // Flushed at once, so an answer does not wait for more packets to fill the batch.
    client->writer->flush();
}

void TestGameServer::sendStreamLocked(std::uint64_t guid, const RakNet::BitStream& stream)
{
    // Send returns 0 when it did not take the message; that is logged and not tried again.
    if (m_pPeer != nullptr &&
        m_pPeer->Send(&stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, GameChannel, toGuid(guid), false, 0) ==
            0)
        logLocked("message to " + guidText(guid) + " not sent");
}

void TestGameServer::logLocked(const std::string& line)
{
    if (m_log)
        m_log(line);
}

void TestGameServer::changed()
{
    m_changed.notify_all();
}
}
