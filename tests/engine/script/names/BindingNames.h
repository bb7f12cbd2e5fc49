#pragma once

#include <string>
#include <vector>

// Checks the class tables that the registration entries build against names files written from
// the classes' tables of bound names.
//
// A names file is text, one item a line; blank lines and lines starting with '#' are ignored:
//   [LuaClass]                   starts the names of the class table of that global
//   parent __parent0 ParentName  a parent link: the key holds the parent's Lua class name
//   constructor new              a C function without upvalues ("new", "new1", ...)
//   function drawShape           a raw C function without upvalues
//   member Show                  a closure whose one upvalue is a full userdata
//   static Instance              a closure whose one upvalue is a light userdata
//   property alpha               a full userdata (a class variable's accessor)
// Names are listed in registration order; a name listed twice counts once. Besides the listed
// names, a class table may hold only "__name", "__index", "__newindex" and "__gc".
namespace ScriptTest
{
class BindingNames
{
public:
    // Sets up a fresh engine state (which runs every registration entry) and compares each
    // listed class table with its lines. One text a difference: a class without a table, a
    // missing, extra or mismatched name, a line that does not parse. Empty when all agree.
    // source names the text in the messages.
    static std::vector<std::string> check(const std::string& text, const std::string& source);
    // The same for the text of a file; a file that cannot be read is a difference.
    static std::vector<std::string> checkFile(const std::string& path);
    // The names files (".names") of a folder, in name order.
    static std::vector<std::string> namesFilesIn(const std::string& folder);
};
}
