/*
 * Registers the engine's resource, archive and file managers as script classes. Calls that need no
 * extra care bind straight to the engine's methods; the others go through the free functions here,
 * which test a path with isConfinedScriptPath, bound the size of a read or convert a container
 * before or after the engine call. The open functions at the end tie script names to one or the
 * other, so which of the two a name is bound to decides whether those steps run.
 */
#include "logic/bindings/ResourceScriptClasses.h"

#include "engine/pack/ResourceMD5Maker.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/Resource.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/resource/ZipSystemArchive.h"
#include "engine/script/LuaValue.h"
#include "engine/script/class_def.h"
#include "logic/bindings/ConfinedScriptPath.h"
#include "logic/scriptlib/misc/ScriptReadRoom.h"
#include "logic/version/EngineVersionSetting.h"

#include <string>

// A resource crosses from scripts here alone, to releaseResource. A texture the script released
// before may be gone by then, its handle stale: it reads as none, which the release refuses as a
// resource scripts hold no reference of, as it did while proxies kept the pointer. Anything else
// reads as any object does.
template <>
struct LUA_REGISTER::LuaValue<ZEPH::Resource*>
{
    // C++ requires this specialisation to be declared before the first use that would instantiate
    // the general template, so it must stay above the registration of releaseResource.
    static ZEPH::Resource* read(lua_State* L, int idx)
    {
        const ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        // The null test comes first because a value on the stack need not be a proxy at all.
        const bool gone = proxy != nullptr && proxy->isStaleHandleOf(ClassInfo::of<ZEPH::Resource>());
        // Just the stale case becomes null. A value that is no proxy still takes the ordinary
        // conversion, so it is treated as a wrong argument is elsewhere.
        return gone ? nullptr : ObjectConversion<ZEPH::Resource>::read(L, idx);
    }
};

namespace QUADRON
{
namespace
{
using ZEPH::String;
using ZEPH::StringVector;

// A table of one function: no engine object stands behind it.
struct ResourceMD5MakerTable
{
};

String withSlash(const String& folder)
{
    // "maps" becomes "maps/", while "maps/" and "maps\" stay as they are. An empty folder stays
    // empty, since a slash added to it would turn a relative name into one starting at the root.
    return folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
}

// FileResourceManager.
ZEPH::FileResourceManager* fileResourceManager() { return ZEPH::FileResourceManager::Instance(); }

// The reads that may inflate an entry of the game's or the media's zip: one larger than the
// state has room for answers nil (ScriptReadRoom).
template <String (ZEPH::FileResourceManager::*Read)(const String&) const>
int readRoomedText(lua_State* L, const char* function)
{
    // In a colon call the object is the first argument, so the resource name is at stack index 2.
    const ZEPH::FileResourceManager* files = LUA_REGISTER::readSelf<ZEPH::FileResourceManager>(L);
    const String name = LUA_REGISTER::LuaValue<String>::read(L, 2);
    String text;
    // The lambda fills text by reference and runs under the room check. On refusal the function
    // returns no results, which a Lua assignment sees as nil, so scripts can tell a refusal from
    // an empty text.
    if (!ScriptReadRoom::read(L, function, [&] { text = (files->*Read)(name); }))
        return 0;
    LUA_REGISTER::LuaValue<String>::push(L, text);
    return 1;
}

// This function and the two after it each fix the reading method and the name given to the check,
// leaving the plain lua_State signature that function registers.
int openInGame(lua_State* L)
{
    return readRoomedText<&ZEPH::FileResourceManager::scriptOpenResourceAsStrInGame>(L, "OpenResourceAsStrInGame");
}

int openInMedia(lua_State* L)
{
    return readRoomedText<&ZEPH::FileResourceManager::scriptOpenResourceAsStrInMedia>(L, "OpenResourceAsStrInMedia");
}

int readResourceInZip(lua_State* L)
{
    return readRoomedText<&ZEPH::FileResourceManager::ReadResourceInZip>(L, "ReadResourceInZip");
}

String readFileAsText(ZEPH::FileResourceManager* files, const String& path)
{
    // A refused path never reaches the file manager and answers an empty string, not nil as the
    // roomed reads do.
    return isConfinedScriptPath(path, "LuaReadFileAsText") ? files->LuaReadFileAsText(path) : String();
}

// Keeps script names callable without any effect. The parameter takes the object that a colon call
// passes first.
void doNothing(ZEPH::FileResourceManager*) {}

// ResourceGroupManager. A folder archive reads below its prefix and name; a zip is the name alone.
ZEPH::ResourceGroupManager* resourceGroupManager() { return ZEPH::ResourceGroupManager::Instance(); }

bool locationConfined(const String& prefix, const String& name, const String& type, const char* function)
{
    // The tested path must be the one that will be opened. With prefix "res/" and name "ui", a
    // folder type tests "res/ui" and "Zip" tests "ui". No slash is put between the two, so the
    // prefix has to bring its own.
    return isConfinedScriptPath(type == "Zip" ? name : prefix + name, function);
}

void addResourceLocation(ZEPH::ResourceGroupManager* groups, const String& prefix, const String& name,
                         const String& type, const String& group, bool noMD5Check)
{
    // A refused location leaves the group manager untouched, and the script gets no return value
    // to tell it so. The flag is passed on as 1 or 0.
    if (locationConfined(prefix, name, type, "addResourceLocation"))
        groups->addResourceLocation(prefix, name, type, group, noMD5Check ? 1 : 0);
}

void addResourceList(ZEPH::ResourceGroupManager* groups, const String& prefix, const String& name,
                     StringVector names, const String& type, const String& group)
{
    // Same test as for addResourceLocation, but under this function's own name, so the two can be
    // told apart when a path is refused.
    if (locationConfined(prefix, name, type, "addResourceList"))
        groups->addResourceLocationWithList(prefix, name, names, type, group);
}

// ZipResourceManager.
ZEPH::ZipResourceManager* zipResourceManager() { return ZEPH::ZipResourceManager::Instance(); }

String gameZipArchiveName() { return "GameZipArchive"; }

void addGameZip(ZEPH::ZipResourceManager* zips, const String& zipPath, const String& archiveName,
                const String& folder)
{
    // Both the zip and the folder must pass before anything is mounted. The && stops at the first
    // refusal, so the folder is not tested once zipPath has failed.
    if (isConfinedScriptPath(zipPath, "addGameZip") && isConfinedScriptPath(folder, "addGameZip"))
        zips->addGameZip(zipPath, archiveName, folder);
}

void attachFilesToArchive(ZEPH::ZipResourceManager* zips, const String& folder, const String& archiveName)
{
    zips->attachFilesToArchive(folder, archiveName);
}

// ZipSystemArchive.
StringVector archiveFileList(ZEPH::ZipSystemArchive* archive, const String& folder)
{
    // The archive answers with its own list type; the names are copied in the same order into a
    // StringVector, the string list type the other bindings here use.
    const ZEPH::ZipSystemArchive::StringList files = archive->getFileList(folder);
    return StringVector(files.begin(), files.end());
}

// ResourceMD5Maker: both the game folder and the output folder are the script's.
void processGameFolder(const String& rootDir, const String& gameName, std::uint32_t number, const String& outDir,
                       bool upload)
{
    // The folder is tested as one joined path: rootDir "games" and gameName "a1" give "games/a1",
    // with or without a slash at the end of rootDir. An empty outDir is accepted as it stands, and
    // one refusal stops the whole run.
    if (!isConfinedScriptPath(withSlash(rootDir) + gameName, "processGameFolder") ||
        (!outDir.empty() && !isConfinedScriptPath(outDir, "processGameFolder")))
        return;
    ZEPH::ResourceMD5Maker::processGameFolder(rootDir, gameName, number, outDir, upload);
}
}

void openResourceGroupManagerScriptClass(lua_State* L)
{
    using ZEPH::ResourceGroupManager;
    // The add functions take the manager as their first parameter, so scripts can call them with a
    // colon on the object that Instance returns, just like the bound methods.
    LUA_REGISTER::class_def<ResourceGroupManager>("ResourceGroupManager", L)
        .staticFunction<&resourceGroupManager>("Instance")
        .staticFunction<&addResourceLocation>("addResourceLocation")
        .staticFunction<&addResourceList>("addResourceList")
        .method("setSearchLowerCase", &ResourceGroupManager::setSearchLowerCase)
        .method("setSearchPureName", &ResourceGroupManager::setSearchPureName);
}

void openResourceMD5MakerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ResourceMD5MakerTable>("ResourceMD5Maker", L)
        .staticFunction<&processGameFolder>("processGameFolder");
}

void openResourceScriptClass(lua_State* L)
{
    using ZEPH::Resource;
    // Both calls work on a resource the script already holds; this class offers no way to create
    // one.
    LUA_REGISTER::class_def<Resource>("Resource", L)
        .method("load", &Resource::load)
        .method("prepare", &Resource::prepare);
}

void openResourceManagerScriptClass(lua_State* L)
{
    using ZEPH::ResourceManager;
    // The script name leads to releaseFromScript, the release meant for references held by
    // scripts. Its argument goes through the LuaValue specialisation above, so a stale handle
    // arrives as null.
    LUA_REGISTER::class_def<ResourceManager>("ResourceManager", L)
        .method("releaseResource", &ResourceManager::releaseFromScript);
}

void openZipSystemArchiveScriptClass(lua_State* L)
{
    using ZEPH::ZipSystemArchive;
    // getFileList goes through archiveFileList for the container conversion, while isFile needs
    // none and binds directly.
    LUA_REGISTER::class_def<ZipSystemArchive>("ZipSystemArchive", L)
        .method("isFile", &ZipSystemArchive::isFile)
        .staticFunction<&archiveFileList>("getFileList");
}

void openZipResourceManagerScriptClass(lua_State* L)
{
    using ZEPH::ZipResourceManager;
    // Two names differ from what they call: getGameFilesInEntry is listDirectory, and addGameZip
    // is the wrapper above. Binding the manager's own addGameZip would skip the path tests.
    LUA_REGISTER::class_def<ZipResourceManager>("ZipResourceManager", L)
        .staticFunction<&zipResourceManager>("Instance")
        .staticFunction<&gameZipArchiveName>("GetGameZipArchiveName")
        .method("getArchiveByName", &ZipResourceManager::getArchiveByName)
        .method("getArchByAbsPath", &ZipResourceManager::getArchByAbsPath)
        .method("getRelaPathByAbsPath", &ZipResourceManager::getRelaPathByAbsPath)
        .method("getEntryTimestampByAbsPath", &ZipResourceManager::getEntryTimestampByAbsPath)
        .method("getGameFilesInEntry", &ZipResourceManager::listDirectory)
        .staticFunction<&addGameZip>("addGameZip")
        .staticFunction<&attachFilesToArchive>("attachFilesToArchive");
}

void openFileResourceManagerScriptClass(lua_State* L)
{
    using ZEPH::FileResourceManager;
    // The three zip reads and LuaReadFileAsText must stay on their wrappers, as binding the
    // manager's methods directly would lose the size check and the path test.
    LUA_REGISTER::class_def<FileResourceManager>("FileResourceManager", L)
        .staticFunction<&fileResourceManager>("Instance")
        .function("OpenResourceAsStrInGame", &openInGame)
        .function("OpenResourceAsStrInMedia", &openInMedia)
        .function("ReadResourceInZip", &readResourceInZip)
        .staticFunction<&readFileAsText>("LuaReadFileAsText")
        .method("WriteTextToGameZipFile", &FileResourceManager::WriteTextToGameZipFile)
        .method("TouchToGameZip", &FileResourceManager::TouchToGameZip)
        .method("ResourceExistInZip", &FileResourceManager::ResourceExistInZip)
        .method("GetGameCustomFileNameIndexFolderList", &FileResourceManager::GetGameCustomFileNameIndexFolderList)
        .method("GetResourceLocalFullPath", &FileResourceManager::GetResourceLocalFullPath)
        .method("setSearchPureName", &FileResourceManager::setSearchPureName)
        .staticFunction<&doNothing>("DumpOpenResourceCount")
        .staticFunction<&doNothing>("ResCacheToOriginRes");
}

void openEngineVersionSettingScriptClass(lua_State* L)
{
    // Both entries are static functions of the class, so no Instance entry is needed to reach
    // them.
    LUA_REGISTER::class_def<EngineVersionSetting>("EngineVersionSetting", L)
        .staticFunction<&EngineVersionSetting::getEngineVersion>("getEngineVersion")
        .staticFunction<&EngineVersionSetting::canUseCmd>("canUseCmd");
}
}
