#pragma once

#include "engine/memory/String.h"
#include "engine/util/Singleton.h"
#include "logic/wordfilter/WordTrie.h"

namespace QUADRON
{
// The world's sensitive-word filter over the game's list "Media/Setting/words.txt": each match
// of a listed word becomes "**". A line "word*" only lets the plain "word" match where the
// match ends at a boundary (end, punctuation or space), a line "*word" where it starts at one.
// One per process, created and deleted by the world. Main thread only.
class SensitiveWordFilter : public ZEPH::Singleton<SensitiveWordFilter>
{
public:
    // Loads the list at once.
    SensitiveWordFilter();

    // Adds every line of the list; a missing list adds nothing. Always true.
    bool loadWordList();
    void addWord(const ZEPH::String& word);
    // Replaces the matches in text; whether anything was replaced.
    bool filter(ZEPH::String& text);
    // Empty tries: nothing is replaced any more.
    void clear();

    // The filtered copy, and whether filtering would change the text.
    ZEPH::String filterCopy(const ZEPH::String& text);
    bool containsSensitiveWord(const ZEPH::String& text);

private:
    WordTrie m_plainWords;
    WordTrie m_rightBoundWords;
    WordTrie m_leftBoundWords;
};
}
