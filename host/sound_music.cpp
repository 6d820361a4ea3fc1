// The native music driver: XMIDI sequences registered from the program's
// music image, timbres installed by the program from the timbre library, and
// nine FM voices on the OPL2. Its service routine (function 103) is run by
// the program's timer services at the descriptor's 120 Hz and moves every
// playing sequence on by one tick.
#include "host/sound_music.h"
#include "host/dpmi.h"
#include "host/sound_drivers.h"
#include "host/sound_mixer.h"
#include "host/xmidi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// The OPL2 has nine melodic channels, so at most nine notes sound at once across all sequences.
constexpr int kVoices            = 9;
constexpr int kSequences         = 16;
constexpr ULONG kStateSize       = 64;
constexpr int kTimbreBytes       = sizeof(FmTimbre);
constexpr ULONG kNoSequence      = 0xFFFFFFFFu;
// Register offset of each voice's modulator; its carrier lies 3 higher, which program_voice relies
// on.
constexpr int kOperator[kVoices] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

using Timbre = std::array<UBYTE, kTimbreBytes>;

enum class SeqState { Free, Registered, Playing, Stopped, Done };

struct Channel {
    int bank, program, volume;
};

// A slot in music.sequences, whose index is the handle given to the program. next_request is
// timbre_request's cursor into timbres.
struct Sequence {
    SeqState state = SeqState::Free;
    XmidiPlayer player;
    std::vector<XmidiTimbre> timbres;
    size_t next_request = 0;
    std::array<Channel, 16> channels{};
};

struct Voice {
    int sequence = -1; // -1: free
    int channel = 0, note = 0;
    UWORD key    = 0; // B0h value while keyed
    // The value of music.clock at note on, which counts notes, not time: the lowest is the oldest
    // note.
    unsigned age = 0;
};

struct Music {
    bool initialised = false;
    std::map<UWORD, Timbre> timbres; // bank * 256 + patch
    std::array<Sequence, kSequences> sequences;
    std::array<Voice, kVoices> voices;
    unsigned clock = 0;
};
Music music;

// An argument the caller did not pass reads as 0.
ULONG arg(const ULONG* args, int count, int i) {
    return i < count ? args[i] : 0;
}

void reset_channels(Sequence& s) {
    for (auto& c : s.channels)
        c = {0, 0, 127};
}

// Clears only the key-on bit (20h). Block and high frequency bits stay, so the release fades at
// the note's own pitch.
void key_off(int v) {
    Voice& voice = music.voices[v];
    if (voice.sequence >= 0) mixer_opl_write(0xB0 + v, UBYTE(voice.key & 0x1F));
    voice.sequence = -1;
}

// Takes the first free voice, or else the one with the oldest note. That one is keyed off first,
// because the chip starts a new attack only when the key bit goes from 0 to 1.
int pick_voice() {
    int best = 0;
    for (int v = 0; v < kVoices; v++) {
        if (music.voices[v].sequence < 0) return v;
        if (music.voices[v].age < music.voices[best].age) best = v;
    }
    key_off(best);
    return best;
}

// Finds the smallest block that brings the frequency number below 1024. Note 69 (440 Hz) gives
// 9280, halved four times to 580: block 4, word 1244h. The highest notes still exceed 1023 at
// block 7 and are held there.
UWORD frequency_word(int note) {
    double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    int block = 0;
    double fn = hz * double(1 << 20) / 49716.0;
    while (fn >= 1024.0 && block < 7) {
        fn /= 2;
        block++;
    }
    int fnum = std::min(1023, int(fn));
    return UWORD(block << 10 | fnum);
}

void program_voice(int v, const Timbre& t, int level) {
    int op            = kOperator[v];
    const int regs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int i = 0; i < 5; i++) {
        UBYTE mod = t[1 + i], car = t[7 + i];
        if (regs[i] == 0x40) {
            // Total level counts attenuation, so quieter means larger: level 127 adds 0, 64 adds
            // 11, 0 adds 24. The sum stops at 63 to stay out of the key scaling bits above it.
            int attenuation = (127 - level) * 24 / 127;
            car             = UBYTE((car & 0xC0) | std::min(63, (car & 0x3F) + attenuation));
            // With the connection bit set both operators are heard, so both are scaled. Otherwise
            // the modulator only shapes the tone, and scaling it would change the timbre with the
            // volume.
            if (t[6] & 1) mod = UBYTE((mod & 0xC0) | std::min(63, (mod & 0x3F) + attenuation));
        }
        mixer_opl_write(UWORD(regs[i] + op), mod);
        mixer_opl_write(UWORD(regs[i] + op + 3), car);
    }
    mixer_opl_write(UWORD(0xC0 + v), t[6]);
}

// Carries a player's events to the voices on behalf of one sequence. It holds only the index, so a
// temporary one serves for each call.
class Output : public XmidiOutput {
  public:
    explicit Output(int sequence) : seq_(sequence) {}
    void note_on(int ch, int note, int velocity) override {
        Channel& c = music.sequences[seq_].channels[ch];
        UWORD key =
            ch == kDrumChannel ? UWORD(kDrumBank << 8 | note) : UWORD(c.bank << 8 | c.program);
        auto t = music.timbres.find(key);
        // A note without an installed timbre is dropped here, before pick_voice could cut off
        // another note for it.
        if (t == music.timbres.end()) return;
        int v     = pick_voice();
        int pitch = std::clamp(note + int(SBYTE(t->second[0])), 0, 127);
        UWORD f   = frequency_word(pitch);
        program_voice(v, t->second, velocity * c.volume / 127);
        // The whole B0h value is kept, since key_off must write its low bits back. The key-on
        // write comes last, once timbre and low frequency byte are set.
        music.voices[v] = {seq_, ch, note, UWORD(0x20 | f >> 8), ++music.clock};
        mixer_opl_write(UWORD(0xA0 + v), UBYTE(f & 0xFF));
        mixer_opl_write(UWORD(0xB0 + v), UBYTE(0x20 | f >> 8));
    }
    // Releases one voice per call, so a note struck twice needs two note offs. A note whose voice
    // was taken over finds no match and does nothing.
    void note_off(int ch, int note) override {
        for (int v = 0; v < kVoices; v++) {
            const Voice& voice = music.voices[v];
            if (voice.sequence == seq_ && voice.channel == ch && voice.note == note) {
                key_off(v);
                return;
            }
        }
    }
    void program(int ch, int program) override {
        music.sequences[seq_].channels[ch].program = program;
    }
    // Bank and volume count from the next note on; sounding voices keep their levels.
    void controller(int ch, int number, int value) override {
        Channel& c = music.sequences[seq_].channels[ch];
        if (number == 114) c.bank = value;
        if (number == 7) c.volume = value;
    }

  private:
    int seq_;
};

// The sweep after the player's own silence catches whatever voices the sequence still holds.
void silence_sequence(int s) {
    Output out(s);
    music.sequences[s].player.silence(out);
    for (int v = 0; v < kVoices; v++)
        if (music.voices[v].sequence == s) key_off(v);
}

Sequence* sequence(ULONG handle) {
    return handle < kSequences ? &music.sequences[handle] : nullptr;
}

// A slot is taken only after the image parses. Slots become free again only in music_driver_reset,
// so the seventeenth registration before that returns kNoSequence.
ULONG register_sequence(ULONG image, ULONG index) {
    // The image is only known by its address: read no further than the arena.
    if (!lin_range_ok(image, 12)) return kNoSequence;
    size_t room = kArenaSize - image;
    XmidiSequence parsed;
    if (index > 255 || !xmidi_sequence(lin_to_ptr(image), room, int(index), parsed))
        return kNoSequence;
    for (int s = 0; s < kSequences; s++) {
        Sequence& seq = music.sequences[s];
        if (seq.state != SeqState::Free) continue;
        seq.state        = SeqState::Registered;
        seq.player       = XmidiPlayer(std::move(parsed.events));
        seq.timbres      = std::move(parsed.timbres);
        seq.next_request = 0;
        reset_channels(seq);
        return ULONG(s);
    }
    return kNoSequence;
}

// Called repeatedly until it returns FFFFh. Each call moves the cursor on and skips timbres
// already installed; bank 127, patch 35 is returned as 7F23h.
ULONG timbre_request(ULONG handle) {
    Sequence* s = sequence(handle);
    if (!s || s->state == SeqState::Free) return 0xFFFF;
    while (s->next_request < s->timbres.size()) {
        XmidiTimbre t = s->timbres[s->next_request++];
        UWORD key     = UWORD(t.bank << 8 | t.patch);
        if (!music.timbres.count(key)) return key;
    }
    return 0xFFFF;
}

void install_timbre(ULONG bank, ULONG patch, ULONG address) {
    if (bank > 255 || patch > 255 || !lin_range_ok(address, 2 + kTimbreBytes)) return;
    const UBYTE* p = lin_to_ptr(address);
    // The length word counts itself, so a full record has at least 14 bytes.
    if ((p[0] | p[1] << 8) < 2 + kTimbreBytes) return;
    Timbre t;
    std::memcpy(t.data(), p + 2, kTimbreBytes);
    music.timbres[UWORD(bank << 8 | patch)] = t;
}

void start(ULONG handle) {
    Sequence* s = sequence(handle);
    if (!s || s->state == SeqState::Free) return;
    // Must come before the rewind and channel reset, or notes of the previous run would sound on.
    silence_sequence(int(handle));
    s->player.rewind();
    reset_channels(*s);
    s->state = SeqState::Playing;
}

// Position and channel settings are kept, so resume goes on from the same place; notes cut here
// are not struck again.
void stop(ULONG handle) {
    Sequence* s = sequence(handle);
    if (!s || s->state != SeqState::Playing) return;
    silence_sequence(int(handle));
    s->state = SeqState::Stopped;
}

void resume(ULONG handle) {
    Sequence* s = sequence(handle);
    if (s && s->state == SeqState::Stopped) s->state = SeqState::Playing;
}

// A sequence that ends becomes Done, which resume ignores; only start plays it again.
void service() {
    for (int s = 0; s < kSequences; s++) {
        Sequence& seq = music.sequences[s];
        if (seq.state != SeqState::Playing) continue;
        Output out(s);
        if (!seq.player.tick(out)) seq.state = SeqState::Done;
    }
}

void initialise() {
    music.initialised = true;
    mixer_install();
    // Enables waveform selection, without which the chip ignores the E0h registers.
    mixer_opl_write(0x01, 0x20);
    // Rhythm mode off, leaving all nine channels melodic.
    mixer_opl_write(0xBD, 0x00);
    for (int v = 0; v < kVoices; v++)
        mixer_opl_write(UWORD(0xB0 + v), 0);
}

void shut_down() {
    for (int s = 0; s < kSequences; s++)
        if (music.sequences[s].state != SeqState::Free) silence_sequence(s);
    music.initialised = false;
}

} // namespace

ULONG music_driver_routine(UWORD routine, ULONG operand, const ULONG* args, int count) {
    ULONG a1 = arg(args, count, 1), a2 = arg(args, count, 2), a3 = arg(args, count, 3);
    switch (routine) {
    case 100: return operand; // the descriptor in the module's data
    case 101: return 1;       // the chip answers at any setting
    case 102: initialise(); return 0;
    case 103: service(); return 0;
    case 104: shut_down(); return 0;
    case 150: return kStateSize;
    case 151: return register_sequence(a1, a2);
    case 153: return 0; // timbres are kept by the driver itself
    case 155: return timbre_request(a1);
    case 156: install_timbre(a1, a2, a3); return 0;
    case 170: start(a1); return 0;
    case 171: stop(a1); return 0;
    case 173: resume(a1); return 0;
    // 1 while playing, 2 for a registered sequence that is not playing, 0 for a free slot or bad
    // handle.
    case 174: {
        Sequence* s = sequence(a1);
        return s && s->state == SeqState::Playing ? 1 : s && s->state != SeqState::Free ? 2 : 0;
    }
    default: return 0;
    }
}

// Forgets sequences, timbres and voices without writing to the chip; mixer_reset is what silences
// it.
void music_driver_reset() {
    music = Music{};
}
