// The sdl back end: a resizable window showing the picture at 4:3, the real
// clock, the keyboard as set-1 scan codes and the mouse in the logical
// 640 x 400 space. SDL is pumped on the program's thread, from a machine
// device that comes due every few milliseconds, and whenever the program
// waits: a busy wait sleeps until the machine's next event or until SDL has
// one. The picture is presented only when it changed (or the window was
// exposed or resized), and not at all while the window is minimised, so a
// game at rest costs next to nothing.
#include "host/backend.h"

#include "host/keyboard.h"
#include "host/machine_detail.h"
#include "host/mouse.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kWindowWidth    = 960;
constexpr int kWindowHeight   = 720;
constexpr uint64_t kPumpEvery = kPitHz / 200; // about 5 ms while the program is busy
constexpr uint64_t kFrameGap  = kPitHz / 120; // at most this often for its frames
constexpr uint64_t kPitPerMs  = kPitHz / 1000;
constexpr int kGrey           = 0x100; // sent with an E0h prefix
// Eight ticks of the program's own clock (a PIT divisor of 4000h, about
// 72.8 a second): a mission reads its keys once a frame of seven ticks.
constexpr uint64_t kKeyMinHold = 8 * 0x4000;
static_assert(KeyHold::kKeys >= SDL_NUM_SCANCODES);

struct KeyMap {
    SDL_Scancode sdl;
    int set1;
};

// Pause (an E1h sequence without a release) is left out: nothing reads it.
constexpr KeyMap kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, kGrey | 0x1C},
    {SDL_SCANCODE_RCTRL, kGrey | 0x1D},
    {SDL_SCANCODE_KP_DIVIDE, kGrey | 0x35},
    {SDL_SCANCODE_PRINTSCREEN, kGrey | 0x37},
    {SDL_SCANCODE_RALT, kGrey | 0x38},
    {SDL_SCANCODE_HOME, kGrey | 0x47},
    {SDL_SCANCODE_UP, kGrey | 0x48},
    {SDL_SCANCODE_PAGEUP, kGrey | 0x49},
    {SDL_SCANCODE_LEFT, kGrey | 0x4B},
    {SDL_SCANCODE_RIGHT, kGrey | 0x4D},
    {SDL_SCANCODE_END, kGrey | 0x4F},
    {SDL_SCANCODE_DOWN, kGrey | 0x50},
    {SDL_SCANCODE_PAGEDOWN, kGrey | 0x51},
    {SDL_SCANCODE_INSERT, kGrey | 0x52},
    {SDL_SCANCODE_DELETE, kGrey | 0x53},
    {SDL_SCANCODE_LGUI, kGrey | 0x5B},
    {SDL_SCANCODE_RGUI, kGrey | 0x5C},
    {SDL_SCANCODE_APPLICATION, kGrey | 0x5D},
};

constexpr std::array<int, SDL_NUM_SCANCODES> kKeyTable = [] {
    std::array<int, SDL_NUM_SCANCODES> table{};
    for (const KeyMap& k : kKeys)
        table[k.sdl] = k.set1;
    return table;
}();

class SdlBackend;
SdlBackend* g_sdl = nullptr;

// Xlib's own handler of protocol errors ends the process at once, and a
// window destroyed from outside brings such errors (the next request on it
// fails), or worse, a crash in the renderer. Ours notes the error; the next
// pump ends the program as the close button does. Xlib is reached by name,
// as SDL has loaded it, so that no X header is needed; only the field of the
// error record that the message shows is read.
struct XErrorRecord {
    int type;
    void* display;
    unsigned long resource;
    unsigned long serial;
    unsigned char error_code;
};
using XErrorHandlerFn    = int (*)(void*, XErrorRecord*);
using XSetErrorHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
int g_x_error            = 0; // the first X error's code, 0 for none

int note_x_error(void*, XErrorRecord* e) {
    if (g_x_error == 0) g_x_error = e && e->error_code ? e->error_code : -1;
    return 0;
}

void catch_x_errors() {
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return;
    auto set = reinterpret_cast<XSetErrorHandlerFn>(dlsym(RTLD_DEFAULT, "XSetErrorHandler"));
    if (set) set(note_x_error);
}

#if defined(__SANITIZE_ADDRESS__)
// Leak reports name a library only while it is loaded; SDL unloads the ones
// it opened (the GL driver among them) before the report. Pinning what is
// loaded when the window goes lets the suppressions below name them.
void keep_libraries_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keep_libraries_loaded() {}
#endif

void sdl_tick(uint64_t now);
uint64_t sdl_next(uint64_t now);

class SdlBackend final : public Backend {
  public:
    bool open(std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        video_ = true;
        // Without a display SDL falls back to drivers that show nothing; a
        // window nobody sees would run until killed.
        const char* driver = SDL_GetCurrentVideoDriver();
        for (const char* unseen : {"offscreen", "dummy"})
            if (driver && SDL_strcasecmp(driver, unseen) == 0) {
                error = std::string("no display; SDL offers only its \"") + driver + "\" driver";
                return false;
            }
        window_ = SDL_CreateWindow("Kalvorent", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE); // the program draws its own pointer
        catch_x_errors();
        g_sdl = this;
        host_add_device("sdl", sdl_tick, sdl_next);
        return true;
    }

    ~SdlBackend() override {
        if (g_sdl == this) {
            host_remove_device("sdl");
            g_sdl = nullptr;
        }
        keep_libraries_loaded();
        if (g_x_error != 0) {
            // The window is gone: what SDL would tear down on it fails. The
            // process ends now; nothing of the window outlives it.
            return;
        }
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(0) == 0) SDL_Quit(); // also lets SDL drop its D-Bus link
    }

    bool realtime() const override { return true; }

    // Sleeps until `until`, or until SDL has an event for the window, which
    // is then handled at once. SDL waits in whole milliseconds; the rest of a
    // millisecond is slept plainly.
    void wait(uint64_t now, uint64_t until) override {
        if (until <= now) return;
        const uint64_t clocks = until - now;
        if (clocks >= kPitPerMs) {
            const int ms = int(std::min<uint64_t>(clocks / kPitPerMs, 1000));
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, ms)) {
                now_     = now;
                sdl_now_ = SDL_GetTicks();
                handle(e);
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(clocks * 1000000 / kPitHz));
    }

    void frame_ready() override { frame_ready_ = true; }

    // One window at a time: the child's stands where this one stood.
    void child_running(bool running) override {
        if (!window_) return;
        if (running) {
            SDL_HideWindow(window_);
        } else {
            SDL_ShowWindow(window_);
            SDL_RaiseWindow(window_);
            frame_ready_ = true;
        }
    }

    void service(uint64_t now) {
        if (g_x_error != 0) {
            std::fprintf(stderr, "kalvorent: the window is gone (X error %d); ending\n", g_x_error);
            host_power_off(0);
        }
        last_pump_ = now;
        now_       = now;
        sdl_now_   = SDL_GetTicks();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        release_held_back(now);
        if (!pointer_seen_ && SDL_GetMouseFocus() == window_) {
            pointer_seen_ = true;
            pointer_from_state();
        }
        if (frame_ready_ && now - last_show_ >= kFrameGap) show(now);
    }

    uint64_t next() const { return std::min(last_pump_ + kPumpEvery, hold_.next_due()); }

  private:
    // The host clock at which an event of SDL's millisecond clock happened.
    uint64_t typed_at(Uint32 timestamp) const {
        Uint32 age_ms = std::min<Uint32>(sdl_now_ - timestamp, 1000); // wraps correctly
        uint64_t age  = uint64_t{age_ms} * kPitHz / 1000;
        return now_ > age ? now_ - age : 0;
    }

    void key(SDL_Scancode scancode, bool down, uint64_t typed) {
        int code = sdl_scancode_to_set1(scancode);
        if (!code) return;
        held_[scancode] = down;
        if (down)
            hold_.press(scancode, typed);
        else if (!hold_.release(scancode, typed))
            return; // a short tap: released when it falls due
        send(code, down, typed);
    }

    static void send(int code, bool down, uint64_t typed) {
        if (code & kGrey) kbd_feed_typed(0xE0, typed);
        kbd_feed_typed(static_cast<UBYTE>((code & 0x7F) | (down ? 0 : 0x80)), typed);
    }

    void release_held_back(uint64_t now) {
        hold_.release_due(now, [](int s, uint64_t at) {
            if (const int code = sdl_scancode_to_set1(s)) send(code, false, at);
        });
    }

    // Keys and buttons held while the window loses the focus would stay down
    // for the program for ever.
    void release_all() {
        for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
            if (held_[s]) key(static_cast<SDL_Scancode>(s), false, now_);
        release_held_back(UINT64_MAX);
        mouse_feed_button(0, false);
        mouse_feed_button(1, false);
    }

    // The picture is shown at the renderer's output size, which is larger
    // than the window's size on a high-density screen; SDL reports the pointer
    // in window units.
    void pointer(int wx, int wy) {
        int w = 0, h = 0, x = 0, y = 0;
        SDL_GetWindowSize(window_, &w, &h);
        int pic_w = texture_w_ ? texture_w_ : 640, pic_h = texture_h_ ? texture_h_ : 480;
        window_to_logical(letterbox(w, h), pic_w, pic_h, wx, wy, x, y);
        mouse_feed_move(x, y);
    }

    // Where the real pointer is when it is over the window: at start-up it
    // may be there already and not move for a while.
    void pointer_from_state() {
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        pointer(wx, wy);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: host_power_off(0);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, typed_at(e.key.timestamp));
            break;
        case SDL_MOUSEMOTION: pointer(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointer(e.button.x, e.button.y);
            int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                               : -1;
            mouse_feed_button(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_WINDOWEVENT: window_event(e.window.event); break;
        default: break;
        }
    }

    // Presents the picture when it differs from the one shown last, or when
    // the window needs it drawn again.
    void window_event(Uint8 event) {
        switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: release_all(); break;
        case SDL_WINDOWEVENT_ENTER: pointer_from_state(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            minimised_   = false;
            redraw_      = true;
            frame_ready_ = true;
            break;
        default: break;
        }
    }

    void show(uint64_t now) {
        last_show_   = now;
        frame_ready_ = false;
        if (minimised_) return;
        int w = 0, h = 0;
        host_grab_picture(pixels_, w, h);
        if (!redraw_ && w == texture_w_ && h == texture_h_ && pixels_ == shown_) return;
        redraw_ = false;
        shown_  = pixels_;
        if (!texture_ || w != texture_w_ || h != texture_h_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_   = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, w, h);
            texture_w_ = w;
            texture_h_ = h;
            if (!texture_) return;
        }
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), w * 4);
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        ViewRect v = letterbox(out_w, out_h);
        SDL_Rect dest{v.x, v.y, v.w, v.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    bool video_             = false;
    SDL_Window* window_     = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_   = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> shown_; // what the window shows now
    bool redraw_    = true;       // the window needs the picture drawn again
    bool minimised_ = false;
    std::bitset<SDL_NUM_SCANCODES> held_;
    KeyHold hold_{kKeyMinHold};
    bool frame_ready_   = true;
    bool pointer_seen_  = false;
    uint64_t last_pump_ = 0;
    uint64_t now_       = 0; // the host clock of this pump
    Uint32 sdl_now_     = 0; // and SDL's
    uint64_t last_show_ = 0;
};

void sdl_tick(uint64_t now) {
    if (g_sdl) g_sdl->service(now);
}

uint64_t sdl_next(uint64_t) {
    return g_sdl ? g_sdl->next() : UINT64_MAX;
}

} // namespace

int sdl_scancode_to_set1(int sdl_scancode) {
    if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
    return kKeyTable[static_cast<size_t>(sdl_scancode)];
}

ViewRect letterbox(int win_w, int win_h) {
    win_w = std::max(win_w, 1);
    win_h = std::max(win_h, 1);
    if (static_cast<int64_t>(win_w) * 3 > static_cast<int64_t>(win_h) * 4) {
        int w = std::max(win_h * 4 / 3, 1);
        return {(win_w - w) / 2, 0, w, win_h};
    }
    int h = std::max(win_w * 3 / 4, 1);
    return {0, (win_h - h) / 2, win_w, h};
}

void window_to_logical(const ViewRect& view, int pic_w, int pic_h, int wx, int wy, int& x, int& y) {
    // Where the 400 logical rows lie in each picture the video device shows.
    struct Geometry {
        int width, height, top, rows;
    };
    static constexpr Geometry kPictures[] = {
        {320, 200, 0, 200},  // mode 13h
        {640, 480, 40, 400}, // mode 12h: 40 rows above, 40 below
    };
    Geometry g{pic_w, pic_h, 0, std::max(pic_h, 1)};
    for (const Geometry& known : kPictures)
        if (known.width == pic_w && known.height == pic_h) g = known;
    // A window pixel shows the picture pixel under its middle, as the
    // renderer's scaling samples it: picture row = (wy - view.y + 1/2) *
    // height / h, logical row = (picture row - top) * 400 / rows, in one
    // division rounded down.
    const int64_t w = std::max(view.w, 1), h = std::max(view.h, 1);
    const int64_t num = ((static_cast<int64_t>(wy) - view.y) * 2 + 1) * g.height - 2 * g.top * h;
    const int64_t den = 2 * static_cast<int64_t>(g.rows) * h;
    const int64_t ly  = num >= 0 ? num * 400 / den : -1;
    const int64_t lx  = ((static_cast<int64_t>(wx) - view.x) * 2 + 1) * 640 / (2 * w);
    x                 = static_cast<int>(std::clamp<int64_t>(lx, 0, 639));
    y                 = static_cast<int>(std::clamp<int64_t>(ly, 0, 399));
}

std::unique_ptr<Backend> backend_open_sdl(std::string& error) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->open(error)) return nullptr;
    return backend;
}

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of the sanitized builds ignores what libraries outside the
// project keep until the process ends (the D-Bus link, the GL driver, X and
// Wayland); leaks of our own code still fail a run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGL.so\n"
           "leak:libGLX.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libdrm\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libwayland\n"
           "leak:libdecor\n"
           "leak:libxkbcommon\n"
           "leak:libfontconfig\n"
           "leak:libpulse\n"
           "leak:libasound\n";
}
#endif
