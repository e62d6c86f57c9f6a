// A user setting as it was before a case, put back exactly after it: its old value, or deleted
// when it was absent, so that a later case never sees a value nobody set.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "llib/gen/settings.h"
#include "llib/gen/stringlong.h"

class SettingKept {
public:
    SettingKept(const char* section_, const char* key_) : section(section_), key(key_)
    {
        LStringLongTemplate<char> old;
        had = _LUserSettingGetString(section.c_str(), key.c_str(), "", old);
        if (had && old.GetBuffer()) value = old.GetBuffer();
    }
    // Kept, then set to value for the case.
    SettingKept(const char* section_, const char* key_, const char* set) : SettingKept(section_, key_)
    {
        EXPECT_TRUE(LUserSettingSetString(section.c_str(), key.c_str(), set)) << section << "/" << key;
    }
    ~SettingKept()
    {
        EXPECT_TRUE(had ? LUserSettingSetString(section.c_str(), key.c_str(), value.c_str())
                        : LUserSettingDeleteItem(section.c_str(), key.c_str()))
            << section << "/" << key << " not put back";
    }
    SettingKept(const SettingKept&) = delete;
    SettingKept& operator=(const SettingKept&) = delete;

private:
    std::string section, key, value;
    bool had = false;
};
