// The command line of the game program. An option is an argument that starts
// with '/' or '-'; the character after it selects the option in either case
// and the rest is its value. Anything else is left alone (it reaches the intro).
#include "frontend/entry.h"

#include "library/input.h"
#include "library/music.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/utils.h"

#include <cstdio>
#include <cstring>

UBYTE language  = 0;
UWORD sound_irq = 0;
UWORD sound_dma = 0;
UWORD sound_io  = 0;
// The network layer builds its names from this prefix.
char net_prefix[kNetPrefixSize] = "KALVORENT";

namespace {

constexpr UBYTE kLanguages = 3;

void sound_option(const char* rest) {
    if (std::strncmp(rest, "irq", 3) == 0)
        sound_irq = static_cast<UWORD>(read_decimal(rest + 3));
    else if (std::strncmp(rest, "dma", 3) == 0)
        sound_dma = static_cast<UWORD>(read_decimal(rest + 3));
    else if (std::strncmp(rest, "io", 2) == 0)
        sound_io = static_cast<UWORD>(hex_to_int(rest + 2));
}

void prefix_option(const char* name) {
    // A longer name is cut: the names need room for the slot digit.
    std::strncpy(net_prefix, name, kNetPrefixMax);
    net_prefix[kNetPrefixMax] = '\0';
}

// One option; false when it ends the reading (help or invalid).
bool apply_option(const char* option, OptionsResult* result) {
    const char* value = option + 1;
    switch (option[0]) {
    case 'c':
    case 'C': {
        const UBYTE chosen = static_cast<UBYTE>(read_decimal(value));
        language           = chosen < kLanguages ? chosen : 0;
        return true;
    }
    case 'd':
    case 'D': chain_keys = 1; return true;
    case 'h':
    case 'H': ScreenMode = kScreenHires; return true;
    case 'l':
    case 'L': ScreenMode = kScreenLowres; return true;
    case 'i':
    case 'I': sound_option(value); return true;
    case 'n':
    case 'N': prefix_option(value); return true;
    case 'p':
    case 'P': return true;
    case 's':
    case 'S':
        effects_available = 0;
        music_available   = 0;
        return true;
    case '?': *result = OptionsResult::Help; return false;
    default: *result = OptionsResult::Invalid; return false;
    }
}

} // namespace

void print_help() {
    std::printf("Kalvorent Help options:\n");
    std::printf("    /iirq(n)        set sound irq=n.\n");
    std::printf("    /idma(n)        set sound dma=n.\n");
    std::printf("    /iio(n)         set sound io=n.\n");
    std::printf("    /s              no sound.\n");
}

OptionsResult read_options(int argc, char** argv, const char** bad) {
    OptionsResult result = OptionsResult::Run;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '/' && argument[0] != '-') continue;
        if (!apply_option(argument + 1, &result)) {
            *bad = argument + 1;
            return result;
        }
    }
    return result;
}
