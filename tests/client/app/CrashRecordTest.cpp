/*
 * Checks the crash record with tools outside the program, so that an error in its JSON or digest
 * code cannot confirm itself. reportErrorInternal sends the record to the recording shell, and
 * crashRecords picks it out by its prefix. A Python script then parses it, prints five lines and
 * writes the stack text to a file, which sha1sum digests. The commands use bare file names, so the
 * working directory has to be the fixture's folder.
 */
#include "tests/client/app/CGameFixture.h"

#include <cstdio>
#include <fstream>

namespace
{
// Returns standard output only. A command that cannot run yields an empty text and its exit status
// is not looked at, so callers must check what they get.
std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// The crash records the shell received, each as its JSON text.
std::vector<std::string> crashRecords(const RecordingShell& shell)
{
    const std::string prefix = "report:report_crash_data:";
    std::vector<std::string> records;
    for (const std::string& call : shell.calls)
        if (call.rfind(prefix, 0) == 0)
            records.push_back(call.substr(prefix.size()));
    return records;
}

// Python's json module reads the record: member names in order, the type of each value, the
// "id" and "stack_data_sha1" texts, one per line.
constexpr const char* kRecordReader =
    "import json, sys\n"
    "members = json.load(open(sys.argv[1]), object_pairs_hook=list)\n"
    "print(','.join(name for name, _ in members))\n"
    "print(','.join(type(value).__name__ for _, value in members))\n"
    "values = dict(members)\n"
    "print(values['id'])\n"
    "print(values['stack_data_sha1'])\n"
    "print(values['event_time'])\n"
    "open(sys.argv[2], 'wb').write(values['stack_data'].encode('utf-8'))\n";
}

// The record counter counts for the whole process: the first record's counter is whatever the
// cases before left, each record after it one more.
TEST_F(CGameFixture, TheCrashRecordIsJsonWithTheCounterAndTheDigestOfItsText)
{
    game->setShellInterface(&shell);
    GameClient::CGameScriptHooks hooks;
    int posts = 0;
    hooks.postErrorReport = [&posts](const ZEPH::String&, const ZEPH::String&, const char*, std::int32_t,
                                     const ZEPH::String&) { ++posts; };
    game->setScriptHooks(hooks);
    // A known user id, because the record's id begins with it.
    game->getStartParameter().userId = 4711;

    const std::string texts[] = {"attempt to index nil \"value\"\n\tstack traceback:\n\t[C]: in ?", "second fault é"};
    for (const std::string& text : texts)
        game->reportErrorInternal(text.c_str(), nullptr, 0, nullptr);
    const std::vector<std::string> records = crashRecords(shell);
    ASSERT_EQ(records.size(), 2u);

    write("reader.py", kRecordReader);
    std::uint64_t firstCounter = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(i);
        write("record.json", records[i]);
        const std::string parsed = commandOutput("python3 reader.py record.json stack.txt");
        std::vector<std::string> lines;
        // Takes the text before each newline; anything after the last newline is dropped. Five
        // prints give five lines.
        for (std::size_t start = 0, end; (end = parsed.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(parsed.substr(start, end - start));
        ASSERT_EQ(lines.size(), 5u) << parsed;
        EXPECT_EQ(lines[0], "sdk,event,id,game_type,user_id,event_time,error_type,stack_data,stack_data_sha1");
        EXPECT_EQ(lines[1], "str,str,str,str,str,int,str,str,str");
        // The id is the user id, the event time and the counter written together: time 1000 and
        // counter 3 would give "471110003". Removing the known start leaves the counter.
        const std::string idStart = "4711" + lines[4];
        // Has to stop the test on a mismatch, since substr and stoull below throw on a short or
        // non-numeric rest.
        ASSERT_EQ(lines[2].compare(0, idStart.size(), idStart), 0) << lines[2];
        const std::uint64_t counter = std::stoull(lines[2].substr(idStart.size()));
        if (i == 0)
            firstCounter = counter;
        EXPECT_GE(firstCounter, 1u);
        EXPECT_EQ(counter, firstCounter + i);
        const std::string sha1sum = commandOutput("sha1sum stack.txt");
        // sha1sum prints 40 lowercase hex digits and then the file name, so only the digits are
        // compared.
        EXPECT_EQ(lines[3], sha1sum.substr(0, 40));
        std::ifstream stack(m_folder / "stack.txt", std::ios::binary);
        // Comparing bytes shows that quotes, newlines, tabs and the non-ASCII letter survive the
        // JSON escaping.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stack), {}), texts[i]);
    }

    // An empty text: no record, the rest of the report still runs.
    shell.calls.clear();
    game->reportErrorInternal("", nullptr, 0, nullptr);
    EXPECT_TRUE(crashRecords(shell).empty());
    EXPECT_EQ(shell.calls, std::vector<std::string>{"error:sample "});
    // Two posts from the loop and one from the empty text, which is still posted although it makes
    // no record.
    EXPECT_EQ(posts, 3);
}
