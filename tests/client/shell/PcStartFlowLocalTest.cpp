/*
 * Checks what the start flow does with the local map package, with launcher values unfit for paths
 * or headers, and with a TLS service whose certificate is self-signed. The files are written under
 * relative names, which works because the fixture has made its temporary folder the current one.
 * The scripted remote map version is 5, so the version given to writeLocalMap decides whether the
 * package stays.
 */
#include "tests/client/shell/PcStartFlowFixture.h"

#include "tests/client/mappackage/MapPackageFiles.h"

#include <cstdlib>

namespace StartFlowTest
{
namespace
{
using Flow = PcStartFlowFixture;

// A valid local copy of g1 with the version: its package, unpacked by the flow's check.
void writeLocalMap(int version)
{
    std::filesystem::create_directories("gameTmp/g1");
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on after the
    // call.
    ASSERT_TRUE(MapPackageTest::writePackage("gameTmp/g1/g1.zip", {{"main.lua", "print('g1')\n"}}));
    std::ofstream("gameTmp/g1/version") << version << "\n";
}

TEST_F(Flow, ALocalMapAsNewAsTheRemoteOneIsKept)
{
    // Local 5 against remote 5: an equal version is new enough, so nothing is deleted or
    // downloaded.
    writeLocalMap(5);
    ASSERT_TRUE(Pelorin::runPcStartFlow(m_record));
    EXPECT_FALSE(m_record.needDownloadMap);
    EXPECT_TRUE(std::filesystem::exists("gameTmp/g1/g1.zip"));
    // The local version travels in the query as resVersion, read from the version file.
    EXPECT_EQ(m_server.received("/v1/game-res").at(0).target,
              "/v1/game-res?gameType=g1&resVersion=5&engineVersion=31337");
    EXPECT_EQ(logCount("[INFO] localMapVersion = 5\n"), 1u);
    EXPECT_EQ(logCount("delete old map package"), 0u);
}

TEST_F(Flow, AnOlderLocalMapPackageIsDeletedForTheDownload)
{
    // Local 4 is below the remote 5, so the package has to go.
    writeLocalMap(4);
    ASSERT_TRUE(Pelorin::runPcStartFlow(m_record));
    EXPECT_TRUE(m_record.needDownloadMap);
    EXPECT_FALSE(std::filesystem::exists("gameTmp/g1/g1.zip"));
    EXPECT_EQ(logCount("[INFO] delete old map package: ./gameTmp/g1/g1.zip\n"), 1u) << shellLog();
}

// The game type names folders and the deleted package; header values end at no line break.
// Either refusal comes before any request and any deletion.
TEST_F(Flow, LauncherValuesThatWouldChangeAPathOrAHeaderAreRefused)
{
    // Bait for "../x": the package path ./gameTmp/../x/../x.zip reduces to ./x.zip, which is this
    // file.
    std::ofstream("x.zip") << "not ours";
    std::filesystem::create_directories("gameTmp");
    struct Case
    {
        Pelorin::PcArgs args;
        std::string failure;
    };
    std::vector<Case> cases;
    // A step to the parent folder, an empty name, a blank, a separator and a bare "..".
    for (const char* gameType : {"../x", "", "g 1", "g/1", ".."})
    {
        cases.push_back({launcherArgs(), "launcher game type is not an identifier"});
        cases.back().args.gameType = gameType;
    }
    cases.push_back({launcherArgs(), "launcher arguments hold a line break"});
    // Sent as it stands, this would end the Access-Token header and start a second one. The two
    // cases below use a lone \n and a lone \r, since either one must be refused by itself.
    cases.back().args.token = std::string(kLauncherToken) + "\r\nX-Other: 1";
    cases.push_back({launcherArgs(), "launcher arguments hold a line break"});
    cases.back().args.lang = "en\nX: 1";
    cases.push_back({launcherArgs(), "launcher arguments hold a line break"});
    cases.back().args.userId = "77\r";
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.args.gameType + "|" + test.args.lang);
        Pelorin::pcArgs = test.args;
        Platform::Analytics::clearCalls();
        // Several cases share a failure text and expectGaveUp wants exactly one match, so the log
        // is started anew for each case.
        Pelorin::openShellLog((m_folder.path() / "korvex_pc.log").string(), false);
        // Version 4 would be deleted as outdated if the flow got past its check, so the package's
        // survival shows that the refusal came first.
        writeLocalMap(4);

        EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
        expectGaveUp(test.failure, "korvex:setPcStartParam:" + test.failure);
        // The server is shared by the cases, so zero here covers the earlier ones as well.
        EXPECT_EQ(m_server.requestCount(), 0u);
        EXPECT_TRUE(std::filesystem::exists("x.zip"));
        EXPECT_TRUE(std::filesystem::exists("gameTmp/g1/g1.zip"));
        EXPECT_EQ(GameClient::MapManager::Instance(), nullptr);
        expectNoSecretLogged();
    }
}

// The services are reached over TLS with the peer verified: a certificate nobody signed is
// the authentication's transport error, and the server hears no request.
TEST_F(Flow, AServiceWithASelfSignedCertificateIsRefused)
{
    const std::string key = (m_folder.path() / "key.pem").string();
    const std::string certificate = (m_folder.path() / "cert.pem").string();
    // The subjectAltName matches the address the flow connects to, so the missing signer is the
    // only ground for refusal. The test needs the openssl program.
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + certificate +
                                " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PlatformServer server(certificate, key);
    scriptSuccess(server);
    useServer(server);

    EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
    EXPECT_EQ(server.requestCount(), 0u);
    // Three attempts leave three log lines, but the message box and the event below come once.
    EXPECT_EQ(logCount(",error code=60\n"), 3u) << shellLog();
    expectGaveUp("auth http error, code: 60", "korvex:requestGameAuth:auth http error, code: 60");
    // The whole list is compared, so a second event from a retry would fail the test.
    EXPECT_EQ(Platform::Analytics::calls(),
              std::vector<std::string>{"addErrorEvent:5,korvex:requestGameAuth:auth http error, code: 60"});
}
}
}
