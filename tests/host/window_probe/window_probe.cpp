// A program on the host for the tests of the window: it puts the real pointer
// where it is told, opens the machine as a player's start does (KALV_VIDEO=sdl
// in the environment), installs a mouse event handler as the game does and
// prints where the driver's movement events put the pointer.
//
//   window_probe X Y     the pointer at screen position X, Y before the start
//
// One line "pointer X Y" for the last movement event seen within half a
// second of real time, then the program ends with code 0.
#include "host/host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

int g_x = -1, g_y = -1;

void handler(UWORD events, UWORD, SWORD x, SWORD y) {
    if (events & 1) g_x = x, g_y = y;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_probe X Y\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_probe: %s\n", SDL_GetError());
        return 2;
    }
    SDL_WarpMouseGlobal(std::atoi(argv[1]), std::atoi(argv[2]));
    host_init();
    UWORD buttons = 0;
    mouse_reset(&buttons);
    mouse_set_x_range(0, 638);
    mouse_set_y_range(0, 398);
    mouse_set_handler(0x1F, handler);
    // The window is mapped and the pointer's entry reported within a few pumps.
    const uint64_t until = host_clock() + kPitHz / 2;
    while (host_clock() < until)
        host_idle();
    std::printf("pointer %d %d\n", g_x, g_y);
    std::fflush(stdout);
    host_exit(0);
}
