/*
 * Builds the crash record as JSON text; the caller supplies time and counter, so the same
 * arguments give the same record.
 */
#include "client/app/CrashRecord.h"

#include "engine/checksum/Sha1.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <string>

namespace GameClient
{
ZEPH::String CrashRecord::build(std::uint64_t userId, std::int64_t time, std::uint64_t counter,
                                const ZEPH::String& gameType, const ZEPH::String& text)
{
    const std::string user = std::to_string(userId);
    // User 7, time 100 and counter 1 give "71001". The counter tells apart records of one user
    // within the same second.
    const std::string id = user + std::to_string(time) + std::to_string(counter);
    ZEPH::Sha1Digest digest;
    // Hashes the text before the JSON writer escapes it, so a receiver must decode "stack_data"
    // before comparing.
    digest.update(text.data(), text.size());
    const ZEPH::String sha1 = digest.final();

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const auto member = [&writer](const char* name, const char* value, std::size_t length) {
        writer.Key(name);
        writer.String(value, static_cast<rapidjson::SizeType>(length));
    };
    writer.StartObject();
    // The lengths are written by hand and must match their literals.
    member("sdk", "mods", 4);
    member("event", "report_crash_data", 17);
    member("id", id.data(), id.size());
    member("game_type", gameType.data(), gameType.size());
    member("user_id", user.data(), user.size());
    writer.Key("event_time");
    writer.Int64(time);
    member("error_type", "script_error", 12);
    member("stack_data", text.data(), text.size());
    member("stack_data_sha1", sha1.data(), sha1.size());
    writer.EndObject();
    return ZEPH::String(buffer.GetString(), buffer.GetSize());
}

std::uint64_t CrashRecord::nextCounter()
{
    static std::atomic<std::uint64_t> s_counter{0};
    // The atomic increment gives concurrent callers different numbers.
    return ++s_counter;
}
}
