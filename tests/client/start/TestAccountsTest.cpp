/*
 * Checks how test accounts are read from JSON and how starting clients share them out through lock
 * files. Parsing is tested on text alone. The create() tests write testacc.json to a scratch
 * folder, take or hold locks, and then look at which account the start record received. The last
 * test uses real child processes, because an account must come free when its client is killed.
 */
#include "client/start/StartParameter.h"
#include "client/start/StartSettings.h"
#include "client/start/TestAccounts.h"
#include "platform/filelock/FileLock.h"
#include "platform/process/Process.h"

#include "tests/client/start/ScratchFolder.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameClient
{
TEST(TestAccounts, ElementsByTheirMembers)
{
    // The text opens with a UTF-8 byte order mark, which the parser has to skip. The adjoining
    // literals form one array of nine elements.
    const ZEPH::String text = "\xEF\xBB\xBF["
                              R"({"userId": 1001, "name": "first", "token": "t1"},)"
                              R"({"userId": 1002, "enable": false},)"
                              R"({"userId": 1003, "enable": "no"},)"
                              R"({"userId": 2147483648},)"
                              R"({"userId": "1005", "name": 7, "token": null},)"
                              R"({"userId": -3, "enable": true},)"
                              R"(5, "text", []])";
    const std::vector<TestAccount> accounts = TestAccounts::parse(text);
    // The disabled 1002 and the three elements that are not objects drop out, so nine become five.
    // The test stops here on another count, since the lines below index into the result.
    ASSERT_EQ(accounts.size(), 5u);
    EXPECT_EQ(accounts[0].userId, 1001);
    EXPECT_EQ(accounts[0].name, "first");
    EXPECT_EQ(accounts[0].token, "t1");
    EXPECT_EQ(accounts[1].userId, 1003); // "enable" of another type is no refusal
    EXPECT_EQ(accounts[1].name, "test");
    EXPECT_EQ(accounts[1].token, StartSettings::testAccountToken);
    // 2147483648 is one more than the largest signed 32-bit value. The account is kept with id 0
    // and not dropped or wrapped to a negative number.
    EXPECT_EQ(accounts[2].userId, 0); // above the 32-bit range
    EXPECT_EQ(accounts[3].userId, 0); // given as text
    EXPECT_EQ(accounts[3].name, "test");
    EXPECT_EQ(accounts[3].token, StartSettings::testAccountToken);
    EXPECT_EQ(accounts[4].userId, -3);
    EXPECT_EQ(TestAccounts::lockFileName(0), "0.lock");
}

TEST(TestAccounts, NoAccountsFromBadFiles)
{
    // A lone object is not taken as a list of one, and an array cut off after a complete element
    // yields nothing, not even that element.
    for (const char* text : {"", "{}", R"({"userId": 1})", "[", "not json", "[{\"userId\": 1}"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(TestAccounts::parse(text).empty());
    }
}

class StartParameterCreate : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }

    // Counts the captured refusals that name this number of clients. Tests compare it with a count
    // taken earlier, so messages already in the log don't matter.
    static std::size_t refusals(const std::string& count)
    {
        return LogCapture::countContaining("There cannot be more than " + count +
                                           " clients started at the same time. If there're less than " + count +
                                           " clients, please delete <id>.lock files to free up the available ids. ");
    }

    ScratchFolder m_folder;
};

TEST_F(StartParameterCreate, TakesTheFirstAccountNotLockedAndThenRefuses)
{
    m_folder.write("testacc.json", R"([{"userId": 1001, "name": "one", "token": "t1"},
                                       {"userId": 1002, "enable": false},
                                       {"userId": 1003, "name": "three"}])");
    // A lock file left on disk by an earlier run is no taken account.
    m_folder.write("1001.lock", "");
    // Stands in for another client: the lock is held, not merely present as a file like 1001.lock.
    Platform::FileLock heldElsewhere;
    ASSERT_TRUE(heldElsewhere.tryLock("1003.lock"));

    StartParameter first;
    // Shows that create() resets the record to its defaults before filling in the account, as the
    // name comes back as "sample".
    first.gameName = "overwritten";
    StartParameter::create(first);
    EXPECT_EQ(first.userId, 1001u);
    EXPECT_EQ(first.nickName, "one");
    EXPECT_EQ(first.token, "t1");
    EXPECT_EQ(first.gameName, "sample");

    // Now 1001 is still taken by the first call and 1003 is held above. The message says 2 and not
    // 3, because the disabled account is not counted.
    const std::size_t before = refusals("2");
    StartParameter second;
    StartParameter::create(second);
    EXPECT_EQ(second.userId, 18576u);
    EXPECT_EQ(second.nickName, "test");
    EXPECT_EQ(second.token, StartSettings::placeholderToken);
    EXPECT_EQ(refusals("2"), before + 1);

    // With its lock released, 1003 goes to the next caller. It lists no token, so the test account
    // token is used.
    heldElsewhere.unlock();
    StartParameter third;
    StartParameter::create(third);
    EXPECT_EQ(third.userId, 1003u);
    EXPECT_EQ(third.nickName, "three");
    EXPECT_EQ(third.token, StartSettings::testAccountToken);
}

TEST_F(StartParameterCreate, WithoutAccountsTheDefaultsAndNoRefusal)
{
    // The cast gives both elements of the list one type, without which it would not compile. The
    // round without a file must come first, because the file written in the second stays in the
    // folder.
    for (const char* file : {static_cast<const char*>(nullptr), "[]"})
    {
        SCOPED_TRACE(file != nullptr ? file : "no file");
        if (file != nullptr)
            m_folder.write("testacc.json", file);
        const std::size_t before = refusals("0");
        StartParameter parameter;
        StartParameter::create(parameter);
        EXPECT_EQ(parameter.userId, 18576u);
        EXPECT_EQ(refusals("0"), before) << "no account to take is no client too many";
    }
}

namespace
{
// A client process that holds its account until it is stopped.
class AccountHolderProcess
{
public:
    // The child is told the path of a file, and the user id it took is later read back from there.
    AccountHolderProcess(const ScratchFolder& folder, const std::string& name)
        : m_idFile(folder.path() / name)
    {
        m_bStarted = m_process.start(PELORIN_ACCOUNT_HOLDER, {m_idFile.string()}, folder.path().string());
    }
    ~AccountHolderProcess() { stop(); }

    // The user id it took; empty when it did not tell within the time-out.
    std::string userId() const
    {
        // Up to 1000 tries 10 ms apart give the child about ten seconds. If it never started, the
        // loop is skipped and the answer is empty at once.
        for (int tries = 0; m_bStarted && tries < 1000; ++tries)
        {
            if (std::filesystem::exists(m_idFile))
            {
                std::ifstream in(m_idFile);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

    // Waits for the killed process to be gone, since its lock is released only when it ends. The
    // destructor calls this again after an explicit stop.
    void stop()
    {
        if (m_process.kill())
            m_process.wait(Platform::Process::WaitForever);
    }

private:
    std::filesystem::path m_idFile;
    Platform::Process m_process;
    bool m_bStarted = false;
};
}

TEST_F(StartParameterCreate, ClientsStartedTogetherNeverShareAnAccount)
{
    m_folder.write("testacc.json", R"([{"userId": 501}, {"userId": 502}])");
    AccountHolderProcess first(m_folder, "first.id");
    // Reading the id also waits until the first child has its account, so the second is sure to
    // find 501 taken.
    ASSERT_EQ(first.userId(), "501");
    AccountHolderProcess second(m_folder, "second.id");
    EXPECT_EQ(second.userId(), "502");

    // A client that ends, however it ends, gives its account back.
    first.stop();
    // The second child still runs and holds 502, so 501 can only have come from the stopped one.
    AccountHolderProcess third(m_folder, "third.id");
    EXPECT_EQ(third.userId(), "501");
}
}
