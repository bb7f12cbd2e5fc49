/*
 * Keeps the state of one shared world and turns each player's message into packets grouped by
 * receiver. login() creates the player that move(), script() and leave() look up by guid, so
 * before it a move gives nothing and a script is refused. Positions from move() and blocks from
 * script() are stored as well as passed on, because login() replays them to whoever joins later.
 * Nothing is sent here: the caller delivers the returned lists.
 */
#include "tests/support/gameserver/TestSharedGame.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>

namespace TestSupport
{
namespace
{
constexpr std::size_t LongestName = 32;

// Nine significant digits are enough to read the same float back, and %g drops trailing zeros:
// 64.0f becomes "64" and 0.5f stays "0.5".
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// The name is one word in a text split at spaces, so a space or line break in it would shift the
// words: "bob b\n" becomes "bob_b_". An empty name would leave the word out, hence the substitute.
std::string cleanName(const ZEPH::String& name)
{
    std::string clean;
    for (const char c : name)
    {
        if (clean.size() == LongestName)
            break;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-';
        clean += kept ? c : '_';
    }
    return clean.empty() ? std::string("player") : clean;
}

// The range of T is enforced as well: 40000 fails for a 16-bit signed coordinate, whose largest
// value is 32767.
template <typename T>
bool whole(const std::string& word, T& value)
{
    const auto [last, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    return failure == std::errc() && last == word.data() + word.size();
}

// Any run of whitespace separates words, so no word is empty and an empty text gives an empty
// list.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> split;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        split.push_back(word);
    return split;
}

EncodedPacket blockPacket(std::int16_t x, std::int16_t y, std::int16_t z, std::uint16_t id)
{
    QUADRON::S2CPacketUpdateBlocks update;
    QUADRON::S2CPacketUpdateBlocks::BlockInfo block;
    block.x = x, block.y = y, block.z = z, block.blockId = id;
    update.blocks.push_back(block);
    return encodePacket(update);
}
}

EncodedPacket scriptPacket(const std::string& text)
{
    QUADRON::S2CPacketScriptPacket packet;
    packet.data = ZEPH::String(text.begin(), text.end());
    return encodePacket(packet);
}

std::int32_t TestSharedGame::entityOf(std::uint64_t guid) const
{
    const auto found = m_players.find(guid);
    return found == m_players.end() ? 0 : found->second.entityId;
}

std::vector<TestSharedGame::Outgoing> TestSharedGame::login(std::uint64_t guid, const QUADRON::C2SPacketLogin& packet)
{
    QUADRON::S2CPacketLoginResult result;
    // Taken before the player is inserted, since it also decides below whether the others are
    // told.
    const bool known = isPlayer(guid);
    // The limit applies to newcomers only; a player already in a full game may log in again.
    if (!known && m_players.size() >= m_rules.players)
    {
        result.resultCode = m_rules.refusal;
        return {Outgoing{guid, {encodePacket(result)}}};
    }
    if (!known)
    {
        Player& joined = m_players[guid];
        // Ids count up from FirstEntityId and are not reused after a player leaves, so an old id
        // cannot come to mean someone else.
        joined.entityId = m_nNextEntity++;
        joined.name = cleanName(packet.nickName);
        // The id is set in the state once, here; move() sends that state and does not touch the
        // id.
        joined.state.entityId = joined.entityId;
        joined.state.posX = m_rules.spawnX, joined.state.posY = m_rules.spawnY, joined.state.posZ = m_rules.spawnZ;
    }
    const Player& player = m_players[guid];
    Outgoing own{guid, {encodePacket(result)}};
    // Order matters to the receiver: the login result, the start, the changed blocks if there are
    // any, then the other entities.
    own.packets.push_back(scriptPacket("game_start " + std::to_string(m_rules.mapId) + " " + number(m_rules.spawnX) +
                                       " " + number(m_rules.spawnY) + " " + number(m_rules.spawnZ) + " " +
                                       std::to_string(player.entityId)));
    if (!m_blocks.empty())
    {
        QUADRON::S2CPacketUpdateBlocks changed;
        for (const auto& [position, id] : m_blocks)
        {
            QUADRON::S2CPacketUpdateBlocks::BlockInfo block;
            std::tie(block.x, block.y, block.z) = position;
            block.blockId = id;
            changed.blocks.push_back(block);
        }
        own.packets.push_back(encodePacket(changed));
    }
    std::vector<Outgoing> out;
    for (const auto& [otherGuid, other] : m_players)
    {
        if (otherGuid == guid)
            continue;
        // Reads the stored state, so a newcomer sees the others where they last moved and not at
        // the spawn point.
        const auto added = [](const Player& shown) {
            return scriptPacket("entity_add " + std::to_string(shown.entityId) + " " + number(shown.state.posX) + " " +
                                number(shown.state.posY) + " " + number(shown.state.posZ) + " " +
                                number(shown.state.yaw) + " " + shown.name);
        };
        own.packets.push_back(added(other));
        // On a repeated login the others already have this entity and are told nothing.
        if (!known)
            out.push_back(Outgoing{otherGuid, {added(player)}});
    }
    out.insert(out.begin(), std::move(own));
    return out;
}

std::vector<TestSharedGame::Outgoing> TestSharedGame::move(std::uint64_t guid,
                                                           const QUADRON::C2SPacketPlayerMovement& packet)
{
    const auto found = m_players.find(guid);
    if (found == m_players.end())
        return {};
    // The stored state is itself the packet sent to the others, so one update serves both them and
    // a later login().
    QUADRON::S2CPacketEntityMovement& state = found->second.state;
    state.posX = packet.posX, state.posY = packet.posY, state.posZ = packet.posZ;
    state.yaw = packet.yaw, state.pitch = packet.pitch, state.roll = packet.roll;
    state.hitchingToId = packet.hitchingToId;
    state.standOnPartId = packet.standOnPartId;
    state.isMoving = packet.isMoving;
    state.onGround = packet.onGround;
    state.forceSwimMode = packet.forceSwimMode;
    state.forceClimbMode = packet.forceClimbMode;
    state.forceClimbSpeed = packet.forceClimbSpeed;
    state.forceClimbYaw = packet.forceClimbYaw;
    return toOthers(guid, encodePacket(state));
}

bool TestSharedGame::script(std::uint64_t guid, const std::string& text, std::vector<Outgoing>& out,
                            std::string& error)
{
    if (!isPlayer(guid))
    {
        error = "a script packet before the login";
        return false;
    }
    const std::vector<std::string> split = words(text);
    const bool dig = split.size() == 4 && split[0] == "dig";
    const bool place = split.size() == 5 && split[0] == "place";
    std::int16_t x = 0, y = 0, z = 0;
    std::uint16_t id = 0;
    // The word count is settled by dig or place before split is indexed; a text that is neither
    // stops at the first test.
    if ((!dig && !place) || !whole(split[1], x) || !whole(split[2], y) || !whole(split[3], z) ||
        (place && !whole(split[4], id)))
    {
        error = "a script packet that is no block change (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    // A dig stores id 0 and does not erase the entry, so a later player also learns of the removed
    // block. A second change at the same position replaces the first.
    m_blocks[{x, y, z}] = id;
    out = toOthers(guid, blockPacket(x, y, z, id));
    return true;
}

std::vector<TestSharedGame::Outgoing> TestSharedGame::leave(std::uint64_t guid)
{
    const auto found = m_players.find(guid);
    if (found == m_players.end())
        return {};
    const std::int32_t entityId = found->second.entityId;
    // The player's place becomes free for another login, while the blocks it changed stay in
    // m_blocks.
    std::vector<Outgoing> out = toOthers(guid, scriptPacket("entity_remove " + std::to_string(entityId)));
    m_players.erase(found);
    return out;
}

std::vector<TestSharedGame::Outgoing> TestSharedGame::toOthers(std::uint64_t guid, const EncodedPacket& packet) const
{
    std::vector<Outgoing> out;
    for (const auto& [otherGuid, other] : m_players)
        if (otherGuid != guid)
            out.push_back(Outgoing{otherGuid, {packet}});
    return out;
}
}
