#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <random>

namespace ZEPH
{
class CsvReader;
class DataStream;

// One row of the sound settings "sound.csv": a sound type, its file and how it repeats. The
// file may come in numbered variants (a.mp3, a1.mp3, a2.mp3, ...); each play picks one at
// random. The settings of all types form one table, read once at start.
class SoundSetting : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    SoundSetting();

    // Reads "config/sound.csv" from the engine folder, else the game's "Media/Setting/sound.csv";
    // false (logged) when neither can be read.
    static bool loadSetting();
    // Replaces the table with the rows of a tab-separated table; false without a header line.
    static bool loadSettingTable(DataStream* stream);
    // Null for a type without a setting.
    static SoundSetting* get(std::int32_t soundId);
    static void clearSettings();

    // The file of one variant, drawn at random; empty (logged) when no variant was found.
    String GetRandomPath();
    // The suffixes of the variant files found, the empty one for the plain file.
    const StringVector& getVariants() const { return m_variants; }

    std::int32_t SoundId = 0;
    bool IsRepeat = false;
    float RepeatInterval_min = 0.0f;
    float RepeatInterval_max = 0.0f;
    String SoundFile; // without ".mp3" and without spaces

private:
    // The rows after the header that reader has read.
    static void readRows(CsvReader& reader, DataStream* stream);
    void readRow(CsvReader& reader);
    void collectVariants();
    // On disk, in a game archive or listed; with listedFolders also under a listed folder.
    static bool isSoundFileFound(const String& name, bool listedFolders);

    StringVector m_variants;
    String m_strExtension = ".mp3";
    std::mt19937 m_random;
};
}
