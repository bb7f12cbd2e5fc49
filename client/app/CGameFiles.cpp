/*
 * Copies, deletes, renames and downloads files for the game, putting each local path to
 * confineGameFile before the operation starts. One refused path ends the call with false. What
 * passes goes on to PathUtil or, for a download, to the installed transfer hook or the template
 * manager.
 */
#include "client/app/CGame.h"

#include "client/app/GameFileConfinement.h"
#include "client/app/TemplateDownloadListeners.h"
#include "client/filetransfer/TemplateManager.h"
#include "engine/root/Root.h"
#include "engine/util/PathUtil.h"

namespace GameClient
{
namespace
{
// The folder of the documents that the shell creates beside the program.
constexpr const char* kDocumentFolder = "./document";
}

bool CGame::confineGameFile(const ZEPH::String& path, const char* function) const
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const ZEPH::String enginePath = root != nullptr ? root->getGamePath() : ZEPH::String();
    // The list is built anew on each call from the current start record, so a restart that changes
    // gameRootDir moves the allowed folders with it.
    return GameFileConfinement::isAllowed(path,
                                          {m_startParameter.gameRootDir, enginePath, ZEPH::String(kDocumentFolder),
                                           m_startParameter.configPath, m_startParameter.gameTempDir},
                                          function);
}

bool CGame::copyDir(const ZEPH::String& from, const ZEPH::String& to)
{
    if (!confineGameFile(from, "CGame::copyDir") || !confineGameFile(to, "CGame::copyDir"))
        return false;
    return ZEPH::PathUtil::CopyPath(from, to);
}

bool CGame::deleteDir(const ZEPH::String& path)
{
    if (!confineGameFile(path, "CGame::deleteDir"))
        return false;
    return ZEPH::PathUtil::DelPath(path);
}

bool CGame::renameFile(const ZEPH::String& from, const ZEPH::String& to)
{
    if (!confineGameFile(from, "CGame::renameFile") || !confineGameFile(to, "CGame::renameFile"))
        return false;
    return ZEPH::PathUtil::RenameFile(from, to);
}

bool CGame::downTemplate(const ZEPH::String& url, const ZEPH::String& path)
{
    if (!confineGameFile(path, "CGame::downTemplate"))
        return false;
    const FileTransferCalls& transfer = m_scriptHooks.fileTransfer;
    // An installed hook replaces the template manager entirely, whose parameters then stay as they
    // were.
    if (transfer.downTemplate)
        return transfer.downTemplate(url, path);
    TemplateManager* templates = TemplateManager::getInstance();
    // Set first, because download is handed only the two listeners.
    templates->setDownloadParams(url, path);
    return templates->download(&TemplateDownloadListeners::onProgress, &TemplateDownloadListeners::onFinished);
}
}
