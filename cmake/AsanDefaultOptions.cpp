// Compiled into every executable of the sanitizer build: its sanitizers' default options.
//
// GCC 12's sanitizer runtime takes a dynamic TLS block whose start lies at a certain offset in
// its page for one carrying an old glibc header, and reads the two words before it as a block
// to scan. Mesa's driver allocates such blocks, so now and then LeakSanitizer's exit-time
// tracer followed a bogus range and died ("Tracer caught signal 11") after a test had passed.
// Without the interception the tracer scans only static TLS, which is where our code keeps its
// thread-locals.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

#ifdef PELORIN_UBSAN_DEFAULT_OPTIONS
// Halting on the one check that clang's build recovers from (cmake/PelorinFuzz.cmake).
extern "C" const char* __ubsan_default_options()
{
    return PELORIN_UBSAN_DEFAULT_OPTIONS;
}
#endif
