// "sound.csv": a tab-separated table read by CsvReader (its format is described there). The
// columns are found by name, in any order; others are ignored, a missing one leaves 0, false
// or an empty text. Numbers are read from the start of a cell.
//
//   column               type    meaning
//   SoundId              int     the sound type; a row with a negative one is dropped, a later
//                                row with the same one replaces the earlier
//   IsRepeat             number  the sound repeats when above 0
//   RepeatInterval_min   float   passed to the sound engine with every play
//   RepeatInterval_max   float   passed to the sound engine with every play
//   SoundFile            text    the file name without ".mp3"; spaces are removed

#include "engine/sound/SoundSetting.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/stream/DataStream.h"
#include "engine/table/CsvReader.h"

#include <map>
#include <memory>

namespace ZEPH
{
namespace
{
using SoundSettingTable = std::map<std::int32_t, std::unique_ptr<SoundSetting>, std::less<std::int32_t>,
                                   SA<std::pair<const std::int32_t, std::unique_ptr<SoundSetting>>>>;

SoundSettingTable& soundSettingTable()
{
    static SoundSettingTable s_table;
    return s_table;
}

bool isListedSoundResource(const FileResourceManager& files, const String& name)
{
    for (const bool game : {true, false})
    {
        String listed(name);
        if (files.isResourceListed(listed, game))
            return true;
    }
    return false;
}
}

SoundSetting::SoundSetting()
    : m_random(std::random_device()())
{
}

bool SoundSetting::loadSetting()
{
    clearSettings();
    CsvReader reader;
    std::unique_ptr<DataStream> stream;
    if (FileResourceManager* files = FileResourceManager::Instance())
    {
        stream = files->openFileStreamInMedia("config/sound.csv");
        if (!reader.Load(stream.get()))
        {
            stream = files->openFileStreamInGame("Media/Setting/sound.csv");
            if (!reader.Load(stream.get()))
                stream.reset();
        }
    }
    if (!stream)
    {
        ZEPH_LOG_ERROR("Can not open SoundSetting file sound.csv");
        return false;
    }
    readRows(reader, stream.get());
    return true;
}

bool SoundSetting::loadSettingTable(DataStream* stream)
{
    clearSettings();
    CsvReader reader;
    if (!reader.Load(stream))
        return false;
    readRows(reader, stream);
    return true;
}

void SoundSetting::readRows(CsvReader& reader, DataStream* stream)
{
    SoundSettingTable& table = soundSettingTable();
    while (reader.ReadLine(stream))
    {
        auto setting = std::make_unique<SoundSetting>();
        reader.GetInt("SoundId", setting->SoundId);
        if (setting->SoundId < 0)
            continue;
        setting->readRow(reader);
        setting->collectVariants();
        table[setting->SoundId] = std::move(setting);
    }
    reader.Reset();
}

void SoundSetting::readRow(CsvReader& reader)
{
    float repeat = 0.0f;
    reader.GetFloat("IsRepeat", repeat);
    IsRepeat = repeat > 0.0f;
    reader.GetFloat("RepeatInterval_min", RepeatInterval_min);
    reader.GetFloat("RepeatInterval_max", RepeatInterval_max);
    reader.GetString("SoundFile", SoundFile);
    SoundFile = StringUtil::RemoveChar(SoundFile, ' ');
}

SoundSetting* SoundSetting::get(std::int32_t soundId)
{
    const SoundSettingTable& table = soundSettingTable();
    const auto found = table.find(soundId);
    return found != table.end() ? found->second.get() : nullptr;
}

void SoundSetting::clearSettings()
{
    soundSettingTable().clear();
}

void SoundSetting::collectVariants()
{
    m_variants.clear();
    if (isSoundFileFound(SoundFile + m_strExtension, true))
        m_variants.emplace_back();
    // Numbered variants count up from 1 whether or not the plain file exists. A listed folder
    // would count every number as found, so they are looked up by their own names only.
    for (std::int32_t n = 1;; ++n)
    {
        const String suffix = StringUtil::ToStringInt(n);
        if (!isSoundFileFound(SoundFile + suffix + m_strExtension, false))
            break;
        m_variants.push_back(suffix);
    }
}

bool SoundSetting::isSoundFileFound(const String& name, bool listedFolders)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return false;
    if (!files->findLocalFile(name).empty() || files->ResourceExistInZip(name))
        return true;
    // A listed folder lists everything under it.
    for (String path = name;;)
    {
        if (isListedSoundResource(*files, path))
            return true;
        if (!listedFolders)
            return false;
        const std::size_t separator = path.find_last_of("/\\");
        if (separator == String::npos || separator == 0)
            return false;
        path.resize(separator);
    }
}

String SoundSetting::GetRandomPath()
{
    if (m_variants.empty())
    {
        const ResourceRootPaths* roots = ResourceRootPaths::current();
        const String rootPath = roots != nullptr ? roots->getRootPath() : String();
        ZEPH_LOG_WARNING("soundPath %s is not found", (rootPath + SoundFile).c_str());
        return String();
    }
    std::uniform_int_distribution<std::size_t> pick(0, m_variants.size() - 1);
    return SoundFile + m_variants[pick(m_random)] + m_strExtension;
}
}
