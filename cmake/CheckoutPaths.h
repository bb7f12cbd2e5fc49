#pragma once

// Where a test or a benchmark finds the files it reads and writes: the checkout's (goldens,
// fixtures, models, the engine's media) and its build folder's (generated cases, drawn
// pictures). Their compile definitions name such a file by its path below one of the two roots
// (cmake/PelorinCheckoutPaths.cmake writes them so), and the roots are found at run time, so a
// unit compiles the same in every checkout and another checkout's compile cache serves it.
//
// The roots come from PELORIN_SOURCE_ROOT and PELORIN_BUILD_ROOT, which CTest sets for every
// test; without them, from the build folder that holds the running executable (the nearest
// folder above it with a CMakeCache.txt) and the checkout that its cache names.
namespace CheckoutPaths
{
// The absolute path of RELATIVE below the checkout (the checkout itself for ""): valid for the
// whole run.
const char* sourceFile(const char* relative);
// The same below the build folder.
const char* buildFile(const char* relative);
}
