// The tool button panel's rows, pictures and places, and what the status
// area draws.
#include <gtest/gtest.h>

#include "mainwindow/StatusDrawing.h"
#include "mainwindow/ToolButtonPanel.h"

namespace {

using namespace mainwindow;

std::vector<std::uint16_t> Ids(const ToolButtonPanel& panel) {
    std::vector<std::uint16_t> ids;
    // The ids come in the order Buttons() gives them, so the tests check order as well as
    // membership.
    for (const ToolButtonRow* row : panel.Buttons())
        ids.push_back(row->wControlId);
    return ids;
}

TEST(ToolButtonPanelTest, ProductsGetTheirButtonsInOrder) {
    ToolButtonPanel panel;
    ASSERT_TRUE(panel.Create("R41T", true));
    // With true as the second argument R41T gets 999 between 1008 and 1004; R42T with false goes
    // without it.
    EXPECT_EQ(Ids(panel), (std::vector<std::uint16_t>{1002, 1007, 1008, 999, 1004, 1005, 1006}));
    ASSERT_TRUE(panel.Create("R42T", false));
    EXPECT_EQ(Ids(panel), (std::vector<std::uint16_t>{1002, 1007, 1008, 1004, 1005, 1006}));
    ASSERT_TRUE(panel.Create("N52H", false));
    EXPECT_EQ(panel.FamilyMask(), 4);
    EXPECT_EQ(panel.ButtonCount(), 7);
    ASSERT_TRUE(panel.Create("G66M", false));
    EXPECT_EQ(panel.ButtonCount(), 7);
    // An unknown product makes Create fail and leaves no buttons, even right after G66M's seven.
    EXPECT_FALSE(panel.Create("X99Z", true));
    EXPECT_EQ(panel.ButtonCount(), 0);
}

TEST(ToolButtonPanelTest, PlacesAreRightAlignedFromTheLastButton) {
    ToolButtonPanel panel;
    panel.Create("R41T", true);
    for (std::size_t k = 0; k < 7; ++k) {
        // Seven buttons 26 apart put the last at 532 + 6 × 26 = 688 with 0 as the second argument,
        // and at 336 with 3.
        EXPECT_EQ(panel.Place(k, 0), (std::array<std::int32_t, 4>{532 + 26 * static_cast<int>(k), 34, 26, 26}));
        EXPECT_EQ(panel.Place(k, 3), (std::array<std::int32_t, 4>{180 + 26 * static_cast<int>(k), 35, 26, 26}));
    }
    panel.Create("R43T", false);
    // R43T's six buttons end at the same 688, so the first starts at 688 − 5 × 26 = 558.
    EXPECT_EQ(panel.Place(0, 2)[0], 558);
    EXPECT_EQ(panel.Place(5, 2)[0], 688);
}

TEST(ToolButtonPanelTest, LevelsEnableTheirButtonsAndRolesFindTheFirstMatch) {
    ToolButtonPanel panel;
    panel.Create("R41T", true);
    // enabledFor lists, button by button, whether PicturesFor marks it enabled at the given level.
    auto enabledFor = [&](std::uint8_t level) {
        std::vector<bool> enabled;
        for (std::size_t k = 0; k < panel.ButtonCount(); ++k)
            enabled.push_back(panel.PicturesFor(k, level).enabled);
        return enabled;
    };
    // Level 2 enables only the first button, level 3 also the fifth and sixth, level 0 every one.
    EXPECT_EQ(enabledFor(2), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(enabledFor(3), (std::vector<bool>{true, false, false, false, true, true, false}));
    EXPECT_EQ(enabledFor(0), std::vector<bool>(7, true));
    EXPECT_EQ(panel.PicturesFor(1, 2).names,
              (std::vector<std::string_view>{"BMP/qvga_n.bmp", "BMP/qvga_n.bmp", "BMP/vga_n.bmp", "BMP/vga_n.bmp"}));
    EXPECT_EQ(panel.PicturesFor(2, 0).names.size(), 6u);
    EXPECT_EQ(panel.PicturesFor(4, 0).names.size(), 3u);
    // The record role is the sixth button, 0x03 gives the first, and 0x100 finds none.
    EXPECT_EQ(panel.ButtonForRole(kToolRecord), 5u);
    EXPECT_EQ(panel.ButtonForRole(0x03), 0u);
    EXPECT_FALSE(panel.ButtonForRole(0x100));
}

// A font of fixed-width characters.
TextWidth CharactersOf(int pixels) {
    // Width is pixels times the text's byte count, so "16" at 5 pixels is 10 wide.
    return [pixels](const std::string& text) { return pixels * static_cast<int>(text.size()); };
}

TEST(StatusDrawingTest, WhatTheStatusAreaShows) {
    const WindowLayoutRow& row = LayoutRow(0);
    struct Case {
        const char* name;
        StatusFacts facts;
        std::vector<DrawnText> texts;
        std::vector<DrawnIcon> icons;
    };
    StatusFacts base;
    base.serverName = "192.168.1.20";
    base.channel = 3;
    base.clock = {2024, 5, 0, 7, 9, 8, 7, 0};
    // Each case starts from a copy of base and changes only its own fields, so a case that leaves
    // the server name alone keeps the numeric address.
    auto with = [&](auto change) {
        StatusFacts facts = base;
        change(facts);
        return facts;
    };
    // The icon is 13 wide from 685, so the channel number goes at 685 + 13 + 4 = 702, two pixels
    // lower at 67.
    const DrawnIcon channelIcon{DrawnIcon::Which::Channel, 685, 65, 13, 16};
    const std::vector<Case> cases = {
        {"rates: channel icon and number, DVR address",
         with([](StatusFacts& f) { f.statusText = "FR:25.00 fps DR:800 kbps "; f.dvrFamily = true; }),
         {{"FR:25.00 fps DR:800 kbps ", 11, 65, kTextBlack}, {"3", 702, 67, kTextBlack},
          {"IP:192.168.1.20", 542, 7, kTextCyan}},
         {channelIcon}},
        {"video loss: no channel",
         with([](StatusFacts& f) { f.statusText = "Video Loss!"; f.dvrFamily = true; f.serverName = "dvr.local"; }),
         {{"Video Loss!", 11, 65, kTextBlack}},
         {}},
        {"start: no channel; DVR name while not hovered",
         with([](StatusFacts& f) {
             // Not hovered, a DVR with a device name shows the name in yellow where the address
             // would go.
             f.statusText = "Start to get image!!";
             f.dvrFamily = true;
             f.deviceName = "Brama";
         }),
         {{"Start to get image!!", 11, 65, kTextBlack}, {"Brama", 542, 7, kTextYellow}},
         {}},
        {"DVR name hovered: the address",
         with([](StatusFacts& f) {
             // statusHover 0 is the info area, as StatusHoverAt reports it; hovered, the DVR shows
             // its address in cyan instead of its name.
             f.dvrFamily = true;
             f.deviceName = "Brama";
             f.statusHover = 0;
         }),
         {{"", 11, 65, kTextBlack}, {"IP:192.168.1.20", 542, 7, kTextCyan}},
         {}},
        {"server: the clock, hovered the address; alarm and extra status",
         with([](StatusFacts& f) {
             // Without the DVR flag the info area shows the clock from its first, second and
             // fourth to seventh values, two digits each; the alarm icon sits 34 left of the
             // channel icon at 651, its text red at 651 + 13 + 4 = 668.
             f.alarmText = "CH1";
             f.extraStatus = "HU: 40";
         }),
         {{"", 11, 65, kTextBlack}, {"HU: 40", 166, 65, kTextBlack}, {"CH1", 668, 67, kTextRed},
          {"2024/05/07 09:08:07", 542, 7, kTextYellow}},
         {{DrawnIcon::Which::Alarm, 651, 65, 13, 16}}},
        {"server hovered with a host name: nothing",
         with([](StatusFacts& f) {
             // With a host name instead of a numeric address, hovering leaves the info area empty.
             f.statusHover = 0;
             f.serverName = "cam.local";
         }),
         {{"", 11, 65, kTextBlack}},
         {}},
    };
    for (const Case& c : cases) {
        // Two digits of 5 pixels fit right of the channel icon: everything at the row's places.
        const StatusDrawing drawing = DrawStatus(row, c.facts, CharactersOf(5));
        EXPECT_EQ(drawing.texts, c.texts) << c.name;
        EXPECT_EQ(drawing.icons, c.icons) << c.name;
    }
}

// Where two digits do not fit between the channel icon and the strip's edge,
// the icons and their numbers move left together, as far as "16" needs.
TEST(StatusDrawingTest, TheIconsMoveLeftAsFarAsTwoDigitsNeed) {
    StatusFacts facts;
    facts.statusText = "FR:25.00 fps DR:800 kbps ";
    facts.alarmText = "16";
    facts.channel = 16;
    facts.dvrFamily = true;
    facts.serverName = "10.0.0.1";
    struct Case {
        std::size_t row;
        int digit;  // pixels
        int shift;
    };
    // Row 0: the icon ends at 698, the strip at 714; row 1: 346 and 362. Room: 16 - 4 - 2 = 10 pixels.
    for (const Case c : {Case{0, 5, 0}, Case{0, 7, 4}, Case{0, 9, 8}, Case{1, 5, 0}, Case{1, 7, 4}, Case{13, 7, 4}}) {
        // Two digits of 5 fit the 10 pixels, so nothing moves; 7 need 14, a shift of 4; 9 need 8.
        // Row 0 at 7 then ends at 698 − 4 + 4 + 14 = 712, the strip's 714 less 2.
        const WindowLayoutRow& row = LayoutRow(c.row);
        const int left = row[kChannelIcon] - c.shift, right = row[kChannelIcon + 2] - c.shift;
        const int top = row[kChannelIcon + 1], bottom = row[kChannelIcon + 3];
        const StatusDrawing drawing = DrawStatus(row, facts, CharactersOf(c.digit));
        // The alarm icon stays 34 left of the channel icon, and its number at right − 30 lands 4
        // past the alarm icon's right edge.
        const std::vector<DrawnIcon> icons{{DrawnIcon::Which::Alarm, left - 34, top, right - left, bottom - top},
                                           {DrawnIcon::Which::Channel, left, top, right - left, bottom - top}};
        EXPECT_EQ(drawing.icons, icons) << c.row << " " << c.digit;
        // The four texts are the status line, the alarm number, the channel number and the
        // address.
        ASSERT_EQ(drawing.texts.size(), 4u);
        EXPECT_EQ(drawing.texts[1], (DrawnText{"16", right - 30, top + 2, kTextRed}));
        EXPECT_EQ(drawing.texts[2], (DrawnText{"16", right + 4, top + 2, kTextBlack}));
        EXPECT_LE(right + 4 + 2 * c.digit, row[kStatusRect + 2] - 2);
    }
}

TEST(StatusDrawingTest, TheInfoAreaIncludesItsEdges) {
    const WindowLayoutRow& row = LayoutRow(0);
    // Both edges count: (542, 7) and (662, 21) are inside, while one step past, at x 663 or y 6,
    // is outside.
    EXPECT_EQ(StatusHoverAt(row, 542, 7), 0);
    EXPECT_EQ(StatusHoverAt(row, 662, 21), 0);
    EXPECT_EQ(StatusHoverAt(row, 663, 21), 1);
    EXPECT_EQ(StatusHoverAt(row, 600, 6), 1);
}

}  // namespace
