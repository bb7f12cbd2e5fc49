/*
 * Reads local test accounts from JSON text and claims one of them for this process. read() loads
 * the file and hands its text to parse(), which turns the usable array elements into accounts and
 * fills in defaults; take() then walks that list in order and keeps the first account whose lock
 * it gets. The pointer from take() leads into the caller's vector, so that vector must outlive it
 * unchanged.
 */
#include "client/start/TestAccounts.h"

#include "client/start/LocalJsonFile.h"
#include "client/start/StartSettings.h"
#include "engine/util/StringUtil.h"
#include "platform/filelock/FileLock.h"

#include <memory>

namespace GameClient
{
std::vector<TestAccount> TestAccounts::parse(const ZEPH::String& text)
{
    std::vector<TestAccount> accounts;
    rapidjson::Document document;
    // Valid JSON with another top-level value, such as a single object, gives no accounts, just
    // like text that does not parse.
    if (!LocalJsonFile::parse(text, document) || !document.IsArray())
        return accounts;
    for (const rapidjson::Value& element : document.GetArray())
    {
        if (!element.IsObject())
            continue;
        if (const rapidjson::Value* enable = LocalJsonFile::findBool(element, "enable"); enable && !enable->GetBool())
            continue;
        TestAccount account;
        if (const rapidjson::Value* userId = LocalJsonFile::findInt(element, "userId"))
            account.userId = userId->GetInt();
        const rapidjson::Value* name = LocalJsonFile::findString(element, "name");
        account.name = name ? LocalJsonFile::stringOf(*name) : ZEPH::String("test");
        const rapidjson::Value* token = LocalJsonFile::findString(element, "token");
        account.token = token ? LocalJsonFile::stringOf(*token) : ZEPH::String(StartSettings::testAccountToken);
        accounts.push_back(std::move(account));
    }
    return accounts;
}

std::vector<TestAccount> TestAccounts::read(const ZEPH::String& fileName)
{
    ZEPH::String text;
    if (!LocalJsonFile::readText(fileName, text))
        return {};
    return parse(text);
}

const TestAccount* TestAccounts::take(const std::vector<TestAccount>& accounts)
{
    // Held until the process ends; the system releases them however it ends.
    static auto* heldLocks = new std::vector<std::unique_ptr<Platform::FileLock>>;
    for (const TestAccount& account : accounts)
    {
        auto lock = std::make_unique<Platform::FileLock>();
        const ZEPH::String name = lockFileName(account.userId);
        if (!lock->tryLock(std::string_view(name.data(), name.size())))
            continue;
        heldLocks->push_back(std::move(lock));
        return &account;
    }
    return nullptr;
}

ZEPH::String TestAccounts::lockFileName(std::int32_t userId)
{
    // Id 7 gives "7.lock". Accounts without a usable id have id 0 and share "0.lock", so one lock
    // stands for all of them.
    return ZEPH::StringUtil::ToStringInt(userId) + ".lock";
}
}
