// Showing a file or folder in the desktop's file manager, and URLs made from text.
#pragma once

#include "llib/gen/stringlong.h"

struct _GDBusConnection;

// Asks the file manager (org.freedesktop.FileManager1.ShowItems on the session bus) to show
// path selected; when no file manager answers, the folder opens in its default application.
void LRevealInFinder(const char* path);
// The same over a given bus connection (not owned). done (may be null) is called on the main
// loop with whether the file manager took the request.
void LRevealInFinderOnBus(_GDBusConnection* bus, const char* path, void (*done)(bool shown, void* context),
                          void* context);
// What a reveal selects: in a folder with contents its first entry that is neither a folder nor
// a link, otherwise path itself; as a "file://" URI into uri.
void LRevealGetSelection(LStringLongTemplate<char>& uri, const char* path);

// The URL of text as it is when it is a valid URL, else with every character escaped but the
// reserved ones, the double quote and those already legal; null when neither is valid or text is
// null. The caller deletes it.
LStringLongTemplate<char>* LCreateNSURL(const char* text);
