// The settings store. Values are texts addressed by a (section, name) pair; numbers and
// booleans are stored as decimal text ("0" and "1" for booleans).
//
// Four stores sit behind the functions:
// - User settings: one file of this program in the settings folder, mode 0600, replaced
//   atomically on every change (LUserSettingSetStringSoon: a little later), keyed "section/name".
// - Passwords: the desktop secret store when one answers, else user settings under "__" + name
//   holding the scrambled value.
// - Shared settings: "SharedSettings.xml" in the folder "Shared" of the user-data folder.
// - Hidden settings: "vellumgraph.xml" in the folder ".qnvsoftware" of the home folder.
// The two XML files hold one element per section and inside it one element per name, whose
// attribute "value" is the value.
//
// Reads fall back to the default. A write returns false when the value could not be stored
// (the file could not be written, or stayed locked by another writer); the old file is then
// kept whole.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"
#include "llib/gen/xml.h"

// The preferences user a setting belongs to. Only the current user has a store here.
enum LSettingsUser : int {
    kLSettingsUserCurrent = 0,
};

// Size of a full key buffer.
constexpr uint64_t kLSettingFullKeySize = 520;

// The setting that holds the password scramble key, and its default.
#define kLSettingScrambleKeySection "Software"
#define kLSettingScrambleKeyName "PasswordKey"
#define kLSettingScrambleKeyDefault "mintycloverfox847"

// --- User settings ---

// "section/name", or "sectionname" when section ends in "/" (kLSettingFullKeySize bytes). False
// (and out "") when the key does not fit.
bool _LSettingGetFullKeyName(char* out, const char* section, const char* name);

// The value into a 260-byte buffer. When the key has no value, or its value does not fit,
// copies the default and returns false.
bool _LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                        char* out);
bool _LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                        LStringLongTemplate<char>& out);
bool _LSettingSetString(LSettingsUser user, const char* section, const char* name, const char* value);
bool _LSettingDeleteItem(LSettingsUser user, const char* section, const char* name);
bool _LSettingTestKeyExists(LSettingsUser user, const char* fullKey);
bool LUserSettingTestKeyFullPathExists(LSettingsUser user, const char* fullKey);

inline bool LSettingGetString(LSettingsUser user, const char* section, const char* name, const char* defaultValue,
                              char* out)
{
    return _LSettingGetString(user, section, name, defaultValue, out);
}
inline bool LSettingSetString(LSettingsUser user, const char* section, const char* name, const char* value)
{
    return _LSettingSetString(user, section, name, value);
}

// The current user's settings.
bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* out);
bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue,
                            LStringLongTemplate<char>& out);
inline bool LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* out)
{
    return _LUserSettingGetString(section, name, defaultValue, out);
}
bool LUserSettingSetString(const char* section, const char* name, const char* value);
// Sets the value in memory (reads see it at once) and writes it about a second later together
// with every other value set so meanwhile, at the next write, at LUserSettingsFlush and at exit.
bool LUserSettingSetStringSoon(const char* section, const char* name, const char* value);
void LUserSettingsFlush();
bool LUserSettingTestExists(const char* section, const char* name);
// A number that changes whenever the current user's settings may have changed: a reader keeps
// what it read while the number stays. Inside a turn of the main loop it is cheap.
uint64_t LUserSettingsGeneration();
// Deletes the setting and its password twin.
bool LUserSettingDeleteItem(const char* section, const char* name);

// The stored text as a number: the default when it is missing or empty, 0 when it is not a
// number. int reads base 10 (cut to 32 bits), long 64 bits, float and double in the C locale.
template <class T>
T LUserSettingGet(const char* section, const char* name, T defaultValue);
extern template int LUserSettingGet<int>(const char*, const char*, int);
extern template long LUserSettingGet<long>(const char*, const char*, long);
extern template float LUserSettingGet<float>(const char*, const char*, float);
extern template double LUserSettingGet<double>(const char*, const char*, double);

// --- Passwords ---

// Stores text (an empty text as empty) in the secret store, or scrambled under "__" + name.
bool LUserSettingSetPassword(const char* section, const char* name, const char* text);
// The password into a 260-byte buffer; "" when there is none (defaultValue is not used). False
// when there is none or it does not fit.
bool LUserSettingGetPassword(const char* section, const char* name, const char* defaultValue, char* out);
// The scrambled form of text under the scramble key (empty for a null or empty text): Blowfish
// over the text, its zero and zero padding to 8 bytes, then Base64 in 76-character lines.
void LSettingEncrypt(LStringLongTemplate<char>& out, const char* text);
// Unscrambles in place a scrambled text of at most 259 characters.
void LSettingDecrypt(char* text);

// --- Shared and hidden settings ---

// Loads the shared settings file into doc (creating the folder "Shared" when missing); a missing
// or unreadable file leaves doc empty. Always true.
bool LSharedSettingsLoad(LXMLDocument& doc);
// Writes every top-level element of doc to the shared settings file.
bool LSharedSettingsSave(const LXMLDocument& doc);
bool LSharedSettingSetString(const char* section, const char* name, const char* value);
bool _LSharedSettingGetString(const char* section, const char* name, const char* defaultValue, char* out);

bool LUserHiddenSettingSetString(const char* section, const char* name, const char* value);
bool _LUserHiddenSettingGetString(const char* section, const char* name, const char* defaultValue, char* out);
template <class T>
T LUserHiddenSettingGet(const char* section, const char* name, T defaultValue);
extern template int LUserHiddenSettingGet<int>(const char*, const char*, int);

// The same over the XML settings file at path. The set loads, changes and rewrites the file
// under its lock.
bool LXMLSettingSetString(const char* path, const char* section, const char* name, const char* value);
bool LXMLSettingGetString(const char* path, const char* section, const char* name, const char* defaultValue,
                          char* out);

// --- Other programs of the maker ---

// "com.qnvsoftware.<application>" in lower case (260 bytes).
void LSettingGetCFPreferencesApplicationKeyLongForApplication(char* out, const char* application);
// Stores a value among the user settings of another program (its settings folder is named by
// application, beside this program's).
bool _LSettingForApplicationSetString(LSettingsUser user, const char* application, const char* section,
                                      const char* name, const char* value);

// --- Key enumeration and key paths ---

// The smallest first path component below prefix (prefix compared without case) that sorts
// after after (case-insensitive order; after "" the smallest of all). False when there is none.
bool _LSettingPlistGetNextKey(LSettingsUser user, const char* prefix, const char* after, char* out);
// Gives every missing parent key of a slash-separated key path its last component as value
// ("Items/3/" creates "Items/" = "Items" and "Items/3/" = "3").
bool _LSettingMakeParentKeyPath(LSettingsUser user, const char* path);
// The last component of a key path, a trailing slash ignored (260 bytes).
void _LSettingMakePrimaryKeyFromPath(char* out, const char* path);

// --- Settings lists: numbered records stored under one key ---

class LUserSettingsRecord {
public:
    enum : uint64_t { kTextSize = 260 };

    LSettingsUser user = kLSettingsUserCurrent;
    char name[kTextSize];  // the record's number in decimal
    char path[kTextSize];  // list key, number, "/": the section of the record's values

    LUserSettingsRecord()
    {
        name[0] = 0;
        path[0] = 0;
    }
};

template <class R>
class LSettingsListTemplate {
public:
    enum : uint64_t { kTextSize = 260 };

    LSettingsUser user;
    char name[kTextSize];  // the list's section
    char key[kTextSize];   // name + "/"

    LSettingsListTemplate(LSettingsUser user_, const char* name_);

    // Fills record with the first number whose path has no value yet and creates its key path.
    // False when the path does not fit.
    bool CreateNewRecord(R& record);
};

template <class R>
class LSettingsListIteratorTemplate {
public:
    enum : uint64_t { kTextSize = 260 };

    char child[kTextSize];  // the current record's name; "" before the first and after the last
    LSettingsUser user;
    char key[kTextSize];
    char name[kTextSize];
    R record;  // its path is "" when there is no current record

    explicit LSettingsListIteratorTemplate(LSettingsListTemplate<R>& list);

    // Moves to the next record (in case-insensitive order of the numbers: 1, 10, 2); false at
    // the end.
    bool Next();
    bool IsValid() const { return record.path[0] != 0; }

private:
    void Fill();
};

extern template class LSettingsListTemplate<LUserSettingsRecord>;
extern template class LSettingsListIteratorTemplate<LUserSettingsRecord>;
