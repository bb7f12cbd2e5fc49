/*
 * Answers questions about the running game from the start parameters and the state the frame loop
 * keeps, and passes events on to the shell interface, the scripts or the game folder packer. The
 * frame rates read here are the ones updateFrameRate writes. Missing objects are expected: queries
 * then give a fixed value such as -1, an empty string or a zero position, and events are dropped.
 */
#include "client/app/CGame.h"

#include "client/input/InputStateRecorder.h"
#include "client/network/ClientNetwork.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/entity/EntityClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/pack/ResourceMD5Maker.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/util/StringUtil.h"
#include "logic/world/Entity.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

namespace GameClient
{
namespace
{
// A frame rate as scripts read it: truncated, -1 when it is not positive.
std::int32_t scriptFrameRate(float rate) { return rate > 0.0f ? static_cast<std::int32_t>(rate) : -1; }

constexpr std::int32_t kMobileEditorDefaultKind = 1;
constexpr std::int32_t kRemindActionTrigger = 10;
}

bool CGame::isShowPlayerControlUi() const
{
    // Only platform 1 can hide the controls: there showPlayerControlUi decides, while on other
    // platforms it has no effect.
    return m_startParameter.platformId != 1 || m_startParameter.showPlayerControlUi;
}

ZEPH::String CGame::getServerAddr() const
{
    // The cast makes the port an int, the type %d reads from a variable argument list.
    return ZEPH::StringUtil::Format("%s:%d", m_startParameter.ip.c_str(), static_cast<int>(m_startParameter.port));
}

ZEPH::String CGame::getMyGamePath() const
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Callers have to test for the empty string before joining a file name to it, since the result
    // would no longer lie in the game's folder.
    if (root == nullptr)
        return ZEPH::String();
    return m_pathMode == 1 ? root->getRootPath() : root->getWriteablePath();
}

ZEPH::Vector2 CGame::getWndSize() const
{
    return ZEPH::Vector2(static_cast<float>(m_wndWidth), static_cast<float>(m_wndHeight));
}

// A rate of 59.9 reads as 59 and 0.5 as 0, while 0 itself reads as -1; a script can so tell a very
// slow frame from no measurement.
std::int32_t CGame::getFps() const { return scriptFrameRate(m_avgFps); }
std::int32_t CGame::getCurFps() const { return scriptFrameRate(m_curFps); }

// Overwrites the measured rates but not m_fpsSamples, so the next updateFrameRate weighs its
// sample by the old count. RenderTick also replaces m_renderFps whenever there is an engine root.
void CGame::setFrameRates(float rendered, float current, float average)
{
    m_renderFps = rendered;
    m_curFps = current;
    m_avgFps = average;
}

// Asks the client network and not m_ping, which sendPing keeps for its own measurement.
std::int32_t CGame::getPing() const { return m_pClientNetwork != nullptr ? m_pClientNetwork->getPing() : -1; }

ZEPH::String CGame::getGameType() const
{
    // The mobile editor has one fixed game type, whatever gameName says.
    return m_startParameter.isMobileEditor ? ZEPH::String("g2054") : m_startParameter.gameName;
}

ZEPH::Vector2 CGame::getClickPos() const
{
    // Without a recorder the answer is the same as for a press at the origin, so callers cannot
    // tell the two apart.
    if (!m_inputStateRecorder)
        return ZEPH::Vector2(0.0f, 0.0f);
    return ZEPH::Vector2(m_inputStateRecorder->getLastPressedX(), m_inputStateRecorder->getLastPressedY());
}

void CGame::onAppActionTrigger(std::int32_t action, const ZEPH::String& text)
{
    // Action 10 sets the state to 11 and every other action sets it to 10. This needs only the
    // Quadron, so it happens even without a shell interface.
    if (m_pQuadron != nullptr)
        m_pQuadron->gameSettings->m_remindState = action == kRemindActionTrigger ? 11 : 10;
    if (m_pShellInterface != nullptr)
        m_pShellInterface->onAppActionTrigger(action, text);
}

void CGame::onEditorDataReport(const ZEPH::String& event, const ZEPH::String& data, std::int32_t kind)
{
    if (m_pShellInterface == nullptr || !m_startParameter.isMobileEditor)
        return;
    // A kind of 0 counts as not given and is sent as 1; other kinds go through unchanged.
    m_pShellInterface->onEditorDataReport(event, data, kind == 0 ? kMobileEditorDefaultKind : kind);
}

std::int32_t CGame::onProcessGameFolderMobileEditor(const ZEPH::String& rootDir, const ZEPH::String& gameName,
                                                    std::int32_t number, const ZEPH::String& outDir,
                                                    const ZEPH::String& signUrl, const ZEPH::String&)
{
    // The packer reads the game folder, writes its checksums into it and the package beside the
    // output folder: a script's paths, so all three stay inside the folders scripts may reach.
    const char* const function = "CGame::onProcessGameFolderMobileEditor";
    // gameName may hold path parts of its own, so the joined path is checked besides the root. The
    // checks come before the packer is touched: a refusal leaves its mode and sign URL as they
    // were.
    if (!confineGameFile(rootDir, function) || !confineGameFile(rootDir + "/" + gameName, function) ||
        !confineGameFile(outDir, function))
        return ZEPH::ResourceMD5Maker::PackRefused;
    // Set before packing starts, and not switched back here: the mode stays on after the call.
    ZEPH::ResourceMD5Maker::setMobileEditorMode(true, signUrl);
    return ZEPH::ResourceMD5Maker::packGameFolder(rootDir, gameName, static_cast<std::uint32_t>(number), outDir);
}

void CGame::onVoiceOperationResult(std::int32_t code, std::int32_t value, const ZEPH::String& text)
{
    if (m_pQuadron == nullptr || m_pQuadron->world == nullptr || m_pQuadron->player == nullptr)
        return;
    // Reaches the scripts as a player_event. The casts hand over the player as a plain Entity and
    // the event name as a C string.
    m_pQuadron->world->getScriptEngine()->callFunction("player_event", static_cast<QUADRON::Entity*>(m_pQuadron->player),
                                                              static_cast<const char*>("onVoiceOperationResult"), code,
                                                              value, text);
}

// The client network's hook ends here; the seven numbers pass through in the same order,
// unchecked, and are lost without a shell interface.
void CGame::onAppExpResult(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth,
                           std::int32_t fifth, std::int32_t sixth, std::int32_t seventh)
{
    if (m_pShellInterface != nullptr)
        m_pShellInterface->onAppExpResult(first, second, third, fourth, fifth, sixth, seventh);
}

void CGame::loadMapComplete()
{
    if (m_pShellInterface != nullptr)
        m_pShellInterface->loadMapComplete();
}
}
