// The program's URL scheme "qnv.vellumgraph:": a table of named scripts that waiting jobs
// register, and a scope that couples such a registration with a signal, so that a job can wait
// in its progress dialog until the browser comes back with the URL.
#pragma once

#include <cstdint>

#include "llib/gen/map.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/gen/thread.h"

// The scheme with its colon, as a URL of ours begins.
#define kLURISchemeName "qnv.vellumgraph:"

class LURISchemeHandler {
public:
    // Receives the decoded URL text (from the script name on) and the registered user value.
    typedef void (*Callback)(const char* text, uint64_t userValue);

    struct ScriptData {
        Callback callback = nullptr;
        uint64_t userValue = 0;
    };

    // Registers name or replaces its script. False when the name is empty or longer than 259
    // characters (such a name could never be matched whole).
    [[nodiscard]] static bool ScriptAdd(const char* name, Callback callback, uint64_t userValue);
    // Removes the script of name; nothing happens when there is none.
    static void ScriptRemove(const char* name);
    // Dispatches one URL of the scheme to the script its first path element names. URLs of
    // another scheme, with no script name, for no registered script, or whose decoded text
    // passes 259 bytes, are ignored. The callback runs while the table is locked.
    static void Invoke(const char* url);

    LURISchemeHandler() = default;
    ~LURISchemeHandler() = default;
    LURISchemeHandler(const LURISchemeHandler&) = delete;
    LURISchemeHandler& operator=(const LURISchemeHandler&) = delete;

    // The process-wide handler.
    static LURISchemeHandler& Instance();

    LMap<LMapStringKeyTemplate<char>, LMapPtrValue<ScriptData>> scripts;  // newest name first
    LLockObject lock;  // guards scripts; held while a callback runs
};

// One awaited URL: registers a script under a name, receives its text and raises a signal.
// The script is removed when the scope ends, so a URL that comes later is ignored.
class LURISchemeHandlerScope {
public:
    LURISchemeHandlerScope() = default;
    ~LURISchemeHandlerScope();
    LURISchemeHandlerScope(const LURISchemeHandlerScope&) = delete;
    LURISchemeHandlerScope& operator=(const LURISchemeHandlerScope&) = delete;

    // Keeps the name and registers this scope's script under it. False when the name does not
    // fit or the signal could not be made.
    [[nodiscard]] bool Register(const char* scriptName);

    // The script a scope registers; userValue is the scope's address.
    static void Script(const char* text, uint64_t userValue);

    // Waits without a time limit for the URL, or for extraSignal when given (which counts as a
    // cancel): 0 when the URL came, 1 when the user stopped or extraSignal rose, 2 otherwise.
    LProcessResult WaitForInvocation(LProcessInterface& job, const LSignalObject* extraSignal);

    char name[260] = {};
    LSignalObject signal;
    LStringLongTemplate<char> text;  // the received URL text
    bool registered = false;
};
