#pragma once

// Run at the start of every test case by the listener each test executable links: a test
// helper that keeps a process-wide record sets it. Benchmarks share those helpers and link
// no test framework, so the helpers reach the listener only through this.
inline void (*caseStartHook)() = nullptr;
