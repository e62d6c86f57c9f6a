/*
 * Holds the catalogue of a program suite and the code that looks it up, sorts it for display,
 * counts clicks and builds web addresses. Three constant tables are tied together by build key:
 * key mappings, program details and the tasks shown on each tab. For a tab, topic rows are
 * resolved to program rows and gathered in a linked list with one sorted entry per program and its
 * tasks below it. The list owns its entries and tasks but only points into the tables. Click
 * counts are kept in the user settings, as totals and per link.
 */
#include "llib/gen/qnvsuite.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "llib/gen/settings.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/stringtools.h"

// --- Tables ---

const LApplicationPropertiesEntry applicationProperties[kLApplicationPropertiesCount] = {
    {"Vellumgraph", "Vellumgraph", "chart", "vellumgraph"},
    {"Soundwave", "Soundwave", "soundwave", "soundwave"},
    {"Mixline", "Mixline", "mixline", "mixline"},
    {"Tonecast", "Tonecast", "tonecast", "tonecast"},
    {"Voxscribe", "Voxscribe", "dictation", "voxscribe"},
    {"Typewell", "Typewell", "typewell", "typewell"},
    {"Ledgerly", "Ledgerly", "invoice", "ledgerly"},
    {"Tallybook", "Tallybook", "accounts", "tallybook"},
    {"Rostera", "Rostera", "roster", "rostera"},
    {"Clipforge", "Clipforge", "video", "clipforge"},
    {"Framecast", "Framecast", "framecast", "framecast"},
    {"Screenreel", "Screenreel", "screenreel", "screenreel"},
    {"Pixelwise", "Pixelwise", "photo", "pixelwise"},
    {"Sketchpane", "Sketchpane", "sketch", "sketchpane"},
    {"Photoframe", "Photoframe", "slideshow", "photoframe"},
    {"Diskkeep", "Diskkeep", "backup", "diskkeep"},
    {"Filefind", "Filefind", "filefind", "filefind"},
    {"Zipvault", "Zipvault", "zip", "zipvault"},
    {"Keyguard", "Keyguard", "keyguard", "keyguard"},
    {"Docshift", "Docshift", "docshift", "docshift"},
    {"Imageshift", "Imageshift", "imageshift", "imageshift"},
    {"Discburn", "Discburn", "burn", "discburn"},
    {"Chatcast", "Chatcast", "chatcast", "chatcast"},
    {"Podline", "Podline", "podcast", "podline"},
    {"Ringmaker", "Ringmaker", "ringtone", "ringmaker"},
    {"Planforge", "Planforge", "plan", "planforge"},
    {"Pdfsmith", "Pdfsmith", "pdf", "pdfsmith"},
    {"Labelprint", "Labelprint", "label", "labelprint"},
    {"Mailpilot", "Mailpilot", "mail", "mailpilot"},
};

// LSuiteFindProgram stops at the null build key, so the empty row must stay last. A popularity of
// 0 means unranked, which LSuiteComesBefore sorts after every ranked program. A page name with a
// leading '+' belongs to the second host, see LSuiteMakeProgramPageURL.
const ProgTableEntry arProgTable[kLProgTableCount + 1] = {
    {"Soundwave", "Soundwave Audio Editor", "soundwavesetup", "soundwave", 95,
     "Record, edit and restore audio. Cut, copy and paste parts of recordings and add effects like echo and noise "
     "removal."},
    {"Mixline", "Mixline Multitrack Mixer", "mixlinesetup", "mixline", 60,
     "Mix voices, music and sound effects on any number of tracks."},
    {"Tonecast", "Tonecast Audio Converter", "tonecastsetup", "tonecast", 88,
     "Convert audio files between the common formats in one step."},
    {"Voxscribe", "Voxscribe Dictation", "voxscribesetup", "voxscribe", 70,
     "Dictate documents and send the recordings to a typist over the internet."},
    {"Typewell", "Typewell Transcription", "typewellsetup", "typewell", 55,
     "Play back recordings at the speed you type and transcribe them quickly."},
    {"Ledgerly", "Ledgerly Invoice Software", "ledgerlysetup", "ledgerly", 75,
     "Create invoices, quotes and orders for your business and keep track of payments."},
    {"Tallybook", "Tallybook Accounting", "tallybooksetup", "tallybook", 40,
     "Keep the accounts of a small business with simple reports."},
    {"Rostera", "Rostera Staff Scheduling", "rosterasetup", "+rostera", 0,
     "Plan shifts and rosters for your staff and share them."},
    {"Clipforge", "Clipforge Video Editor", "clipforgesetup", "clipforge", 90,
     "Cut, join and add transitions and titles to your videos."},
    {"Framecast", "Framecast Video Converter", "framecastsetup", "framecast", 65,
     "Convert videos for your phone, tablet or the web."},
    {"Screenreel", "Screenreel Screen Recorder", "screenreelsetup", "screenreel", 0,
     "Record your screen and your voice to make tutorials."},
    {"Pixelwise", "Pixelwise Photo Editor", "pixelwisesetup", "pixelwise", 85,
     "Retouch photos, adjust colours and add effects and text."},
    {"Vellumgraph", "Vellumgraph Diagram & Flowchart Software", "vellumgrapsetup", "+chart", 82,
     "Create flowcharts, diagrams, and wireframes for your project plans and ideas. Includes shapes, arrows, and "
     "text for making professional charts of any kind."},
    {"Sketchpane", "Sketchpane Drawing", "sketchpanesetup", "sketchpane", 0,
     "Draw and paint with brushes, pencils and layers."},
    {"Photoframe", "Photoframe Slideshow Maker", "photoframesetup", "photoframe", 30,
     "Turn your photos into slideshows with music and transitions."},
    {"Diskkeep", "Diskkeep Backup", "diskkeepsetup", "diskkeep", 50, "Back up your files and folders on a schedule."},
    {"Filefind", "Filefind Duplicate Finder", "filefindsetup", "filefind", 0,
     "Find duplicate files and free disk space."},
    {"Zipvault", "Zipvault Archiver", "zipvaultsetup", "zipvault", 45, "Compress and extract archives of every kind."},
    {"Keyguard", "Keyguard Password Manager", "keyguardsetup", "+keyguard", 0,
     "Keep your passwords safe in one encrypted place."},
    {"Docshift", "Docshift Document Converter", "docshiftsetup", "docshift", 35,
     "Convert documents between word processor formats and PDF."},
    {"Imageshift", "Imageshift Image Converter", "imageshiftsetup", "imageshift", 62,
     "Convert and resize many images at once."},
    {"Discburn", "Discburn Disc Burner", "discburnsetup", "discburn", 20, "Burn data, audio and video discs."},
    {"Chatcast", "Chatcast Call Recorder", "chatcastsetup", "chatcast", 0, "Record your internet calls."},
    {"Podline", "Podline Podcast Recorder", "podlinesetup", "podline", 25, "Record and publish podcasts."},
    {"Ringmaker", "Ringmaker Ringtone Maker", "ringmakersetup", "ringmaker", 0,
     "Make ringtones from your music."},
    {"Notepilot", "Notepilot Notes", "notepilotsetup", "notepilot", 0, "Take notes and organise them in folders."},
    {"Planforge", "Planforge Project Planner", "planforgesetup", "planforge", 48,
     "Plan projects with tasks, milestones and Gantt charts."},
    {"Slidewise", "Slidewise Presentations", "slidewisesetup", "slidewise", 0,
     "Design presentations with slides, pictures and charts."},
    {"Moviemix", "Moviemix Movie Maker", "moviemixsetup", "moviemix", 0, "Make movies from clips, photos and music."},
    {"Giftrim", "Giftrim Animation Maker", "giftrimsetup", "giftrim", 0, "Make animated pictures from videos."},
    {"Pdfsmith", "Pdfsmith PDF Editor", "pdfsmithsetup", "pdfsmith", 58, "Edit, merge and split PDF documents."},
    {"Labelprint", "Labelprint Label Maker", "labelprintsetup", "labelprint", 0,
     "Design and print labels, cards and envelopes."},
    {"Mailpilot", "Mailpilot Mail Merge", "mailpilotsetup", "mailpilot", 0, "Send personalised letters and mail."},
    {nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

// Row order matters: tabs are named in the order of their first row, and a program's tasks keep
// their order within the tab. A program may have several rows on one tab, such as Soundwave under
// Audio, and they share one list entry. A key without a program row, such as Cleanslate, makes
// AddTopic return null.
const TopicTableEntry arTopicTable[kLTopicTableCount] = {
    {"Popular", "Soundwave", "Edit audio recordings", nullptr},
    {"Popular", "Clipforge", "Edit videos", nullptr},
    {"Popular", "Pixelwise", "Retouch photos", nullptr},
    {"Popular", "Tonecast", "Convert audio files", nullptr},
    {"Popular", "Ledgerly", "Create invoices", nullptr},
    {"Popular", "Voxscribe", "Dictate documents", nullptr},
    {"Popular", "Zipvault", "Extract archives", nullptr},
    {"Audio", "Soundwave", "Record audio", nullptr},
    {"Audio", "Soundwave", "Remove noise from recordings", nullptr},
    {"Audio", "Mixline", "Mix music tracks", nullptr},
    {"Audio", "Tonecast", "Convert music files", nullptr},
    {"Audio", "Chatcast", "Record internet calls", nullptr},
    {"Audio", "Podline", "Record a podcast", nullptr},
    {"Audio", "Ringmaker", "Make a ringtone", nullptr},
    {"Audio", "Discburn", "Burn an audio CD", nullptr},
    {"Audio", "Typewell", "Transcribe recordings", nullptr},
    {"Dictation", "Voxscribe", "Dictate letters", nullptr},
    {"Dictation", "Typewell", "Type what was dictated", nullptr},
    {"Business", "Ledgerly", "Send quotes and invoices", nullptr},
    {"Business", "Tallybook", "Keep the accounts", nullptr},
    {"Business", "Rostera", "Plan staff shifts", nullptr},
    {"Business", "Planforge", "Plan a project", nullptr},
    {"Business", "Pdfsmith", "Edit PDF documents", nullptr},
    {"Business", "Labelprint", "Print labels", nullptr},
    {"Business", "Mailpilot", "Send a mail merge", nullptr},
    {"Business", "Slidewise", "Make a presentation", nullptr},
    {"Video", "Clipforge", "Cut and join videos", nullptr},
    {"Video", "Clipforge", "Add titles to a video", nullptr},
    {"Video", "Framecast", "Convert videos", nullptr},
    {"Video", "Screenreel", "Record the screen", nullptr},
    {"Video", "Moviemix", "Make a movie", nullptr},
    {"Video", "Giftrim", "Make an animation", nullptr},
    {"Video", "Discburn", "Burn a video disc", nullptr},
    {"Video", "Photoframe", "Make a slideshow video", nullptr},
    {"Video", "Chatcast", "Record video calls", nullptr},
    {"Graphics", "Vellumgraph", "Create diagrams", nullptr},
    {"Graphics", "Pixelwise", "Edit photos", nullptr},
    {"Graphics", "Sketchpane", "Draw pictures", nullptr},
    {"Graphics", "Photoframe", "Make a photo slideshow", nullptr},
    {"Graphics", "Imageshift", "Resize images", nullptr},
    {"Graphics", "Labelprint", "Design cards", nullptr},
    {"Graphics", "Slidewise", "Design slides", nullptr},
    {"Graphics", "Giftrim", "Make animated pictures", nullptr},
    {"Graphics", "Planforge", "Draw Gantt charts", nullptr},
    {"Graphics", "Screenreel", "Capture the screen", nullptr},
    {"Utilities", "Diskkeep", "Back up files", nullptr},
    {"Utilities", "Filefind", "Find duplicate files", nullptr},
    {"Utilities", "Zipvault", "Compress files", nullptr},
    {"Utilities", "Keyguard", "Keep passwords safe", nullptr},
    {"Utilities", "Discburn", "Burn data discs", nullptr},
    {"Utilities", "Notepilot", "Take notes", nullptr},
    {"Utilities", "Cleanslate", "Clean the disk", nullptr},
    {"Utilities", "Pdfsmith", "Merge PDF files", nullptr},
    {"Utilities", "Mailpilot", "Print envelopes", nullptr},
    {"Converters", "Tonecast", "Convert audio", nullptr},
    {"Converters", "Framecast", "Convert video", nullptr},
    {"Converters", "Docshift", "Convert documents", nullptr},
    {"Converters", "Imageshift", "Convert images", nullptr},
    {"Converters", "Pdfsmith", "Convert to PDF", nullptr},
    {"Converters", "Giftrim", "Convert video to animation", nullptr},
};

// --- Look-ups ---

const char* LLaunchGetApplicationKeyFromBuildKey(const char* buildKey)
{
    // The match is exact, unlike in LSuiteFindProgram. On a miss the caller's own pointer comes
    // back, so the result lives only as long as buildKey does. A null key is not allowed.
    for (const LApplicationPropertiesEntry& row : applicationProperties)
        if (!strcmp(row.buildKey, buildKey)) return row.applicationKey;
    return buildKey;
}

// out must have room for 260 bytes: at most 259 characters and the terminator. Only A to Z change,
// by adding 32 ('N' 78 becomes 'n' 110); other bytes, UTF-8 sequences included, are copied as they
// are.
static void LSuiteLower(char* out, const char* text)
{
    size_t n = 0;
    for (; text[n] && n < 259; ++n) out[n] = char(text[n] >= 'A' && text[n] <= 'Z' ? text[n] + 32 : text[n]);
    out[n] = 0;
}

// One column of the row with this application key, else the key in lower case.
static void LSuiteApplicationColumn(char* out, const char* applicationKey, bool zipKey)
{
    for (const LApplicationPropertiesEntry& row : applicationProperties)
        if (!strcmp(row.applicationKey, applicationKey)) {
            // The 260 is the size every caller's buffer must have; a longer value would be cut to
            // 259 characters.
            snprintf(out, 260, "%s", zipKey ? row.zipKey : row.remoteFolder);
            return;
        }
    // Notepilot, for instance, has no row in applicationProperties, so both its remote folder and
    // its zip key come out as "notepilot".
    LSuiteLower(out, applicationKey);
}

// out needs 260 bytes, as its size is not passed; the same holds for the zip key below.
void LLaunchGetRemoteFolderFromApplicationKey(char* out, const char* applicationKey)
{
    LSuiteApplicationColumn(out, applicationKey, false);
}

void LLaunchGetZipKeyFromApplicationKey(char* out, const char* applicationKey)
{
    LSuiteApplicationColumn(out, applicationKey, true);
}

// Ignores case and accepts null. The result points into arProgTable, so one program always gives
// the same address, and AddTask relies on that to recognise it.
const ProgTableEntry* LSuiteFindProgram(const char* buildKey)
{
    if (!buildKey) return nullptr;
    for (const ProgTableEntry* row = arProgTable; row->buildKey; ++row)
        if (!strcasecmp(row->buildKey, buildKey)) return row;
    return nullptr;
}

// Returns the number of different tabs even if names is too small for them. With a capacity of 3,
// names receives Popular, Audio and Dictation while the result is still 8. A capacity of 0 writes
// nothing and only counts.
size_t LSuiteGetTabNames(const char** names, size_t capacity)
{
    size_t count = 0;
    // One slot per row is enough, since a row adds at most one name. The full list is kept here
    // because names may hold only part of it, and duplicates must still be found.
    const char* seen[kLTopicTableCount];
    for (const TopicTableEntry& row : arTopicTable) {
        bool known = false;
        for (size_t i = 0; i < count && !known; ++i) known = !strcasecmp(seen[i], row.tabName);
        if (known) continue;
        if (count < capacity) names[count] = row.tabName;
        seen[count++] = row.tabName;
    }
    return count;
}

// --- A tab's programs ---

void LSuiteTopicList::Clear()
{
    // Each link is moved on before its node is deleted, so no freed memory is read. The table rows
    // that the nodes point to are not owned and stay. The list ends empty and can be filled again.
    while (head) {
        TopicData* entry = head;
        head = entry->next;
        while (entry->subTopics) {
            SubTopicData* task = entry->subTopics;
            entry->subTopics = task->next;
            delete task;
        }
        delete entry;
    }
}

// Counts programs, not their tasks.
size_t LSuiteTopicList::GetCount() const
{
    size_t n = 0;
    for (const TopicData* entry = head; entry; entry = entry->next) ++n;
    return n;
}

// Whether a comes before b.
static bool LSuiteComesBefore(const TopicData& a, const TopicData& b)
{
    // Programs the user does not have yet come first; popularity and name decide only within each
    // of the two groups.
    if (a.installed != b.installed) return !a.installed;
    const int32_t pa = a.program->popularity, pb = b.program->popularity;
    // Zero is no rank rather than the lowest one, so any non-zero popularity goes ahead of it.
    if ((pa != 0) != (pb != 0)) return pa != 0;
    // Higher numbers come first: Soundwave (95) before Clipforge (90). Equal ranks give false both
    // ways, so neither comes before the other and Insert keeps them in order of arrival. Names are
    // compared only between unranked programs.
    if (pa != 0) return pa > pb;
    return strcasecmp(a.program->displayName, b.program->displayName) < 0;
}

// Takes ownership of entry, whose program and installed fields must be set already because the
// comparison reads them.
void LSuiteTopicList::Insert(TopicData* entry)
{
    // Holding the address of a link makes the head an ordinary case. With none installed, adding
    // Soundwave (95), Mixline (60) and then Tonecast (88) passes Soundwave and stops at Mixline,
    // giving 95, 88, 60.
    TopicData** at = &head;
    while (*at && !LSuiteComesBefore(*entry, **at)) at = &(*at)->next;
    entry->next = *at;
    *at = entry;
}

// Adds a task below its program, creating the program's entry on first use. Programs are compared
// by address and both pointers are kept, so row and program must outlive the list and program must
// be the table's own row, not a copy.
TopicData* LSuiteTopicList::AddTask(const TopicTableEntry* row, const ProgTableEntry& program)
{
    TopicData* entry = head;
    while (entry && entry->program != &program) entry = entry->next;
    if (!entry) {
        entry = new TopicData;
        entry->program = &program;
        // Asked once per entry, when it is created, because the sort position depends on it.
        // Without a callback, programs count as not installed.
        entry->installed = installed && installed(program.buildKey);
        Insert(entry);
    }
    SubTopicData* task = new SubTopicData;
    task->topic = row;
    task->program = &program;
    // Appending at the end keeps the tasks in the order in which they were added.
    SubTopicData** last = &entry->subTopics;
    while (*last) last = &(*last)->next;
    *last = task;
    return entry;
}

TopicData* LSuiteTopicList::AddTopic(const TopicTableEntry& row)
{
    const ProgTableEntry* program = LSuiteFindProgram(row.buildKey);
    // Null tells the caller that the row names no known program and the list is unchanged.
    return program ? AddTask(&row, *program) : nullptr;
}

size_t LSuitePickFeatured(size_t count, size_t* picked)
{
    size_t n = 0;
    // Never asking for more than count distinct indexes is what lets the loop end. It also keeps a
    // count of 0 from reaching the modulo below. picked needs room for this many values.
    const size_t wanted = count < 3 ? count : 3;
    while (n < wanted) {
        // Repeated draws are thrown away: with a count of 5, draws of 4, 4, 1 and 3 fill picked
        // with 4, 1, 3. The sequence comes from rand(), so it depends on the program's seeding.
        const size_t draw = size_t(rand()) % count;
        bool taken = false;
        for (size_t i = 0; i < n && !taken; ++i) taken = picked[i] == draw;
        if (!taken) picked[n++] = draw;
    }
    return n;
}

// --- Counters ---

void LSuiteUsageAppLinkClickCountIncrement(const char* buildKey, const char* tab, const char* task, bool installed)
{
    // Two totals are kept, one for clicks on installed programs and one for the others. The total
    // is raised before the link is looked up, so it counts the click even when no link record can
    // be made.
    const char* counter = installed ? "ar" : "ai";
    char text[32];
    snprintf(text, sizeof text, "%d", LUserSettingGet<int>("SuiteUsage", counter, 0) + 1);
    (void)LUserSettingSetString("SuiteUsage", counter, text);

    // Each record under this key stands for one combination of program, tab and task, with its own
    // count.
    LSettingsListTemplate<LUserSettingsRecord> list(kLSettingsUserCurrent, "SuiteUsage\\Links");
    for (LSettingsListIteratorTemplate<LUserSettingsRecord> it(list); it.IsValid(); (void)it.Next()) {
        char key[260], tabName[260], taskText[260];
        (void)_LUserSettingGetString(it.record.path, "lk", "", key);
        (void)_LUserSettingGetString(it.record.path, "lt", "", tabName);
        (void)_LUserSettingGetString(it.record.path, "lf", "", taskText);
        // All three parts must match exactly, case included; the same task on another tab is a
        // different link.
        if (strcmp(key, buildKey) || strcmp(tabName, tab) || strcmp(taskText, task)) continue;
        snprintf(text, sizeof text, "%d", LUserSettingGet<int>(it.record.path, "lc", 0) + 1);
        (void)LUserSettingSetString(it.record.path, "lc", text);
        // Leaving here keeps a known link from getting a second record below.
        return;
    }
    LUserSettingsRecord record;
    // First click on this link: a new record starts at 1. If none can be created, the click
    // remains only in the total.
    if (!list.CreateNewRecord(record)) return;
    (void)LUserSettingSetString(record.path, "lk", buildKey);
    (void)LUserSettingSetString(record.path, "lt", tab);
    (void)LUserSettingSetString(record.path, "lf", task);
    (void)LUserSettingSetString(record.path, "lc", "1");
}

// --- Addresses ---

bool LSuiteMakeSearchURL(char* out, size_t size, const char* searchHost, const char* siteHost, const char* text)
{
    // Whole escapes only: one that does not fit ends the text.
    char encoded[260];
    size_t length = 0;
    for (const char* p = text; *p; ++p) {
        char one[4];
        {
            // A percent escape takes three characters, which fills one and leaves its last byte
            // for the terminator that strlen needs.
            LFixedLengthStringWriterTemplate<char> writer(one, 3);
            LURIEncodeToWriterDirect(writer, *p);
        }
        const size_t n = strlen(one);
        // The limit leaves room for the terminator in encoded. With 258 characters used, a
        // three-character escape would make 261, so the text ends at 258. Stopping rather than
        // skipping keeps the result an unbroken beginning of the text.
        if (length + n > 259) break;
        memcpy(encoded + length, one, n);
        length += n;
    }
    encoded[length] = 0;
    const int n = snprintf(out, size, "https://%s/cgi-bin/search.exe?q=%s&site=%s", searchHost, encoded, siteHost);
    // snprintf returns the length it needed, so a result equal to size is already one too long for
    // the terminator. A cut address is replaced by an empty string, and with a size of 0 nothing
    // is written.
    if (n < 0 || size_t(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    return true;
}

bool LSuiteMakeProgramPageURL(char* out, size_t size, const char* mainHost, const char* secondHost, const char* page)
{
    // The '+' only selects the host and is left out of the address: "+chart" gives the folder
    // chart on secondHost, while "soundwave" stays on mainHost.
    const bool second = page[0] == '+';
    const int n =
        snprintf(out, size, "https://%s/%s/index.html?ref=qnvsuite", second ? secondHost : mainHost, page + (second ? 1 : 0));
    // Same rule as for the search address: the whole address fits, or out is emptied and the
    // result is false.
    if (n < 0 || size_t(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    return true;
}
