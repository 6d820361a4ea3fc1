// The mission texts: the briefing of each mission in the player's language,
// loaded whole before each briefing (the briefing changes it in place).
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
    if (length == kFileTooLarge || length > kMissionTextSize - 1) {
        std::printf("%s is longer than %d characters\n", name, kMissionTextSize - 1);
        return;
    }
    std::memcpy(buffer, room.data(), size_t(length));
    buffer[length] = '\0';
}
