// The feature-variant record of a test process (its settings folder is its own): read whole, and
// changed for a scope with the named variants set and every other kept as it was, so that no
// variant is left out of the record to be drawn at random by the next case that asks.
#pragma once

#include <string>

#include "../../llib/gen/tests/settingkept.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringlong.h"

inline std::string VgdVariantRecordNow()
{
    LStringLongTemplate<char> record;
    (void)_LUserSettingGetString("Software", "SVar", "", record);
    return record.GetBuffer() ? record.GetBuffer() : "";
}

// record with each variant named in named ("VELLUMGRAPHXon", "VELLUMGRAPHYoff"...) set so.
inline std::string VgdVariantRecordWith(std::string record, const std::string& named)
{
    static const std::string kPrefix = "VELLUMGRAPH";
    for (size_t at = named.find(kPrefix); at != std::string::npos;) {
        const size_t next = named.find(kPrefix, at + kPrefix.size());
        std::string stem = named.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const size_t suffix = stem.size() > 3 && stem.compare(stem.size() - 3, 3, "off") == 0 ? 3 : 2;
        stem.resize(stem.size() - suffix);
        for (const std::string& old : {stem + "on", stem + "off"})
            for (size_t found; (found = record.find(old)) != std::string::npos;) record.erase(found, old.size());
        at = next;
    }
    return record + named;
}

// The named variants set for the object's life; the record as it was afterwards.
class VgdVariantRecord {
public:
    explicit VgdVariantRecord(const char* named)
        : kept("Software", "SVar", VgdVariantRecordWith(VgdVariantRecordNow(), named).c_str())
    {
    }

private:
    SettingKept kept;
};
