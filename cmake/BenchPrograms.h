#pragma once

// The benchmark programs of one folder compiled into one executable (cmake/PelorinBenchPrograms.cmake).
// Each program's source is included by a generated unit that first marks where the program's
// benchmarks begin in the order they register, and renames its main() where it has one; the
// program's launcher runs the executable with --bench_program=<name>, which runs that main (or
// the usual one) on that program's benchmarks alone.
namespace BenchPrograms
{
using Main = int (*)(int argc, char** argv);

// Every benchmark registered after this, up to the next program's mark, is NAME's. Returns 0,
// for a static initialiser.
int begins(const char* name);
// NAME's own main(), run instead of the usual one.
int hasMain(const char* name, Main main);
}
