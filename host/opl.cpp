// The FM chip: one emulator instance for the whole run, created on first use.
#include "host/opl.h"

#include "host/sound_mixer.h"

#include <adplug/emuopl.h>

#include <memory>

namespace {
std::unique_ptr<CEmuopl>& chip() {
    static std::unique_ptr<CEmuopl> opl;
    if (!opl) {
        opl = std::make_unique<CEmuopl>(kMixRate, true, true);
        opl->init();
        opl->write(0x01, 0x20); // waveform select, as drivers set it
    }
    return opl;
}
} // namespace

void opl_reset() {
    chip()->init();
    chip()->write(0x01, 0x20);
}

void opl_write(UWORD reg, UBYTE value) {
    chip()->write(reg & 0xFF, value);
}

void opl_render(int16_t* out, int frames) {
    if (frames > 0) chip()->update(out, frames);
}
