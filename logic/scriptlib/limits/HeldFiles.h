#pragma once

#include <lua.hpp>

// The files and folder listings a game's scripts open (io.open, io.lines, io.input, io.output
// and io.tmpfile; lfs.dir) each hold a descriptor for as long as the script keeps them, so they
// count against the state's bound of held descriptors (ScriptDescriptors.h) from their open to
// their close: a file's close, io.close or the end of its io.lines; a listing's close or the end
// of its iteration; or the finaliser of either. Past the bound the open is refused with an error
// logged and nil. lfs.lock and lfs.lock_dir take no descriptor of their own (a lock is on a file
// open already, a folder's lock is a link), nor can a game's scripts reach io.popen.
namespace QUADRON::HeldFiles
{
// What an opener whose path argument is confined gives.
enum class Opened
{
    Nothing,
    File,        // io.open, and io.input and io.output given a path
    LinesOfFile, // io.lines given a path: an iterator that closes its file at the end
    Listing,     // lfs.dir: an iterator and the listing it walks
};

// Before the opener runs with a path: false, with nil and a message pushed, when the state holds
// all it may.
bool makeRoom(lua_State* L, const char* function);
// After it ran, its resultCount results on top: counts what it opened.
void countOpened(lua_State* L, int resultCount, Opened opened, const char* function);
// Wraps io.tmpfile and what closes files and listings, so that they count too.
void boundClosers(lua_State* L);
}
