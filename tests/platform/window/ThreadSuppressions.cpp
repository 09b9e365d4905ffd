// glib (under pango text drawing) synchronises with its own futex locks,
// which ThreadSanitizer does not see; its reports of glib's internal memory
// moving between threads are not races of ours.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libglib-2.0.so\n";
}
