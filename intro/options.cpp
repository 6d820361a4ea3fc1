// The intro's command line: it receives the game's arguments unchanged, so it
// takes the options it knows (caption language and sound settings, lower case
// only, as its own build reads them) and ignores everything else.
#include "intro/intro.h"

#include "library/music.h"
#include "library/sound.h"
#include "library/utils.h"

#include <cstring>

namespace intro {

SWORD language  = 0;
UWORD sound_irq = 0;
UWORD sound_dma = 0;
UWORD sound_io  = 0;

namespace {

constexpr ULONG kLanguages = 3;

// One argument starting with "i" is tried against all three settings.
void sound_option(const char* rest) {
    if (std::strncmp(rest, "irq", 3) == 0) sound_irq = UWORD(read_decimal(rest + 3));
    if (std::strncmp(rest, "dma", 3) == 0) sound_dma = UWORD(read_decimal(rest + 3));
    if (std::strncmp(rest, "io", 2) == 0) sound_io = UWORD(hex_to_int(rest + 2));
}

void apply_option(char letter, const char* value) {
    switch (letter) {
    case 'c': {
        const ULONG chosen = read_decimal(value);
        language           = chosen < kLanguages ? SWORD(chosen) : 0;
        break;
    }
    case 'i': sound_option(value); break;
    case 's':
        effects_available = 0;
        music_available   = 0;
        break;
    default: break; // the game's own options
    }
}

} // namespace

void read_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '/' && argument[0] != '-') continue;
        if (argument[1] == '\0') continue;
        apply_option(argument[1], argument + 2);
    }
}

} // namespace intro
