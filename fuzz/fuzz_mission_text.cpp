// Mission texts, damaged or hostile: parsed into prices and text, bought from
// until nothing more can be had, and drawn page by page with the forged
// front-end fonts into a fenced work screen, as the briefing pages them.
#include "frontend/briefing.h"
#include "frontend/screens.h"
#include "frontend/widgets.h"
#include "fuzz/fenced_arena.h"

#include "host/machine.h"
#include "library/screen.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprites_data.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Buffers {
    fuzz::FencedBlock work{kWorkBlockSize};
    fuzz::FencedBlock data{1 << 20};
    fuzz::FencedBlock table{1 << 16};
    SpriteTable sprites;
};

// The forged front-end sprites, relocated and doubled as the front end does.
Buffers& power_on() {
    static Buffers* buffers = [] {
        host_reset();
        auto* b                = new Buffers;
        WScreen                = b->work.zeroed(kWorkBlockSize);
        TileCache              = WScreen + 64000;
        ScreenMode             = kScreenMcga;
        const SpriteFile front = forge_front_sprites();
        UBYTE* data            = b->data.place(front.data.data(), front.data.size());
        UBYTE* table           = b->table.place(front.table.data(), front.table.size());
        auto* first            = reinterpret_cast<Sprite*>(table);
        auto* end              = first + front.table.size() / sizeof(Sprite);
        for (Sprite* s = first; s < end; ++s) {
            s->Data += ptr_to_lin(data);
            s->SWidth  = UBYTE(s->SWidth * 2);
            s->SHeight = UBYTE(s->SHeight * 2);
        }
        b->sprites = {first, end};
        return b;
    }();
    return *buffers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= kMissionTextSize) return 0; // longer texts are refused on loading
    Buffers& b = power_on();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    MissionTextParts parts = parse_mission_text(text.data());
    if (parts.text < text.data() || parts.text > text.data() + size) std::abort();
    SLONG cash = 0x7FFFFFFF;
    UBYTE info = 0, level = 0;
    for (int i = 0; i < 300 && buy_info(parts, cash, info); ++i) {
    }
    for (int i = 0; i < 20 && buy_enhancement(parts, cash, level); ++i) {
    }
    if (level > kMaxEnhancement) std::abort();
    const char* page = parts.text;
    for (int pages = 0; pages < 400; ++pages) {
        const char* next = nullptr;
        if (print_paragraph(page, 24, 90, 470, 208, b.sprites, kFontMediumLit, 16, -2, &next))
            break;
        if (next == page) break; // a word wider than the box stays where it is
        page = next;
    }
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    const char* texts[] = {
        "2000\n3000\n|\n1000\n2000A\n3000\n4000\n|\nFIRST SECTION.\\SECOND LINE\n\nNEXT|MORE|LAST",
        "|",
        "-5\n99999999999999\n|x1\n2O\n|\nTAB\tIN\tWORDS|",
        "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n|\n1\n|\nA|B|C|D|E|F|G|H|I|J|K|L",
        "",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* t : texts)
        seeds.emplace_back(t, t + std::strlen(t));
    return seeds;
}
