// Save files, damaged or hostile, of any length: the input is the slot file.
// Its name is read, it is loaded (a damaged one refused, the campaign left as
// it was) and, when it has a save's size, checked directly.
#include "frontend/campaign.h"
#include "frontend/save_game.h"
#if !KALV_EDITION_B // edition B's target includes its own save record first
#include "edition_a/save_game.h"
#endif

#include "host/dos.h"
#include "host/machine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drive C in a directory of its own for the whole run, with the save
// directory that edition B's launcher makes.
void power_on() {
    static const bool ready = [] {
        std::string dir =
            (std::filesystem::temp_directory_path() / "kalv_fuzz_save_XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) std::abort();
        host_reset(dir);
        dos_mkdir("c:/kalv");
        dos_mkdir(kSaveDir);
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    power_on();
    const int file = dos_create(save_file_name(0).c_str());
    if (file < 0) return 0;
    dos_write(file, data, ULONG(size));
    dos_close(file);
    char name[kSaveNameBuffer];
    read_save_name(name, 0);
    if (std::strlen(name) >= kSaveNameBuffer) std::abort();
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    load_game(0);
    if (size == sizeof(SaveGame)) {
        static SaveGame save;
        std::memcpy(&save, data, size);
        if (check_save_game(save).empty()) apply_save_game(save);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    new_game();
    static SaveGame save;
    capture_save_game(save, "SEED");
    const auto* p = reinterpret_cast<const uint8_t*>(&save);
    std::vector<uint8_t> whole(p, p + sizeof save);
    std::vector<uint8_t> named(whole.begin(), whole.begin() + 20);
    std::vector<uint8_t> long_name(whole);
    std::memset(long_name.data(), 'Z', 20);
    return {whole, named, long_name, {}};
}
