// The launcher's fixed data. The boxes are where the screens' pictures draw
// their choices; a choice is shown by redrawing its box through a light table.
#include "launcher/tables.h"

namespace launcher {

const char* const irq_list[5] = {"2", "3", "5", "7", "10"};
const char* const dma_list[3] = {"0", "1", "3"};
const char* const io_list[2]  = {"220", "240"};

//                                          name   options selected list
const Menu kSoundMenuStart[kSoundRows] = {
    {"IRQ", 5, 3, irq_list}, {"DMA", 3, 1, dma_list}, {"IO", 2, 0, io_list}};

// language = row * 2 + column
const Box kLanguageBoxes[4] = {
    {73, 67, 152, 107},   // English
    {160, 67, 238, 107},  // French
    {73, 113, 152, 153},  // Italian
    {160, 113, 238, 153}, // the Spanish build
};

const Box kNoSoundDarkened = {165, 98, 212, 120};
const Box kSoundDarkened   = {98, 98, 145, 120};

//                                       label               strip               option x ranges
const SoundRowBoxes kSoundRowBoxes[kSoundRows] = {
    {{91, 94, 123, 102},
     {126, 94, 221, 102},
     {{126, 142}, {145, 160}, {163, 180}, {183, 199}, {202, 221}}},
    {{91, 104, 123, 112}, {126, 104, 221, 112}, {{126, 156}, {159, 188}, {191, 221}}},
    {{91, 114, 123, 122}, {126, 114, 221, 122}, {{126, 172}, {175, 221}}},
};

const Box kAcceptDarkened = {166, 95, 201, 123};
const Box kAgainDarkened  = {110, 95, 145, 123};

const Box kFirstDarkened  = {159, 62, 225, 153};
const Box kSecondDarkened = {85, 62, 151, 153};

const char* const kInstallDirectories[2] = {"kalvoren", "datadisk"};
const char* const kGamePrograms[2]       = {"main", "morla"};

} // namespace launcher
