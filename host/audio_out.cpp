// Where the sound goes: nowhere, a WAV file, or an SDL audio device.
//
// The source (the sound drivers' mixer) is asked for frames as the machine's
// clock passes them, always on the program's thread: a machine device wakes
// every few milliseconds of clock time and mixes what is due. The WAV file so
// holds exactly the virtual time of the run, from power-on; the SDL device is
// fed through SDL_QueueAudio, kept a little ahead of the sound card.
//
// A chain of programs writes one WAV file: a parent closes it before a child
// starts, the child goes on where it stopped and hands the position back.
#include "host/chain.h"
#include "host/machine.h"
#include "host/machine_detail.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum class Mode { None, Wav, Sdl };

constexpr uint64_t kChunkFrames   = 512;
constexpr uint32_t kWavHeaderSize = 44;
constexpr uint64_t kWavMaxData    = 0xFFFFFFFFu - kWavHeaderSize;

struct AudioOut {
    Mode mode = Mode::None;
    std::string wav_path;
    AudioSource source       = nullptr;
    int rate                 = 0; // set by the first source
    uint64_t frames          = 0; // frames the clock has passed, from power-on
    std::FILE* wav           = nullptr;
    uint64_t wav_bytes       = 0;
    SDL_AudioDeviceID device = 0;
    std::vector<int16_t> buffer;
};

AudioOut g_out;

uint64_t frames_at(uint64_t clock) {
    return clock * static_cast<uint64_t>(g_out.rate) / kPitHz;
}

void put_le(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void write_wav_header() {
    uint8_t h[kWavHeaderSize] = {};
    std::memcpy(h, "RIFF", 4);
    put_le(h + 4, static_cast<uint32_t>(36 + g_out.wav_bytes), 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);
    put_le(h + 20, 1, 2); // PCM
    put_le(h + 22, 2, 2);
    put_le(h + 24, static_cast<uint32_t>(g_out.rate), 4);
    put_le(h + 28, static_cast<uint32_t>(g_out.rate) * 4, 4);
    put_le(h + 32, 4, 2);
    put_le(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, static_cast<uint32_t>(g_out.wav_bytes), 4);
    std::fseek(g_out.wav, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, g_out.wav);
    std::fseek(g_out.wav, 0, SEEK_END);
}

bool open_output() {
    if (g_out.mode == Mode::Wav) {
        g_out.wav = std::fopen(g_out.wav_path.c_str(), "wb");
        if (!g_out.wav) {
            std::fprintf(stderr, "kalvorent: cannot write the audio file %s\n",
                         g_out.wav_path.c_str());
            return false;
        }
        write_wav_header();
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq     = g_out.rate;
        want.format   = AUDIO_S16SYS;
        want.channels = 2;
        want.samples  = 1024;
        g_out.device  = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (g_out.device) {
            SDL_PauseAudioDevice(g_out.device, 0);
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::fprintf(stderr, "kalvorent: no sound (%s)\n", SDL_GetError());
    return false;
}

// `frames` stereo frames from the source (silence without one) into the buffer.
void mix(uint64_t frames) {
    g_out.buffer.assign(frames * 2, 0);
    if (g_out.source) g_out.source(g_out.buffer.data(), static_cast<int>(frames));
}

void emit(uint64_t frames) {
    mix(frames);
    size_t bytes = g_out.buffer.size() * sizeof(int16_t);
    if (g_out.mode == Mode::Wav) {
        if (g_out.wav_bytes + bytes > kWavMaxData) return;
        // The samples go out little-endian, as the host's own order is.
        g_out.wav_bytes += std::fwrite(g_out.buffer.data(), 1, bytes, g_out.wav);
    } else {
        SDL_QueueAudio(g_out.device, g_out.buffer.data(), static_cast<Uint32>(bytes));
    }
}

// The SDL device plays by its own clock; keep between 20 and 250 ms queued.
void feed_device(uint64_t due) {
    uint64_t queued = SDL_GetQueuedAudioSize(g_out.device) / 4;
    uint64_t rate   = static_cast<uint64_t>(g_out.rate);
    if (queued > rate / 4) return;
    if (queued < rate / 50) emit(rate / 20 - queued);
    emit(due);
}

void audio_tick(uint64_t now) {
    uint64_t due = frames_at(now);
    if (due <= g_out.frames) return;
    if (g_out.mode == Mode::Sdl) {
        feed_device(due - g_out.frames);
        g_out.frames = due;
        return;
    }
    while (g_out.frames < due) {
        uint64_t n = std::min(due - g_out.frames, kChunkFrames);
        emit(n);
        g_out.frames += n;
    }
}

uint64_t audio_next(uint64_t) {
    uint64_t frame = g_out.frames + kChunkFrames;
    return (frame * kPitHz + static_cast<uint64_t>(g_out.rate) - 1) /
           static_cast<uint64_t>(g_out.rate);
}

} // namespace

void audio_out_configure(const std::string& mode) {
    audio_out_close();
    g_out      = AudioOut{};
    g_out.mode = mode == "sdl" ? Mode::Sdl : mode.starts_with("wav:") ? Mode::Wav : Mode::None;
    if (g_out.mode == Mode::Wav) g_out.wav_path = mode.substr(4);
}

// Writes what is due up to now and closes the WAV file; where it stands.
AudioPosition finish_wav() {
    host_remove_device("audio");
    if (!g_out.wav) return {};
    audio_tick(host_clock());
    write_wav_header();
    std::fclose(g_out.wav);
    g_out.wav = nullptr;
    return {g_out.rate, g_out.frames, g_out.wav_bytes};
}

AudioPosition audio_out_suspend() {
    return g_out.mode == Mode::Wav ? finish_wav() : AudioPosition{};
}

void audio_out_resume(const AudioPosition& at) {
    if (g_out.mode != Mode::Wav || at.rate == 0 || g_out.wav) return;
    g_out.wav = std::fopen(g_out.wav_path.c_str(), "r+b");
    if (!g_out.wav) {
        std::fprintf(stderr, "kalvorent: cannot go on with the audio file %s\n",
                     g_out.wav_path.c_str());
        g_out.mode = Mode::None;
        return;
    }
    // Trust the file over the record where they differ: never write past a gap.
    std::fseek(g_out.wav, 0, SEEK_END);
    const long size = std::ftell(g_out.wav);
    const uint64_t held =
        size > static_cast<long>(kWavHeaderSize) ? static_cast<uint64_t>(size) - kWavHeaderSize : 0;
    g_out.rate      = at.rate;
    g_out.frames    = at.frames;
    g_out.wav_bytes = std::min(at.wav_bytes, held - held % 4);
    if (size < static_cast<long>(kWavHeaderSize)) write_wav_header();
    std::fseek(g_out.wav, static_cast<long>(kWavHeaderSize + g_out.wav_bytes), SEEK_SET);
    host_add_device("audio", audio_tick, audio_next);
}

AudioPosition audio_out_close() {
    AudioPosition at = audio_out_suspend();
    if (g_out.device) {
        SDL_CloseAudioDevice(g_out.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(0) == 0) SDL_Quit();
        g_out.device = 0;
    }
    g_out.source = nullptr;
    g_out.mode   = Mode::None;
    return at;
}

void host_set_audio_source(AudioSource source, int rate) {
    host_poll();
    if (g_out.mode == Mode::None) return;
    if (g_out.rate == 0) {
        if (!source || rate < 8000 || rate > 192000) return;
        g_out.rate   = rate;
        g_out.frames = frames_at(host_clock());
        if (g_out.mode == Mode::Wav) g_out.frames = 0; // the file starts at power-on
        if (!open_output()) {
            g_out.mode = Mode::None;
            return;
        }
        host_add_device("audio", audio_tick, audio_next);
    } else if (source && rate != g_out.rate) {
        std::fprintf(stderr, "kalvorent: sound at %d Hz played at %d Hz\n", rate, g_out.rate);
    }
    audio_tick(host_clock()); // what the old source owes
    g_out.source = source;
}
