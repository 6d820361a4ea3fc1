// The launcher's fixed data, as rows: the screens' pictures, the boxes its
// screens darken and brighten, the sound-card menus, the setup file's forms
// and the moves of the choice screens. Corners are inclusive, in the 320 x 200
// pixels of the picture.
#pragma once

#include "kalv/types.h"

namespace launcher {

// Scan codes read from the BIOS keyboard.
constexpr UBYTE kKeyEsc   = 0x01;
constexpr UBYTE kKeyEnter = 0x1C;
constexpr UBYTE kKeyUp    = 0x48;
constexpr UBYTE kKeyLeft  = 0x4B;
constexpr UBYTE kKeyRight = 0x4D;
constexpr UBYTE kKeyDown  = 0x50;

// The two light tables the screens use, as offsets into fade_tables.
constexpr int kLightTables    = 32;
constexpr int kLightTableSize = 256;
constexpr int kDarker         = 12 * kLightTableSize; // 3,072
constexpr int kBrighter       = 31 * kLightTableSize; // 7,936

// A picture file: 64,000 pixels and a 768-byte palette of 6-bit components.
constexpr ULONG kPicturePixels = 64000;
constexpr ULONG kPaletteBytes  = 768;
constexpr ULONG kPictureBytes  = kPicturePixels + kPaletteBytes;

struct Box {
    SWORD x1, y1, x2, y2;
};

// The sound-card menus: a name and the option texts.
struct Menu {
    const char* Name;
    SWORD NoElements;
    SWORD ElementSelected;
    const char* const* ElementList;
};
extern const char* const irq_list[5];
extern const char* const dma_list[3];
extern const char* const io_list[2];
constexpr int kSoundRows = 3; // IRQ, DMA, IO
// The menus as they stand at start ("7", "1", "220" chosen).
extern const Menu kSoundMenuStart[kSoundRows];

// The language screen's 2 x 2 grid, by language.
extern const Box kLanguageBoxes[4];
// Sound on/off: the box darkened when no sound is chosen, and when sound is.
extern const Box kNoSoundDarkened;
extern const Box kSoundDarkened;
// Sound card, by row: the label, the strip of options, each option's x range.
struct SoundRowBoxes {
    Box label;
    Box strip;
    SWORD option_x[5][2];
};
extern const SoundRowBoxes kSoundRowBoxes[kSoundRows];
// Confirmation: darkened when accept is chosen, and when again is.
extern const Box kAcceptDarkened;
extern const Box kAgainDarkened;
// Install directory: darkened when the first is chosen, and when the second is.
extern const Box kFirstDarkened;
extern const Box kSecondDarkened;

// The setup file: main's command line, without terminator or line end; at
// most 39 characters are read back.
constexpr const char* kSetupFile = "c:/kalv/kalv.inf";
constexpr int kExeStringSize     = 40;
constexpr UBYTE kSpanish         = 3; // the language that starts the Spanish build
// The install directories ("cd kalvoren", "cd datadisk") and the only programs
// the launcher starts there.
extern const char* const kInstallDirectories[2];
extern const char* const kGamePrograms[2]; // "main", and "morla" (the Spanish build)

} // namespace launcher
