// The real launcher, headless, on a copy of the whole forged world with its own
// drive C: its six screens, the setup file, the light tables, the save
// directories and main started in the chosen install directory. Where the test
// must see exactly what is started, the install directories hold recording
// stand-ins in place of main and morla.
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr int kEsc = 0x01, kEnter = 0x1C, kUp = 0x48, kLeft = 0x4B, kRight = 0x4D, kDown = 0x50;

// A script with a time cursor: a screen is given time to fade in before its
// keys, each key is pressed and released.
struct Script {
    int t = 0;
    std::string text;

    void line(const std::string& s) { text += std::to_string(t) + " " + s + "\n"; }
    void key(int scan) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", scan);
        line(std::string("key ") + hex + " down");
        t += 1;
        line(std::string("key ") + hex + " up");
        t += 9;
    }
    // A screen: time to appear, its keys, a shot, Enter.
    void screen(std::initializer_list<int> keys, const std::string& shot = "") {
        t += 100;
        for (int k : keys)
            key(k);
        if (!shot.empty()) line("shot " + shot);
        t += 2;
        key(kEnter);
    }
};

// The whole world (launcher at the top, both install directories) without the
// intro, and a drive C of its own.
class LauncherWorld {
  public:
    explicit LauncherWorld(const std::string& tag) : temp_(tag) {}

    std::string make() const {
        if (temp_.path().empty()) return "no temporary directory";
        const fs::path world = fs::path(KALV_BUILD_DIR) / "world";
        if (!fs::exists(world / "launcher")) return "no forged launcher at " + world.string();
        fs::copy(world, top(), fs::copy_options::recursive);
        for (const char* dir : {"kalvoren", "datadisk"})
            for (const char* intro : {"intro", "vestel"})
                fs::remove(top() / dir / intro);
        fs::remove(top() / ".stamp");
        fs::create_directories(drive_c());
        return "";
    }
    // Only the launcher and its data, with recording stand-ins for main and
    // morla in both install directories: each records its directory, its name
    // and each of its arguments.
    std::string make_with_stand_ins() const {
        if (temp_.path().empty()) return "no temporary directory";
        const fs::path world = fs::path(KALV_BUILD_DIR) / "world";
        if (!fs::exists(world / "launcher")) return "no forged launcher at " + world.string();
        fs::create_directories(top());
        fs::copy(world / "launcher", top() / "launcher");
        fs::copy(world / "data", top() / "data", fs::copy_options::recursive);
        fs::create_directories(drive_c());
        const std::string recorder =
            "#!/bin/sh\n"
            "{ pwd; basename \"$0\"; for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done; } "
            ">>\"$KALV_DRIVE_C/record.txt\"\n";
        for (const char* dir : {"kalvoren", "datadisk"})
            for (const char* program : {"main", "morla"}) {
                fs::create_directories(top() / dir);
                write_file(top() / dir / program, recorder);
                fs::permissions(top() / dir / program, fs::perms::owner_all);
            }
        return "";
    }
    ProgramRun run(const Script& script, const std::vector<std::string>& args = {}) const {
        write_file(temp_.path() / "input.script", script.text);
        return run_program(
            top(), "launcher", args,
            headless_env(drive_c().string(), (temp_.path() / "input.script").string(), "none"),
            temp_.path() / "out.txt");
    }
    std::string record() const { return read_file_text(drive_c() / "record.txt"); }
    fs::path setup_file() const { return drive_c() / "KALV" / "kalv.inf"; }
    fs::path top() const { return temp_.path() / "world"; }
    fs::path drive_c() const { return temp_.path() / "c"; }
    fs::path shot(const std::string& name) const { return temp_.path() / "shots" / name; }
    std::string shot_arg(const std::string& name) const { return shot(name).string(); }

  private:
    TempDir temp_;
};

// The screens of a first run, with a shot of each.
Script first_run(const LauncherWorld& w, std::initializer_list<int> language_keys,
                 std::initializer_list<int> sound_of_keys, std::initializer_list<int> card_keys,
                 std::initializer_list<int> select_keys) {
    Script s;
    s.screen({}, w.shot_arg("title.png"));
    s.screen(language_keys, w.shot_arg("language.png"));
    s.screen(sound_of_keys, w.shot_arg("soundof.png"));
    bool silent = false;
    for (int k : sound_of_keys)
        silent = k == kLeft ? true : k == kRight ? false : silent;
    if (!silent) {
        s.screen(card_keys, w.shot_arg("soundio.png"));
        s.screen({}, w.shot_arg("soundc.png"));
    }
    s.screen(select_keys, w.shot_arg("select.png"));
    return s;
}

bool same_file(const fs::path& a, const fs::path& b) {
    return read_file_bytes(a) == read_file_bytes(b);
}

// Colours in a shot; a screen with its boxes drawn has many.
size_t colours(const fs::path& png) {
    PngRgb p;
    if (!p.read(png.string())) return 0;
    std::set<uint32_t> seen;
    for (int y = 0; y < p.h; y += 2)
        for (int x = 0; x < p.w; x += 2)
            seen.insert(p.at(x, y));
    return seen.size();
}

TEST(Launcher, FirstRunWritesTheSetupAndStartsMainThenTheSecondAsksOnlyTheDirectory) {
    LauncherWorld w("launcher_a");
    ASSERT_EQ(w.make(), "");
    // (a) French, sound at IRQ 5 (Left from "7"), DMA 1, port 220; kalvoren.
    Script s = first_run(w, {kRight}, {}, {kLeft}, {});
    s.t += 400;
    s.line("shot " + w.shot_arg("main.png"));
    s.t += 10;
    s.line("exit");
    ProgramRun r = w.run(s);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file_text(w.setup_file()), "main /c1 /iirq5 /idma1 /iio220");
    EXPECT_TRUE(fs::is_directory(w.drive_c() / "KALV" / "SAVE"));
    EXPECT_TRUE(fs::is_directory(w.drive_c() / "KALV" / "SAVE2"));
    EXPECT_EQ(fs::file_size(w.top() / "data" / "LIGHT.DAT"), 8192u);
    EXPECT_NE(r.out.find("Generating light tables.\nSaving light tables.\n"), std::string::npos)
        << r.out;
    const char* screens[] = {"title.png",   "language.png", "soundof.png",
                             "soundio.png", "soundc.png",   "select.png"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_GT(colours(w.shot(screens[i])), 4u) << screens[i];
        if (i > 0) {
            EXPECT_FALSE(same_file(w.shot(screens[i]), w.shot(screens[i - 1])));
        }
    }
    // main's own picture came later, the launcher's shots untouched.
    EXPECT_GT(colours(w.shot("main.png")), 4u);
    EXPECT_FALSE(same_file(w.shot("main.png"), w.shot("select.png")));

    // (b) The same drive C: straight to the directory screen; datadisk.
    Script again;
    again.screen({kRight}, w.shot_arg("select2.png"));
    again.t += 400;
    again.line("shot " + w.shot_arg("main2.png"));
    again.t += 10;
    again.line("exit");
    r = w.run(again);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Loading light tables.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Generating"), std::string::npos) << r.out;
    EXPECT_EQ(read_file_text(w.setup_file()), "main /c1 /iirq5 /idma1 /iio220");
    EXPECT_FALSE(same_file(w.shot("select2.png"), w.shot("select.png"))); // the other half dark
    EXPECT_GT(colours(w.shot("main2.png")), 4u);

    // (d) Esc on the directory screen deletes the setup file.
    Script esc;
    esc.t = 100;
    esc.key(kEsc);
    r = w.run(esc);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(fs::exists(w.setup_file()));
}

TEST(Launcher, EscOnTheTitleLeavesNoSetupFile) {
    LauncherWorld w("launcher_esc");
    ASSERT_EQ(w.make_with_stand_ins(), "");
    Script s;
    s.t = 100;
    s.key(kEsc);
    ProgramRun r = w.run(s);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(fs::exists(w.setup_file()));
    EXPECT_EQ(w.record(), "");
}

TEST(Launcher, EachFormStartsItsProgramInItsDirectoryWithItsWords) {
    struct Case {
        std::initializer_list<int> language, sound_of, card, select;
        const char* setup;
        const char* record; // after the directory's path
        const char* directory;
    };
    const Case cases[] = {
        {{kRight},
         {},
         {kLeft},
         {},
         "main /c1 /iirq5 /idma1 /iio220",
         "main\n</c1>\n</iirq5>\n</idma1>\n</iio220>\n",
         "kalvoren"},
        {{kDown}, {kLeft}, {}, {}, "main /c2 /s", "main\n</c2>\n</s>\n", "kalvoren"},
        // (c) Spanish, no sound, datadisk.
        {{kDown, kRight}, {kLeft}, {}, {kRight}, "morla /s", "morla\n</s>\n", "datadisk"},
        {{kRight, kDown, kUp, kDown},
         {kLeft, kRight},
         {kRight, kRight, kDown, kRight, kRight, kDown, kRight},
         {},
         "morla /iirq10 /idma3 /iio240",
         "morla\n</iirq10>\n</idma3>\n</iio240>\n",
         "kalvoren"},
    };
    for (const Case& c : cases) {
        LauncherWorld w("launcher_forms");
        ASSERT_EQ(w.make_with_stand_ins(), "");
        ProgramRun r = w.run(first_run(w, c.language, c.sound_of, c.card, c.select));
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_file_text(w.setup_file()), c.setup);
        EXPECT_EQ(w.record(), (w.top() / c.directory).string() + "\n" + c.record) << c.setup;
    }
}

TEST(Launcher, ASetupFileStartsOnlyMainOrMorlaWithItsWordsAsTheyStand) {
    struct Case {
        const char* name;
        std::string file;
        std::string record; // empty: nothing started, the launcher asks again
    };
    const std::string binary = std::string("main \x01\x7f\xff\xfe", 9);
    const Case cases[]       = {
              {"semicolon", "main /c1;touch pwned", "main\n</c1;touch>\n<pwned>\n"},
              {"substitution", "main $(touch pwned)", "main\n<$(touch>\n<pwned)>\n"},
              {"backquotes", "main `touch pwned`", "main\n<`touch>\n<pwned`>\n"},
              {"cd", "cd ..", ""},
              {"intro", "intro", ""},
              {"path", "kalvoren/main /c1", ""},
              {"5000 bytes", "main " + std::string(4995, 'a'), "main\n<" + std::string(34, 'a') + ">\n"},
              {"binary", binary, "main\n<" + binary.substr(5) + ">\n"},
              {"crlf", "MORLA /s\r\n", "morla\n</s>\n"},
              {"cut at 39", "main /c1 /iirq10 /idma3 /iio240 /xyz12345",
               "main\n</c1>\n</iirq10>\n</idma3>\n</iio240>\n</xyz123>\n"},
    };
    for (const Case& c : cases) {
        LauncherWorld w("launcher_hostile");
        ASSERT_EQ(w.make_with_stand_ins(), "");
        fs::create_directories(w.setup_file().parent_path());
        write_file(w.setup_file(), c.file);
        Script s;
        s.screen({});
        s.t += 200;
        s.line("exit");
        ProgramRun r = w.run(s);
        EXPECT_EQ(r.exit_code, 0) << c.name << r.out;
        if (c.record.empty()) {
            EXPECT_EQ(w.record(), "") << c.name;
            EXPECT_NE(r.out.find("c:/kalv/kalv.inf"), std::string::npos) << c.name << r.out;
        } else {
            EXPECT_EQ(w.record(), (w.top() / "kalvoren").string() + "\n" + c.record) << c.name;
        }
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(w.top().parent_path()))
            EXPECT_NE(e.path().filename(), "pwned") << c.name;
    }
}

// A light-table file cut short, even to nothing, gives the screens of a start
// that finds no file: the tables are built again and saved whole.
TEST(Launcher, AShortLightFileGivesTheScreensOfNoFile) {
    const long sizes[] = {-1, 0, 100}; // -1: no file
    std::vector<std::vector<uint8_t>> pictures[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(sizes[i]);
        LauncherWorld w("launcher_light");
        ASSERT_EQ(w.make_with_stand_ins(), "");
        const fs::path light = w.top() / "data" / "LIGHT.DAT";
        fs::remove(light);
        if (sizes[i] >= 0) write_file(light, std::string(size_t(sizes[i]), '\0'));
        ProgramRun r = w.run(first_run(w, {kDown}, {}, {kRight}, {kRight}));
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find("Generating light tables.\nSaving light tables.\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(fs::file_size(light), 8192u);
        for (const char* name : {"title.png", "language.png", "soundof.png", "soundio.png",
                                 "soundc.png", "select.png"})
            pictures[i].push_back(read_file_bytes(w.shot(name)));
    }
    for (int i = 1; i < 3; ++i)
        for (size_t n = 0; n < pictures[0].size(); ++n)
            EXPECT_TRUE(pictures[i][n] == pictures[0][n]) << sizes[i] << " bytes, screen " << n;
}

TEST(Launcher, TwoRunsAreAlikeAndArgumentsChangeNothing) {
    std::vector<std::vector<uint8_t>> pictures[3];
    std::string setups[3];
    const std::vector<std::string> args[3] = {{}, {}, {"-s", "/E", "/c2", "junk"}};
    for (int i = 0; i < 3; ++i) {
        LauncherWorld w("launcher_twice");
        ASSERT_EQ(w.make_with_stand_ins(), "");
        ProgramRun r = w.run(first_run(w, {kDown}, {}, {kRight}, {kRight}), args[i]);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        for (const char* name : {"title.png", "language.png", "soundof.png", "soundio.png",
                                 "soundc.png", "select.png"})
            pictures[i].push_back(read_file_bytes(w.shot(name)));
        setups[i] = read_file_text(w.setup_file()) + "|" +
                    w.record().substr(w.record().find('\n')) + "|" +
                    std::to_string(read_file_bytes(w.top() / "data" / "LIGHT.DAT").size());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0], pictures[2]);
    EXPECT_EQ(setups[0], setups[1]);
    EXPECT_EQ(setups[0], setups[2]);
    EXPECT_EQ(
        setups[0],
        "main /c2 /iirq10 /idma1 /iio220|\nmain\n</c2>\n</iirq10>\n</idma1>\n</iio220>\n|8192");
}

} // namespace
