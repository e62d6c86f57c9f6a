// The process locale, the program's copy of its command line and the root-user test.
#pragma once

// Sets the process locale once from the environment (LANG, LC_ALL, LC_*), keeping numbers in
// the C locale whatever the user chose, and returns the C library's name for the locale of
// category (LC_CTYPE, LC_MESSAGES, ...); "" for an unknown category. The names are worked out
// on the first call and cached.
const char* LGetLocale(int category);

// The program's command line: the count and a null-terminated array of the argument pointers
// (the texts themselves are not copied). Filled by LUnixAppCopyCommandLineArguments.
extern int gargc;
extern char** gargv;

// Copies the argument pointers into gargc/gargv, leaving out a first argument that begins with
// "-psn" (a process serial number added by some launchers). A second call replaces the copy.
void LUnixAppCopyCommandLineArguments(int argc, char** argv);

// True when the process runs with the real user id 0.
[[nodiscard]] bool LIsUserRoot();
