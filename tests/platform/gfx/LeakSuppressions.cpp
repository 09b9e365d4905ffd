// fontconfig keeps its configuration and caches for the life of the
// process; LeakSanitizer would report them at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libpango\n";
}
