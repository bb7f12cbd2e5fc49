// A "testacc.json" beside the program, as the start record's account choice reads it.
#include "client/start/TestAccounts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    std::size_t names = 0;
    for (const GameClient::TestAccount& account : GameClient::TestAccounts::parse(text))
        names += account.name.size() + account.token.size() + GameClient::TestAccounts::lockFileName(account.userId).size();
    return names == SIZE_MAX;
}
