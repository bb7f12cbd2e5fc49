/*
 * Loads an XML actor template and merges it with the templates it depends on. The text is checked
 * for nesting depth, then parsed in place into the own maps, which are copied to the merged ones;
 * sub-actors then overwrite entries there and the parent fills the gaps. Dependencies come from
 * the manager's cache or are loaded through this same path, so one load can recurse through
 * several templates. LoadMutex guards a template's load and clear, the manager's lock the use of
 * its dependencies, and IsLoaded is set last to announce a finished merge.
 */
#include "engine/actor/ActorTemplateData.h"

#include "engine/actor/ActorNameIndex.h"
#include "engine/animation/LoadErrorNotice.h"
#include "engine/animation/Skeleton.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/actor/ActorTemplateValues.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <exception>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZEPH
{
std::atomic<std::int32_t> ActorTemplateData::s_nRecordCounter{0};

namespace
{
bool listHolds(const StringVector& list, const String& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The file chains and the animation lists differ only in their allocator.
template <typename List>
void appendMissingNames(List& list, const List& names)
{
    ActorNameIndex<List> index(list);
    for (const String& name : names)
        index.appendMissing(name);
}

bool opensWith(const char* text, std::string_view prefix)
{
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// The last character of the end marker at or after text, or null when the text ends first.
const char* endOfMarker(const char* text, const char* marker)
{
    const char* found = std::strstr(text, marker);
    // Callers resume one past the returned character: for "-->" found at offset 10 this is offset
    // 12, and scanning goes on at 13.
    return found != nullptr ? found + std::strlen(marker) - 1 : nullptr;
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The last character of the "<?" or "<!" construct that starts at markup, skipped exactly as the
// parser skips it (what it skips is never counted, what it reads always is); null when the text
// ends first.
const char* endOfSkippedMarkup(const char* markup)
{
    if (markup[1] == '?')
        return endOfMarker(markup + 2, "?>");
    if (markup[2] == '-' && markup[3] == '-')
        return endOfMarker(markup + 4, "-->");
    if (opensWith(markup, "<![CDATA["))
        return endOfMarker(markup + 9, "]]>");
    if (!opensWith(markup, "<!DOCTYPE") || !isXmlBlank(markup[9]))
        return std::strchr(markup + 2, '>');
    // A document type: to its '>', over bracketed parts whole.
    const char* p = markup + 10;
    while (*p != '>')
    {
        if (*p == '\0')
            return nullptr;
        if (*p++ != '[')
            continue;
        // Inside brackets a '>' does not end the document type. In "<!DOCTYPE a [<!ELEMENT b
        // (c)>]>" the count is 1 after '[', the inner '>' is passed over, ']' brings the count to
        // 0, and the next '>' ends the outer loop.
        for (int brackets = 1; brackets > 0; ++p)
        {
            if (*p == '\0')
                return nullptr;
            brackets += *p == '[' ? 1 : *p == ']' ? -1 : 0;
        }
    }
    return p;
}

// Bit i set where the byte at p + i is one the nesting count looks at: '<', '>' or a quote.
// Bytes from end on count as none. Sixty-four bytes at once: a search per quoted value, whose
// lengths vary, mispredicts its every end; a walk over set bits follows the markup's pattern.
std::uint64_t markupMask(const char* p, const char* end)
{
    char tail[64];
    // A full block read here would run past the text, so the rest goes into a zeroed buffer: with
    // 10 bytes left, the other 54 are zero and set no bits.
    if (end - p < 64)
    {
        std::memset(tail, 0, sizeof(tail));
        std::memcpy(tail, p, static_cast<std::size_t>(end - p));
        p = tail;
    }
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i opening = _mm_set1_epi8('<');
    const __m128i closing = _mm_set1_epi8('>');
    const __m128i doubleQuote = _mm_set1_epi8('"');
    const __m128i singleQuote = _mm_set1_epi8('\'');
    for (int part = 0; part < 4; ++part)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, opening), _mm_cmpeq_epi8(block, closing)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, doubleQuote), _mm_cmpeq_epi8(block, singleQuote)));
        // Each part gives 16 bits: a '<' at byte 35 is bit 3 of part 2 and lands on bit 3 + 32 =
        // 35. The value is widened first, as shifting a 32-bit one by 32 or 48 is undefined.
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (part * 16);
    }
#else
    for (int i = 0; i < 64; ++i)
    {
        const char c = p[i];
        mask |= static_cast<std::uint64_t>(c == '<' || c == '>' || c == '"' || c == '\'') << i;
    }
#endif
    return mask;
}

// Whether no element of the text opens deeper than maxDepth, counted as the parser nests them:
// what it skips is skipped alike and quoted attribute values are passed over whole. The parser
// ends at the first zero byte, and so does the count.
bool nestingWithin(const char* text, std::size_t maxDepth)
{
    // Quotes matter only inside a tag, and '<' and '>' only outside quotes. In "<a b='>'><c/></a>"
    // the quoted '>' is ignored and the depth goes 1, 2, 1, 0, so a maxDepth of 1 fails at "<c".
    enum class Place { Text, Tag, DoubleQuoted, SingleQuoted };
    const char* const end = text + std::strlen(text);
    std::size_t depth = 0;
    Place place = Place::Text;
    const char* block = text;
    std::uint64_t mask = block < end ? markupMask(block, end) : 0;
    for (;;)
    {
        while (mask == 0)
        {
            block += 64;
            if (block >= end)
                return true;
            mask = markupMask(block, end);
        }
        // The position lies in the text itself, not in the copied tail, so p[1] and p[-1] below
        // reach the real neighbours even across a block's edge.
        const char* p = block + __builtin_ctzll(mask);
        mask &= mask - 1;
        switch (place)
        {
        case Place::Text:
            if (*p != '<')
                break;
            if (p[1] == '/')
            {
                // The place stays Text, so the closing tag's own '>' is ignored. The test keeps
                // the unsigned count from wrapping on a closing tag that nothing opened.
                depth -= depth != 0 ? 1 : 0;
                break;
            }
            if (p[1] == '!' || p[1] == '?')
            {
                p = endOfSkippedMarkup(p);
                if (p == nullptr || p + 1 >= end)
                    return true;
                // The old mask may still hold bits for bytes inside the skipped construct, so a
                // new block starts right behind it.
                block = p + 1;
                mask = markupMask(block, end);
                break;
            }
            if (++depth > maxDepth)
                return false;
            place = Place::Tag;
            break;
        case Place::Tag:
            if (*p == '"')
                place = Place::DoubleQuoted;
            else if (*p == '\'')
                place = Place::SingleQuoted;
            else if (*p == '>')
            {
                if (p[-1] == '/')
                    --depth;
                place = Place::Text;
            }
            break;
        case Place::DoubleQuoted:
            place = *p == '"' ? Place::Tag : place;
            break;
        case Place::SingleQuoted:
            place = *p == '\'' ? Place::Tag : place;
            break;
        }
    }
}
}

ActorTemplateData::ActorTemplateData() = default;

ActorTemplateData::~ActorTemplateData() { Clear(); }

// The increment and the value it returns are one atomic step, so templates loading on two threads
// get different numbers.
std::int32_t ActorTemplateData::NextRecordId() { return ++s_nRecordCounter; }

String ActorTemplateData::BodyPartKey(const String& masterName, const String& slaveName, std::int32_t lod)
{
    String key;
    key.reserve(masterName.size() + slaveName.size() + 4);
    // A 32-bit value with its sign takes at most 11 characters, so to_chars has room and its error
    // code needs no check. "gun", "ak" and 0 give the key "gun.ak.0".
    char digits[12];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), lod);
    key.append(masterName).append(".").append(slaveName).append(".").append(digits, written.ptr);
    return key;
}

bool ActorTemplateData::ParseDocument(rapidxml::xml_document<char>& document, char* text)
{
    // A stack overflow cannot be caught below, so the depth is checked first, while the text is
    // still unchanged: parsing writes terminators into it.
    if (!nestingWithin(text, MaxElementDepth))
        return false;
    try
    {
        document.parse<rapidxml::parse_default>(text);
        return true;
    }
    catch (const rapidxml::parse_error&)
    {
        return false;
    }
}

bool ActorTemplateData::LoadActorFile(const String& fileName)
{
    std::lock_guard<std::mutex> guard(LoadMutex);
    return loadHoldingLock(fileName);
}

void ActorTemplateData::Clear()
{
    std::lock_guard<std::mutex> guard(LoadMutex);
    clearHoldingLock();
}

// A failed load clears under the lock it already holds: LoadMutex is not recursive.
bool ActorTemplateData::loadHoldingLock(const String& fileName)
{
    clearHoldingLock();
    m_strFileName = fileName;
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (stream == nullptr)
    {
        noticeLoadError("ActorTemplateData::LoadActorFile: ActorTemplate file [%s] not found.", fileName.c_str());
        return false;
    }
    bool loaded = false;
    try
    {
        // Parsed in place, so one byte more for the terminating zero.
        const std::size_t capacity = static_cast<std::size_t>(stream->size());
        std::unique_ptr<char[]> text = std::make_unique_for_overwrite<char[]>(capacity + 1);
        // The zero goes where reading stopped, not at the capacity, so after a short read the
        // parser meets no uninitialized bytes.
        text[stream->read(text.get(), capacity)] = '\0';
        stream.reset();
        loaded = parseAndMerge(fileName, std::move(text));
    }
    catch (const std::exception&)
    {
        loaded = false;
    }
    if (!loaded)
        clearHoldingLock();
    return loaded;
}

bool ActorTemplateData::parseAndMerge(const String& fileName, std::unique_ptr<char[]> text)
{
    bool parsed = false;
    {
        // The document's nodes point into the text, so this block ends the document's life before
        // the text is released.
        rapidxml::xml_document<char> document;
        // A malformed document ends the load without a message of its own.
        if (!ParseDocument(document, text.get()))
            return false;
        const XmlNode* root = ActorTemplateValues::firstChildElement(&document);
        if (root == nullptr)
        {
            noticeLoadError("ActorTemplateData::LoadActorFile: ActorTemplate file [%s] content is valid.",
                                 fileName.c_str());
            return false;
        }
        parsed = ParseRoot(root);
        // The merged maps start as copies of the own ones. The later steps change the merged ones,
        // so the own maps keep what the file itself gave.
        BodyParts = OwnBodyParts;
        Skills = OwnSkills;
        Anims = OwnAnims;
    }
    // The records hold copies; the document's text goes before the dependencies load.
    text.reset();
    if (!parsed)
    {
        noticeLoadError("ActorTemplateData::LoadActorFile: Fail to parse file [%s]!", fileName.c_str());
        return false;
    }
    if (!SubActorFiles.empty())
    {
        if (listHolds(SubActorFiles, fileName))
        {
            noticeLoadError("ActorTemplateData::LoadActorFile: [%s] has a same name SubActor!", fileName.c_str());
            return false;
        }
        // This is logged without ending the load, whereas a parent that cannot be had makes the
        // whole load fail.
        if (!LoadSubActors())
            noticeLoadError("ActorTemplateData::LoadActorFile: [%s] fail to load SubActor!", fileName.c_str());
    }
    if (!ParentTemplate.empty())
    {
        if (ParentTemplate == fileName)
        {
            noticeLoadError("ActorTemplateData::LoadActorFile: [%s] has a same name ParentTemplate!",
                                 fileName.c_str());
            return false;
        }
        if (!LoadParentTemplate())
        {
            noticeLoadError("ActorTemplateData::LoadActorFile: [%s] fail to load ParentTemplate [%s]!",
                                 fileName.c_str(), ParentTemplate.c_str());
            return false;
        }
    }
    ResolveBodyPartLods();
    // Set after all merging, because LoadTemplate and dependencyFor test the flag without holding
    // LoadMutex and would otherwise take half-merged maps for complete ones.
    IsLoaded.exchange(true);
    return true;
}

// Breaks cycles between files. If A names B as its parent and B names A, B is loaded with A on its
// chain, refuses it and fails, and so A fails too; a sub-actor met this way is just skipped. The
// test has to come before dependencyFor, since this thread may already hold the LoadMutex of a
// template on the chain.
bool ActorTemplateData::reachedThroughFile(const String& fileName) const
{
    return fileName == m_strFileName || listHolds(m_fileChain, fileName);
}

ActorTemplateData* ActorTemplateData::dependencyFor(ActorTemplateDataManager& manager, const String& fileName,
                                                    bool asParent, const StringVector& nameChain)
{
    StringVector fileChain = m_fileChain;
    fileChain.push_back(m_strFileName);
    if (ActorTemplateData* cached = manager.findCached(fileName))
    {
        if (cached->IsLoaded.load())
        {
            appendMissingNames(asParent ? cached->ParentChain : cached->SubActorChain, nameChain);
            return cached;
        }
        // Cached by the stream-thread path but not loaded yet: merging it now would inherit
        // nothing, so it loads here. One that another thread is loading right now is not waited
        // for, as that thread may be waiting for the manager's lock held here.
        if (!cached->LoadMutex.try_lock())
            return nullptr;
        std::lock_guard<std::mutex> guard(cached->LoadMutex, std::adopt_lock);
        // Another thread may have finished the load between the first test and the lock; loading
        // again would clear a template already in use.
        if (cached->IsLoaded.load())
            return cached;
        appendMissingNames(asParent ? cached->ParentChain : cached->SubActorChain, nameChain);
        cached->m_fileChain = std::move(fileChain);
        return cached->loadHoldingLock(fileName) ? cached : nullptr;
    }
    auto fresh = std::make_unique<ActorTemplateData>();
    (asParent ? fresh->ParentChain : fresh->SubActorChain) = nameChain;
    fresh->m_fileChain = std::move(fileChain);
    // No other thread can reach the new template before it is cached, so waiting for its LoadMutex
    // cannot block. When the load fails it is destroyed here and never enters the cache.
    if (!fresh->LoadActorFile(fileName))
        return nullptr;
    return manager.cache(fileName, std::move(fresh));
}

bool ActorTemplateData::LoadSubActors()
{
    ActorTemplateDataManager* manager = ActorTemplateDataManager::Instance();
    if (manager == nullptr)
        return false;
    const StringVector files = SubActorFiles;
    for (const String& file : files)
    {
        if (file.empty() || file == Name || listHolds(SubActorChain, file) || reachedThroughFile(file))
            continue;
        StringVector chain = SubActorChain;
        chain.push_back(Name);
        // Held through the merge, not just the lookup: otherwise a reload or unload on another
        // thread could destroy the sub-actor template while its maps are read.
        std::lock_guard<std::recursive_mutex> guard(manager->m_lock);
        const ActorTemplateData* sub = dependencyFor(*manager, file, false, chain);
        if (sub == nullptr)
            continue;
        // Assignment makes the order of the files count: of two sub-actors with the same key, the
        // later one's record stays.
        for (const auto& [key, part] : sub->BodyParts)
            BodyParts[key] = part;
        for (const auto& [name, skill] : sub->Skills)
            Skills[name] = skill;
        appendMissingNames(Anims, sub->Anims);
    }
    return true;
}

bool ActorTemplateData::LoadParentTemplate()
{
    ActorTemplateDataManager* manager = ActorTemplateDataManager::Instance();
    if (manager == nullptr || ParentTemplate.empty() || ParentTemplate == Name ||
        listHolds(ParentChain, ParentTemplate) || reachedThroughFile(ParentTemplate))
        return false;
    StringVector chain = ParentChain;
    chain.push_back(Name);
    std::lock_guard<std::recursive_mutex> guard(manager->m_lock);
    const ActorTemplateData* parent = dependencyFor(*manager, ParentTemplate, true, chain);
    if (parent == nullptr)
        return false;
    // These values replace even those the file itself gave; the skeleton is the one that yields to
    // the template's own.
    Originalscale = parent->Originalscale;
    AttackScale = parent->AttackScale;
    SelectedRingSize = parent->SelectedRingSize;
    TextHeight = parent->TextHeight;
    IsShowShadow = parent->IsShowShadow;
    WoundBone = parent->WoundBone;
    WoundAngle = parent->WoundAngle;
    SoundSet = parent->SoundSet;
    Alpha = parent->Alpha;
    if (!HasSkeleton)
        Skeleton = parent->Skeleton;
    // With parent parts "gun.ak.0" and "body.m.0", a template of type "all" takes both, any other
    // type only the first. Skills and animations are inherited whatever the type.
    const bool inheritAll = TemplateType == "all";
    for (const auto& [key, part] : parent->BodyParts)
    {
        if (inheritAll || part->MasterName == "gun")
            BodyParts.try_emplace(key, part);
    }
    for (const auto& [name, skill] : parent->Skills)
        Skills.try_emplace(name, skill);
    appendMissingNames(Anims, parent->Anims);
    return true;
}

// Runs after the merge, so a part at level 0 also finds a level 1 that came from a sub-actor or
// the parent: "gun.ak.0" looks for "gun.ak.1". Parts at levels other than 0 and 1 keep their flags
// unchanged.
void ActorTemplateData::ResolveBodyPartLods()
{
    for (const auto& [key, part] : BodyParts)
    {
        if (part->Lod == 0)
        {
            part->LodResolved = true;
            part->HasLod1 = BodyParts.count(BodyPartKey(part->MasterName, part->SlaveName, 1)) != 0;
        }
        else if (part->Lod == 1)
        {
            part->LodResolved = true;
            part->HasLod1 = true;
        }
    }
}

// The caller holds LoadMutex. The name and file chains must survive, because dependencyFor fills
// them before the load, and the load begins with this call.
void ActorTemplateData::clearHoldingLock()
{
    IsLoaded.store(false);
    OwnBodyParts.clear();
    BodyParts.clear();
    OwnSkills.clear();
    Skills.clear();
    Anims.clear();
    OwnAnims.clear();
    Extensions.clear();
    SubActorFiles.clear();
    Name.clear();
    ParentTemplate.clear();
    RootBoneName.clear();
    WoundBone.clear();
    Originalscale = Vector3(1.0f, 1.0f, 1.0f);
    AttackScale = 1.0f;
    SelectedRingSize = 1.0f;
    TextHeight = 0.0f;
    WoundAngle = 25.0f;
    SoundSet.reset();
}

void ActorTemplateData::GetBodyPartMeshNames(const String& masterName, const String& slaveName, std::int32_t lod,
                                             StringVector& skinMeshNames, StringVector& staticMeshFiles) const
{
    skinMeshNames.clear();
    const auto found = BodyParts.find(BodyPartKey(masterName, slaveName, lod));
    // Without such a part the skin list comes back empty and the static mesh list as it was passed
    // in.
    if (found == BodyParts.end())
        return;
    for (const auto& skin : found->second->Skins)
        skinMeshNames.push_back(skin->MeshName);
    for (const auto& mesh : found->second->StaticMeshes)
        staticMeshFiles.push_back(mesh->FileName);
}

// The parameter type is qualified because the member named Skeleton hides the class inside this
// scope.
void ActorTemplateData::InitRootBone(const ZEPH::Skeleton* skeleton)
{
    RootBoneName.clear();
    if (skeleton == nullptr || skeleton->getBones().empty())
        return;
    const Bone* first = skeleton->getBones().front();
    if (first->getParent() == nullptr)
        RootBoneName = first->getName();
    if (!RootBoneName.empty())
        RootBonePosition = first->getPosition();
}
}
