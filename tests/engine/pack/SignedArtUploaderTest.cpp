/*
 * Tests the art uploader end to end against a signing service and object store run inside the test
 * process on loopback. A test writes pictures into a temporary game folder, picks how the storage
 * should answer, and then packs the folder or calls the uploader directly. The job asks for signed
 * addresses, checks whether objects are present, uploads those it did not find and writes records.
 * The tests compare these records and the storage's counters with what they expect. Server threads
 * change that shared state under a lock, so tests set it before a job and read it after the job
 * returns.
 */
#include "engine/pack/SignedArtUploader.h"

#include "engine/checksum/MD5.h"
#include "engine/download/ResourceDownloadMCurlHelper.h"
#include "engine/pack/ResourceMD5Maker.h"
#include "tests/engine/stream/StreamTempFolder.h"
#include "tests/support/LoopbackHttp.h"

#include "rapidjson/document.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
namespace fs = std::filesystem;

// The digest doubles as the object name in these tests, so it is also the key into the storage's
// stored, checks, puts and bodies.
std::string contentMd5(const std::string& text)
{
    return MD5(String(text.data(), text.size())).hexdigest().c_str();
}

// Adds the quotes but escapes nothing, so the text must hold no quote, backslash or control
// character. Digests and loopback addresses meet that. Quoted ETags are built with it too.
std::string jsonText(const std::string& text)
{
    return "\"" + text + "\"";
}

// The signing service and the object storage on 127.0.0.1: "/sign" hands out "/put/<name>" and
// "/obj/<name>", "/obj/<name>" answers 200 for stored objects, "/put/<name>" stores the object
// and answers with the ETag the test chose.
class ArtStorage
{
public:
    enum class Etag
    {
        Quoted,
        Bare,
        None,
        Other
    };

    // Handlers are registered before the listening thread starts, and both ports are known when
    // the constructor returns, so a test can form addresses at once.
    ArtStorage()
    {
        m_server.Post("/sign", [this](const httplib::Request& request, httplib::Response& response) {
            sign(request.body, response);
        });
        // A check is counted whether or not the object exists, so a count shows that the uploader
        // asked and says nothing about the answer. The pattern takes word characters, which covers
        // a hex digest.
        m_server.Get(R"(/obj/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> guard(m_lock);
            const std::string name = request.matches[1];
            ++checks[name];
            response.status = stored.count(name) != 0 ? 200 : 404;
        });
        // One request a connection: a hundred checks at once would otherwise hold the server's
        // few threads on idle connections.
        m_server.set_keep_alive_max_count(1);
        // cpp-httplib listens with a backlog of five: the hundred checks the transfer service
        // starts at once overflow it, and every connection the kernel drops from the queue then
        // waits out its retransmission, a second and more (two minutes a run beside a busy
        // neighbour). Listening again on the socket deepens its queue.
        m_server.set_socket_options([this](socket_t socket) {
            // A custom callback replaces the library's default one, so the default options are
            // applied here by hand. The callback runs inside bind_to_any_port, which is why
            // m_listener already holds the descriptor when listen is called on it below.
            httplib::default_socket_options(socket);
            m_listener = socket;
        });
        // The system picks a free port, so test runs in parallel do not collide.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ::listen(m_listener, kAcceptBacklog);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server really runs. The destructor's stop() has an effect only on a
        // running server, so a very short test could otherwise hang in join().
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The listener exists and m_putPort is filled before the thread starts, so servePuts never
        // sees an unset descriptor and putUrl never an unset port.
        m_putListener = TestSupport::listenOnLoopback(kAcceptBacklog, m_putPort);
        m_putThread = std::thread([this] { servePuts(); });
    }
    ~ArtStorage()
    {
        // Each server is told to end before its thread is joined. For the uploads, shutdown wakes
        // the thread blocked in accept4, which then returns a negative value and ends the loop;
        // closing the descriptor alone need not wake it.
        m_server.stop();
        m_thread.join();
        ::shutdown(m_putListener, SHUT_RDWR);
        ::close(m_putListener);
        m_putThread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Read and set under the lock by the server thread; tests look after the job.
    std::mutex m_lock;
    // Affects the answer to an upload only: the object is stored whichever value is chosen.
    Etag etag = Etag::Quoted;
    bool reverseBatches = false;
    int batchStatus = 200;
    std::string objectName; // "object_name" of batch answers: prefix + key, or the key when empty
    // Scheme of the read address in single answers. The upload address stays http, so a test can
    // make the check fail while the upload still works.
    std::string singleScheme = "http";
    std::string singleAnswer; // when set, the answer to every single request
    std::set<std::string> stored;
    std::map<std::string, int> checks;
    std::map<std::string, int> puts;
    std::map<std::string, std::string> bodies;
    std::vector<std::string> contentTypes;
    // One inner list for each batch request, in the order the request had, even when the answer is
    // reversed.
    std::vector<std::vector<std::string>> batchPassThroughs;
    int singleRequests = 0;

private:
    // The uploads, on a plain socket: their "multipart/form-data" without a boundary is no form
    // that cpp-httplib would read.
    void servePuts()
    {
        // Uploads are taken one after another on this single thread; later connections wait in the
        // listen queue. The loop ends when accept4 fails, which the destructor brings about.
        for (;;)
        {
            const int connection = ::accept4(m_putListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            receivePut(connection);
            ::close(connection);
        }
    }
    // Reads one request and answers it. On an incomplete head or body it returns without recording
    // or answering anything, and the caller closes the connection.
    void receivePut(int connection)
    {
        std::string data = TestSupport::readRequestHead(connection);
        const std::size_t end = data.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        // Keeps the line break of the last header, so the search for "\r\n" below finds an end
        // even when Content-Type comes last.
        const std::string head = data.substr(0, end + 2);
        // Bytes of the body may have arrived together with the head; the loop below fetches just
        // the rest.
        std::string body = data.substr(end + 4);
        // Header names are matched in lower case, while values are cut from the unchanged head.
        // Lowering keeps the length, so an offset found in one text fits the other.
        std::string lowered = head;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::size_t lengthAt = lowered.find("content-length:");
        // 15 is the length of "content-length:", and stoul skips the blank after it. Without the
        // header the length is 0 and the loop below does not run.
        const std::size_t length = lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 15));
        char buffer[65536];
        while (body.size() < length)
        {
            const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            body.append(buffer, static_cast<std::size_t>(n));
        }
        // 5 is the length of "/put/": from "PUT /put/abc HTTP/1.1" the name is "abc", ending at
        // the next blank.
        const std::size_t nameAt = head.find("/put/") + 5;
        const std::string name = head.substr(nameAt, head.find(' ', nameAt) - nameAt);
        const std::size_t typeAt = lowered.find("content-type:");
        std::string etagLine;
        {
            // The upload is recorded before the answer goes out, so a client that has seen the 200
            // finds the object stored. The block ends before sending, so a slow client does not
            // hold up the other handlers.
            std::lock_guard<std::mutex> guard(m_lock);
            ++puts[name];
            contentTypes.push_back(typeAt == std::string::npos ? std::string()
                                                               : head.substr(typeAt, head.find("\r\n", typeAt) - typeAt));
            stored.insert(name);
            bodies[name] = body;
            if (etag == Etag::Quoted)
                etagLine = "ETag: " + jsonText(name) + "\r\n";
            else if (etag == Etag::Bare)
                etagLine = "ETag: " + name + "\r\n";
            else if (etag == Etag::Other)
                etagLine = "ETag: \"0123\"\r\n";
        }
        TestSupport::sendAll(connection, "HTTP/1.1 200 OK\r\n" + etagLine + "Content-Length: 0\r\nConnection: close\r\n\r\n");
    }

    std::string putUrl(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(m_putPort) + "/put/" + name;
    }

    // Serves both request forms: an object with "gen_sign_url_reqs" is a batch and gets an array,
    // any other object is a single request and gets one object.
    void sign(const std::string& body, httplib::Response& response)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        rapidjson::Document request;
        request.Parse(body.c_str(), body.size());
        if (request.HasParseError() || !request.IsObject())
        {
            response.status = 400;
            return;
        }
        if (!request.HasMember("gen_sign_url_reqs"))
        {
            ++singleRequests;
            // The prepared text is sent as it is, after the request was counted, so a test can
            // tell a refused answer from a request that never came.
            if (!singleAnswer.empty())
            {
                response.set_content(singleAnswer, "application/json");
                return;
            }
            const std::string name = request["object_name"].GetString();
            const std::string access = singleScheme + "://127.0.0.1:" + std::to_string(m_port) + "/obj/" + name;
            response.set_content("{\"url\":" + jsonText(putUrl(name)) + ",\"access_url\":" + jsonText(access) + "}",
                                 "application/json");
            return;
        }
        std::vector<std::string> elements;
        std::vector<std::string> passThroughs;
        for (const rapidjson::Value& entry : request["gen_sign_url_reqs"].GetArray())
        {
            const std::string name = entry["object_name"].GetString();
            const std::string passThrough = entry["passthrough_params"].GetString();
            // The parameter is sent back unchanged with its element, so an answer in the wrong
            // order can be told from one in the right order.
            passThroughs.push_back(passThrough);
            elements.push_back("{\"url\":" + jsonText(putUrl(name)) + ",\"access_url\":" +
                               jsonText(url("/obj/" + name)) + ",\"object_name\":" +
                               jsonText(objectName.empty() ? name : objectName + name) +
                               ",\"passthrough_params\":" + jsonText(passThrough) + "}");
        }
        batchPassThroughs.push_back(passThroughs);
        // Only the elements change places; each keeps its own name, addresses and parameter.
        if (reverseBatches)
            std::reverse(elements.begin(), elements.end());
        std::string answer = "[";
        for (std::size_t i = 0; i < elements.size(); ++i)
            answer += (i ? "," : "") + elements[i];
        // The body stays complete under an error status, so with 500 it is the status alone that
        // makes the batch fail.
        response.status = batchStatus;
        response.set_content(answer + "]", "application/json");
    }

    // Room for every connection the transfer service has open at once.
    static constexpr int kAcceptBacklog = ResourceDownloadMCurlHelper::TransferLimit;

    httplib::Server m_server;
    socket_t m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    int m_putListener = -1;
    int m_putPort = 0;
    std::thread m_putThread;
};

class SignedArtUploaderTest : public ::testing::Test
{
protected:
    // The address and the uploader are set through static functions and so outlast one fixture.
    // Each test sets them anew because the storage's port differs.
    void SetUp() override
    {
        m_root = m_folder.path();
        m_game = m_root / "game";
        fs::create_directories(m_game);
        ResourceMD5Maker::setSignUrl(m_storage.url("/sign").c_str());
        ResourceMD5Maker::setArtResourceUploader(&SignedArtUploader::instance());
    }
    void TearDown() override
    {
        // Runs while m_storage still exists, as members are destroyed after TearDown: the transfer
        // service stops before the server it talks to goes away.
        ResourceMD5Maker::setArtResourceUploader(nullptr);
        ResourceDownloadMCurlHelper::stopService();
    }

    void write(const std::string& relative, const std::string& content)
    {
        const fs::path file = m_game / relative;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the content is on file
        // before a job reads it.
        std::ofstream(file, std::ios::binary) << content;
    }
    // Packs the game folder; the records of "game_res_config.txt".
    std::map<std::string, std::string> pack(bool allowRetry)
    {
        // The script gives the game folder something besides art. The exact comparisons of records
        // below list no entry for it.
        write("main.lua", "print(1)");
        // Removes the records of an earlier job, so a job that writes none yields an empty map and
        // not the old entries.
        fs::remove(m_game / "game_res_config.txt");
        testing::internal::CaptureStdout();
        ResourceMD5Maker::processGameFolder(m_root.string().c_str(), "game", 0, "", allowRetry);
        testing::internal::GetCapturedStdout();
        std::map<std::string, std::string> records;
        std::ifstream in(m_game / "game_res_config.txt", std::ios::binary);
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Splits at the first '=': "a.png=n-12" gives "a.png" and "n-12". Lines without one
            // are skipped.
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                records[line.substr(0, equals)] = line.substr(equals + 1);
        }
        // The next job reads no records of this one.
        fs::remove_all(m_game / "tools");
        return records;
    }

    ArtStorage m_storage;
    StreamTempFolder m_folder;
    fs::path m_root;
    fs::path m_game;
};
}

TEST_F(SignedArtUploaderTest, KeysGoOutInBatchesOfAThousandWithTheirPositions)
{
    StringVector paths;
    StringVector md5s;
    for (int i = 0; i < 1001; ++i)
    {
        const std::string content = "art " + std::to_string(i);
        write("art/" + std::to_string(i) + ".png", content);
        paths.push_back((m_game / "art" / (std::to_string(i) + ".png")).string().c_str());
        md5s.push_back(contentMd5(content).c_str());
    }
    // Exactly a thousand keys still fit one batch, which is the upper edge of the limit.
    SignedArtUploader::instance().processAllArtResource(StringVector(paths.begin(), paths.begin() + 1000),
                                                        StringVector(md5s.begin(), md5s.begin() + 1000));
    ASSERT_EQ(m_storage.batchPassThroughs.size(), 1u);
    EXPECT_EQ(m_storage.batchPassThroughs[0].size(), 1000u);
    EXPECT_EQ(m_storage.puts.size(), 1000u);

    // All 1001 keys are sent again and need two batches, so the total rises from one to three. The
    // last key carries ".1000": positions count through the whole list and do not restart with a
    // batch.
    SignedArtUploader::instance().processAllArtResource(paths, md5s);
    ASSERT_EQ(m_storage.batchPassThroughs.size(), 3u);
    EXPECT_EQ(m_storage.batchPassThroughs[1].size(), 1000u);
    EXPECT_EQ(m_storage.batchPassThroughs[1][0], std::string(md5s[0].c_str()) + ".0");
    EXPECT_EQ(m_storage.batchPassThroughs[2], std::vector<std::string>{std::string(md5s[1000].c_str()) + ".1000"});
    // The first thousand were stored: only the last one is uploaded.
    EXPECT_EQ(m_storage.puts.size(), 1001u);
    EXPECT_EQ(m_storage.puts[md5s[1000].c_str()], 1);
    EXPECT_EQ(m_storage.bodies[md5s[1000].c_str()], "art 1000");
    EXPECT_EQ(m_storage.contentTypes.back(), "Content-Type:multipart/form-data");
}

TEST_F(SignedArtUploaderTest, SameContentIsCheckedAndStoredOnceAndRecordedForEveryFile)
{
    write("a.png", "shared");
    write("sub/b.png", "shared");
    write("present.png", "already there");
    // Placed in the storage beforehand, so its check answers 200 and no upload may follow, yet the
    // file must still get a record.
    m_storage.stored.insert(contentMd5("already there"));
    m_storage.objectName = "n-";
    const auto records = pack(false);
    const std::string shared = contentMd5("shared");
    EXPECT_EQ(records, (std::map<std::string, std::string>{{"a.png", "n-" + shared},
                                                           {"present.png", "n-" + contentMd5("already there")},
                                                           {"sub/b.png", "n-" + shared}}));
    EXPECT_EQ(m_storage.checks[shared], 1);
    EXPECT_EQ(m_storage.puts[shared], 1);
    EXPECT_EQ(m_storage.checks[contentMd5("already there")], 1);
    EXPECT_EQ(m_storage.puts.count(contentMd5("already there")), 0u);
}

TEST_F(SignedArtUploaderTest, AnUploadCountsOnlyWithTheMd5InItsEtag)
{
    struct Case
    {
        ArtStorage::Etag etag;
        bool stored;
    };
    const Case cases[] = {
        {ArtStorage::Etag::Quoted, true},
        {ArtStorage::Etag::Bare, true},
        {ArtStorage::Etag::None, false},
        {ArtStorage::Etag::Other, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        // New content for each case gives a new digest, so a count of 1 belongs to this case alone
        // and no object of an earlier case is found in the storage.
        const std::string content = "art for case " + std::to_string(index++);
        fs::remove_all(m_game);
        write("x.png", content);
        m_storage.etag = c.etag;
        const auto records = pack(false);
        EXPECT_EQ(records.count("x.png"), c.stored ? 1u : 0u);
        EXPECT_EQ(m_storage.puts[contentMd5(content)], 1);
    }
}

TEST_F(SignedArtUploaderTest, AnswersOutOfOrderAreRetriedSinglyUnlessRetryIsOff)
{
    write("a.png", "first");
    write("b.png", "second");
    // With two files the reversed answer puts each element in the other's place, so the batch is
    // refused although its status is 200.
    m_storage.reverseBatches = true;
    m_storage.objectName = "ignored-";
    const auto records = pack(true);
    // The single path records the MD5 itself.
    EXPECT_EQ(records, (std::map<std::string, std::string>{{"a.png", contentMd5("first")}, {"b.png", contentMd5("second")}}));
    EXPECT_EQ(m_storage.singleRequests, 2);
    EXPECT_EQ(m_storage.checks.size(), 2u);

    // Without retries a failed batch stays failed and nothing more is asked.
    fs::remove_all(m_game);
    write("c.png", "third");
    m_storage.batchStatus = 500;
    // The total is kept so that the check below proves exactly one more batch request, with no
    // repeat.
    const int batches = static_cast<int>(m_storage.batchPassThroughs.size());
    EXPECT_TRUE(pack(false).empty());
    EXPECT_EQ(static_cast<int>(m_storage.batchPassThroughs.size()), batches + 1);
    EXPECT_EQ(m_storage.singleRequests, 2);
    EXPECT_EQ(m_storage.checks.count(contentMd5("third")), 0u);
    // The call takes no retry argument; the setting left by pack(false) decides. It returns before
    // asking the signing service, as the unchanged count shows.
    EXPECT_EQ(SignedArtUploader::instance().uploadFileSync((m_game / "c.png").string().c_str(), "{}", contentMd5("third").c_str()),
              UploadResult::RetryOff);
    EXPECT_EQ(m_storage.singleRequests, 2);
}

TEST_F(SignedArtUploaderTest, TheSinglePathChecksAtTheAddressAsAnswered)
{
    // An https read address over a plain server: the check cannot succeed, so the file is
    // uploaded rather than taken for stored on a plain-HTTP answer.
    write("d.png", "fourth");
    const std::string md5 = contentMd5("fourth");
    // The object is there, so a check sent over plain http would find it and skip the upload. An
    // upload therefore proves that the https address was used as answered.
    m_storage.stored.insert(md5);
    m_storage.singleScheme = "https";
    m_storage.batchStatus = 500;
    pack(true);
    EXPECT_EQ(m_storage.singleRequests, 1);
    EXPECT_EQ(m_storage.checks.count(md5), 0u);
    EXPECT_EQ(m_storage.puts[md5], 1);
}

// Both answers come from a service: a deeply nested one is refused without exhausting the stack.
TEST_F(SignedArtUploaderTest, DeeplyNestedAnswersAreRefused)
{
    // Each bracket opens one more level, so a parser that recursed for each would need 200000
    // nested calls.
    const std::string nested(200000, '[');
    std::map<String, UploadResInfo> records;
    EXPECT_FALSE(SignedArtUploader::readBatchAnswer(nested.c_str(), {"k0"}, {"k0.0"}, records));
    EXPECT_TRUE(records.empty());

    write("e.png", "fifth");
    // The failing batch sends the job down the single path, where the nested text is the answer.
    // The count above zero proves that it got there.
    m_storage.batchStatus = 500;
    m_storage.singleAnswer = nested;
    EXPECT_EQ(pack(true).count("e.png"), 0u);
    EXPECT_GT(m_storage.singleRequests, 0);
    EXPECT_TRUE(m_storage.puts.empty());
}
}
