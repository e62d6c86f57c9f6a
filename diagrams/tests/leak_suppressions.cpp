// Caches that fontconfig and Pango keep for the life of the process are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n";
}
