#pragma once

#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstdint>

namespace ZEPH
{
class ArtResourceUploader;

// Packs an editor's game folder into what the platform stores for a game: one zip of the game's
// non-art files with "checksums.md5", "game_res_config.txt" (relative path of every stored art
// file = its object name) and "terrain/terrain_files.json", while the art files are uploaded one
// by one as objects named after their MD5. One job at a time, synchronous on the calling thread;
// the state is process-wide.
//
// Files of the game folder, relative to it:
//   "checksums.md5"          written: "<md5> *<relative path>\n" per packed file, list order.
//   "game_res_config.txt"    written: "<relative path>=<object name>\r\n", sorted bytewise.
//   "tools/game_res_config_s.txt" ("tools/game_res_config1_s.txt" in mobile-editor mode)
//                            a copy of the last "game_res_config.txt", read back by the next job.
//   "tools/non_dynamic_folders.cfg"  one folder per line ('#' comments): never uploaded, packed.
//   "terrain/terrain_files.json"     written: {"<folder>":["<path in folder>",...],...}, compact.
//   "Logic/logic_version"    the name of a zip inside "Logic/" whose files are extracted into
//                            the game folder (existing ones kept) before "Logic/" is deleted.
class ResourceMD5Maker
{
public:
    enum PackResult : std::int32_t
    {
        PackDone = 0,
        PackBusy = 1,
        PackIntoGameFolder = 3,
        PackZipNotCreated = 4,
        PackNothingToPack = 5,
        // Answered by a caller that confines the folders (the application, for scripts) when
        // one lies outside those it lets them reach; the packer itself never answers it.
        PackRefused = 6,
    };

    // Packs and uploads; the number is accepted and ignored. Failed uploads are printed to the
    // standard output.
    static void processGameFolder(const String& rootDir, const String& gameName, std::uint32_t number,
                                  const String& outDir, bool allowRetry);
    // Builds the package only; answers a PackResult.
    static std::int32_t packGameFolder(const String& rootDir, const String& gameName, std::uint32_t number,
                                       const String& outDir);
    static void setSignUrl(const String& url);
    // Once on, mobile-editor mode stays on for the life of the process.
    static void setMobileEditorMode(bool on, const String& url);
    static bool checkLogicVersionFiles();

    // The upload service (the engine root installs SignedArtUploader); null uploads nothing (every
    // art file counts as failed).
    static void setArtResourceUploader(ArtResourceUploader* uploader);

    // For the uploader.
    static bool needUpload(const String& fullPath, String& md5, String& relPath);
    static String fileMD5(const String& path);
    static String objectNameOf(const String& md5) { return md5; }
    static void recordUploaded(const String& relPath, const String& objectName);
    static void recordUploadFailed(const String& fullPath, const String& objectName);
    static String getGameDir();
    static String getSignUrl();
    static bool getAllowRetry();
    static bool isMobileEditor();
};
}
