#pragma once

#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <map>

namespace ZEPH
{
// The index of the sound files shipped under "Media/Sound": a file's key is its path below that
// folder without ".mp3", with '.' for every separator and without trailing digits, so numbered
// variants share one key ("ui/click1.mp3" and "ui/click2.mp3" are both "ui.click").
class SoundManager
{
public:
    using SoundIndex = std::map<String, StringVector, std::less<String>, SA<std::pair<const String, StringVector>>>;

    // Indexes every file under the engine root's "Media/Sound", sub-folders included.
    static void scanSounds(SoundIndex& index);
    // Adds the listed files, in order: other than ".mp3" files and files outside a "Media/Sound"
    // folder are logged and skipped.
    static void indexSoundFiles(const StringVector& paths, SoundIndex& index);
    static String soundFolder();
};
}
