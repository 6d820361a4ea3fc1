// The mission texts: the briefing of each mission in the player's language,
// loaded whole before each briefing (the briefing changes it in place).
#include "frontend/briefing.h"
#include "frontend/entry.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "library/files.h"

#include <cstdio>
#include <cstring>
#include <vector>

char mission_text[kMissionTextSize];

namespace {
// Room for in-place unpacking of a text that is at most 3,999 characters.
constexpr ULONG kLoadRoom = 2 * kMissionTextSize;
} // namespace

void load_mission_text(char* buffer, UWORD mission) {
    buffer[0] = '\0';
    char name[32];
    if (language == 0 || kSpanishBuild)
        std::snprintf(name, sizeof name, "data/miss%02u.dat", unsigned(mission) % 100);
    else
        std::snprintf(name, sizeof name, "data/miss%01u%02u.dat", unsigned(language),
                      unsigned(mission) % 100);
    std::vector<UBYTE> room(kLoadRoom);
    const SLONG length = LoadFileAt(name, room.data(), kLoadRoom);
    if (length < 0 && length != kFileTooLarge) return; // missing: no text
    // A packed header whose unpacked length cannot even be told in an SLONG
    // (2 GiB or more) is no text's header.
    if (length == kFileTooLarge && RncFileLength(name) == -2) {
        std::printf("%s is damaged: its packed header claims 2 GiB or more\n", name);
        return;
    }
    if (length == kFileTooLarge || length > kMissionTextSize - 1) {
        std::printf("%s is longer than %d characters\n", name, kMissionTextSize - 1);
        return;
    }
    std::memcpy(buffer, room.data(), size_t(length));
    buffer[length] = '\0';
}

namespace {

constexpr SLONG kPriceLimit = 0x7FFFFFFF;

// A decimal number as the run-time library reads one (blanks, a sign, digits
// to the first other character), cut to a price: negative counts as 0, more
// than 2^31 - 1 stays there.
SLONG read_price(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    SLONG value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value > (kPriceLimit - (*p - '0')) / 10 ? kPriceLimit : value * 10 + (*p - '0');
    return negative ? 0 : value;
}

// The lines of one price list up to the line that begins with '|'; returns
// where the list's end mark leaves the text.
char* read_price_list(char* p, SLONG* prices, int& count, int* agents_line) {
    count = 0;
    for (int line = 0; *p != '\0' && *p != '|'; ++line) {
        char* end = p;
        while (*end != '\0' && *end != '\n')
            ++end;
        if (count < kMaxPrices) prices[count++] = read_price(p);
        if (agents_line != nullptr && end > p && end[-1] == 'A' && *agents_line == kNoAgentsLine)
            *agents_line = line;
        p = *end == '\n' ? end + 1 : end;
    }
    // The end mark and the one character after it (never past the end).
    if (*p == '|') ++p;
    if (*p != '\0') ++p;
    return p;
}

} // namespace

MissionTextParts parse_mission_text(char* buffer) {
    MissionTextParts parts;
    char* p    = read_price_list(buffer, parts.info_prices, parts.info_count, nullptr);
    p          = read_price_list(p, parts.enhance_prices, parts.enhance_count, &parts.agents_line);
    parts.text = p;
    return parts;
}

SLONG list_price(const SLONG* prices, int count, int n) {
    return n >= 0 && n < count ? prices[n] : 0;
}

void reveal_sections(char* text, int sections) {
    for (char* p = text; sections > 0 && (p = std::strchr(p, '|')) != nullptr; --sections)
        *p = ' ';
}

bool buy_info(const MissionTextParts& parts, SLONG& cash, UBYTE& bought) {
    const SLONG price = list_price(parts.info_prices, parts.info_count, bought);
    if (price == 0 || price >= cash || std::strchr(parts.text, '|') == nullptr) return false;
    reveal_sections(parts.text, 1);
    cash -= price;
    ++bought;
    return true;
}

bool buy_enhancement(const MissionTextParts& parts, SLONG& cash, UBYTE& level) {
    if (level >= kMaxEnhancement) return false;
    const SLONG price = list_price(parts.enhance_prices, parts.enhance_count, level);
    if (price == 0 || price >= cash) return false;
    cash -= price;
    ++level;
    return true;
}
