// A small main window for the tests of the main-window base: it stands in for the
// application's main window, records what the base asks of it, and records the calls the
// base makes to the parts other components add (the services) in one log.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "llib/gtk/input.h"
#include "llib/gui/mainwindow.h"

// The log that the window and the recording services write to.
inline std::vector<std::string>& VGMainLog()
{
    // A static local of an inline function is one object for the whole program, so each source
    // file that includes this header writes to the same log. Entries stay until a caller clears
    // the vector through the returned reference; otherwise a later test in the same process still
    // sees them.
    static std::vector<std::string> log;
    return log;
}

// Compares whole strings: "recent 3" is found only by "recent 3", not by "recent".
inline bool VGMainLogHas(const std::string& entry)
{
    for (const std::string& e : VGMainLog())
        if (e == entry) return true;
    return false;
}

// Gives the first match, so a log of "menu", "status bar", "menu" answers 0 for "menu". An absent
// entry gives -1, which compares as earlier than every real index: an order check must also make
// sure that the entry is there.
inline int VGMainLogIndex(const std::string& entry)
{
    const std::vector<std::string>& log = VGMainLog();
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == entry) return int(i);
    return -1;
}

class VGTestMainWindow : public LMainWindow {
public:
    enum : int { kInputId = 700 };

    std::vector<std::vector<std::string>> runs;  // each EvRunArguments list
    std::vector<unsigned int> keys;              // EvKeyDown codes
    std::vector<int> commands;                   // every Command id
    bool cmCancelResult = true;
    // Read when InitDialog runs, so setting it afterwards adds no input.
    bool withInput = false;
    // Counted without a log entry, so the log does not show when a layout happened relative to
    // other calls.
    int layouts = 0;
    std::function<void(VGTestMainWindow&)> onReady;

    void InitDialog() override
    {
        VGMainLog().push_back("InitDialog");
        if (withInput) {
            LInputFlags flags;
            AddInput(kInputId, flags, 10, 10, 200);
        }
    }
    bool CmCancel() override
    {
        VGMainLog().push_back("CmCancel");
        return cmCancelResult;
    }
    void CmSettings() override { VGMainLog().push_back("CmSettings"); }
    // Copies each argument into a string, so the record outlives the caller's array. The pointers
    // must not be null; a count of 0 still adds an empty list to runs and "EvRunArguments 0" to
    // the log.
    void EvRunArguments(const char* const* args, int count) override
    {
        std::vector<std::string> entries;
        for (int i = 0; i < count; ++i) entries.push_back(args[i]);
        runs.push_back(entries);
        VGMainLog().push_back("EvRunArguments " + std::to_string(count));
    }
    using LMainWindow::EvRunArguments;
    void EvLoadFile(const char* path) override { VGMainLog().push_back(std::string("EvLoadFile ") + path); }
    void EvRecentFileOpen(const char* path) override { VGMainLog().push_back(std::string("EvRecentFileOpen ") + path); }
    void LayoutControls(int, int) override { ++layouts; }
    void EvWindowReady() override
    {
        VGMainLog().push_back("EvWindowReady");
        // Calling an empty std::function throws, hence the test for tests that set no callback.
        if (onReady) onReady(*this);
    }
    // The full code is recorded whether or not the key is taken; only a code with the kLKeyCommand
    // bit reports true.
    bool EvKeyDown(LKey key) override
    {
        keys.push_back(key.GetCode());
        return (key.GetCode() & kLKeyCommand) != 0;
    }
    using LMainWindow::EvKeyDown;
    void Command(int id, int detail) override
    {
        // Recorded before the base handles it, so a command sent from within that handling comes
        // later in the list. The detail is passed on but not kept.
        commands.push_back(id);
        if (id == kCmdMainWindowPostInit) VGMainLog().push_back("Command 3332");
        LMainWindow::Command(id, detail);
    }
    ~VGTestMainWindow() override {}
};

// Services that record their calls in the log; the answers can be set per test.
struct VGRecordingServices {
    // This and the three accessors below hold static state that outlives a test. The services read
    // the two flags when called, so a change after Make still takes effect, and a test that sets
    // one must put it back.
    static bool& InstanceRunning()
    {
        static bool value = false;
        return value;
    }
    static bool& SurveyQuits()
    {
        static bool value = false;
        return value;
    }
    static std::string& SchemeURL()
    {
        static std::string value;
        return value;
    }
    static std::vector<std::string>& Refused()
    {
        static std::vector<std::string> value;
        return value;
    }

    // Each call builds a new set of services, but all sets share the same log and static answers.
    static LMainWindowServices Make()
    {
        LMainWindowServices s;
        s.instanceAlreadyRunning = [](LMainWindow&) {
            VGMainLog().push_back("instance test");
            return InstanceRunning();
        };
        s.listenerStart = [](LMainWindow&, const char* name) { VGMainLog().push_back(std::string("listener ") + name); };
        s.listenerStop = [](LMainWindow&) { VGMainLog().push_back("listener stop"); };
        s.checkOSVersion = [](LMainWindow&, bool required) {
            VGMainLog().push_back(required ? "os check required" : "os check");
            return true;
        };
        s.surveyThenQuit = [](LMainWindow&) {
            VGMainLog().push_back("survey");
            return SurveyQuits();
        };
        s.addApplicationMenuItems = [](LMainWindow& w) {
            // Tells whether the native window already existed when the menu items were asked for.
            VGMainLog().push_back(w.pNativeWindow ? "menu" : "menu without window");
        };
        s.statusBarInit = [](LMainWindow&) { VGMainLog().push_back("status bar"); };
        s.infoBarInit = [](LMainWindow&) { VGMainLog().push_back("info bar"); };
        s.hangDetectorInit = [](LMainWindow&) { VGMainLog().push_back("hang detector"); };
        s.hangDetectorDestroy = [](LMainWindow&) { VGMainLog().push_back("hang detector end"); };
        s.recentFileListLoad = [](LMainWindow&) { VGMainLog().push_back("recent files"); };
        s.recentFileOpen = [](LMainWindow&, int index) { VGMainLog().push_back("recent " + std::to_string(index)); };
        s.optionsCountLoad = [](LMainWindow&) { VGMainLog().push_back("counters"); };
        s.utilDestroy = [](LMainWindow&) { VGMainLog().push_back("close sequence"); };
        s.helpSendFeedback = [](LMainWindow&, const char*) { VGMainLog().push_back("feedback"); };
        // The caller's buffer must hold 260 bytes; a longer result is cut and still terminated.
        s.qnvWebPageURL = [](char* out, const char* page) { snprintf(out, 260, "https://maker.example/%s", page); };
        s.bugReportData = [](LStringLongTemplate<char>& machine, LStringLongTemplate<char>& fault) {
            machine = "M";
            fault = "F";
        };
        s.checkForVersionUpdate = [](LMainWindow&) { VGMainLog().push_back("version check"); };
        s.suiteDialog = [](LMainWindow&, GtkWidget* parent, const char*) {
            VGMainLog().push_back(parent ? "suite with parent" : "suite");
        };
        s.aboutBoxIsOpen = [](LMainWindow&) { return false; };
        s.aboutBoxShow = [](LMainWindow&) { VGMainLog().push_back("about"); };
        s.aboutBoxClose = [](LMainWindow&) { VGMainLog().push_back("about close"); };
        s.surveyRun = [](LMainWindow&) { VGMainLog().push_back("survey now"); };
        s.surveyReschedule = [](LMainWindow&, int seconds) { VGMainLog().push_back("survey in " + std::to_string(seconds)); };
        s.shareLinkBarCommand = [](LMainWindow&, int, int) { return false; };
        s.uriSchemeInvoke = [](const char* url) {
            // Keeps only the latest URL, while the log gains one "scheme" for each call.
            SchemeURL() = url;
            VGMainLog().push_back("scheme");
        };
        // Messages go to their own list and not to the log, so their order among the other calls
        // is not recorded.
        s.argumentRefused = [](LMainWindow&, const char* message) { Refused().push_back(message); };
        return s;
    }
};
