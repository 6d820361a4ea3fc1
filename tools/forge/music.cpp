// The forge's music: the game's and the intro's XMIDI files and the timbre
// library of the music driver.
#include "tools/forge/music.h"

#include "host/sound_music.h"
#include "tools/forge/drivers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

// Composes short tunes as lists of timed events and writes them out as XMIDI files, together with
// the library of FM timbres. The phrase and fanfare builders fill a Writer, whose sequence goes to
// xmi_write; that makes a timbre list and an event stream of it and nests both in length-prefixed
// chunks. Chunk lengths are big-endian, while counts and offsets inside the bodies are
// little-endian. The patch numbers given to Writer::program and the drum notes have to match
// entries of forge_timbres, since nothing here checks them. The forge step at the end ties it
// together and writes the three files.
void be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
void le16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void le32(Bytes& b, uint32_t v) {
    le16(b, v);
    le16(b, v >> 16);
}
// Splits the value into 7-bit groups, lowest first, then writes them highest first with the top
// bit set on all but the last. 200 gives the groups 48h and 1 and is written as 81h 48h. Five
// groups are enough for 32 bits, and the do-while gives zero its one byte.
void vlq(Bytes& b, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n > 1)
        b.push_back(uint8_t(groups[--n] | 0x80));
    b.push_back(groups[0]);
}

// The id must have four characters, so a shorter one is padded with spaces, as "CAT " is. The
// length field counts the body alone: the pad byte that keeps the next chunk at an even offset is
// left out of it.
Bytes chunk(const char* id, const Bytes& body) {
    Bytes c(id, id + 4);
    be32(c, uint32_t(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2) c.push_back(0);
    return c;
}

// Intervals: runs of bytes below 80h that add up to the wait.
void interval(Bytes& b, uint32_t ticks) {
    // 300 ticks become 127, 127 and 46. Exactly 127 skips the loop and is written once below, and
    // a wait of zero writes nothing, so events of the same moment follow one another directly.
    for (; ticks > 0x7F; ticks -= 0x7F)
        b.push_back(0x7F);
    if (ticks) b.push_back(uint8_t(ticks));
}

Bytes events_of(const XmiSequence& s) {
    std::vector<XmiEvent> ev = s.events;
    // The sort has to be stable: events of the same time keep the order in which they were added,
    // so a channel's bank and program still precede its first note. Sorting also keeps the
    // unsigned e.time - now below from wrapping.
    std::stable_sort(ev.begin(), ev.end(),
                     [](const XmiEvent& x, const XmiEvent& y) { return x.time < y.time; });
    Bytes b;
    uint32_t now = 0;
    for (const XmiEvent& e : ev) {
        interval(b, e.time - now);
        now = e.time;
        b.push_back(e.status);
        b.push_back(e.a);
        // A program change has a single data byte. A note carries its duration right behind the
        // velocity, so no note-off event is written.
        if ((e.status & 0xF0) != 0xC0) b.push_back(e.b);
        if ((e.status & 0xF0) == 0x90) vlq(b, e.duration);
    }
    // Waits out the rest of the track before the end mark; a length shorter than the last event's
    // time adds no wait.
    interval(b, s.length > now ? s.length - now : 0);
    b.insert(b.end(), {0xFF, 0x2F, 0x00});
    return b;
}

// The timbres a sequence plays: each channel's bank and program at its notes.
Bytes timbres_of(const XmiSequence& s) {
    std::vector<XmiEvent> ev = s.events;
    // The same order as in events_of, so that each note is seen with the bank and program in force
    // when it sounds.
    std::stable_sort(ev.begin(), ev.end(),
                     [](const XmiEvent& x, const XmiEvent& y) { return x.time < y.time; });
    int bank[16] = {}, program[16] = {};
    std::vector<std::pair<uint8_t, uint8_t>> used; // patch, bank in first use order
    for (const XmiEvent& e : ev) {
        int ch = e.status & 0x0F;
        if ((e.status & 0xF0) == 0xB0 && e.a == 114) bank[ch] = e.b;
        if ((e.status & 0xF0) == 0xC0) program[ch] = e.a;
        if ((e.status & 0xF0) != 0x90) continue;
        // On the drum channel the note number itself picks the timbre: note 38 asks for patch 38
        // of kDrumBank, whatever program is set. Other channels use their current program and
        // bank, both 0 until set.
        std::pair<uint8_t, uint8_t> t =
            ch == kDrumChannel
                ? std::pair<uint8_t, uint8_t>{e.a, kDrumBank}
                : std::pair<uint8_t, uint8_t>{uint8_t(program[ch]), uint8_t(bank[ch])};
        if (std::find(used.begin(), used.end(), t) == used.end()) used.push_back(t);
    }
    Bytes b;
    le16(b, uint32_t(used.size()));
    for (auto [patch, bnk] : used) {
        b.push_back(patch);
        b.push_back(bnk);
    }
    return b;
}

// The bytes of FmTimbre in memory are the file's format, so changing that struct's fields or
// packing changes the library.
Bytes timbre(int transpose, FmOperator mod, uint8_t fb_conn, FmOperator car) {
    FmTimbre t{SBYTE(transpose), mod, fb_conn, car};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&t);
    return Bytes(p, p + sizeof t);
}

// A little composer: chords, arpeggios, a bass line and drums.
struct Writer {
    XmiSequence s;
    // The bank goes in ahead of the program, both at time 0.
    void program(uint8_t ch, uint8_t bank, uint8_t patch) {
        s.events.push_back({0, uint8_t(0xB0 | ch), 114, bank, 0});
        s.events.push_back({0, uint8_t(0xC0 | ch), patch, 0, 0});
    }
    void note(uint32_t t, uint8_t ch, int n, uint8_t vel, uint32_t dur) {
        s.events.push_back({t, uint8_t(0x90 | ch), uint8_t(n), vel, dur});
    }
    // Call it once, after the last note. The closing event is added last and so stays behind
    // anything else at the time end.
    void loop_forever(uint32_t end) {
        // The loop opens before anything of the first moment.
        s.events.insert(s.events.begin(), {0, 0xB0, 116, 0, 0});
        s.events.push_back({end, 0xB0, 117, 127, 0});
    }
};

// Chord roots (semitones over the key) of a four-bar phrase.
XmiSequence phrase(int key, const int (&roots)[4], bool minor, uint32_t beat, int bars, bool drums,
                   bool forever) {
    // Each bar holds a chord on channel 0, four bass notes on 1 and four arpeggio notes on 2. With
    // key 57, minor, the first bar's chord is 57, 60, 64, the bass alternates 33 and 40, and the
    // lead plays 69, 72, 76, 72. The beat must exceed 2 ticks, or the unsigned beat - 2 wraps.
    Writer w;
    w.program(0, 0, 2); // pad
    w.program(1, 0, 1); // bass
    w.program(2, 0, 4); // lead
    uint32_t t = 0;
    for (int bar = 0; bar < bars; bar++) {
        int root  = key + roots[bar % 4];
        int third = root + (minor ? 3 : 4);
        w.note(t, 0, root, 70, beat * 4 - 2);
        w.note(t, 0, third, 60, beat * 4 - 2);
        w.note(t, 0, root + 7, 60, beat * 4 - 2);
        for (int b = 0; b < 4; b++) {
            w.note(t + b * beat, 1, root - 24 + (b % 2 ? 7 : 0), 90, beat - 2);
            // The third is listed twice so that the figure goes up and comes back; adding the bar
            // number starts each bar one step further into it.
            int arp[4] = {root + 12, third + 12, root + 19, third + 12};
            w.note(t + b * beat, 2, arp[(b + bar) % 4], 64, beat / 2);
            if (drums) {
                w.note(t + b * beat, kDrumChannel, b % 2 ? 38 : 35, 100, 4);
                w.note(t + b * beat + beat / 2, kDrumChannel, 42, 60, 2);
            }
        }
        t += beat * 4;
    }
    if (forever) w.loop_forever(t);
    // The length equals the time of the loop's closing event, so no wait comes between that and
    // the end mark.
    w.s.length = t;
    return w.s;
}

XmiSequence fanfare(int key, bool falling) {
    Writer w;
    w.program(0, 0, 3); // brass
    w.program(1, 0, 1);
    w.program(2, 0, 5); // bell
    const int steps[] = {0, 4, 7, 12, 7, 12, 16, 19};
    uint32_t t        = 0;
    for (int i = 0; i < 8; i++) {
        // Rising from key 60 gives 60, 64, 67, 72 and on to 79. Falling from 57 starts at 69 and
        // halves the steps with integer division: 69, 67, 66, 63, 66, 63, 61, 60.
        int n = falling ? key + 12 - steps[i] / 2 : key + steps[i];
        w.note(t, 0, n, 96, 26);
        w.note(t, 2, n + 12, 50, 20);
        if (i % 2 == 0) w.note(t, 1, (falling ? key - 12 - i : key - 12), 90, 56);
        t += 30;
    }
    w.note(t, 0, falling ? key - 5 : key + 12, 100, 200);
    w.note(t, 0, falling ? key - 2 : key + 16, 90, 200);
    w.note(t, 1, key - 24, 100, 200);
    // The last chord lasts 200 ticks, which leaves 20 of silence: 240 + 220 = 460 ticks in all.
    w.s.length = t + 220;
    return w.s;
}

} // namespace

Bytes xmi_write(const std::vector<XmiSequence>& sequences) {
    Bytes info;
    le16(info, uint32_t(sequences.size()));
    // The form type stands at the head of the body, so the chunk's length includes its four bytes.
    Bytes xdir = {'X', 'D', 'I', 'R'};
    Bytes c    = chunk("INFO", info);
    xdir.insert(xdir.end(), c.begin(), c.end());
    Bytes cat = {'X', 'M', 'I', 'D'};
    // A sequence is known by its place in the file, which is its place in the vector.
    for (const auto& s : sequences) {
        Bytes form = {'X', 'M', 'I', 'D'};
        for (const Bytes& part : {chunk("TIMB", timbres_of(s)), chunk("EVNT", events_of(s))})
            form.insert(form.end(), part.begin(), part.end());
        Bytes f = chunk("FORM", form);
        cat.insert(cat.end(), f.begin(), f.end());
    }
    Bytes out  = chunk("FORM", xdir);
    Bytes tail = chunk("CAT ", cat);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

Bytes timbre_library_write(const std::vector<TimbreSpec>& timbres) {
    Bytes out;
    // Offsets count from the start of the file, and the first timbre follows the index: six bytes
    // an entry and two for the end mark, so nine timbres start at 56. Both loops must run in the
    // same order for the offsets to hold.
    uint32_t offset = uint32_t(6 * timbres.size() + 2);
    for (const auto& t : timbres) {
        out.push_back(t.patch);
        out.push_back(t.bank);
        le32(out, offset);
        offset += uint32_t(t.data.size() + 2);
    }
    out.push_back(0xFF);
    out.push_back(0xFF);
    for (const auto& t : timbres) {
        // The length word counts its own two bytes, as the offset step above does.
        le16(out, uint32_t(t.data.size() + 2));
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    return out;
}

// Melodic patches are the numbers passed to Writer::program; drum patches are the note numbers
// that phrase plays on the drum channel. A new instrument or drum note needs its entry here.
std::vector<TimbreSpec> forge_timbres() {
    return {
        {0, 0, timbre(0, {0x01, 0x1A, 0xF2, 0x54, 0}, 0x06, {0x01, 0x00, 0xF3, 0x55, 0})}, // piano
        {1, 0, timbre(0, {0x01, 0x12, 0xF5, 0x77, 0}, 0x0A, {0x01, 0x00, 0xF6, 0x78, 0})}, // bass
        {2, 0, timbre(0, {0x21, 0x1C, 0x71, 0x16, 0}, 0x0E, {0x21, 0x04, 0x62, 0x16, 0})}, // pad
        {3, 0, timbre(0, {0x21, 0x16, 0x71, 0x25, 0}, 0x0C, {0x21, 0x00, 0x81, 0x26, 0})}, // brass
        {4, 0, timbre(0, {0x31, 0x14, 0xF4, 0x45, 1}, 0x08, {0x21, 0x02, 0xF4, 0x46, 0})}, // lead
        {5, 0, timbre(0, {0x07, 0x24, 0xF5, 0x33, 0}, 0x02, {0x01, 0x00, 0xF4, 0x34, 0})}, // bell
        {35, kDrumBank,
         timbre(0, {0x00, 0x0B, 0xF8, 0x6A, 0}, 0x08, {0x00, 0x00, 0xF6, 0x6A, 0})}, // kick
        {38, kDrumBank,
         timbre(0, {0x0F, 0x00, 0xF8, 0x6B, 0}, 0x0E, {0x01, 0x00, 0xF7, 0x6B, 0})}, // snare
        {42, kDrumBank,
         timbre(24, {0x0F, 0x00, 0xF9, 0x8B, 0}, 0x0E, {0x0E, 0x03, 0xF9, 0x8B, 0})}, // hat
    };
}

// The order fixes the sequence numbers, so a new tune belongs at the end.
std::vector<XmiSequence> game_music() {
    static const int calm[4] = {0, 5, 7, 5}, tense[4] = {0, 1, 0, 3}, walk[4] = {0, 3, 5, 7};
    return {
        phrase(57, calm, true, 40, 8, false, true), // 0 calm
        phrase(52, tense, true, 24, 8, true, true), // 1 enemies near
        fanfare(60, false),                         // 2 end of the campaign
        fanfare(57, true),                          // 3 mission lost
        fanfare(62, false),                         // 4 mission won
        phrase(60, walk, false, 30, 4, true, true), // 5 spare
    };
}

// Sixteen bars of four 32-tick beats make 2048 ticks, about 17 seconds before the loop repeats.
std::vector<XmiSequence> intro_music() {
    static const int roots[4] = {0, 8, 3, 10};
    return {phrase(50, roots, true, 32, 16, true, true)};
}

FORGE_STEP(music, 720) {
    ctx.write_both("data/kalgame.xmi", xmi_write(game_music()));
    ctx.write_both("data/intro.xmi", xmi_write(intro_music()));
    // The programs open "DATA/SAMPLE." and the driver's suffix; DOS names have no case.
    std::string name = std::string("data/sample.") + kTimbreSuffix;
    // tolower is undefined for negative values other than EOF, hence the cast from a char that may
    // be signed.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    ctx.write_both(name, timbre_library_write(forge_timbres()));
}
