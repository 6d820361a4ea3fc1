// The launcher: asks for the language and the sound card, keeps main's
// command line in the setup file, and starts main in an install directory.
#include "launcher/game.h"
#include "launcher/pchost.h"

#include <cctype>

namespace {

// "-s", "/s", "-e", "/e" (either case) set a state that nothing uses; every
// other argument is ignored.
int read_arguments(int argc, char** argv) {
    int state = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if ((a[0] == '-' || a[0] == '/') && a[1] != '\0') {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(a[1])));
            if (letter == 's') state = 1;
            if (letter == 'e') state = 2;
        }
    }
    return state;
}

} // namespace

int main(int argc, char** argv) {
    const int state = read_arguments(argc, argv);
    launcher::setup_host();
    launcher::game(state);
    launcher::reset_host();
    launcher::ResetScreen();
    return 0;
}
