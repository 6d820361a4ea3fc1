// The game's programs run as a player runs them: from a copy of the install
// directory of the forged world (built into KALV_BUILD_DIR/world), headless.
#pragma once

#include "tests/support/program_run.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <string>
#include <vector>

// root/kalvoren is the copied install directory, root/c the drive C given to
// the programs; all of it goes with the object. The intro programs are left
// out unless a test asks for them: `main` then goes on without an intro (a
// missing intro is no error), so scripts written for the game alone hold.
class WorldCopy {
  public:
    explicit WorldCopy(const std::string& tag, bool with_intro = false)
        : temp_(tag), with_intro_(with_intro) {}

    // Copies the forged install directory; what is wrong when it cannot.
    std::string make() const {
        if (root().empty()) return "no temporary directory";
        const std::filesystem::path world =
            std::filesystem::path(KALV_BUILD_DIR) / "world" / "kalvoren";
        if (!std::filesystem::exists(world / "main")) return "no forged world at " + world.string();
        std::filesystem::copy(world, install(), std::filesystem::copy_options::recursive);
        if (!with_intro_)
            for (const char* program : {"intro", "vestel"})
                std::filesystem::remove(install() / program);
        std::filesystem::create_directories(drive_c());
        return "";
    }

    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path install() const { return root() / "kalvoren"; }
    std::filesystem::path drive_c() const { return root() / "c"; }

  private:
    TempDir temp_;
    bool with_intro_;
};

// Runs ./<program> in the copy's install directory as a process of its own,
// headless, with `script` as its input script (none when empty) and `audio`
// as its audio output.
inline ProgramRun run_world_program(const WorldCopy& world, const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& script = "",
                                    const std::string& audio  = "none") {
    const std::filesystem::path script_file = world.root() / "input.script";
    write_file(script_file, script);
    return run_program(
        world.install(), program, args,
        headless_env(world.drive_c().string(), script.empty() ? "" : script_file.string(), audio),
        world.root() / "out.txt");
}
