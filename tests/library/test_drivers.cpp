// The sound-driver registry: registration checks, calls by function number
// with the arguments unchanged, the service routine on the timer services,
// and shut-down.
#include "test_sound_support.h"

#include "host/pic.h"

using namespace sound_test;

namespace {

// Exercises the sound-driver registry with fake driver images whose routines record every call in
// fake. A driver is registered first, which yields its handle; InitDriver then marks it
// initialised and may give it a timer slot, and shutdown undoes both but keeps the registration.
// Calls in between are passed on by handle and function number. Tests clear fake.calls before the
// part they measure, because registration and initialisation make calls of their own.
class Drivers : public SoundTest {};

// Builds an image that lists just the given function numbers, so a test decides what the driver
// can be asked to do. Returns the handle, or -1 when registration is refused.
SLONG register_fake(std::vector<SLONG> functions, DriverDescriptor d) {
    return RegisterDriver(make_fake_image(functions, d));
}

} // namespace

TEST_F(Drivers, RegistrationWantsCopyAndAVersionUpTo215) {
    struct Case {
        const char* what;
        const char* copy;
        ULONG version;
        bool describes;
        SLONG handle;
    };
    // The mark is compared with its case, so "COPY" fails, and 215 is the last version accepted.
    // The final case lists no function 100, so the registry cannot obtain a descriptor.
    const Case cases[] = {
        {"accepted", "Copy", 215, true, 0},
        {"no Copy", "COPY", 200, true, -1},
        {"version 216", "Copy", 216, true, -1},
        {"no descriptor", "Copy", 200, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the registry, so each case competes for entry 0.
        InitDriverServices();
        std::vector<SLONG> functions = {101, 102};
        if (c.describes) functions.push_back(100);
        UBYTE* image =
            make_fake_image(functions, fake_descriptor(kDriverDigital, -1, c.version), c.copy);
        EXPECT_EQ(RegisterDriver(image), c.handle);
        EXPECT_EQ(driver_registry[0].functions != 0, c.handle == 0); // refused: the entry is free
    }
}

TEST_F(Drivers, SixteenDriversAtMost) {
    for (int i = 0; i < kDriverSlots; i++)
        EXPECT_EQ(register_fake({100}, fake_descriptor(kDriverDigital)), i);
    // The slots were filled in order from 0, and with none free the next registration gets -1.
    EXPECT_EQ(register_fake({100}, fake_descriptor(kDriverDigital)), -1);
}

TEST_F(Drivers, CallsReachTheListedRoutineWithTheHandleAndArgumentsUnchanged) {
    // Occupies handle 0, so the driver under test gets 1 and a handle passed on wrongly would
    // show.
    register_fake({100}, fake_descriptor(kDriverDigital));
    SLONG h = register_fake({100, 101, 124, 126}, fake_descriptor(kDriverDigital));
    ASSERT_EQ(h, 1);
    fake.calls.clear();
    fake.answers[124] = 3;
    EXPECT_EQ(DetectDriverHardware(h, 0x220, 5, 1, 0xDEADBEEF), 0u);
    fake.answers[101] = 7;
    EXPECT_EQ(DetectDriverHardware(h, 0x220, 5, 1, 0xDEADBEEF), 7u);
    // The handle comes first, then the caller's four values; 0xDEADBEEF shows that all 32 bits
    // arrive.
    EXPECT_EQ(fake.last(101)->args, (std::vector<ULONG>{1, 0x220, 5, 1, 0xDEADBEEF}));
    EXPECT_EQ(DigitalSampleStatus(h), 3u);
    size_t calls = fake.calls.size();

    // Description hands the driver a way to ask for the timer chip's divisor.
    DescribeDriver(h);
    ULONG divisor_routine = fake.last(kFnDescribe)->args[1];
    // With the chip's clock of about 1.19 MHz this divisor gives roughly 72 interrupts a second.
    // The 0 set afterwards stands for 65536, the usual 18.2 a second.
    ProgramTimerChip(16572);
    EXPECT_EQ(host_call_helper(divisor_routine), 16572u);
    ProgramTimerChip(0);
    calls = fake.calls.size();

    // Unlisted numbers, free handles and handles past the registry reach nothing.
    DigitalStartSample(h);
    // Handle 5 is within the registry but free, 16 is the first past its end and -1 lies below it.
    DigitalStopSample(5);
    DigitalStopSample(16);
    DigitalStopSample(-1);
    EXPECT_EQ(CallDriverFunction(kFnDigitalStopSample, 5), 0u);
    EXPECT_EQ(fake.calls.size(), calls);
    // The same function with a valid handle does arrive, so the silence above came from the
    // handles.
    DigitalStopSample(h);
    EXPECT_EQ(fake.count(126), 1);
}

TEST_F(Drivers, OnlyADriverWithFunction103AndARateGetsATimerSlot) {
    struct Case {
        const char* what;
        bool lists_service;
        SLONG rate;
        bool slot;
    };
    // Both conditions are needed: a listed service routine and a rate above 0. The driver is
    // initialised either way, only without a slot.
    const Case cases[] = {
        {"service at 100 Hz", true, 100, true},
        {"no function 103", false, 100, false},
        {"rate -1", true, -1, false},
        {"rate 0", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitDriverServices();
        fake.calls.clear();
        std::vector<SLONG> functions = {100, 101, 102, 104};
        if (c.lists_service) functions.push_back(103);
        SLONG h = register_fake(functions, fake_descriptor(kDriverXmidi, c.rate));
        InitDriver(h, 0x388, 0, 0, 9);
        EXPECT_EQ(driver_registry[h].initialised, 1);
        EXPECT_EQ(fake.last(102)->args, (std::vector<ULONG>{ULONG(h), 0x388, 0, 0, 9}));
        EXPECT_EQ(driver_registry[h].timer_slot >= 0, c.slot);
        EXPECT_EQ(timer_clients, c.slot ? 1 : 0);
        // Advances the simulated clock by one second, so a rate of 100 Hz means about 100 calls;
        // the margin of 2 allows for rounding at the edges.
        host_advance(kPitHz);
        EXPECT_NEAR(fake.count(103), c.slot ? 100 : 0, 2);
        if (c.slot) {
            // Unlike the other functions, the service routine is called without even the handle.
            EXPECT_TRUE(fake.last(103)->args.empty());
        }
        ShutdownAllDrivers(nullptr);
        EXPECT_EQ(timer_clients, 0);
        // Once the last timer client is gone, interrupt 8 points to the BIOS routine again.
        EXPECT_EQ(dos_get_vector(8), bios_vector(8));
    }
}

TEST_F(Drivers, ShutdownReachesInitialisedDriversOnceWithTheText) {
    SLONG a = register_fake(all_functions(), fake_descriptor(kDriverXmidi, 120));
    SLONG b = register_fake(all_functions(), fake_descriptor(kDriverDigital));
    SLONG c = register_fake(all_functions(), fake_descriptor(kDriverDigital));
    InitDriver(a, 0, 0, 0, 0);
    InitDriver(b, 0, 0, 0, 0);
    InitDriver(16, 0, 0, 0, 0); // ignored
    fake.calls.clear();

    ShutdownAllDrivers("BYE FOLKS");
    ASSERT_EQ(fake.count(104), 2); // c was never initialised
    for (const FakeCall& call : fake.calls) {
        ASSERT_EQ(call.routine, 104);
        EXPECT_NE(call.args[0], ULONG(c));
        // Nine characters and the terminating zero must all lie in memory the driver can reach by
        // linear address.
        ASSERT_TRUE(lin_range_ok(call.args[1], 10));
        EXPECT_EQ(call.text, "BYE FOLKS");
    }
    EXPECT_EQ(driver_registry[a].initialised, 0);
    EXPECT_EQ(driver_registry[a].timer_slot, -1);
    EXPECT_NE(driver_registry[a].functions, 0u); // registered for good

    fake.calls.clear();
    ShutdownAllDrivers(nullptr); // the second finds nothing left
    // Shutting down a single driver obeys the same rule: one no longer initialised is not called
    // again.
    ShutdownDriver(b, nullptr);
    EXPECT_TRUE(fake.calls.empty());
}
