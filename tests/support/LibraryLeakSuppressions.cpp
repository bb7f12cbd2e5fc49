// Libraries the tests load that keep allocations for the life of the process: Mesa's software
// driver and its LLVM, and D-Bus, which SDL's X11 video starts. The leak checker's hook acts on
// the whole process, so a program links this once.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libdbus-1.so\n";
}
