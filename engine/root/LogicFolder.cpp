/*
 * Picks the zip that a folder's version file names, then deletes the folder's other listed files.
 * Each failed test returns an empty path before the deletion starts, so a refused folder keeps its
 * files.
 */
#include "engine/root/LogicFolder.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/PathUtil.h"

namespace ZEPH
{
namespace
{
constexpr const char* kVersionFileName = "logic_version";
}

String LogicFolder::selectCurrentZip(const String& folder)
{
    if (!PathUtil::IsDirExist(folder))
        return String();
    const String versionFile = folder + "/" + kVersionFileName;
    if (!PathUtil::IsFileExist(versionFile))
        return String();

    String zipName;
    FileResourceManager::ReadFileAsText(versionFile, zipName);
    if (!isPlainFileName(zipName))
    {
        ZEPH_LOG_ERROR("Root::setupResource: %s does not hold a plain zip file name, ignored", versionFile.c_str());
        return String();
    }
    const String zip = folder + "/" + zipName;
    if (!PathUtil::IsFileExist(zip))
        return String();

    StringVector files;
    PathUtil::EnumFilesInDir(files, folder, false, false, false, true, false);
    for (const String& name : files)
    {
        // The version file is spared as well, since the next start reads it to find the zip.
        if (name != kVersionFileName && name != zipName)
            PathUtil::DelPath(folder + "/" + name);
    }
    return zip;
}

bool LogicFolder::isPlainFileName(const String& name)
{
    // The two dot names hold no refused character, so the loop below would let them pass.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
    {
        // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as
        // control characters.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}
}
