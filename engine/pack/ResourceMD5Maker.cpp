/*
 * Packs a game folder into a zip in one of two ways: whole, or split so that art files go to an
 * uploader as objects and the rest goes into the package. Both ways work on one process-wide
 * state, which beginPacking resets and endPacking releases; the helpers take the folder, the open
 * zip and the records from it instead of from parameters. In the split pack, collected files are
 * compared with the records of the previous pack, then uploaded or added, and upload results come
 * back through recordUploaded and recordUploadFailed. Failures are settled or retried before the
 * path-to-object config is written, and the terrain list, the checksums and the closing of the zip
 * follow in that order.
 */
#include "engine/pack/ResourceMD5Maker.h"

#include "engine/checksum/MD5.h"
#include "engine/log/Log.h"
#include "engine/pack/ArtResourceUploader.h"
#include "engine/resource/ResourcePath.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"
#include "platform/zip/ZipFile.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
using StringSet = std::set<String, std::less<String>, SA<String>>;
using StringMap = std::map<String, String, std::less<String>, SA<std::pair<const String, String>>>;
using FailedMap = std::map<String, StringSet, std::less<String>, SA<std::pair<const String, StringSet>>>;

// Left out by both kinds of pack. "zip" keeps an older package in the game folder out of the new
// one, and "md5" does the same for an older checksums.md5, which is written anew.
const char* const kSkippedExtensions[] = {"zip", "rar", "md5"};
// The split pack uploads these instead of packing them, unless they lie in a non-dynamic folder;
// packGameFolder makes no such difference. Entries must be lower case without a dot, as they are
// compared with lowerExtension.
const char* const kArtExtensions[] = {"png", "jpg", "bmp", "tga", "ico", "mesh", "anim", "effect", "skin", "skel", "mp3", "mp4"};
// Matched by exact name against the first level of the game folder, so "res/tools/" is still
// packed while "tools/" is not. Leaving out "tools" keeps the upload records and the folder config
// stored there out of the package.
const char* const kExcludedTopFolders[] = {"tools", "Logic", ".meta", ".svn", ".git", ".vs", ".idea"};

template <std::size_t N>
bool isOneOf(const String& text, const char* const (&names)[N])
{
    for (const char* name : names)
    {
        if (text == name)
            return true;
    }
    return false;
}

// isOneOf compares exactly, so "Icon.PNG" has to become "png" before it can match the extension
// lists.
String lowerExtension(const String& name)
{
    String ext = PathUtil::GetFileExt(name, false);
    StringUtil::LowerCase(ext);
    return ext;
}

// A zip that keeps the bytes of its entries alive until it is closed, as the writer needs.
struct PackageZip
{
    Platform::ZipFile file;
    // A deque, because push_back leaves its existing elements where they are. In a vector, growth
    // would move the strings, and the bytes of short ones, kept inside the string object, would
    // move with them.
    std::deque<std::string> contents;
};

// Lives for the whole process. A new pack clears the results and the folder, while the uploader,
// the sign URL and the editor mode carry over from one pack to the next.
struct PackerState
{
    bool busy = false;
    // Ends with a slash, which relativePathOf and the plain concatenations rely on. It keeps its
    // value after a pack ends, until the next one begins.
    String gameDir;
    std::unique_ptr<PackageZip> zip;
    bool allowRetry = false;
    bool mobileEditor = false;
    String signUrl;
    // Not owned; it has to stay alive as long as a pack may use it.
    ArtResourceUploader* uploader = nullptr;

    std::mutex packedLock;
    StringSet packed;
    std::mutex successLock;
    // Relative path to object name, for the art files stored in this pack; writeGameResConfig
    // later adds the previous records.
    StringMap success;
    // Names of objects known to be stored, from the previous records and from this pack.
    // recordUploaded changes it under successLock together with the map above.
    StringSet uploaded;
    std::mutex failedLock;
    // Object name to the full paths that failed with it, so files with the same object name share
    // one entry and can be settled together.
    FailedMap failed;
    // Relative path to object name as read from the backup record; needUpload compares the names
    // with fresh MD5s.
    StringMap previous;
    StringSet nonDynamicFolders;
    std::mutex zipLock;
};

// Built on first use, so setters may be called before any pack has begun.
PackerState& state()
{
    static PackerState packer;
    return packer;
}

// A link inside the game folder may lead anywhere: what it leads to outside is neither packed
// (and so uploaded) nor written, and is skipped with a warning.
bool staysInGameFolder(const String& path)
{
    if (ResourcePath::resolvesInsideAny(path, {state().gameDir}))
        return true;
    ZEPH_LOG_WARNING("ResourceMD5Maker skips '%s': a link leads it outside the game folder '%s'.", path.c_str(),
                     state().gameDir.c_str());
    return false;
}

// An empty file counts as read and gives empty content; a caller that needs text has to check for
// that, as checkLogicVersionFiles does. Binary mode keeps line ends and packed bytes unchanged.
bool readWholeFile(const String& path, std::string& content)
{
    std::ifstream in(ResourcePath::systemPath(path), std::ios::binary);
    if (!in)
        return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every file the packer writes lies in the game folder.
bool writeWholeFile(const String& path, std::string_view content)
{
    if (!staysInGameFolder(path))
        return false;
    if (!Platform::DurableFile::replace(ResourcePath::systemPath(path), content.data(), content.size()))
    {
        ZEPH_LOG_ERROR("ResourceMD5Maker cannot write '%s'.", path.c_str());
        return false;
    }
    return true;
}

// Cuts by length without comparing the prefix, so the path must lie under gameDir: with "/g/demo/"
// (8 characters), "/g/demo/ui/a.txt" gives "ui/a.txt". The min keeps substr from throwing on a
// path shorter than the folder; such a path gives an empty string.
String relativePathOf(const String& fullPath)
{
    return fullPath.substr(std::min(fullPath.size(), state().gameDir.size()));
}

// Clears gameDir too, so callers set the folder after this call. The non-dynamic folders are
// cleared by the function that reads them.
void beginPacking()
{
    PackerState& packer = state();
    packer.busy = true;
    packer.success.clear();
    packer.packed.clear();
    packer.failed.clear();
    packer.previous.clear();
    packer.uploaded.clear();
    packer.gameDir.clear();
    packer.zip.reset();
}

// Commits the package; false when the zip could not be written.
bool closeZip()
{
    PackerState& packer = state();
    // No open zip counts as success, so endPacking can run after an explicit close as well as on
    // an early exit.
    if (!packer.zip)
        return true;
    const bool committed = packer.zip->file.close();
    if (!committed)
        ZEPH_LOG_ERROR("ResourceMD5Maker cannot write the package of '%s'.", packer.gameDir.c_str());
    packer.zip.reset();
    return committed;
}

void endPacking()
{
    closeZip();
    state().busy = false;
}

// The package is written new: an older file of that name is removed first.
bool createZip(const String& zipPath)
{
    if (!PathUtil::IsDirExist(PathUtil::GetFileDirPath(zipPath)))
        return false;
    if (PathUtil::IsFileExist(zipPath) && !PathUtil::DelFile(zipPath))
        return false;
    auto zip = std::make_unique<PackageZip>();
    if (!zip->file.open(ResourcePath::systemPath(zipPath)))
        return false;
    // Handed to the state only once it is open, so a zip found there can be written to.
    state().zip = std::move(zip);
    return true;
}

// Adds the entry and the folder entries above it; false when the file cannot be read.
bool addEntry(const String& fullPath)
{
    PackageZip& zip = *state().zip;
    const String relPath = relativePathOf(fullPath);
    std::string content;
    if (!staysInGameFolder(fullPath) || !readWholeFile(fullPath, content))
        return false;
    // For "ui/icons/a.txt" this adds "ui/" and then "ui/icons/". It comes after the read, so an
    // unreadable file leaves no folder entries behind.
    for (std::size_t slash = relPath.find('/'); slash != String::npos; slash = relPath.find('/', slash + 1))
        zip.file.addDirectory(std::string_view(relPath.data(), slash + 1));
    // The content is moved into the zip's own store first and written from there, since the writer
    // needs the bytes until the zip is closed and the local string ends with this call.
    zip.contents.push_back(std::move(content));
    const std::string& stored = zip.contents.back();
    return zip.file.write(std::string_view(relPath.data(), relPath.size()), stored.data(), stored.size());
}

bool addFileToZip(const String& fullPath)
{
    PackerState& packer = state();
    bool added = false;
    {
        std::lock_guard<std::mutex> guard(packer.zipLock);
        added = packer.zip && addEntry(fullPath);
    }
    // Records just the files that really went in: finishZip builds the terrain list and the
    // checksums from this set. The zip lock is already released here, so the two locks are never
    // held together.
    if (added)
    {
        std::lock_guard<std::mutex> guard(packer.packedLock);
        packer.packed.insert(fullPath);
    }
    return true;
}

// Gives "tools/game_res_config_s.txt", or "tools/game_res_config1_s.txt" in mobile editor mode.
// The two modes thus keep separate records, and an upload made in one is not taken as known in the
// other.
String backupRecordPath()
{
    PackerState& packer = state();
    return StringUtil::Format(packer.mobileEditor ? "%stools/game_res_config1%s.txt" : "%stools/game_res_config%s.txt",
                              packer.gameDir.c_str(), "_s");
}

// Needs gameDir to be set. Without a record file nothing counts as stored, and all art files are
// uploaded. Lines that do not split into exactly two fields are ignored, and of two lines for the
// same path the first counts.
void readPreviousRecords()
{
    PackerState& packer = state();
    std::string text;
    if (!readWholeFile(backupRecordPath(), text))
        return;
    for (const String& line : StringUtil::Split(String(text.data(), text.size()), "\r\n"))
    {
        const StringVector fields = StringUtil::Split(line, "=");
        if (fields.size() != 2)
            continue;
        packer.previous.emplace(fields[0], fields[1]);
        packer.uploaded.insert(fields[1]);
    }
}

void readNonDynamicFolders()
{
    PackerState& packer = state();
    packer.nonDynamicFolders.clear();
    std::string text;
    if (!readWholeFile(packer.gameDir + "tools/non_dynamic_folders.cfg", text))
        return;
    for (const String& line : StringUtil::Split(String(text.data(), text.size()), "\r\n"))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // A line "ui/fonts" becomes the full path of that folder with a slash at the end. The
        // slash keeps "ui/fonts2/a.png" from matching as well.
        packer.nonDynamicFolders.insert(packer.gameDir + line + "/");
    }
}

bool inNonDynamicFolder(const String& fullPath)
{
    for (const String& prefix : state().nonDynamicFolders)
    {
        if (fullPath.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

// Lists the first level alone, so that excluded folders are never descended into, and then walks
// the remaining folders in full.
StringVector collectGameFiles()
{
    const String& gameDir = state().gameDir;
    StringVector top;
    PathUtil::EnumFilesInDir(top, gameDir, true, false, true, false, true);
    StringVector found;
    for (const String& entry : top)
    {
        if (!PathUtil::EndsWithSeparator(entry))
        {
            found.push_back(entry);
            continue;
        }
        // Strips the folder path and the closing separator: with gameDir "/g/demo/", the entry
        // "/g/demo/tools/" has 14 characters, and 14 - 8 - 1 = 5 leaves "tools".
        const String name = entry.substr(gameDir.size(), entry.size() - gameDir.size() - 1);
        if (isOneOf(name, kExcludedTopFolders))
            continue;
        if (staysInGameFolder(entry))
            PathUtil::EnumFilesInDir(found, entry, false, true, true, false, true);
    }
    StringVector files;
    for (const String& file : found)
    {
        // Checked again for each file, as a link may also sit deeper inside a folder that itself
        // passed the check.
        if (staysInGameFolder(file))
            files.push_back(file);
    }
    return files;
}

void appendJsonString(std::string& out, const String& text)
{
    out += '"';
    for (const char c : text)
    {
        // The cast below matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, count as less than 0x20 and be escaped as a control character.
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        }
        else
            out += c;
    }
    out += '"';
}

// Writes a JSON object from each folder under "terrain/" to its packed files: "terrain/a/x.bin"
// and "terrain/a/sub/y.bin" give {"a":["x.bin","sub/y.bin"]}. Files directly in "terrain/" belong
// to no folder and are left out. The new file joins the list, so that the checksums written next
// cover it.
void writeTerrainFileList(StringVector& list)
{
    const String path = state().gameDir + "terrain/terrain_files.json";
    const String prefix = state().gameDir + "terrain/";
    if (!PathUtil::IsDirExist(prefix))
        return;
    // Members in order of first appearance.
    std::vector<std::pair<String, std::vector<String>>> members;
    for (const String& file : list)
    {
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        const String inside = file.substr(prefix.size());
        const std::size_t slash = inside.find('/');
        if (slash == String::npos)
            continue;
        const String folder = inside.substr(0, slash);
        auto member = members.begin();
        while (member != members.end() && member->first != folder)
            ++member;
        if (member == members.end())
            member = members.insert(members.end(), {folder, {}});
        member->second.push_back(inside.substr(slash + 1));
    }
    std::string json = "{";
    for (std::size_t m = 0; m < members.size(); ++m)
    {
        if (m != 0)
            json += ',';
        appendJsonString(json, members[m].first);
        json += ":[";
        for (std::size_t f = 0; f < members[m].second.size(); ++f)
        {
            if (f != 0)
                json += ',';
            appendJsonString(json, members[m].second[f]);
        }
        json += ']';
    }
    json += '}';
    if (!writeWholeFile(path, json))
        return;
    list.push_back(path);
    addFileToZip(path);
}

// Writes lines in the form md5sum uses for binary files, "<md5> *<relative path>". Files that
// cannot be read have no MD5 and get no line.
void writeChecksumFile(const StringVector& list)
{
    const String path = state().gameDir + "checksums.md5";
    std::string text;
    for (const String& file : list)
    {
        const String md5 = ResourceMD5Maker::fileMD5(file);
        if (md5.empty())
            continue;
        const String line = StringUtil::Format("%s *%s\n", md5.c_str(), relativePathOf(file).c_str());
        text.append(line.data(), line.size());
    }
    if (writeWholeFile(path, text))
        addFileToZip(path);
}

void writeGameResConfig()
{
    PackerState& packer = state();
    // emplace leaves existing keys alone, so a fresh upload wins over the old record. If the
    // record says ui/a.png=111 and this pack stored it as 222, 222 stays; an art file that was not
    // uploaded again keeps its 111 and stays reachable.
    for (const auto& [relPath, objectName] : packer.previous)
        packer.success.emplace(relPath, objectName);
    if (packer.success.empty())
        return;
    std::string text;
    for (const auto& [relPath, objectName] : packer.success)
    {
        const String line = StringUtil::Format("%s=%s\r\n", relPath.c_str(), objectName.c_str());
        text.append(line.data(), line.size());
    }
    const String path = packer.gameDir + "game_res_config.txt";
    if (!writeWholeFile(path, text))
        return;
    // The backup is what the next pack reads as the uploads made: rewritten whole, never copied over.
    const String backup = backupRecordPath();
    if (!staysInGameFolder(backup) || !PathUtil::CreateDir(PathUtil::GetFileDirPath(backup)) ||
        !writeWholeFile(backup, text))
        ZEPH_LOG_ERROR("ResourceMD5Maker cannot keep the records in '%s'.", backup.c_str());
    addFileToZip(path);
}

// The terrain list comes before the checksums because it adds a file they must cover, and the zip
// is closed last because both add their own file to it.
bool finishZip()
{
    StringVector list;
    for (const String& path : state().packed)
        list.push_back(path);
    writeTerrainFileList(list);
    writeChecksumFile(list);
    return closeZip();
}

// Without an upload service nothing can be stored: every art file counts as failed.
void uploadAll(const StringVector& fullPaths, const StringVector& md5s)
{
    if (ArtResourceUploader* uploader = state().uploader)
    {
        uploader->processAllArtResource(fullPaths, md5s);
        return;
    }
    for (std::size_t i = 0; i < fullPaths.size(); ++i)
        ResourceMD5Maker::recordUploadFailed(fullPaths[i], ResourceMD5Maker::objectNameOf(md5s[i]));
}

// Without an uploader the file goes straight back to the failures, under a name made from its
// current content.
void uploadOne(const String& fullPath)
{
    if (ArtResourceUploader* uploader = state().uploader)
        uploader->uploadSingleFile(fullPath);
    else
        ResourceMD5Maker::recordUploadFailed(fullPath, ResourceMD5Maker::objectNameOf(ResourceMD5Maker::fileMD5(fullPath)));
}

// Failed files whose content another file has stored meanwhile take that object.
void resolveFailuresByContent()
{
    PackerState& packer = state();
    for (auto entry = packer.failed.begin(); entry != packer.failed.end();)
    {
        if (packer.uploaded.count(entry->first) == 0)
        {
            ++entry;
            continue;
        }
        for (const String& fullPath : entry->second)
            packer.success.emplace(relativePathOf(fullPath), entry->first);
        // erase returns the next entry, so the loop advances itself only for entries it keeps.
        entry = packer.failed.erase(entry);
    }
}

void retryFailures()
{
    PackerState& packer = state();
    FailedMap copy;
    {
        std::lock_guard<std::mutex> guard(packer.failedLock);
        // The failures are moved out before the uploads start. A retry that fails again calls
        // recordUploadFailed, which takes failedLock and changes this very map; holding the lock
        // or iterating over the original here would deadlock or disturb the loop. Afterwards the
        // map holds just what failed again.
        copy.swap(packer.failed);
    }
    for (const auto& [objectName, fullPaths] : copy)
    {
        for (const String& fullPath : fullPaths)
            uploadOne(fullPath);
    }
}

void printFailures()
{
    PackerState& packer = state();
    if (packer.failed.empty())
        return;
    std::printf("Followings are file that upload failed: \n");
    for (const auto& [objectName, fullPaths] : packer.failed)
    {
        for (const String& fullPath : fullPaths)
            std::printf("\t %s \n", fullPath.c_str());
    }
    std::fflush(stdout);
}
}

// The split pack. Returns without a result, and does nothing at all while another pack is running.
// The unnamed number is ignored.
void ResourceMD5Maker::processGameFolder(const String& rootDir, const String& gameName, std::uint32_t,
                                         const String& outDir, bool allowRetry)
{
    PackerState& packer = state();
    if (packer.busy)
        return;
    beginPacking();
    packer.allowRetry = allowRetry;
    packer.gameDir = PathUtil::SimplifyPath(rootDir + (PathUtil::EndsWithSeparator(rootDir) ? "" : "/") + gameName + "/");

    // Runs before the files are collected, so that what it unpacks into the game folder is packed
    // too.
    checkLogicVersionFiles();
    readPreviousRecords();
    readNonDynamicFolders();
    const StringVector files = collectGameFiles();
    if (files.empty())
    {
        endPacking();
        return;
    }

    // With no output folder the zip lands in the game folder itself. The file list is already
    // complete by then, so the new package cannot become one of its own entries.
    String zipPath;
    if (outDir.empty())
        zipPath = packer.gameDir + gameName + ".zip";
    else
    {
        const String folder = outDir + (PathUtil::EndsWithSeparator(outDir) ? "" : "/");
        if (!PathUtil::IsDirExist(folder))
            PathUtil::CreateDir(folder);
        zipPath = folder + gameName + ".zip";
    }
    if (!createZip(zipPath))
    {
        endPacking();
        return;
    }

    StringVector uploadPaths;
    StringVector uploadMd5s;
    for (const String& file : files)
    {
        const String ext = lowerExtension(PathUtil::GetFileName(file, true));
        if (isOneOf(ext, kSkippedExtensions))
            continue;
        if (inNonDynamicFolder(file) || !isOneOf(ext, kArtExtensions))
        {
            addFileToZip(file);
            continue;
        }
        String md5;
        String relPath;
        // False both for an unchanged file and for one that cannot be read; neither is added to
        // the zip. The unchanged one reaches the config through its previous record.
        if (needUpload(file, md5, relPath))
        {
            uploadPaths.push_back(file);
            uploadMd5s.push_back(md5);
        }
    }
    if (!uploadPaths.empty())
        uploadAll(uploadPaths, uploadMd5s);

    // Settling by content comes first and spares a second upload of content that is already
    // stored.
    resolveFailuresByContent();
    if (!packer.failed.empty())
        retryFailures();
    // Has to come after the retries, whose results it writes, and before finishZip, which takes
    // the config into the checksums and then closes the zip.
    writeGameResConfig();
    finishZip();
    printFailures();
    endPacking();
}

// The whole pack: art files go into the zip like the others, and neither upload records nor the
// uploader are used. The unnamed number is ignored here as well.
std::int32_t ResourceMD5Maker::packGameFolder(const String& rootDir, const String& gameName, std::uint32_t,
                                              const String& outDir)
{
    PackerState& packer = state();
    if (packer.busy)
        return PackBusy;
    beginPacking();
    packer.gameDir = PathUtil::EndsWithSeparator(rootDir) ? rootDir + gameName + "/"
                                                          : StringUtil::Format("%s/%s/", rootDir.c_str(), gameName.c_str());
    // Given a closing slash like gameDir, so that "/g/demo" and "/g/demo/" are both recognised as
    // the game folder in the comparison below.
    const String folder = outDir + (PathUtil::EndsWithSeparator(outDir) ? "" : "/");
    if (folder == packer.gameDir)
    {
        endPacking();
        return PackIntoGameFolder;
    }
    if (!createZip(folder + gameName + ".zip"))
    {
        endPacking();
        return PackZipNotCreated;
    }

    checkLogicVersionFiles();
    StringVector files;
    for (const String& file : collectGameFiles())
    {
        if (!isOneOf(lowerExtension(file), kSkippedExtensions))
            files.push_back(file);
    }
    if (files.empty())
    {
        // Nothing was added, so nothing is written.
        endPacking();
        return PackNothingToPack;
    }
    writeChecksumFile(files);
    files.push_back(packer.gameDir + "checksums.md5");
    for (const String& file : files)
    {
        if (PathUtil::IsFileExist(file))
            addEntry(file);
    }
    // Closed here rather than in endPacking, which drops the result: a package that could not be
    // committed must not be reported as done.
    const bool written = closeZip();
    endPacking();
    return written ? PackDone : PackZipNotCreated;
}

// Unpacks the archive named by "Logic/logic_version" into the game folder and then deletes
// "Logic/". Without a version file, or with an empty one, there is nothing to do and the result is
// true. The whole content of the version file is taken as the name. Needs gameDir to be set.
bool ResourceMD5Maker::checkLogicVersionFiles()
{
    const String logicDir = state().gameDir + "Logic/";
    std::string version;
    if (!readWholeFile(logicDir + "logic_version", version) || version.empty())
        return true;
    const String archiveName(version.data(), version.size());
    // The version text names a zip inside "Logic/"; nothing outside it.
    if (!ResourcePath::isContainedName(archiveName, "Logic/logic_version"))
        return false;
    const String archivePath = logicDir + archiveName;
    if (!PathUtil::IsFileExist(archivePath) || !staysInGameFolder(archivePath))
        return false;
    Platform::ZipFile archive;
    if (!archive.open(ResourcePath::systemPath(archivePath)))
        return false;
    for (std::uint64_t index = 0; index < archive.entryCount(); ++index)
    {
        const std::string entry = archive.entryName(index);
        if (entry.empty() || entry.back() == '/')
            continue;
        const String name(entry.data(), entry.size());
        if (!ResourcePath::isContainedName(name, "the logic version package"))
            continue;
        const String target = state().gameDir + name;
        // A file already in the game folder wins over the archive's copy.
        if (PathUtil::IsFileExist(target) || !staysInGameFolder(target))
            continue;
        std::string content;
        if (!archive.read(index, content))
        {
            ZEPH_LOG_ERROR("ResourceMD5Maker cannot read '%s' of '%s'.", name.c_str(), archivePath.c_str());
            continue;
        }
        PathUtil::CreateDir(PathUtil::GetFileDirPath(target));
        writeWholeFile(target, content);
    }
    // Closed before the deletion, because the archive lies in the folder being deleted and an open
    // file can block that on Windows.
    archive.close();
    PathUtil::DelPath(logicDir);
    return true;
}

void ResourceMD5Maker::setSignUrl(const String& url)
{
    state().signUrl = url;
}

void ResourceMD5Maker::setMobileEditorMode(bool on, const String& url)
{
    if (on)
        state().mobileEditor = true;
    state().signUrl = url;
}

void ResourceMD5Maker::setArtResourceUploader(ArtResourceUploader* uploader)
{
    state().uploader = uploader;
}

// Compares the file's MD5 with the previous record of the same relative path; a new path or a
// different MD5 means an upload. md5 is set in any case, but relPath stays untouched when the file
// cannot be read.
bool ResourceMD5Maker::needUpload(const String& fullPath, String& md5, String& relPath)
{
    md5 = fileMD5(fullPath);
    if (md5.empty())
        return false;
    relPath = relativePathOf(fullPath);
    const auto previous = state().previous.find(relPath);
    return previous == state().previous.end() || previous->second != md5;
}

// An empty result means the file could not be opened. An empty file still has an MD5, so the two
// cases stay apart.
String ResourceMD5Maker::fileMD5(const String& path)
{
    std::ifstream in(ResourcePath::systemPath(path), std::ios::binary);
    if (!in)
        return String();
    return MD5(in).hexdigest();
}

// Takes the path relative to the game folder, while recordUploadFailed takes the full path. The
// first record of a path in a pack is kept; a later one does not replace it.
void ResourceMD5Maker::recordUploaded(const String& relPath, const String& objectName)
{
    PackerState& packer = state();
    std::lock_guard<std::mutex> guard(packer.successLock);
    packer.success.emplace(relPath, objectName);
    packer.uploaded.insert(objectName);
}

// Recording the same file twice under one object name has no further effect, since the paths form
// a set.
void ResourceMD5Maker::recordUploadFailed(const String& fullPath, const String& objectName)
{
    PackerState& packer = state();
    std::lock_guard<std::mutex> guard(packer.failedLock);
    packer.failed[objectName].insert(fullPath);
}

String ResourceMD5Maker::getGameDir()
{
    return state().gameDir;
}

String ResourceMD5Maker::getSignUrl()
{
    return state().signUrl;
}

bool ResourceMD5Maker::getAllowRetry()
{
    return state().allowRetry;
}

bool ResourceMD5Maker::isMobileEditor()
{
    return state().mobileEditor;
}
}
