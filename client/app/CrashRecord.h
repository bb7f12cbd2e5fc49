#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace GameClient
{
// The crash record that goes to the platform beside an error report: a compact JSON object with
// these members, in this order, all strings but "event_time":
//   "sdk"             "mods"
//   "event"           "report_crash_data"
//   "id"              user id, time, counter, each in decimal, written one after the other
//   "game_type"       the game type of the report
//   "user_id"         user id in decimal
//   "event_time"      the time (seconds since 1970) as a JSON integer
//   "error_type"      "script_error"
//   "stack_data"      the report text
//   "stack_data_sha1" SHA-1 of the report text's bytes, 40 lower-case hexadecimal digits
class CrashRecord
{
public:
    static ZEPH::String build(std::uint64_t userId, std::int64_t time, std::uint64_t counter,
                              const ZEPH::String& gameType, const ZEPH::String& text);
    // The process-wide count of records: 1 for the first.
    static std::uint64_t nextCounter();
};
}
