/*
 * Fires client events and checks which page number reaches the Lua function loadingUiPage. A
 * recorder script loaded into a Lua engine replaces that function and collects its arguments in a
 * global table, which the tests read back with eval. The shared case table runs twice in one game:
 * before initWorld the client's engine must get the page, afterwards the world's engine must get
 * it and the client's none. Download progress keeps going to the client's engine even when a world
 * exists, and an editor of type 2 shows no page.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/world/LoadWorldEvents.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/event/MapDownloadEvents.h"
#include "logic/event/NetworkEvents.h"
#include "logic/world/World.h"

#include <functional>

namespace
{
// Arguments after the command are joined with commas, so one call with extra values stays one
// entry, such as 15,0.5,250.0. Other commands are ignored.
const char* const RecordPages = "pages = {} function loadingUiPage(command, ...) if command == 'loading_page' then "
                                "pages[#pages + 1] = table.concat({...}, ',') end end";

struct PageCase
{
    const char* event;
    std::function<void()> fire;
    int page;
};

// Page 15 is left out because it carries two values and goes to a different engine once a world
// exists; it has its own test.
std::vector<PageCase> pageCases()
{
    using namespace QUADRON;
    return {
        {"success", [] { NETWORK::NetworkConnectionSuccessfulEvent::fire(); }, 1},
        {"failure", [] { NETWORK::NetworkConnectionFailureEvent::fire(); }, 2},
        {"disconnect", [] { NETWORK::NetworkConnectionDisconnectEvent::fire(); }, 3},
        {"kick out", [] { NETWORK::NetworkConnectionKickOutEvent::fire(); }, 4},
        {"timeout", [] { NETWORK::NetworkConnectionTimeoutEvent::fire(); }, 5},
        {"load start", [] { APPLICATION::LoadWorldStartEvent::fire(); }, 6},
        {"load end", [] { APPLICATION::LoadWorldEndEvent::fire(); }, 7},
        {"login", [] { APPLICATION::LoginSuccEvent::fire(); }, 8},
        {"login failure", [] { APPLICATION::LoginFailureEvent::fire(); }, 9},
        {"token", [] { APPLICATION::LoginTokenErrorEvent::fire(); }, 10},
        {"user attributes", [] { APPLICATION::LoginGetUserAttrFailEvent::fire(); }, 11},
        {"map downloaded", [] { QUADRON::GUI::DownloadMapSuccessEvent::fire(); }, 13},
        {"map failed", [] { QUADRON::GUI::DownloadMapFailureEvent::fire(); }, 14},
        {"version ok", [] { APPLICATION::CheckCSVersionSuccEvent::fire(); }, 16},
        {"version failed", [] { APPLICATION::CheckCSVersionFailEvent::fire(); }, 17},
        {"kicked", [] { APPLICATION::BeKickedEvent::fire(); }, 18},
        {"quitting", [] { APPLICATION::ServerQuittingEvent::fire(); }, 24},
        {"target missing", [] { APPLICATION::LoginTargetNotExistEvent::fire(); }, 26},
    };
}
}

TEST_F(CGameFixture, EachLoadingEventShowsItsPageInTheClientEngineThenInTheWorlds)
{
    game->InitGame(startParameter());
    LUA_REGISTER::LuaEngine& client = *game->getLuaEngine();
    run(client, RecordPages);
    for (const PageCase& c : pageCases())
    {
        SCOPED_TRACE(c.event);
        // Emptying the table before each event makes the joined text prove a single call: a page
        // shown twice would read 1;1 and not 1.
        run(client, "pages = {}");
        c.fire();
        EXPECT_EQ(eval(client, "table.concat(pages, ';')"), std::to_string(c.page));
    }

    QUADRON::Quadron::Instance()->initWorld("main", nullptr);

    QUADRON::World* world = QUADRON::Quadron::Instance()->world;
    LUA_REGISTER::LuaEngine& worldEngine = *world->getScriptEngine();
    // The world's engine has its own globals, so the recorder must be loaded there as well.
    run(worldEngine, RecordPages);
    run(client, "pages = {}");
    for (const PageCase& c : pageCases())
    {
        SCOPED_TRACE(c.event);
        run(worldEngine, "pages = {}");
        c.fire();
        EXPECT_EQ(eval(worldEngine, "table.concat(pages, ';')"), std::to_string(c.page));
    }
    // The client's table was emptied once before the loop, so a single event that still reached it
    // would show here.
    EXPECT_EQ(eval(client, "#pages"), "0");
}

TEST_F(CGameFixture, DownloadProgressShowsPageFifteenWithBothValuesInTheClientEngine)
{
    game->InitGame(startParameter());
    LUA_REGISTER::LuaEngine& client = *game->getLuaEngine();
    run(client, RecordPages);
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);
    QUADRON::World* world = QUADRON::Quadron::Instance()->world;
    run(*world->getScriptEngine(), RecordPages);

    QUADRON::GUI::DownloadMapProgressEvent::fire(0.5f, 250.0f);
    EXPECT_EQ(eval(client, "pages[1]"), "15,0.5,250.0");
    EXPECT_EQ(eval(*world->getScriptEngine(), "#pages"), "0");
}

TEST_F(CGameFixture, TheEditorHasNoLoadingPagesAndAFailingPageScriptStillAnswersTrue)
{
    GameClient::StartParameter start = startParameter();
    start.editorType = 2;
    game->InitGame(start);
    EXPECT_TRUE(game->isEditorType2());
    run(*game->getLuaEngine(), RecordPages);
    QUADRON::NETWORK::NetworkConnectionDisconnectEvent::fire();
    EXPECT_EQ(eval(*game->getLuaEngine(), "#pages"), "0");

    // With the function gone the page call cannot succeed, yet the result stays true.
    run(*game->getLuaEngine(), "loadingUiPage = nil");
    EXPECT_TRUE(game->showLoadingPage(3));
}
