/*
 * Computes the status area's texts and icons as plain data from the layout row and the current
 * facts, so the paint routine and tests share one result. RightGroupShift moves the alarm and
 * channel group left when the widest channel number would cross the strip's edge. StatusHoverAt
 * gives the hover value that decides which info text DrawStatus shows.
 */
#include "mainwindow/StatusDrawing.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "session/TextHelpers.h"
#include "session/net/CommandSender.h"

namespace mainwindow {

namespace {

// "IP:a.b.c.d" for a server name of digits and dots; empty otherwise.
std::string AddressText(const std::string& serverName) {
    // Any other result from the numeric-host check gives no address text.
    if (serverName.empty() || session::IsNumericHost(serverName) != 2)
        return {};
    // The four bytes start at zero before the split fills them.
    std::array<std::uint8_t, 4> bytes{};
    session::SplitToBytes(serverName, bytes, ".");
    char text[32];
    std::snprintf(text, sizeof text, "IP:%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::string ClockText(const session::SystemTime& t) {
    char text[40];
    // The year is padded to four digits and every other field to two; the buffer holds the longest
    // such text.
    std::snprintf(text, sizeof text, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

// The header's four channel bits give channels 1 to 16.
constexpr int kHighestChannel = 16;
// Room kept between a text and the strip's right edge, where the strip picture has its frame.
constexpr int kStripInnerMargin = 2;

int RightGroupShift(const WindowLayoutRow& L, const TextWidth& width) {
    int widest = 0;
    for (int channel = 1; channel <= kHighestChannel; ++channel)
        widest = std::max(widest, width(std::to_string(channel)));
    // The channel number is drawn four pixels right of the icon. Example: an icon right edge of
    // 500 and a widest number of 14 end at 518; a strip right edge of 515 less the margin gives
    // 513, so the group moves 5 left.
    const int end = L[kChannelIcon + 2] + 4 + widest;
    return std::max(0, end - (L[kStatusRect + 2] - kStripInnerMargin));
}

}  // namespace

StatusDrawing DrawStatus(const WindowLayoutRow& L, const StatusFacts& facts, const TextWidth& width) {
    StatusDrawing drawing;
    const int statusX = L[kStatusRect], statusY = L[kStatusRect + 1];
    drawing.texts.push_back({facts.statusText, statusX + 5, statusY + 2, kTextBlack});
    if (!facts.extraStatus.empty())
        drawing.texts.push_back({facts.extraStatus, statusX + 160, statusY + 2, kTextBlack});
    const int shift = RightGroupShift(L, width);
    const int iconLeft = L[kChannelIcon] - shift, iconTop = L[kChannelIcon + 1];
    const int iconRight = L[kChannelIcon + 2] - shift, iconBottom = L[kChannelIcon + 3];
    if (!facts.alarmText.empty()) {
        // The alarm icon sits 34 pixels left of the channel icon, at the same size. Its text
        // starts 30 pixels left of the channel icon's right edge.
        drawing.icons.push_back(
            {DrawnIcon::Which::Alarm, iconLeft - 34, iconTop, iconRight - iconLeft, iconBottom - iconTop});
        drawing.texts.push_back({facts.alarmText, iconRight - 30, iconTop + 2, kTextRed});
    }
    // The channel icon and its number show only while the status text begins with FR.
    if (facts.statusText.starts_with("FR")) {
        drawing.icons.push_back(
            {DrawnIcon::Which::Channel, iconLeft, iconTop, iconRight - iconLeft, iconBottom - iconTop});
        drawing.texts.push_back({std::to_string(facts.channel), iconRight + 4, iconTop + 2, kTextBlack});
    }
    const int infoX = L[kInfoOrigin], infoY = L[kInfoOrigin + 1];
    const std::string address = AddressText(facts.serverName);
    // Hover 1 means the pointer is off the info area. A DVR-family device then shows its name,
    // falling back to the address. Other devices show the clock while the pointer is off the area
    // and the address while it is on it.
    if (facts.dvrFamily) {
        if (!facts.deviceName.empty() && facts.statusHover == 1)
            drawing.texts.push_back({facts.deviceName, infoX, infoY, kTextYellow});
        else if (!address.empty())
            drawing.texts.push_back({address, infoX, infoY, kTextCyan});
    } else if (facts.statusHover == 0) {
        if (!address.empty())
            drawing.texts.push_back({address, infoX, infoY, kTextCyan});
    } else {
        drawing.texts.push_back({ClockText(facts.clock), infoX, infoY, kTextYellow});
    }
    return drawing;
}

std::uint8_t StatusHoverAt(const WindowLayoutRow& L, int x, int y) {
    const int left = L[kInfoOrigin], top = L[kInfoOrigin + 1];
    // Edges are inclusive, so the area spans 121 by 15 pixels from its origin.
    const bool inside = x >= left && x <= left + kInfoAreaWidth && y >= top && y <= top + kInfoAreaHeight;
    return inside ? 0 : 1;
}

}  // namespace mainwindow
