// Reports from system libraries that the sanitizers cannot judge. Every
// test executable links this file.

// glib, fontconfig, pango, harfbuzz and freetype (under text drawing)
// synchronise with their own atomics and futex locks, which ThreadSanitizer
// does not see in libraries built without it; their internal memory moving between threads is not a
// race of ours.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libglib-2.0.so\n"
           "race:libfontconfig.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libfreetype.so\n";
}

// fontconfig and pango keep their configuration and caches for the life of
// the process; LeakSanitizer would report them at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libpango\n";
}
