// The URL-scheme handler: named scripts, their dispatch, and the scope a job waits in.
#include "llib/gen/urischemehandler.h"

#include <cstring>

#include "llib/gen/stringtools.h"

// Longest decoded URL text and script name, as the 260-byte buffers they travel in allow.
static constexpr uint64_t kLURISchemeTextMax = 259;

// Holds the handler's lock for one scope.
class LURISchemeLock {
public:
    explicit LURISchemeLock(LLockObject& lock_) : lock(lock_) { lock.Lock(); }
    ~LURISchemeLock() { lock.Unlock(); }
    LURISchemeLock(const LURISchemeLock&) = delete;
    LURISchemeLock& operator=(const LURISchemeLock&) = delete;

private:
    LLockObject& lock;
};

// --- The table ---

LURISchemeHandler& LURISchemeHandler::Instance()
{
    // Built on the first call; the language guarantees one construction even if several threads
    // arrive together.
    static LURISchemeHandler handler;
    return handler;
}

bool LURISchemeHandler::ScriptAdd(const char* name, Callback callback, uint64_t userValue)
{
    if (!name || !name[0] || strlen(name) > kLURISchemeTextMax) return false;
    LURISchemeHandler& handler = Instance();
    LURISchemeLock hold(handler.lock);
    ScriptData* data = new ScriptData;
    data->callback = callback;
    data->userValue = userValue;
    return handler.scripts.SetValue(name, data);
}

void LURISchemeHandler::ScriptRemove(const char* name)
{
    if (!name) return;
    LURISchemeHandler& handler = Instance();
    LURISchemeLock hold(handler.lock);
    typedef decltype(handler.scripts)::Node Node;
    // link addresses the pointer that leads to the current node, so the first node and a later one
    // are unlinked by the same assignment. An unknown name changes nothing.
    Node** link = &handler.scripts.nodes.head;
    while (*link && !(*link)->key.Equals(name)) link = &(*link)->next;
    if (Node* found = *link) {
        *link = found->next;
        found->next = nullptr;
        delete found;
    }
}

// After the scheme name, "//login/?code=5" loses its two slashes, the "?" ends the name at 6
// characters, and "login/" loses its slash to find the script "login". The callback gets the whole
// decoded text, query included.
void LURISchemeHandler::Invoke(const char* url)
{
    const size_t schemeLength = strlen(kLURISchemeName);
    if (!url || strncmp(url, kLURISchemeName, schemeLength) != 0) return;
    const char* rest = url + schemeLength;
    if (rest[0] == '/' && rest[1] == '/') rest += 2;

    // Decoded whole: an encoded "?" ends the name like a plain one.
    LStringLongTemplate<char> text;
    {
        LStringLongTemplateWriter<char> writer(text);
        LURIDecodeToWriterDirect(writer, rest);
    }
    // A text that does not fit its buffer is refused rather than cut.
    if (text.length > kLURISchemeTextMax) return;

    char name[kLURISchemeTextMax + 1];
    // The length test above limits nameLength to 259, so the terminating zero fits.
    const size_t nameLength = strcspn(text.GetBuffer(), "?#");
    memcpy(name, text.GetBuffer(), nameLength);
    name[nameLength] = 0;
    // A lone "/" is refused here because cutting its slash below would leave an empty name.
    if (!name[0] || !strcmp(name, "/")) return;
    if (name[nameLength - 1] == '/') name[nameLength - 1] = 0;

    LURISchemeHandler& handler = Instance();
    LURISchemeLock hold(handler.lock);
    const LMapPtrValue<ScriptData>* found = handler.scripts.Find(name);
    // The callback runs with the lock held, so a ScriptRemove on another thread waits for it to
    // return, and a scope cannot be destroyed there halfway through Script.
    if (found && found->ptr && found->ptr->callback) found->ptr->callback(text.GetBuffer(), found->ptr->userValue);
}

// --- The scope ---

LURISchemeHandlerScope::~LURISchemeHandlerScope()
{
    if (registered) LURISchemeHandler::ScriptRemove(name);
}

// The table stores this object's address as the user value, so a registered scope must stay where
// it is until its script is removed.
bool LURISchemeHandlerScope::Register(const char* scriptName)
{
    if (!scriptName || strlen(scriptName) >= sizeof name || !signal.IsValid()) return false;
    // The old script is removed while name still holds its key. registered stays false until
    // ScriptAdd succeeds, so after a failure the destructor has nothing to remove.
    if (registered) LURISchemeHandler::ScriptRemove(name);
    registered = false;
    strcpy(name, scriptName);
    if (!LURISchemeHandler::ScriptAdd(name, &LURISchemeHandlerScope::Script, uint64_t(uintptr_t(this)))) return false;
    registered = true;
    return true;
}

void LURISchemeHandlerScope::Script(const char* text, uint64_t userValue)
{
    LURISchemeHandlerScope* scope = reinterpret_cast<LURISchemeHandlerScope*>(uintptr_t(userValue));
    // The text is stored before the signal is set, so a waiter that wakes finds it in place.
    scope->text = text;
    scope->signal.Set();
}

LProcessResult LURISchemeHandlerScope::WaitForInvocation(LProcessInterface& job, const LSignalObject* extraSignal)
{
    job.SetProgressIndeterminateOn();
    job.SetStatus("Waiting for redirect from web browser", 0);
    job.SetStatus("Click Cancel if there is a problem in the browser.", 1);
    LProcessResult result;
    if (!extraSignal) {
        result = job.ProcessWaitSignalForever(signal);
    } else {
        LSignalObjectGroup group;
        group.entries[0] = {signal.fdRead, POLLIN, 0};
        group.entries[1] = {extraSignal->fdRead, POLLIN, 0};
        group.count = 2;
        result = job.ProcessWaitSignalObjectGroupForever(group);
        // A stop by the job stands. Otherwise extraSignal is tested first: with both set the
        // result is Stopped, with neither it is Failure.
        if (result != LProcessResultStopped) {
            if (extraSignal->IsSignaled())
                result = LProcessResultStopped;
            else
                result = signal.IsSignaled() ? LProcessResultSuccess : LProcessResultFailure;
        }
    }
    job.SetProgressIndeterminateOff();
    return result;
}
