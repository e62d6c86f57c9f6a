// Caches that fontconfig, Pango and GTK keep for the life of the process are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:gtk_init_check\n"
           "leak:gdk_display_manager_open_display\n";
}
