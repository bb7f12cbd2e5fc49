#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace GameClient
{
// One local test account of "testacc.json".
struct TestAccount
{
    std::int32_t userId = 0;
    ZEPH::String name;
    ZEPH::String token;
};

// The local test accounts, so that several clients can run side by side on one machine, each
// signed in as its own account.
//
// "testacc.json": an array of objects, each optional member of its own type:
//   "enable"  boolean  false skips the account; absent or of another type: taken
//   "userId"  integer  a 32-bit signed integer, else 0
//   "name"    string   else "test"
//   "token"   string   else the build's test-account token
// Elements that are no objects are skipped.
//
// An account is taken by locking the file "<userId>.lock" in the current folder for the life
// of the process; the lock, not the file, marks the account taken, so a client that crashed
// leaves no account taken.
class TestAccounts
{
public:
    static std::vector<TestAccount> parse(const ZEPH::String& text);
    // The accounts of the file; none when it is missing or does not parse.
    static std::vector<TestAccount> read(const ZEPH::String& fileName);

    // The first account whose lock file this process could lock, now held until the process
    // ends; null when every one is held by some process (also this one).
    static const TestAccount* take(const std::vector<TestAccount>& accounts);

    static ZEPH::String lockFileName(std::int32_t userId);
};
}
