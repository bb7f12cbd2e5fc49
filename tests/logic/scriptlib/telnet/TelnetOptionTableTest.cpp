/*
 * Checks the negotiation state kept for each option code and side, and the commands it leads to.
 * request records what this side wants and returns the command to send; receive takes the peer's
 * command and returns an answer or nothing. A pending entry waits for the peer's reply, which
 * settles it without a further answer, so the two sides do not go on answering each other.
 */
#include "logic/scriptlib/telnet/TelnetOptionTable.h"

#include <gtest/gtest.h>

using namespace QUADRON;

namespace
{
// Reaches an entry state through received agreements and this side's requests only.
void prepare(TelnetOptionTable& table, bool remote, const TelnetOptionTable::Entry& wanted)
{
    if (wanted.open)
    {
        // The request makes the entry pending and openable; the agreement after it opens the entry
        // and clears pending.
        table.request(7, remote, true, true);
        table.receive(remote ? TelnetWill : TelnetDo, 7);
    }
    // Asking to open once more makes even an open entry pending, while a request to close sets
    // openable and leaves a fresh entry not pending.
    if (wanted.pending)
        table.request(7, remote, true, wanted.openable);
    else if (!wanted.open)
        table.request(7, remote, false, wanted.openable);
}
}

TEST(TelnetOptionTable, AnswersReceivedCommands)
{
    struct Case
    {
        const char* name;
        TelnetOptionTable::Entry before;
        std::uint8_t received;
        int answer; // -1: none
        bool openAfter;
    };
    const Case cases[] = {
        {"WILL refused", {false, false, false}, TelnetWill, TelnetDont, false},
        {"WILL agreed", {false, true, false}, TelnetWill, TelnetDo, true},
        {"WILL while open", {true, true, false}, TelnetWill, TelnetDo, true},
        {"WILL answering our DO", {false, true, true}, TelnetWill, -1, true},
        {"DO refused", {false, false, false}, TelnetDo, TelnetWont, false},
        {"DO agreed", {false, true, false}, TelnetDo, TelnetWill, true},
        {"DO refused while pending", {false, false, true}, TelnetDo, -1, false},
        {"WONT when open", {true, true, false}, TelnetWont, TelnetDont, false},
        {"WONT when closed", {false, true, false}, TelnetWont, -1, false},
        {"DONT when open", {true, true, false}, TelnetDont, TelnetWont, false},
        {"DONT while our WILL is pending", {true, true, true}, TelnetDont, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TelnetOptionTable table;
        // WILL and WONT speak of the peer's side, DO and DONT of this one, so the command itself
        // selects the entry.
        const bool remote = TelnetOptionTable::concernsRemote(c.received);
        prepare(table, remote, c.before);
        ASSERT_EQ(table.entry(7, remote).open, c.before.open);
        ASSERT_EQ(table.entry(7, remote).pending, c.before.pending);

        const auto answer = table.receive(c.received, 7);
        EXPECT_EQ(answer ? static_cast<int>(*answer) : -1, c.answer);
        EXPECT_EQ(table.entry(7, remote).open, c.openAfter);
        EXPECT_FALSE(table.entry(7, remote).pending);
        EXPECT_FALSE(table.entry(7, !remote).open);
    }
}

TEST(TelnetOptionTable, RequestsNameTheSideAndAlwaysSend)
{
    TelnetOptionTable table;
    EXPECT_EQ(table.request(1, false, true, true), TelnetWill);
    EXPECT_EQ(table.request(1, false, false, false), TelnetWont);
    EXPECT_EQ(table.request(1, true, true, true), TelnetDo);
    EXPECT_EQ(table.request(1, true, false, true), TelnetDont);
    EXPECT_EQ(table.request(1, true, false, true), TelnetDont);
    // The WONT request took openable away but left the entry pending from the WILL before it.
    EXPECT_TRUE(table.entry(1, false).pending);
    EXPECT_FALSE(table.entry(1, false).openable);
}
