// Company setup driven frame by frame: choosing an entry, the colour and logo
// arrows with their wrap, OK and CANCEL, names ended with Enter, ACCEPT with
// the colour swap, MENU, and the identity the network roster takes.
#include "frontend/campaign.h"
#include "frontend/configure.h"
#include "host/machine.h"
#include "library/input.h"
#include "library/screen.h"
#include "mission/state.h"
#include "tests/support/work_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Configure : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        block      = attach_work_block(0);
        ScreenMode = kScreenMcga;
        clear_mission_state();
        new_game();
        std::strcpy(players[0].company_name, "OLD CO");
        std::strcpy(players[0].player_name, "ANNE");
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = 0;
        Inkey      = 0;
        configure_enter(s);
    }
    void TearDown() override {
        std::memset(KeyOn, 0, sizeof KeyOn);
        release_work_block(block);
    }
    void click(SLONG x, SLONG y) {
        MouseX     = UWORD(x);
        MouseY     = UWORD(y);
        LeftButton = 1;
        frame();
    }
    void enter() {
        KeyOn[0x1C] = 1;
        Inkey       = 0x1C;
        frame();
    }
    void frame() {
        configure_draw(s);
        configure_input(s);
    }
    UBYTE* block = nullptr;
    ConfigScreen s;
};

TEST_F(Configure, ArrowsWrapAndOkOrCancelEndTheEdit) {
    const struct {
        SLONG x, y;
        UBYTE colour, logo;
    } cases[] = {
        {420, 60, 7, 0},   // colour - from 0
        {450, 60, 0, 0},   // colour + from 7
        {420, 100, 0, 39}, // logo - from 0
        {437, 100, 0, 0},  // logo + from 39 at its left edge
        {436, 100, 0, 0},  // the gap between the logo arrows
    };
    click(400, 75); // COLOUR AND LOGO
    ASSERT_EQ(+s.mode, kConfigLogo);
    for (const auto& c : cases) {
        click(c.x, c.y);
        EXPECT_EQ(+s.edit_colour, c.colour) << c.x << "," << c.y;
        EXPECT_EQ(+s.edit_logo, c.logo) << c.x << "," << c.y;
    }
    click(450, 60);
    click(540, 130); // CANCEL
    EXPECT_EQ(+s.mode, kConfigChoose);
    EXPECT_EQ(+s.colour, 0);
    EXPECT_EQ(+s.edit_colour, 0);
    click(400, 75);
    click(450, 60);
    click(450, 60);
    click(350, 130); // OK
    EXPECT_EQ(+s.colour, 2);
    EXPECT_EQ(+players[0].colour, 0); // not before ACCEPT
}

TEST_F(Configure, AcceptSwapsTheColourWithItsFormerHolder) {
    click(400, 75);
    click(450, 60);
    click(450, 60);
    click(450, 60); // colour 3, held by corporation 3
    enter();        // Enter in mode 1 confirms
    EXPECT_EQ(+s.mode, kConfigChoose);
    EXPECT_FALSE(s.done);
    enter();
    EXPECT_TRUE(s.done);
    EXPECT_EQ(+players[0].colour, 3);
    EXPECT_EQ(+players[3].colour, 0);
    share_identity();
    EXPECT_EQ(+players[8].colour, 3);
}

TEST_F(Configure, EnterEndsTheNameThenASecondEnterAccepts) {
    click(400, 100); // COMPANY NAME
    ASSERT_EQ(+s.mode, kConfigCompanyName);
    ASSERT_TRUE(s.editing[1]);
    click(60, 360); // ACCEPT while editing: nothing
    EXPECT_FALSE(s.done);
    std::strcpy(s.edit_company, "NEW CO");
    enter();
    EXPECT_EQ(+s.mode, kConfigChoose);
    EXPECT_STREQ(s.company, "NEW CO");
    EXPECT_FALSE(s.done);
    enter();
    EXPECT_TRUE(s.done);
    EXPECT_STREQ(players[0].company_name, "NEW CO");
    EXPECT_STREQ(players[0].player_name, "ANNE");
}

TEST_F(Configure, MenuKeepsTheRecordButTheNetworkRosterStillTakesIt) {
    click(400, 124); // YOUR NAME
    std::strcpy(s.edit_player, "BOB");
    enter();
    EXPECT_STREQ(s.player, "BOB");
    KeyOn[0x01] = 1;
    frame();
    EXPECT_TRUE(s.done);
    EXPECT_STREQ(players[0].player_name, "ANNE");
    share_identity();
    EXPECT_STREQ(players[8].player_name, "ANNE");
    EXPECT_STREQ(players[8].company_name, "OLD CO");
}

} // namespace
