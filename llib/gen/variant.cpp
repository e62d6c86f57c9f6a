/*
 * Answers yes or no for a pair of keys by a random draw whose outcome is kept in the user
 * settings. LSVariant looks first among the remembered answers, then for either key in the stored
 * record; if neither is there it draws a bit and appends the chosen key to the record. The bits
 * come from a 31-bit pool mixed from rand, the clock and the host name. One mutex covers the pool
 * and the remembered answers while LSVariant runs.
 */
#include "llib/gen/variant.h"

#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "llib/gen/datetime.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringlong.h"

// -1 means that no pool has been generated yet; a generated one is non-negative.
int32_t iLSVariantRandomBits = -1;
int32_t iLSVariantRandBitsUsed = 0;

static const char kLSVariantSection[] = "Software";
static const char kLSVariantName[] = "SVar";

static std::mutex& LSVariantMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Adds the characters shifted by 0, 6, 12, 18, 24, 30, 4 and so on, modulo 2^32: "ab" gives 97 +
// (98 << 6) = 6369. Characters count as signed, so bytes from 0x80 up are sign-extended.
uint32_t LSVariantNameHash(const char* name)
{
    uint32_t hash = 0;
    unsigned shift = 0;
    for (const char* p = name; p && *p; ++p) {
        const int32_t c = static_cast<signed char>(*p);
        hash += uint32_t(c) << shift;
        shift = (shift + 6) % 32;
    }
    return hash;
}

uint32_t LSVariantComputerNameHash()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte is held back so that a truncated name still ends in zero.
    if (gethostname(name, sizeof name - 1) != 0) return 0;
    return LSVariantNameHash(name);
}

int32_t LSVariantRandomBitsGenerate()
{
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    const int64_t now = int64_t(time(nullptr));
    const uint32_t ms = uint32_t(uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u);
    const uint32_t h = LSVariantComputerNameHash();
    const uint32_t r1 = uint32_t(rand());
    const uint32_t r2 = uint32_t(rand());
    const uint32_t timePart = uint32_t(uint64_t(now) + uint64_t(now >> 5) + uint64_t(ms) * 513u);
    // Bit 31 is cleared so that the pool cannot look unset, which leaves 31 usable bits.
    return int32_t(((r1 + (r2 << 16)) ^ h ^ timePart) & 0x7FFFFFFFu);
}

void LSVariantRandomBitsInit()
{
    if (iLSVariantRandomBits == -1) randomize();
    iLSVariantRandomBits = LSVariantRandomBitsGenerate();
    iLSVariantRandBitsUsed = 0;
}

// The answers given since the settings last changed, so that a variant read in a paint costs
// no reading of the settings.
class LSVariantAnswers {
public:
    // The kept answer for the pair, or -1.
    int Find(const char* onKey, const char* offKey)
    {
        Renew(LUserSettingsGeneration());
        for (const Answer& a : answers)
            if (a.onKey == onKey && a.offKey == offKey && Same(a, onKey, offKey)) return a.answer;
        for (const Answer& a : answers)
            if (Same(a, onKey, offKey)) {
                // Copied out first, and the loop is left at once: Keep appends to the vector or
                // clears it, so a may no longer refer to an entry.
                const bool answer = a.answer;
                Keep(onKey, offKey, answer, generation);  // the same texts at another place
                return answer;
            }
        return -1;
    }

    // Keeps answer, read from the settings as they stood at seen, while they still do.
    void Keep(const char* onKey, const char* offKey, bool answer, uint64_t seen)
    {
        if (LUserSettingsGeneration() != seen) return;
        Renew(seen);
        if (answers.size() >= 256) answers.clear();
        answers.push_back(Answer{onKey, offKey, onKey, offKey, answer});
    }

    // The settings' generation at the last Find.
    uint64_t Seen() const { return generation; }

private:
    void Renew(uint64_t now)
    {
        if (now == generation) return;
        generation = now;
        answers.clear();
    }

    struct Answer {
        const char* onKey;  // the caller's texts, compared first
        const char* offKey;
        std::string on, off;
        bool answer;
    };
    static bool Same(const Answer& a, const char* onKey, const char* offKey)
    {
        return strcmp(a.on.c_str(), onKey) == 0 && strcmp(a.off.c_str(), offKey) == 0;
    }

    std::vector<Answer> answers;
    uint64_t generation = 0;
};

bool LSVariant(const char* onKey, const char* offKey)
{
    if (!onKey || !*onKey || !offKey || !*offKey) return false;
    std::lock_guard<std::mutex> guard(LSVariantMutex());
    static LSVariantAnswers answers;
    const int kept = answers.Find(onKey, offKey);
    if (kept >= 0) return kept != 0;
    LStringLongTemplate<char> record;
    (void)_LUserSettingGetString(kLSVariantSection, kLSVariantName, "", record);
    const char* text = record.buffer ? record.buffer : "";
    // The record is the chosen keys run together without a separator, and a key counts wherever it
    // occurs, so keys must not contain one another. If both occur, on wins.
    if (strstr(text, onKey) || strstr(text, offKey)) {
        const bool on = strstr(text, onKey) != nullptr;
        answers.Keep(onKey, offKey, on, answers.Seen());
        return on;
    }

    // The count is needed because a pool shifted down to 0 looks the same as one whose remaining
    // bits are all 0.
    if (iLSVariantRandomBits < 0 || iLSVariantRandBitsUsed >= 31) LSVariantRandomBitsInit();
    const bool on = (iLSVariantRandomBits & 1) != 0;
    iLSVariantRandomBits >>= 1;
    ++iLSVariantRandBitsUsed;
    record.Append(on ? onKey : offKey);
    // The write may have moved the generation on, so the answer is kept under the current one.
    // After a failed write nothing is kept.
    if (LUserSettingSetString(kLSVariantSection, kLSVariantName, record.buffer))
        answers.Keep(onKey, offKey, on, LUserSettingsGeneration());
    return on;
}

bool LSVariantApp(const char* onKey, const char* offKey)
{
    return LSVariant(onKey, offKey);
}
