#pragma once

// The game that the test game server's players share: one world, each player's entity shown to
// the others. It answers what its players send with the packets each of them receives, so the
// server only delivers them.
//
// The game's own texts travel in script packets (id 1 toward a client, id 2 from it), words
// split by single spaces:
//   to a client    "game_start <mapId> <x> <y> <z> <entityId>"   the player's start, after its login
//                  "entity_add <entityId> <x> <y> <z> <yaw> <name>"   another player's entity
//                  "entity_remove <entityId>"                     that player left
//   from a client  "dig <x> <y> <z>"                              the block became air
//                  "place <x> <y> <z> <blockId>"
// A player's movement packet reaches the others as the movement of its entity, a dig or place as
// a block update. Names are kept to letters, digits, '_' and '-' (others become '_'), at most 32.

#include "tests/support/gameserver/TestBatchCodec.h"

#include "logic/network/PacketCatalogue.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace TestSupport
{
struct SharedGameRules
{
    unsigned int players = 2;
    std::int32_t mapId = 1;
    float spawnX = 0.0f;
    float spawnY = 64.0f;
    float spawnZ = 0.0f;
    // The login answer of a player beyond the last: none of the named refusals, so the client
    // reports a failed login.
    std::int32_t refusal = 6;
};

class TestSharedGame
{
public:
    struct Outgoing
    {
        std::uint64_t guid = 0;
        std::vector<EncodedPacket> packets;
    };
    static constexpr std::int32_t FirstEntityId = 1001;

    explicit TestSharedGame(const SharedGameRules& rules)
        : m_rules(rules)
    {
    }

    // The login's answer, the player's start and the entities of the others for it, its entity
    // for them; only the refusal while the game is full. A second login of a player changes
    // nothing and is answered as the first.
    std::vector<Outgoing> login(std::uint64_t guid, const QUADRON::C2SPacketLogin& packet);
    std::vector<Outgoing> move(std::uint64_t guid, const QUADRON::C2SPacketPlayerMovement& packet);
    // False, with the reason, for a text that is no block change or from no player.
    bool script(std::uint64_t guid, const std::string& text, std::vector<Outgoing>& out, std::string& error);
    // The player left or its connection ended; nothing for one that was no player.
    std::vector<Outgoing> leave(std::uint64_t guid);

    bool isPlayer(std::uint64_t guid) const { return m_players.count(guid) != 0; }
    std::size_t playerCount() const { return m_players.size(); }
    // 0 for one that is no player.
    std::int32_t entityOf(std::uint64_t guid) const;

private:
    struct Player
    {
        std::int32_t entityId = 0;
        std::string name;
        QUADRON::S2CPacketEntityMovement state;
    };

    std::vector<Outgoing> toOthers(std::uint64_t guid, const EncodedPacket& packet) const;

    SharedGameRules m_rules;
    std::int32_t m_nNextEntity = FirstEntityId;
    std::map<std::uint64_t, Player> m_players;
    // Every block changed so far, for a player who joins later.
    std::map<std::tuple<std::int16_t, std::int16_t, std::int16_t>, std::uint16_t> m_blocks;
};

// The game's script packet of the text.
EncodedPacket scriptPacket(const std::string& text);
}
