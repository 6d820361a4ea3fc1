// Shared by the sound tests: a temporary install directory, a power-on
// machine with the sound layer put back, and a scripted fake driver that
// records every call the registry makes to it.
#pragma once

#include "library/drivers.h"
#include "library/files.h"
#include "library/music.h"
#include "library/sound.h"
#include "library/timer_services.h"

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/sound_drivers.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace sound_test {

using Bytes = std::vector<UBYTE>;

constexpr UBYTE kFakeModule = 'T';

// What the fake driver saw and what it answers.
struct FakeCall {
    UWORD routine;
    std::vector<ULONG> args;
    std::string text = {}; // shut-down: the text at args[1] as it read during the call
};
struct FakeDriver {
    std::vector<FakeCall> calls;
    std::map<UWORD, ULONG> answers; // routine -> result (describe answers its descriptor)
    int count(UWORD routine) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.routine == routine;
        return n;
    }
    const FakeCall* last(UWORD routine) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->routine == routine) return &*it;
        return nullptr;
    }
};
inline FakeDriver fake;

inline ULONG fake_routine(UWORD routine, ULONG operand, const ULONG* args, int count) {
    fake.calls.push_back({routine, std::vector<ULONG>(args, args + count), {}});
    // The caller frees its copy of a shut-down text once the call returns.
    if (routine == kFnShutdown && count > 1 && lin_range_ok(args[1], 1))
        fake.calls.back().text = reinterpret_cast<const char*>(lin_to_ptr(args[1]));
    if (routine == kFnDescribe) return operand;
    auto it = fake.answers.find(routine);
    return it == fake.answers.end() ? 0 : it->second;
}

// A driver image in the arena as the loader would leave it: the header, the
// function list, one marker per function, the descriptor.
inline UBYTE* make_fake_image(const std::vector<SLONG>& functions, DriverDescriptor descriptor,
                              const char* copy = "Copy") {
    const ULONG list = 8, markers = list + 8 * ULONG(functions.size() + 1);
    const ULONG desc = markers + 12 * ULONG(functions.size());
    UBYTE* image     = MyAlloc(desc + sizeof descriptor);
    const ULONG base = ptr_to_lin(image);
    ULONG v          = base + list;
    std::memcpy(image, &v, 4);
    std::memcpy(image + 4, copy, 4);
    for (size_t i = 0; i < functions.size(); i++) {
        DriverFunction f{functions[i], base + markers + 12 * ULONG(i)};
        std::memcpy(image + list + 8 * i, &f, 8);
        DriverMarker m{};
        std::memcpy(m.magic, kDriverMarkerMagic, 4);
        m.module  = kFakeModule;
        m.routine = UWORD(functions[i]);
        m.operand = base + desc;
        std::memcpy(image + markers + 12 * i, &m, sizeof m);
    }
    DriverFunction end{-1, 0};
    std::memcpy(image + list + 8 * functions.size(), &end, 8);
    std::memcpy(image + desc, &descriptor, sizeof descriptor);
    return image;
}

inline DriverDescriptor fake_descriptor(ULONG kind, SLONG rate = -1, ULONG version = 200) {
    DriverDescriptor d{};
    d.version      = version;
    d.kind         = kind;
    d.default_io   = 0x220;
    d.default_irq  = 7;
    d.default_dma  = 1;
    d.parameter    = 0x1234;
    d.service_rate = rate;
    std::strcpy(d.timbre_suffix, "TST");
    return d;
}

// A forged driver file whose descriptor asks for its service `rate` times a
// second: the descriptor is found by its version and kind.
inline Bytes with_service_rate(Bytes file, ULONG kind, SLONG rate) {
    const UBYTE head[8] = {200, 0, 0, 0, UBYTE(kind), 0, 0, 0};
    for (size_t i = 0; i + sizeof(DriverDescriptor) <= file.size(); i++) {
        if (std::memcmp(&file[i], head, sizeof head) != 0) continue;
        std::memcpy(&file[i + offsetof(DriverDescriptor, service_rate)], &rate, sizeof rate);
        return file;
    }
    ADD_FAILURE() << "no descriptor in the driver file";
    return file;
}

// Every function the system uses.
inline std::vector<SLONG> all_functions() {
    return {100, 101, 102, 103, 104, 123, 124, 125, 126, 127, 128,
            133, 150, 151, 153, 154, 155, 156, 170, 171, 173, 174};
}

// A fresh machine and an empty install directory as the working directory.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.enter());
        sound_reset();
        fake = {};
        host_register_driver_module(kFakeModule, fake_routine);
        InitDriverServices();
        timer_clients = 0;
        for (TimerSlot& s : timer_slots)
            s = {kTimerFree, 0, kPeriodUnset, nullptr};
        effects_available = 0;
        effects_on        = 1;
        digital_driver    = -1;
        music_available   = 0;
        music_on          = 1;
        music_driver      = -1;
        current_track     = -1;
        for (SLONG& s : music_sequences)
            s = -1;
        ClearSoundRequests();
        current_sample_priority = current_request_priority = 0;
        sample_data = sample_table = sample_table_end = nullptr;
    }
    void TearDown() override {
        ReleaseAllTimers();
        host_register_driver_module(kFakeModule, nullptr);
        sound_reset();
        dos_reset();
        dir.leave();
    }

    void write(const std::string& name, const Bytes& bytes) { dir.write(name, bytes); }

    HostWorkDir dir{"sound"};
};

} // namespace sound_test
