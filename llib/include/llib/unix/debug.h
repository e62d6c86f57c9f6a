// Noticing that the program ended abnormally and reporting it: the run-lock file, the handler of
// fatal signals that writes a crash report and starts the program's "-crashhandler" copy, the
// search for this program's latest crash report, the machine description and the bug report.
// Alerts, the progress dialog, web pages and the upload are the toolkit's and the internet
// clients', reached through LDebugReportUserInterface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

// The version text of crash reports and bug-report addresses.
constexpr const char kLDebugVersionText[] = "6.45";
constexpr const char kLDebugIdentifier[] = "com.qnvsoftware.vellumgraph";
// Set for the "-crashhandler" copy to the path of the report the handler wrote.
constexpr const char kLDebugCrashReportVariable[] = "VELLUMGRAPH_CRASH_REPORT";
// Room of the machine description and the page address, terminator excluded.
constexpr size_t kLDebugDataSize = 8193;

// --- What the toolkit and the internet clients provide ---

class LDebugReportUserInterface {
public:
    virtual ~LDebugReportUserInterface() = default;
    // An informational alert without a parent: true when button1 was chosen.
    virtual bool Ask(const char* title, const char* text, const char* button1, const char* button2) = 0;
    // Tells the user something went wrong (one OK button).
    virtual void Tell(const char* title, const char* text) = 0;
    // Runs job inside a modal progress dialog titled title and returns its result.
    virtual LProcessResult RunProgressDialog(const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                             void* data) = 0;
    virtual bool OpenWebPage(const char* address) = 0;
    // https address of the bug-report page with query ("?..." included) and of the crash upload,
    // into out of size bytes; false when it does not fit.
    virtual bool BugReportAddress(char* out, size_t size, const char* query) = 0;
    virtual bool CrashUploadAddress(char* out, size_t size) = 0;
    // A pause between two questions or two looks for a report.
    virtual void Pause(unsigned int ms) = 0;
};

// Not owned; null removes it. Without one nothing is asked, opened or uploaded.
void LDebugSetReportUserInterface(LDebugReportUserInterface* userInterface);
LDebugReportUserInterface* LDebugGetReportUserInterface();

// Uploads a file as the multipart field "file" over TLS; status is the reply's status code.
typedef LProcessResult (*LDebugUploadFunction)(LProcessInterface& job, const char* url, const char* filePath,
                                               const char* fileName, const char* contentType, int& status,
                                               unsigned int ms);
// Installed by whoever links the internet clients; without one the upload is said to be unavailable.
void LDebugSetUploadFunction(LDebugUploadFunction upload);

// --- Run lock ---

class LHangDetector {
public:
    LHangDetector();
    ~LHangDetector();
    LHangDetector(const LHangDetector&) = delete;
    LHangDetector& operator=(const LHangDetector&) = delete;

    // Creates the run-lock file (0600, never through a link) and holds it locked with the
    // 16-byte record {seconds, millisecond clock}. When it exists and no running copy holds it,
    // reads and deletes it; when its two clocks agree with now within 2,000 ms the last run ended
    // abnormally and the user is asked. False when the user was asked.
    bool InitAndTest();
    // The same at a given start time (seconds, millisecond clock modulo 2^32).
    bool InitAndTestAt(int64_t seconds, uint32_t milliseconds);
    // Closes and deletes the file.
    void Destroy();

    char szPath[260] = {};  // "" when the runtime folder is missing
    int fd = -1;            // owned
};

extern LHangDetector gLHangDetector;
void LDebugHangDetectorDestroy();

// --- Fatal signals ---

// Catches SIGSEGV, SIGBUS, SIGILL and SIGFPE on an alternate stack: the handler writes a crash
// report into the crash-report folder, starts exePath (default: /proc/self/exe as resolved
// now) with "-crashhandler" and kLDebugCrashReportVariable naming the report, and lets the
// signal end the process. False when nothing was
// installed.
[[nodiscard]] bool LDebugCrashHandlerInstall(const char* exePath = nullptr);
// Restores the signals' earlier handlers.
void LDebugCrashHandlerRemove();
// What the handler would execute ("" when not installed).
const char* LDebugCrashHandlerExePath();

// --- Crash reports ---

// $XDG_CACHE_HOME/Vellumgraph/CrashReports into path (260 bytes), made 0700 when missing.
[[nodiscard]] bool LDebugGetCrashReportFolder(char* path);

// What a report says, as read by LDebugCrashReportRead.
struct LDebugCrashReportInfo {
    bool process = false;     // "Process:" holds the product name
    bool path = false;        // "Path:" names this executable
    bool identifier = false;  // "Identifier:" is ours
    bool version = false;     // "Version:" is this version
    bool dated = false;       // "Date/Time:" seen
    int64_t time = 0;         // its local time, 0 when it did not parse
    bool Qualifies() const { return process && path && identifier && version && dated; }
};
// Reads a report's text (n bytes, need not be terminated) against bundleName and exePath.
void LDebugCrashReportRead(const char* text, size_t n, const char* bundleName, const char* exePath,
                           LDebugCrashReportInfo& info);
// The newest crash report of this program into path (260 bytes); false when there is none or
// the newest dated report is another program's or version's.
[[nodiscard]] bool LMacGetLatestCrashReport(char* path);

// "-crashhandler": waits (up to 30 looks, 2 s apart) for a report made in the last 6 seconds,
// then offers the bug report.
void LDebugCrashHandlerBugReport();
// Opens the bug-report page and, with a report, uploads it.
void LDebugHangDetectorBugReport(bool withCrashReport);

// --- Machine description ---

// The raw and the encoded bug-report form.
void LDebugGetMachineDataForBugReport(LStringLongTemplate<char>& out);
void LDebugGetMachineDataForBugReport(char* out /* kLDebugDataSize + 1 */);
// The crash-report form, raw and encoded.
void LDebugGetMachineDataForCrashReport(LStringLongTemplate<char>& out, const char* dumpName, int freeHeapMB,
                                        int largestFreeMB);
void LDebugGetMachineDataForCrashReport(char* out /* kLDebugDataSize + 1 */, const char* dumpName, int freeHeapMB,
                                        int largestFreeMB);
// Letters, digits and ! - . _ ~ stay; every other byte becomes "%XX". out holds size bytes; the
// text is cut where the room ends.
void LDebugPercentEncode(char* out, size_t size, const char* text);
// The display devices of the PCI bus ("vendor:device" in hexadecimal, "PCI xxxx:xxxx").
void LMachineGetGPUDescriptions(LStringListTemplate<char>& list);
// The encoded latest fault record (260 bytes); "" unless "RDF"/"Time" is set.
void LRDFaultGetLatest(char* out);
// "Mac_Vellumgraph_YYYY-MM-DD-HH-MM-SS-NNNN.crash" for a time (UTC) and a number 0 to 9999.
void LDebugMakeDumpName(char* out /* 260 */, int64_t when, int number);
