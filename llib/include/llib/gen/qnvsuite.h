// The related-programs panel's tables (the maker's programs, their tasks by tab) and the parts
// of the panel that are plain data: the ordered program list of a tab, the featured tasks, the
// click counters and the addresses the panel opens.
#pragma once

#include <cstddef>
#include <cstdint>

// --- Tables ---

struct LApplicationPropertiesEntry {
    const char* buildKey;
    const char* applicationKey;  // the program's name without an extension
    const char* remoteFolder;    // its folder on the maker's download host
    const char* zipKey;
};

struct ProgTableEntry {
    const char* buildKey;
    const char* displayName;
    const char* installerName;
    const char* webPageName;  // a leading "+" selects the second web host
    int32_t popularity;       // 0: none
    const char* description;
};

struct TopicTableEntry {
    const char* tabName;
    const char* buildKey;
    const char* taskText;
    const void* reserved;  // always null
};

constexpr size_t kLApplicationPropertiesCount = 29;
constexpr size_t kLProgTableCount = 33;  // then an empty row
constexpr size_t kLTopicTableCount = 60;

extern const LApplicationPropertiesEntry applicationProperties[kLApplicationPropertiesCount];
extern const ProgTableEntry arProgTable[kLProgTableCount + 1];
extern const TopicTableEntry arTopicTable[kLTopicTableCount];

// This program's build key.
#define kLSuiteOwnBuildKey "Vellumgraph"
// The tab shown when none was saved.
#define kLSuiteDefaultTabName "Graphics"

// The application key of a build key (first column, exact), else the build key itself.
const char* LLaunchGetApplicationKeyFromBuildKey(const char* buildKey);
// The remote folder or zip key of an application key (second column, exact), else the key in
// lower case (260 bytes).
void LLaunchGetRemoteFolderFromApplicationKey(char* out, const char* applicationKey);
void LLaunchGetZipKeyFromApplicationKey(char* out, const char* applicationKey);
// The program row of a build key, compared without regard to case; null when none.
const ProgTableEntry* LSuiteFindProgram(const char* buildKey);

// The distinct tab names of the topic table in the order they first occur (without regard to
// case); returns their count, at most capacity are stored.
size_t LSuiteGetTabNames(const char** names, size_t capacity);

// --- A tab's programs and tasks ---

struct LPaintControlButton {
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    bool pressed = false;
    bool hot = false;
};

struct SubTopicData {
    SubTopicData* next = nullptr;  // owned
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    const TopicTableEntry* topic = nullptr;  // null for a program shown as its own task
    const ProgTableEntry* program = nullptr;
};

struct TopicData {
    TopicData* next = nullptr;  // owned
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    const ProgTableEntry* program = nullptr;
    LPaintControlButton button;
    SubTopicData* subTopics = nullptr;  // owned, in the order added
    bool installed = false;
};

// The programs of a list in display order: programs that are not installed first; within each
// group those with a popularity from high to low (a newcomer after its equals), then the
// others by display name without regard to case.
class LSuiteTopicList {
public:
    explicit LSuiteTopicList(bool (*isInstalled)(const char* buildKey)) : installed(isInstalled) {}
    ~LSuiteTopicList() { Clear(); }
    LSuiteTopicList(const LSuiteTopicList&) = delete;
    LSuiteTopicList& operator=(const LSuiteTopicList&) = delete;

    void Clear();
    // Adds the topic row's task to its program's entry, made (and placed) on first use; a row
    // whose program has no program row is ignored. Returns the program's entry or null.
    TopicData* AddTopic(const TopicTableEntry& row);
    // Adds a task to an entry as a program row of its own (the featured list's form).
    TopicData* AddTask(const TopicTableEntry* row, const ProgTableEntry& program);
    size_t GetCount() const;

    TopicData* head = nullptr;  // owned

private:
    void Insert(TopicData* entry);
    bool (*installed)(const char* buildKey);
};

// Up to three distinct indices below count, drawn as rand() modulo count (a draw of an index
// already taken is drawn again); returns how many (all of them when count is below three).
size_t LSuitePickFeatured(size_t count, size_t* picked /* 3 */);

// --- Counters and addresses ---

// One more launch click: "SuiteUsage"/"ar" (installed) or "ai", and the "lc" of the record of
// "SuiteUsage\Links" with this build key, tab and task, made with "lc" 1 when there is none.
void LSuiteUsageAppLinkClickCountIncrement(const char* buildKey, const char* tab, const char* task, bool installed);

// "https://" + searchHost + "/cgi-bin/search.exe?q=" + the text percent-encoded (at most 259
// characters) + "&site=" + siteHost, into out (size bytes); false when it does not fit.
[[nodiscard]] bool LSuiteMakeSearchURL(char* out, size_t size, const char* searchHost, const char* siteHost,
                                       const char* text);
// "https://" + host + "/" + page + "/index.html?ref=qnvsuite", the host being secondHost for a
// page name with a leading "+" (dropped) and mainHost otherwise.
[[nodiscard]] bool LSuiteMakeProgramPageURL(char* out, size_t size, const char* mainHost, const char* secondHost,
                                            const char* page);
