/*
 * Follows the start flow through its three requests, authentication, map resources and dispatch,
 * and checks what each one sends, records, logs and retries. Most tests run the whole flow against
 * the scripted server and change one answer or one launcher value. The dispatch retry, the address
 * split and the choice of service are called directly. The steps depend on each other: the
 * authentication answer supplies the dispatch address, token and region, and the resource answer
 * supplies the map version in the dispatch body, so a failed step must leave the later paths
 * without requests.
 */
#include "tests/client/shell/PcStartFlowFixture.h"

#include "client/shell/StartFlowRequests.h"
#include "platform/http/HttpUrl.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <cstdio>
#include <cstdlib>

namespace StartFlowTest
{
namespace
{
using Flow = PcStartFlowFixture;
// The paths serve both to script an answer and to look up what arrived, so they have to equal the
// path the server sees, without the query.
constexpr const char* kAuth = "/game/api/v2/game/auth";
constexpr const char* kResources = "/v1/game-res";
constexpr const char* kDispatch = "/v1/dispatch";

// jq's reading of the text (jq -c with the filter).
std::string jq(const std::string& json, const std::string& filter)
{
    // The text goes through a file, so its quotes and backslashes need no shell escaping. The
    // filter stands between single quotes in the command and must contain none itself.
    const std::filesystem::path input = std::filesystem::current_path() / "jq-input.json";
    // The temporary stream closes at the end of this statement, so the file is complete before jq
    // opens it.
    std::ofstream(input, std::ios::binary) << json;
    const std::string command = "jq -c '" + filter + "' " + input.string();
    std::string output;
    // If the pipe cannot be opened the result stays empty, which matches none of the expected
    // outputs.
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        // A line longer than the buffer arrives in pieces, which the appending joins again.
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        // Invalid JSON makes jq exit with an error; replacing the output keeps a partial one from
        // passing as a result.
        if (::pclose(pipe) != 0)
            output = "<jq failed>";
    }
    return output;
}

TEST_F(Flow, ALauncherStartIsSignedInAndDispatchedWithWhatTheServicesAnswered)
{
    ASSERT_TRUE(Pelorin::runPcStartFlow(m_record));

    EXPECT_TRUE(m_record.isMultiplayerGame);
    EXPECT_EQ(m_record.configPath, "./document/");
    EXPECT_EQ(m_record.userId, 77u);
    EXPECT_EQ(m_record.nickName, "Nick");
    EXPECT_EQ(m_record.lang, "en_US");
    EXPECT_EQ(m_record.gameName, "g1");
    EXPECT_EQ(m_record.baseUrl, m_server.url().c_str());
    // The launcher's token is kept as userToken, while token holds the signature of the
    // authentication answer. The token of that answer shows up only in the dispatch header checked
    // below.
    EXPECT_EQ(m_record.userToken, kLauncherToken);
    EXPECT_EQ(m_record.token, kSignature);
    EXPECT_EQ(m_record.timestamp, 1234567u);
    EXPECT_EQ(m_record.remoteMapVersion, 5);
    EXPECT_EQ(m_record.mapDownloadUrl, "http://127.0.0.1:9/g1.zip");
    EXPECT_TRUE(m_record.needDownloadMap); // nothing local
    EXPECT_EQ(m_record.ip, "10.0.0.5");
    EXPECT_EQ(m_record.port, 19130);
    // One call, with the launcher's token, the chosen base URL and inviter 0.
    EXPECT_EQ(m_userInfo, std::vector<std::string>{std::string(kLauncherToken) + "|" + m_server.url() + "|0"});
    GameClient::MapManager* maps = GameClient::MapManager::Instance();
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->mapVersion, 5);
    EXPECT_EQ(maps->mapUrl, "http://127.0.0.1:9/g1.zip");
    EXPECT_EQ(maps->gameTempDir, "./gameTmp");
    EXPECT_TRUE(m_pauses.empty());

    const std::vector<Received> auth = m_server.received(kAuth);
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].method, "GET");
    // The 31337 comes from the Media/engineVersion.json that SetUp wrote.
    EXPECT_EQ(auth[0].target, std::string(kAuth) + "?typeId=g1&targetId=77&gameVersion=31337");
    EXPECT_EQ(auth[0].header("userId"), "77");
    EXPECT_EQ(auth[0].header("language"), "en_US");
    EXPECT_EQ(auth[0].header("Access-Token"), kLauncherToken);
    const std::vector<Received> resources = m_server.received(kResources);
    ASSERT_EQ(resources.size(), 1u);
    // With no local map the version is sent as 0.
    EXPECT_EQ(resources[0].target, std::string(kResources) + "?gameType=g1&resVersion=0&engineVersion=31337");
    EXPECT_EQ(resources[0].header("userId"), "77");
    EXPECT_EQ(resources[0].header("Access-Token"), kLauncherToken);
    EXPECT_EQ(resources[0].header("language"), "<none>");
    const std::vector<Received> dispatch = m_server.received(kDispatch);
    ASSERT_EQ(dispatch.size(), 1u);
    EXPECT_EQ(dispatch[0].method, "POST");
    EXPECT_EQ(dispatch[0].header("x-tivok-uid"), "77");
    // Two tokens travel side by side: the one from the authentication here, the launcher's in
    // Access-Token.
    EXPECT_EQ(dispatch[0].header("x-tivok-token"), kAuthToken);
    EXPECT_EQ(dispatch[0].header("userId"), "77");
    EXPECT_EQ(dispatch[0].header("language"), "en_US");
    EXPECT_EQ(dispatch[0].header("Access-Token"), kLauncherToken);
    // Compared byte for byte, including the blanks before "name", "pioneer" and "ever". The rid is
    // the region from the authentication, resVersion is the remote version and not the local 0,
    // and targetId is written as a number because "77" is one.
    const std::string body = R"({"clz":0, "name":"Nick","pioneer":true, "ever":31337,"rid":42,"targetId":77,)"
                             R"("resVersion":5,"attributesJson":"mode1"})";
    EXPECT_EQ(dispatch[0].body, body);

    EXPECT_EQ(logCount("[INFO] not NILO! baseUrl is:" + m_server.url() + "\n"), 1u);
    EXPECT_EQ(logCount("[INFO] engine version = 31337\n"), 1u);
    EXPECT_EQ(logCount("[INFO] regionId = 42\n"), 1u);
    EXPECT_EQ(logCount("[INFO] localMapVersion = 0\n"), 1u);
    // With no package to delete this line is logged as ERROR; the local map test sees the same
    // text as INFO after a real deletion.
    EXPECT_EQ(logCount("[ERROR] delete old map package: ./gameTmp/g1/g1.zip\n"), 1u);
    EXPECT_EQ(logCount("[INFO] remoteMapVersion = 5, mapUrl = http://127.0.0.1:9/g1.zip\n"), 1u);
    EXPECT_EQ(logCount("[INFO] dispatch body = [" + body + "]\n"), 1u);
    // The authentication answer is logged with both values masked and its other fields readable.
    EXPECT_EQ(logCount(R"("token":"***","timestamp":1234567,"signature":"***")"), 1u) << shellLog();
    EXPECT_EQ(logCount("[INFO] game ip = 10.0.0.5, game port = 19130\n"), 1u);
    EXPECT_EQ(logCount("[INFO] pc startParam = {\n"), 1u);
    EXPECT_EQ(logCount("    token: ***\n    userToken: ***\n"), 1u);
    expectNoSecretLogged();
    EXPECT_TRUE(Platform::Analytics::calls().empty());
}

// The services' map addresses may be signed: the record keeps them whole, the log shows neither
// their query nor the answers' copies.
TEST_F(Flow, SignedMapAddressesStayOutOfTheLog)
{
    // Both signed addresses contain "map-secret", so the single search at the end covers this one
    // and the dispatch answer's.
    const std::string mapUrl = "https://cdn.example/maps/g1.zip?sign=map-secret-4&expires=9";
    // Replaces the answer SetUp scripted for this path; the authentication keeps its own.
    m_server.script(kResources, {{200, R"({"code":0,"data":{"resVersion":5,"durl":")" + mapUrl + R"("},"message":""})"}});
    m_server.script(kDispatch, {{200, R"({"code":1,"data":{"mname":"m1","downurl":"https://cdn.example/d?sign=map-secret-5",)"
                                      R"("gaddr":"10.0.0.5:19130"},"message":""})"}});
    ASSERT_TRUE(Pelorin::runPcStartFlow(m_record));
    EXPECT_EQ(m_record.mapDownloadUrl, mapUrl.c_str());
    // The part before the question mark stays readable in the log, and "***" stands for the whole
    // query.
    EXPECT_EQ(logCount("[INFO] remoteMapVersion = 5, mapUrl = https://cdn.example/maps/g1.zip?***\n"), 1u) << shellLog();
    EXPECT_EQ(shellLog().find("map-secret"), std::string::npos) << shellLog();
}

TEST_F(Flow, AUserIdThatIsNoNumberIsZeroInTheRecordAndSentAsItStands)
{
    // The record's id is numeric, so this text becomes 0 there, while the headers are built from
    // the launcher's text.
    Pelorin::pcArgs.userId = "player-x";
    ASSERT_TRUE(Pelorin::runPcStartFlow(m_record));
    EXPECT_EQ(m_record.userId, 0u);
    EXPECT_EQ(m_server.received(kAuth).at(0).header("userId"), "player-x");
    EXPECT_EQ(m_server.received(kDispatch).at(0).header("x-tivok-uid"), "player-x");
}

// Each failed attempt is logged; the last failure is shown once and sent to analytics.
TEST_F(Flow, GameAuthenticationRetriesEachFailureButTheLowerVersionCode)
{
    // Left open after the signature, so a case can close it, add fields to it or break it off.
    const std::string data =
        std::string(R"("data":{"token":")") + kAuthToken + R"(","signature":")" + kSignature + R"(")";
    struct Case
    {
        Answer answer;
        std::size_t attempts;
        std::string logLine;
        std::string failure;
    };
    // The order of the checks shows in near-equal answers. Without "message" the answer lacks a
    // field even though its data is null as well; with "message" present the null data is what
    // gets reported. The last case has every data field but the region. The truncated answer shows
    // that the token is masked even in text that does not parse. Code 2009 is the one failure that
    // ends after a single attempt.
    const Case cases[] = {
        {{200, R"({"code":2009,"data":null,"message":"old"})"}, 1,
         R"([ERROR] setPcStartParam::game_auth failed, text={"code":2009)",
         "not allowed to enter lower version for protecting your data"},
        {{200, R"({"code":5,"data":null,"message":"busy"})"}, 3, "[ERROR] setPcStartParam::game_auth failed, text=",
         "auth http respone code: 5"},
        {{500, "{" + data + "}}"}, 3, "[ERROR] setPcStartParam::game_auth request failed,please check network,res=",
         "auth http failed, status_code: 500"},
        {{200, R"({"code":1,)" + data + ","}, 3,
         R"([ERROR] setPcStartParam::game_auth error, parse json fail,text={"code":1,"data":{"token":"***")",
         "game auth response format error"},
        {{200, R"({"code":1,"data":null})"}, 3, "[ERROR] setPcStartParam::game_auth error,lack of field,text=",
         "game auth response lack field"},
        {{200, R"({"code":1,"data":null,"message":""})"}, 3, "[ERROR] setPcStartParam::game_auth error, data is null\n",
         "game auth response data null"},
        {{200, R"({"code":1,)" + data + R"(,"timestamp":1,"dispUrl":"x"},"message":""})"}, 3,
         "[ERROR] setPcStartParam::game_auth error,data error,text=", "game auth response data lack field"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.failure);
        // A new server for each case starts the request counts at zero. Only the authentication
        // path is scripted, and its single answer is repeated for the retries.
        PlatformServer server;
        server.script(kAuth, {test.answer});
        useServer(server);
        Platform::Analytics::clearCalls();
        Pelorin::openShellLog((m_folder.path() / "korvex_pc.log").string(), false);

        EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
        EXPECT_EQ(server.received(kAuth).size(), test.attempts);
        // The total equals the authentication's own count, so no resource or dispatch request
        // followed.
        EXPECT_EQ(server.requestCount(), test.attempts);
        EXPECT_EQ(logCount(test.logLine), test.attempts) << shellLog();
        expectGaveUp(test.failure, "korvex:requestGameAuth:" + test.failure);
        expectNoSecretLogged();
        // These retries follow each other without a pause, unlike those of the dispatch.
        EXPECT_TRUE(m_pauses.empty());
        // A failed authentication leaves the timestamp at its default, even in the last case,
        // whose answer carries a timestamp of 1.
        EXPECT_EQ(m_record.timestamp, GameClient::StartParameter().timestamp);
    }
}

TEST_F(Flow, AClosedPortGivesTheTransportErrorOfTheAuthentication)
{
    const HttpTest::RefusingLocalPort refusing;
    const int port = refusing.port();
    useAddress("http://127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
    // The logged address is the base URL with the request path appended, once for each of the
    // three attempts.
    EXPECT_EQ(logCount("[ERROR] setPcStartParam::game_auth request failed, authUrl=http://127.0.0.1:" +
                       std::to_string(port) + "/game/api/v2/game/auth,error code=7\n"),
              3u)
        << shellLog();
    expectGaveUp("auth http error, code: 7", "korvex:requestGameAuth:auth http error, code: 7");
}

TEST_F(Flow, GameResourcesLackingTheAddressFailAfterThreeAttempts)
{
    // The code also differs from the scripted success, but what gets reported is the missing durl.
    m_server.script(kResources, {{200, R"({"code":1,"data":{"resVersion":5},"message":""})"}});
    EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
    EXPECT_EQ(m_server.received(kResources).size(), 3u);
    // The flow stops here: without a map version there is no dispatch.
    EXPECT_TRUE(m_server.received(kDispatch).empty());
    EXPECT_EQ(logCount("[ERROR] setPcStartParam::v1/game-res data error,lack of field\n"), 3u);
    const std::string failure = "game resource response, lack field of resVersion or durl";
    expectGaveUp(failure, "korvex:requestRemoteMapVersion:" + failure);
    // What the authentication gave stays in the record.
    EXPECT_EQ(m_record.token, kSignature);
    EXPECT_TRUE(m_record.mapDownloadUrl.empty());
}

TEST_F(Flow, ABusyDispatchPausesFiveSecondsAfterEachOfItsThreeAttempts)
{
    m_server.script(kDispatch, {{200, R"({"code":3,"data":null,"message":"full"})"}});
    EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
    EXPECT_EQ(m_server.received(kDispatch).size(), 3u);
    // There is a pause after the last attempt too, so a real run would wait 15 seconds before
    // giving up.
    EXPECT_EQ(m_pauses, (std::vector<long long>{5000, 5000, 5000}));
    // Logged once, after the attempts are used up, not once for each.
    EXPECT_EQ(logCount("[ERROR] setPcStartParam::v1/dispatch request failed, have tried ncount=3\n"), 1u);
    // The message shown and the analytics event are worded differently here, so both are spelled
    // out.
    expectGaveUp("dispatch request has tried its best", "korvex:requestDispatch:maximum trying");
}

TEST_F(Flow, ADispatchThatFailsToConnectOrAnswersAnErrorStatusPausesOneSecond)
{
    GameClient::StartParameter record;
    Pelorin::GameServerAddress address;
    const HttpTest::RefusingLocalPort refusing;
    // The base URL alone; requestDispatch appends its own path.
    const std::string closed = refusing.url("");
    // Called directly, so no authentication or resource answer is needed. The body is a
    // placeholder, since nothing is there to read it.
    EXPECT_FALSE(Pelorin::requestDispatch(Pelorin::pcArgs, closed, "{}", kAuthToken, address));
    // As with a busy dispatch, the third failure is followed by a pause as well, only a shorter
    // one.
    EXPECT_EQ(m_pauses, (std::vector<long long>{1000, 1000, 1000}));
    EXPECT_EQ(logCount("[ERROR] setPcStartParam::v1/dispatch request failed, please check network, "
                       "dispRes.error.code=7\n"),
              3u);

    // Emptied so that the second half counts its own pauses.
    m_pauses.clear();
    // A failure, then the answer: the pause comes between them only.
    m_server.script(kDispatch, {{503, "down"}, {200, dispatchAnswer("[::1]:443")}});
    EXPECT_TRUE(Pelorin::requestDispatch(Pelorin::pcArgs, m_server.url(), "{}", kAuthToken, address));
    EXPECT_EQ(m_pauses, std::vector<long long>{1000});
    // The brackets stay part of the host; only the last colon separates the port.
    EXPECT_EQ(address.host, "[::1]");
    EXPECT_EQ(address.port, 443);
    EXPECT_EQ(logCount("[ERROR] setPcStartParam::v1/dispatch request failed, dispRes.status_code=503\n"), 1u);
}

TEST_F(Flow, ADispatchAnswerWithoutDataOrAUsableAddressGivesUpAtOnce)
{
    struct Case
    {
        std::string answer;
        std::string logLine;
        std::string failure;
        std::string event;
    };
    // The second answer lacks downurl. The third has all its fields, but its address has no port
    // and is reported in the same way as a missing field.
    const Case cases[] = {
        {R"({"code":1,"data":null,"message":""})", "[ERROR] setPcStartParam::dispatch request failed,data is null\n",
         "dispatch response data null", "korvex:requestDispatch:null response"},
        {R"({"code":1,"data":{"mname":"m","gaddr":"1.2.3.4:5"},"message":""})",
         "[ERROR] setPcStartParam::dispatch data error,lack of field\n", "dispatch response data lack field",
         "korvex:requestDispatch:field not found"},
        {dispatchAnswer("10.0.0.5"), "[ERROR] setPcStartParam::dispatch data error,lack of field\n",
         "dispatch response data lack field", "korvex:requestDispatch:field not found"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.answer);
        PlatformServer server;
        // The whole success is scripted first, then the dispatch answer is replaced, so the flow
        // reaches its last step.
        scriptSuccess(server);
        server.script(kDispatch, {{200, test.answer}});
        useServer(server);
        Platform::Analytics::clearCalls();
        Pelorin::openShellLog((m_folder.path() / "korvex_pc.log").string(), false);

        EXPECT_FALSE(Pelorin::runPcStartFlow(m_record));
        // An answer that arrived but cannot be used is not asked for again, so there is one
        // request and no pause.
        EXPECT_EQ(server.received(kDispatch).size(), 1u);
        // The request counts as successful in the log, and the complaint about its content follows
        // as a line of its own.
        EXPECT_EQ(logCount("[INFO] disp request succ, url=" + server.url() + "/v1/dispatch, res="), 1u);
        EXPECT_EQ(logCount(test.logLine), 1u) << shellLog();
        expectGaveUp(test.failure, test.event);
        EXPECT_TRUE(m_pauses.empty());
        // The failed run leaves the ip alone, although the third answer names 10.0.0.5.
        EXPECT_EQ(m_record.ip, "127.0.0.1");
    }
}

TEST_F(Flow, GameAddressesSplitAtTheirLastColonIntoHostAndPort)
{
    struct Case
    {
        const char* address;
        bool valid;
        const char* host;
        std::uint16_t port;
    };
    // Ports run from 1 to 65535 and consist of digits only. 65536 would wrap to 0 in sixteen bits,
    // and "+80" or "-1" would get through a parser that takes signs. An empty host or an empty
    // port is refused too.
    const Case cases[] = {
        {"10.0.0.5:19130", true, "10.0.0.5", 19130}, {"[::1]:443", true, "[::1]", 443},
        {"host:65535", true, "host", 65535},         {"host:1", true, "host", 1},
        {"10.0.0.5", false, "", 0},                  {"host:", false, "", 0},
        {":80", false, "", 0},                       {"host:0", false, "", 0},
        {"host:65536", false, "", 0},                {"host:80x", false, "", 0},
        {"host:-1", false, "", 0},                   {"host:+80", false, "", 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.address);
        // Preset values show that a refused address leaves the result untouched.
        Pelorin::GameServerAddress address{"before", 9};
        EXPECT_EQ(Pelorin::splitGameAddress(test.address, address), test.valid);
        EXPECT_EQ(address.host, test.valid ? test.host : "before");
        EXPECT_EQ(address.port, test.valid ? test.port : 9);
    }
}

// Outside values reach the body as JSON values (quotes and backslashes cannot break it) and the
// query percent-encoded.
TEST_F(Flow, TheDispatchBodyHoldsHostileNamesAndAnEmptyEngineVersionAsJson)
{
    // Pasted in unescaped, the first quote would end the name and the rest could add a second
    // "pioneer" member.
    Pelorin::pcArgs.nickName = R"(Ni"ck\", "pioneer":false)";
    // This value is JSON itself but travels as a string, so the check below has to decode it
    // twice, the second time with fromjson.
    Pelorin::pcArgs.gameAttr = R"({"team":"red \"A\""})";
    // In a query, "&" and "=" would start a further parameter. The text is also no plain number,
    // so the body has to carry it as a string.
    Pelorin::pcArgs.targetId = "007&x=1 ";
    // In the test environment the engine version is taken from the record's testVersion, emptied
    // below, and not from the file.
    Pelorin::pcArgs.testEnv = true;
    m_record.testVersion = "";
    ASSERT_TRUE(Pelorin::runPcStartFlow(m_record));
    const std::string body = m_server.received(kDispatch).at(0).body;
    // Two layers of escaping: the C++ literal stands for jq's output, which is the name as a JSON
    // string, quotes included.
    EXPECT_EQ(jq(body, ".name"), "\"Ni\\\"ck\\\\\\\", \\\"pioneer\\\":false\"\n");
    EXPECT_EQ(jq(body, ".attributesJson | fromjson | .team"), "\"red \\\"A\\\"\"\n");
    // Still true, so the false inside the nickname stayed text.
    EXPECT_EQ(jq(body, ".pioneer"), "true\n");
    EXPECT_EQ(jq(body, ".ever"), "\"\"\n");
    EXPECT_EQ(jq(body, ".targetId"), "\"007&x=1 \"\n");
    // keys_unsorted keeps the order in which the members were sent.
    EXPECT_EQ(jq(body, "keys_unsorted"),
              "[\"clz\",\"name\",\"pioneer\",\"ever\",\"rid\",\"targetId\",\"resVersion\",\"attributesJson\"]\n");
    // "&" becomes %26, "=" becomes %3D and the blank %20. The empty version leaves the bare name
    // gameVersion, without an equals sign.
    EXPECT_EQ(m_server.received(kAuth).at(0).target,
              std::string(kAuth) + "?typeId=g1&targetId=007%26x%3D1%20&gameVersion");
}

TEST_F(Flow, TheEngineVersionAndTheServiceFollowTheLauncherSwitches)
{
    std::filesystem::create_directories("Media");
    // Overwrites the 31337 from SetUp, so 4321 proves that the file was read, while 555 can only
    // be the argument passed below.
    std::ofstream("Media/engineVersion.json") << R"({"engineVersion": 4321})";
    // Plain labels are enough, because the test only compares the chosen address and sends nothing
    // to it.
    Pelorin::platformServiceAddresses() = {"test", "pre", "release", "dev", "main"};
    struct Case
    {
        bool isNilo, testEnv, preEnv;
        const char* baseUrl;
        const char* engineVersion;
    };
    // With isNilo, testEnv wins over preEnv when both are set. Without isNilo, preEnv has no
    // effect. The version follows testEnv alone: 555 when it is set, otherwise the 4321 of the
    // file.
    const Case cases[] = {
        {true, true, false, "test", "555"},   {true, true, true, "test", "555"},
        {true, false, true, "pre", "4321"},   {true, false, false, "release", "4321"},
        {false, true, false, "dev", "555"},   {false, true, true, "dev", "555"},
        {false, false, false, "main", "4321"}, {false, false, true, "main", "4321"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.baseUrl) + (test.preEnv ? " pre" : ""));
        Pelorin::PcArgs args;
        args.isNilo = test.isNilo;
        args.testEnv = test.testEnv;
        args.preEnv = test.preEnv;
        const Pelorin::PlatformService service = Pelorin::choosePlatformService(args, "555");
        EXPECT_EQ(service.baseUrl, test.baseUrl);
        EXPECT_EQ(service.engineVersion, test.engineVersion);
    }
    // The build's test and pre-release services listen on 8899.
    for (const std::string& url : {buildAddresses().test, buildAddresses().preRelease})
    {
        Platform::HttpUrl::Origin origin;
        ASSERT_TRUE(Platform::HttpUrl::originOf(url, origin)) << url;
        EXPECT_EQ(origin.port, "8899") << url;
    }
}
}
}
