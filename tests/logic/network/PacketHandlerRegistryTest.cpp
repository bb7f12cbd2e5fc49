/*
 * Drives the packet dispatcher with small template packets and checks which handler runs, who owns
 * the packet afterwards and what is logged when none can run. The fixture registers handlers for
 * ids 1, 2 and 203, which record a name and the packet's use count; the tests then give packets to
 * handlePacket through a pointer that it may empty. Log lines are judged by the change in their
 * count, so those of earlier tests do not disturb a result.
 */
#include "logic/network/S2CPacketDispatch.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QUADRON::DataPacket;
using QUADRON::S2CPacket;
using Registry = QUADRON::S2CPacketDispatch;

template <unsigned short N>
std::shared_ptr<DataPacket> packetOf()
{
    return std::shared_ptr<DataPacket>(new S2CPacket<N>());
}

// A packet that claims the id of another class.
class ImpostorPacket : public DataPacket
{
public:
    // Id 2 finds the handler for S2CPacket<2>, which this class does not derive from, so the
    // lookup succeeds and the cast then fails.
    unsigned short getPacketId() const override { return 2; }
};

// A class derived from a handled one: it reaches its base's handler through the id.
class DerivedLoginPacket : public S2CPacket<2>
{
};

class PacketHandlerRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        registry.registerHandler<S2CPacket<1>>([this](std::shared_ptr<S2CPacket<1>>& p) { note("1", p); });
        registry.registerHandler<S2CPacket<2>>([this](std::shared_ptr<S2CPacket<2>>& p) { note("2", p); });
        // Ids index the handlers, so 203 as the highest gives a size of 204, with gaps between
        // such as id 12.
        registry.registerHandler<S2CPacket<203>>([this](std::shared_ptr<S2CPacket<203>>& p) { note("203", p); });
    }

    template <typename T>
    void note(const char* name, std::shared_ptr<T>& packet)
    {
        calls.emplace_back(name);
        // Read while the handler runs: 1 means that neither the caller nor the dispatcher still
        // holds the packet.
        owners.push_back(packet.use_count());
    }

    Registry registry;
    std::vector<std::string> calls;
    std::vector<long> owners;
};

TEST_F(PacketHandlerRegistry, HandlersAreFoundByIdAndTakeThePacketOver)
{
    EXPECT_EQ(registry.getHandlerCount(), 204u);
    std::shared_ptr<DataPacket> login = packetOf<2>();
    // Weak, so that watching the packet's lifetime does not raise the use count the handler
    // records.
    const std::weak_ptr<DataPacket> held = login;
    std::shared_ptr<DataPacket> move = packetOf<203>();
    registry.handlePacket(login);
    registry.handlePacket(move);
    EXPECT_EQ(calls, (std::vector<std::string>{"2", "203"}));
    EXPECT_EQ(owners, (std::vector<long>{1, 1})) << "the handler's pointer owns the packet alone";
    EXPECT_EQ(login, nullptr);
    EXPECT_TRUE(held.expired()) << "released once its handler returned";

    login = packetOf<2>();

    registry.registerHandler<S2CPacket<2>>([this](std::shared_ptr<S2CPacket<2>>&) { calls.emplace_back("2 again"); });
    registry.handlePacket(login);
    EXPECT_EQ(calls.back(), "2 again") << "a second registration replaces the first";
    EXPECT_EQ(registry.getHandlerCount(), 204u);
}

TEST_F(PacketHandlerRegistry, UnhandledPacketsAreLoggedAndDropped)
{
    struct Case
    {
        std::shared_ptr<DataPacket> packet;
        std::string logLine;
        // Whether the caller's pointer still holds the packet after handlePacket. It is emptied
        // once a handler is found, even when the cast then fails.
        bool leftWithCaller;
    };
    const Case cases[] = {
        {packetOf<12>(), "can not find handler for packet id=12", true},
        {packetOf<0>(), "can not find handler for packet id=0", true},
        {packetOf<300>(), "packet id exceed handlers size, handler size=204, recv pid=300", true},
        {std::make_shared<ImpostorPacket>(), "Failed to cast packet to ", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logLine);
        const std::size_t before = LogCapture::countContaining(c.logLine);
        std::shared_ptr<DataPacket> packet = c.packet;
        registry.handlePacket(packet);
        EXPECT_EQ(LogCapture::countContaining(c.logLine), before + 1);
        EXPECT_EQ(packet != nullptr, c.leftWithCaller);
        // The case table holds one reference and the local copy the other: 2 if the copy was left
        // alone, 1 if it was taken and released.
        EXPECT_EQ(c.packet.use_count(), c.leftWithCaller ? 2 : 1) << "never kept by the registry";
    }
    EXPECT_TRUE(calls.empty());

    std::shared_ptr<DataPacket> next = packetOf<1>();
    registry.handlePacket(next);
    EXPECT_EQ(calls, std::vector<std::string>{"1"}) << "the next packet is dispatched normally";
}

TEST_F(PacketHandlerRegistry, ADerivedClassReachesItsBasesHandler)
{
    std::shared_ptr<DataPacket> derived = std::make_shared<DerivedLoginPacket>();
    const std::weak_ptr<DataPacket> held = derived;
    registry.handlePacket(derived);
    EXPECT_EQ(calls, std::vector<std::string>{"2"});
    EXPECT_EQ(owners, std::vector<long>{1});
    EXPECT_EQ(derived, nullptr);
    EXPECT_TRUE(held.expired());
}

// The comma fold registers from left to right: 80 ids from 0 give the classes 300 to 379. The
// handlers keep a reference to handled, which must outlive their last call.
template <unsigned short... Ids>
void registerEach(Registry& registry, std::vector<unsigned short>& handled, std::integer_sequence<unsigned short, Ids...>)
{
    (registry.registerHandler<S2CPacket<Ids + 300>>([&handled](std::shared_ptr<S2CPacket<Ids + 300>>&) { handled.push_back(Ids + 300); }),
     ...);
}

template <unsigned short... Ids>
void dispatchEach(Registry& registry, std::integer_sequence<unsigned short, Ids...>)
{
    // Takes the packet by value because handlePacket needs a named pointer that it can empty; a
    // temporary would not bind.
    const auto dispatch = [&registry](std::shared_ptr<DataPacket> packet) { registry.handlePacket(packet); };
    (dispatch(packetOf<Ids + 300>()), ...);
}

TEST_F(PacketHandlerRegistry, MoreClassesThanTheClassTableHoldsAreAllDelivered)
{
    // Past the class table's share, classes are found by their id alone.
    constexpr auto kIds = std::make_integer_sequence<unsigned short, 80>();
    std::vector<unsigned short> handled;
    registerEach(registry, handled, kIds);
    dispatchEach(registry, kIds);
    std::vector<unsigned short> expected(80);
    std::iota(expected.begin(), expected.end(), static_cast<unsigned short>(300));
    EXPECT_EQ(handled, expected);
}
}
