// The channel bar's pages and places, the channel request against the
// simulated device, and which button shows the channel the stream carries.
#include "session/live/ChannelButtonBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakes/RecordingUiPort.h"
#include "session/AppData.h"
#include "simulator/DeviceSimulator.h"
#include "support/AppAtDevice.h"

namespace {

using mainwindow::BarChannelOfView;
using mainwindow::ChannelPlace;
using session::AppData;
using namespace std::chrono_literals;

// The fixture reaches the bar through its AppData member; Make writes the product, the
// multi-channel flag, the saved channel and the size mode, then calls Create, so a later Make in
// the same test gives a new layout from the new settings.
class ChannelButtonBarTest : public ::testing::Test {
protected:
    void Make(const char* product, bool multiChannel, std::uint8_t selected, std::uint8_t mode = 0) {
        app.str_ProductID = product;
        app.by_MultiChannel = multiChannel ? 1 : 0;
        app.CSettingINI.m_bySelectedChannel = selected;
        // The size mode sets the page: 0 gives R41T pages of nine buttons, 1 pages of four, and
        // R43T with 3 shows five.
        app.by_VideoSizeMode = mode;
        bar().Create();
    }
    mainwindow::ChannelButtonBar& bar() { return app.ChannelButtonBar; }
    // The page shown: channels of the buttons shown (0 the view), and the arrows.
    std::string Page() {
        const auto places = bar().Layout();
        std::string left, channels, right;
        // Layout and Rows are read by the same index: place i says whether row i is shown, and row
        // i says whether it is an arrow or a channel button.
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!places[i].shown)
                continue;
            const auto& row = bar().Rows()[i];
            // The arrows are kept apart from the channels, so the text always reads left arrow,
            // channels, right arrow, whatever order the rows come in.
            if (row.dwKind == mainwindow::kLeftArrow)
                left = "< ";
            else if (row.dwKind == mainwindow::kRightArrow)
                right = ">";
            else
                channels += std::to_string(row.wControlId - mainwindow::kFirstChannelId) + " ";
        }
        // Each channel is followed by a space, so a page without a right arrow ends in a space, as
        // in "< 16 ".
        return left + channels + right;
    }
    AppData app;
};

TEST(ChannelMappingTest, ViewChannelsOfTheStreamAsTheBarCountsThem) {
    // View channels 0, 1 and 15 become bar channels 1, 2 and 16, and 16 becomes 0, the view
    // button.
    EXPECT_EQ(BarChannelOfView(16), 0);
    EXPECT_EQ(BarChannelOfView(0), 1);
    EXPECT_EQ(BarChannelOfView(15), 16);
    EXPECT_EQ(BarChannelOfView(1), 2);
}

TEST_F(ChannelButtonBarTest, PagesByFamilyAndSize) {
    // R41T has buttons 0 to 16 and nine fit a page, so 0 to 8 come first and 9 to 16 second; a
    // move past either end returns false and keeps the page, as the following OnPageLeft shows.
    Make("R41T", true, 1);
    EXPECT_EQ(Page(), "0 1 2 3 4 5 6 7 8 >");
    EXPECT_TRUE(bar().OnPageRight());
    EXPECT_EQ(Page(), "< 9 10 11 12 13 14 15 16 ");
    EXPECT_FALSE(bar().OnPageRight());
    EXPECT_TRUE(bar().OnPageLeft());
    EXPECT_EQ(Page(), "0 1 2 3 4 5 6 7 8 >");

    // At four a page the 17 buttons make five pages, the last holding only 16.
    Make("R41T", true, 1, 1);  // reduced
    const std::vector<std::string> pages = {"0 1 2 3 >", "< 4 5 6 7 >", "< 8 9 10 11 >", "< 12 13 14 15 >",
                                            "< 16 "};
    EXPECT_EQ(Page(), pages[0]);
    for (std::size_t i = 1; i < pages.size(); ++i) {
        EXPECT_TRUE(bar().OnPageRight());
        EXPECT_EQ(Page(), pages[i]);
    }
    EXPECT_FALSE(bar().OnPageRight());
    for (std::size_t i = pages.size() - 1; i > 0; --i) {
        EXPECT_TRUE(bar().OnPageLeft());
        EXPECT_EQ(Page(), pages[i - 1]);
    }
    EXPECT_FALSE(bar().OnPageLeft());

    // R42T's nine buttons fit one page, so no arrow shows and both moves fail.
    Make("R42T", true, 1);
    EXPECT_EQ(Page(), "0 1 2 3 4 5 6 7 8 ");
    EXPECT_FALSE(bar().OnPageRight());
    EXPECT_FALSE(bar().OnPageLeft());
    Make("R43T", true, 1, 3);
    EXPECT_EQ(Page(), "0 1 2 3 4 ");
    Make("R41T", true, 12);
    EXPECT_EQ(Page(), "< 9 10 11 12 13 14 15 16 ");
    // 20 is past 16, so after Make the saved channel reads 0.
    Make("R41T", true, 20);  // out of range: the view
    EXPECT_EQ(app.CSettingINI.m_bySelectedChannel, 0);
}

TEST_F(ChannelButtonBarTest, PlacesFromTheOrigin) {
    // Rows 0 to 16 are the channels, 17 the left arrow and 18 the right; on the second page
    // channel 9 takes the first place's 21, and the left arrow stands 12 before it at 9.
    Make("R41T", true, 12);
    auto places = bar().Layout();
    EXPECT_EQ(places[9], (ChannelPlace{true, 21, 32, 35, 28}));
    EXPECT_EQ(places[17], (ChannelPlace{true, 9, 37, 9, 16}));  // left arrow at origin - 12
    Make("R41T", true, 0);
    places = bar().Layout();
    EXPECT_EQ(places[0], (ChannelPlace{true, 21, 32, 40, 28}));
    // The view button is 40 wide and the rest 35, so channel 1 starts at 21 + 40 = 61 and channel
    // 8 ends at 61 + 8 × 35 = 341, three short of the right arrow's 344.
    EXPECT_EQ(places[1], (ChannelPlace{true, 61, 32, 35, 28}));
    EXPECT_EQ(places[18], (ChannelPlace{true, 61 + 8 * 35 + 3, 37, 9, 16}));  // right arrow at x + 3
    Make("R47T", false, 2);
    places = bar().Layout();
    EXPECT_EQ(places, (std::vector<ChannelPlace>{{true, 20, 32, 35, 28}, {true, 55, 32, 35, 28}}));
    // Without the flag R41T gets a disabled bar with no rows, where a sync reports nothing to
    // change and changes nothing.
    Make("R41T", false, 3);
    EXPECT_FALSE(bar().Enabled());
    EXPECT_TRUE(bar().Rows().empty());
    EXPECT_TRUE(bar().SyncChangesNothing(4));
    EXPECT_FALSE(bar().SyncCurrentChannel(4));
}

TEST_F(ChannelButtonBarTest, PicturesOfAChannelMakeItCurrent) {
    Make("R41T", true, 0);
    for (int k = 0; k <= 16; ++k)
        app.C_ControlD.AddDevice(2400, static_cast<std::uint8_t>(k), 8, mainwindow::kControlDeviceMaster);
    // Pictures of the current channel 0 change nothing; channel 5's make button 5 current (state
    // 0, the view button going to 1) and set the control's address and the saved channel to 5.
    EXPECT_TRUE(bar().SyncChangesNothing(0));
    EXPECT_FALSE(bar().SyncCurrentChannel(0));
    EXPECT_FALSE(bar().SyncChangesNothing(5));
    EXPECT_TRUE(bar().SyncCurrentChannel(5));
    EXPECT_TRUE(bar().SyncChangesNothing(5));
    EXPECT_EQ(bar().ButtonState(5), 0);
    EXPECT_EQ(bar().ButtonState(0), 1);
    EXPECT_EQ(app.C_ControlD.GetCurrentAddress(), 5);
    EXPECT_EQ(app.CSettingINI.m_bySelectedChannel, 5);

    app.C_ControlD.Clear();
    app.C_ControlD.AddDevice(2400, 1, 8, mainwindow::kControlDeviceMaster);
    app.C_ControlD.AddDevice(2400, 2, 8, mainwindow::kControlDeviceMaster);
    Make("R47T", false, 1);
    // R47T's two buttons stand for channels 1 and 2, so channel 2's pictures make button 1
    // current.
    EXPECT_TRUE(bar().SyncCurrentChannel(2));
    EXPECT_EQ(bar().ButtonState(1), 0);
    EXPECT_EQ(bar().ButtonState(0), 1);
    EXPECT_EQ(app.C_ControlD.GetCurrentAddress(), 2);
}

TEST_F(ChannelButtonBarTest, TheChannelRequest) {
    devicesim::DeviceSimulator device;
    ASSERT_TRUE(device.Start());
    fakes::RecordingUiPort ui;
    app.SetUiPort(&ui);
    app.CSettingINI.m_strServerName = "127.0.0.1";
    app.CSettingINI.m_wWebPort = device.Port();
    app.SessionCookie = "5A17C0DE";
    device.Update([](devicesim::DeviceState& state) { state.sessions["5A17C0DE"] = {}; });
    platform::Timing timing;
    timing.commandTimeout = 2000ms;
    Make("R41T", true, 0);
    EXPECT_EQ(bar().SwitchChannel(0, timing), 1);  // the channel shown: nothing sent
    EXPECT_TRUE(device.RequestsFor("/SetChannel.cgi").empty());
    // The switch returns 1 once the request goes out, but the current channel stays 0 until the
    // new channel's pictures are synced.
    EXPECT_EQ(bar().SwitchChannel(5, timing), 1);
    auto requests = device.RequestsFor("/SetChannel.cgi");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/SetChannel.cgi?Cookie=5A17C0DE&CH=5");
    EXPECT_EQ(bar().CurrentChannel(), 0);  // the buttons wait for the pictures

    device.AddFault("/SetChannel.cgi", devicesim::Fault::Status(500));
    // With the device answering 500 the switch returns 0 and the UI port records a message box.
    EXPECT_EQ(bar().SwitchChannel(7, timing), 0);
    EXPECT_TRUE(ui.Contains("msgbox:4064"));
    EXPECT_EQ(bar().CurrentChannel(), 0);
    // ui is a local of this test and dies before the fixture's app, so the app's pointer to it is
    // cleared first.
    app.SetUiPort(nullptr);
}

// Channel 1 shown, 3 asked for, then 1 again before channel 3's pictures come:
// the press back goes out, so the device ends on 1. Once the stream shows the
// channel last asked for, pressing it sends nothing.
TEST_F(ChannelButtonBarTest, APressBackToTheChannelShownWhileASwitchIsOnItsWay) {
    devicesim::DeviceSimulator device;
    ASSERT_TRUE(device.Start());
    testutil::AimAtDevice(app, device);
    platform::Timing timing;
    timing.commandTimeout = 2000ms;
    // switches lists the CH value of each SetChannel request in the order sent, with ? where a
    // request has none.
    const auto switches = [&] {
        std::string channels;
        for (const auto& request : device.RequestsFor("/SetChannel.cgi"))
            channels += request.Param("CH").value_or("?") + " ";
        return channels;
    };
    for (const char* product : {"R41T", "R47T"}) {
        SCOPED_TRACE(product);
        // Requests are cleared for each product so switches starts empty; SCOPED_TRACE names the
        // product in any failure.
        device.ClearRequests();
        Make(product, true, 1);
        EXPECT_EQ(bar().SwitchChannel(2, timing), 1);
        EXPECT_EQ(bar().SwitchChannel(1, timing), 1);
        EXPECT_EQ(switches(), "2 1 ");
        EXPECT_EQ(device.State().channel, 1);
        bar().SyncCurrentChannel(2);  // channel 2's pictures, sent before the device heard the press back
        bar().SyncCurrentChannel(1);
        // Channel 1's button is current now: button 1 on R41T, where 0 is the view, button 0 on
        // R47T.
        EXPECT_EQ(bar().ButtonState(product == std::string("R41T") ? 1 : 0), 0);
        EXPECT_EQ(bar().SwitchChannel(1, timing), 1);
        EXPECT_EQ(switches(), "2 1 ") << "shown and last asked for: nothing sent";
        // Pictures of 2 while the device is on its way back to 1: a press of 2 still goes out.
        EXPECT_EQ(bar().SwitchChannel(2, timing), 1);
        EXPECT_EQ(bar().SwitchChannel(1, timing), 1);
        bar().SyncCurrentChannel(2);
        // 2 is shown but 1 was asked for last, so this press still goes out, the fifth request in
        // all.
        EXPECT_EQ(bar().SwitchChannel(2, timing), 1);
        EXPECT_EQ(switches(), "2 1 2 1 2 ");
    }
}

}  // namespace
