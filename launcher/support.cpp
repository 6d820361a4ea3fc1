// Light tables, fades, pictures, the save directories and the setup file's
// text.
#include "launcher/support.h"

#include "launcher/game.h"
#include "launcher/pchost.h"

#include "host/dos.h"
#include "library/files.h"
#include "library/screen.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace launcher {

namespace {

// Division by 256 rounding toward minus infinity: a colour dimmed toward black
// comes out at or below the exact value, never above it.
int floor_div256(int value) {
    // Plain division would round toward zero. Here -1 and -256 both give -1, and -257 gives -2.
    return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

// The palette index nearest to (r, g, b) by 2 dr^2 + 2 dg^2 + db^2, the lowest
// index on ties.
UBYTE nearest_colour(const UBYTE* pal, int r, int g, int b) {
    // A distance of -1 means no candidate yet, so index 0 is taken first; the strict comparison
    // below then keeps the lowest index on ties.
    int best = 0, best_distance = -1;
    for (int c = 0; c < 256; ++c) {
        const int dr = pal[3 * c] - r, dg = pal[3 * c + 1] - g, db = pal[3 * c + 2] - b;
        const int distance = 2 * dr * dr + 2 * dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best          = c;
            best_distance = distance;
        }
    }
    return static_cast<UBYTE>(best);
}

// Writes the light tables to their file; a file cut short is not left behind
// for a later start to trust.
void save_light_tables() {
    std::printf("Saving light tables.\n");
    const int handle = MyOpen(kLightFile, kOpenCreate);
    if (handle < 0) return;
    // A short or failed write is noticed by its count, and the file is deleted after its handle is
    // closed.
    const SLONG written = MyWrite(handle, fade_tables, kLightBytes);
    MyClose(handle);
    if (written != static_cast<SLONG>(kLightBytes)) dos_delete(kLightFile);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// A file cut short (an interrupted copy, a full disk) would leave the tables
// it lacks black on every later start; it is built again and replaced.
void setup_light() {
    const int handle = MyOpen(kLightFile, kOpenRead);
    if (handle >= 0) {
        std::printf("Loading light tables.\n");
        const SLONG got = MyRead(handle, fade_tables, kLightBytes);
        MyClose(handle);
        if (got == static_cast<SLONG>(kLightBytes)) return;
        std::printf("%s is cut short: %ld of %lu bytes.\n", kLightFile,
                    static_cast<long>(std::max<SLONG>(got, 0)),
                    static_cast<unsigned long>(kLightBytes));
    }
    // Overwrites bscreen and points bpalette into it, so both buffers must exist before this call.
    // If loading fails the palette is all zeros and each table entry built from it becomes 0.
    const bool have_palette = load_picture("data/SELECT.DAT");
    std::printf("Generating light tables.\n");
    for (int t = 0; t < kLightTables; ++t) {
        // f is the share of the way to black, in 256ths. Table 0 has f = 256 and is black; table
        // 12 has 148 and takes a component of 40 to 16. From table 29 on f is negative and
        // brightens: table 31 has -23 and takes 40 to 43.
        const int f = 256 - 9 * t;
        make_fade_table(bpalette, fade_tables + t * kLightTableSize, 0, 0, 0, f, f, f);
    }
    if (have_palette) save_light_tables();
}

// Moves each colour toward (tr, tg, tb) by fr, fg and fb 256ths, then looks the result up in the
// same palette, because the screen can show only those 256 colours.
void make_fade_table(const UBYTE* pal, UBYTE* table, int tr, int tg, int tb, int fr, int fg,
                     int fb) {
    for (int i = 0; i < 256; ++i) {
        const int r = pal[3 * i], g = pal[3 * i + 1], b = pal[3 * i + 2];
        const UBYTE r2 = static_cast<UBYTE>(r + floor_div256((tr - r) * fr));
        const UBYTE g2 = static_cast<UBYTE>(g + floor_div256((tg - g) * fg));
        const UBYTE b2 = static_cast<UBYTE>(b + floor_div256((tb - b) * fb));
        table[i]       = nearest_colour(pal, r2, g2, b2);
    }
}

// Corners are clipped to the screen first; a box wholly outside leaves an empty range and draws
// nothing.
void hilight_box(SWORD x1, SWORD y1, SWORD x2, SWORD y2, int offset) {
    x1 = std::max<SWORD>(x1, 0);
    y1 = std::max<SWORD>(y1, 0);
    x2 = std::min<SWORD>(x2, kMcgaWidth - 1);
    y2 = std::min<SWORD>(y2, kMcgaHeight - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int at = y * kMcgaWidth + x;
            // Reads the picture, not the work screen, so a second box over the same pixels
            // replaces the first instead of darkening or brightening it twice.
            WScreen[at]  = fade_tables[offset + bscreen[at]];
        }
}

void hilight_box(const Box& box, int offset) {
    hilight_box(box.x1, box.y1, box.x2, box.y2, offset);
}

// Each step overwrites palette, so neither argument may point to it. The last step, s = 64, gives
// exactly the target colours.
void fade_palette(const UBYTE* from, const UBYTE* to) {
    for (int s = 0; s <= 64; s += 2) {
        for (ULONG i = 0; i < kPaletteBytes; ++i)
            palette[i] = static_cast<UBYTE>(from[i] + (to[i] - from[i]) * s / 64);
        // The wait comes before the palette write, so colours change during the retrace and not
        // partway down a visible frame.
        wait_retrace();
        SetPaletteMCGA(palette);
    }
}

void fade_out() {
    std::memcpy(frompalette, palette, kPaletteBytes);
    std::memset(topalette, 0, kPaletteBytes);
    fade_palette(frompalette, topalette);
    SetPaletteMCGA(topalette);
}

// Needs a picture loaded beforehand, since load_picture sets bpalette.
void fade_in() {
    std::memset(frompalette, 0, kPaletteBytes);
    std::memcpy(topalette, bpalette, kPaletteBytes);
    fade_palette(frompalette, topalette);
    SetPaletteMCGA(topalette);
}

bool load_picture(const char* name) {
    // The palette follows the pixels in the same buffer. Setting the pointer before the load keeps
    // it usable when the load fails.
    bpalette        = bscreen + kPicturePixels;
    const SLONG got = LoadFileAt(name, bscreen, kBscreenBytes);
    if (got == static_cast<SLONG>(kPictureBytes)) return true;
    std::memset(bscreen, 0, kBscreenBytes);
    if (got == kFileNotFound)
        std::printf("%s not found\n", name);
    else if (got == kFileDamaged)
        std::printf("%s is damaged\n", name);
    else
        std::printf("%s is not a 320 x 200 picture with its palette\n", name);
    return false;
}

SWORD search_drive(char drive, const char* dir, const char* sub) {
    // Turns the letter into a drive number, 'A' being 1 and 'C' 3, so the letter must be upper
    // case.
    if (dos_disk_free(static_cast<UBYTE>(drive - 0x40)) < 0) return 1;
    char path[80], full[96];
    std::snprintf(path, sizeof path, "%c:%s", drive, dir);
    std::snprintf(full, sizeof full, "%s/%s", path, sub);
    // The parent comes first because a directory can't be made inside one that doesn't exist. A
    // path already present is accepted, so repeated starts also return 3.
    if (FileExist(path) != 0 && dos_mkdir(path) != 0) return 2;
    if (FileExist(full) != 0 && dos_mkdir(full) != 0) return 2;
    return 3;
}

SWORD FileExist(const char* path) {
    return dos_access(path, 0) == 0 ? 0 : -1;
}

// The Spanish build gets no /c option. The longest line the menus can produce, "main /c0 /iirq10
// /idma3 /iio240", has 31 characters and fits exe_string.
void format_exe_string(UBYTE lang, UBYTE silent, UBYTE irq, UBYTE dma, UBYTE io) {
    if (lang == kSpanish && silent)
        std::snprintf(exe_string, kExeStringSize, "morla /s");
    else if (lang == kSpanish)
        std::snprintf(exe_string, kExeStringSize, "morla /iirq%d /idma%d /iio%d", irq, dma, io);
    else if (silent)
        std::snprintf(exe_string, kExeStringSize, "main /c%d /s", lang);
    else
        std::snprintf(exe_string, kExeStringSize, "main /c%d /iirq%d /idma%d /iio%d", lang, irq,
                      dma, io);
}

std::vector<std::string> command_words(const char* line) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = line;; ++p) {
        if (*p != '\0' && !is_blank(*p)) {
            word += *p;
            continue;
        }
        // The terminator reaches this point as a blank does, so the last word is stored before the
        // loop ends. Runs of blanks add no empty words.
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*p == '\0') break;
    }
    return words;
}

int line_program(const char* line) {
    const std::vector<std::string> words = command_words(line);
    if (words.empty()) return -1;
    // The whole first word must match: "MAIN /c0" gives 0, but "main.exe" gives -1.
    for (int i = 0; i < 2; ++i)
        if (strcasecmp(words[0].c_str(), kGamePrograms[i]) == 0) return i;
    return -1;
}

} // namespace launcher
