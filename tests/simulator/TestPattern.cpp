/*
 * Makes sets of 16 JPEG frames for the simulated live picture. Each frame is a grey field with a
 * green bar moving one sixteenth of the width to the right per frame. A channel's frames also
 * carry its number. Channel 0 gives a 2 by 2 view numbered 1 to 4. Two helpers also map the
 * device's quality setting to a JPEG quality and a profile to its picture size.
 */
#include "simulator/TestPattern.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/JpegCodec.h"

namespace devicesim {

namespace {

constexpr int kFrames = 16;

// Digits 0-9, 5 x 7 cells, one row per byte (bit 4 the leftmost cell).
constexpr std::uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

struct Picture {
    int width, height;
    std::vector<std::uint8_t> pixels;  // BGR, rows bottom-up as the codec takes them
    // Fills a rectangle given from the top left.
    void Fill(int left, int top, int right, int bottom, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                // Row y from the top is stored at height-1-y: with a height of 240, y 0 lands in
                // the last stored row. Parts of the rectangle outside the picture are clipped.
                auto* p = &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3];
                p[0] = b, p[1] = g, p[2] = r;
            }
    }
};

// The grey field of one area with the bar at frame f's place.
void DrawBar(Picture& picture, int left, int top, int width, int height, int f) {
    picture.Fill(left, top, left + width, top + height, 96, 96, 96);
    // The bar is width/16 wide. With a width of 640, frame 3's bar starts at x 120 and is 40 wide.
    const int barLeft = left + f * width / kFrames;
    picture.Fill(barLeft, top, barLeft + width / kFrames, top + height, 40, 220, 40);
}

// The number in white with a black rim, centred in the area, 3/5 of its height.
void DrawNumber(Picture& picture, int left, int top, int width, int height, int number) {
    const std::string digits = std::to_string(number);
    // Each digit cell is a square of this many pixels: a height of 240 gives 240*3/5/7 = 20.
    const int cell = std::max(1, height * 3 / 5 / 7);
    // Each digit takes 5 cells plus a one-cell gap, with no gap after the last. "12" at 20 pixels
    // a cell is 11*20 = 220 wide.
    const int textWidth = (static_cast<int>(digits.size()) * 6 - 1) * cell;
    const int x0 = left + (width - textWidth) / 2, y0 = top + (height - 7 * cell) / 2;
    const int rim = std::max(1, cell / 4);
    // The black rims are all drawn before any white cell, so no rim of one cell covers a
    // neighbouring white cell.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t d = 0; d < digits.size(); ++d)
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (!(kDigits[digits[d] - '0'][row] & (0x10 >> col)))
                        continue;
                    const int x = x0 + (static_cast<int>(d) * 6 + col) * cell, y = y0 + row * cell;
                    if (pass == 0)
                        picture.Fill(x - rim, y - rim, x + cell + rim, y + cell + rim, 0, 0, 0);
                    else
                        picture.Fill(x, y, x + cell, y + cell, 255, 255, 255);
                }
}

std::vector<Bytes> Encode(int width, int height, const std::function<void(Picture&, int frame)>& draw,
                          int quality = platform::JpegCodec::kDefaultQuality) {
    platform::JpegCodec codec;
    std::vector<Bytes> pictures;
    for (int f = 0; f < kFrames; ++f) {
        // Each frame starts from a fresh buffer filled with 96.
        Picture picture{width, height, std::vector<std::uint8_t>(platform::BgrPictureBytes(width, height), 96)};
        draw(picture, f);
        Bytes jpeg;
        // A frame that fails to encode is left out, so the result can hold fewer than 16 pictures.
        if (codec.Encode(picture.pixels.data(), width, height, jpeg, quality) == platform::JpegStatus::Ok)
            pictures.push_back(std::move(jpeg));
    }
    return pictures;
}

}  // namespace

std::vector<Bytes> MovingBarPictures(int width, int height) {
    return Encode(width, height, [&](Picture& p, int f) { DrawBar(p, 0, 0, width, height, f); });
}

std::vector<Bytes> ChannelPictures(int channel, int width, int height, int jpegQuality) {
    return Encode(width, height, [&](Picture& p, int f) {
        if (channel != 0) {
            DrawBar(p, 0, 0, width, height, f);
            DrawNumber(p, 0, 0, width, height, channel);
            return;
        }
        const int w = width / 2, h = height / 2;
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Quarters 0 to 3 are top left, top right, bottom left and bottom right.
            const int left = quarter % 2 * w, top = quarter / 2 * h;
            DrawBar(p, left, top, w, h, f);
            DrawNumber(p, left, top, w, h, quarter + 1);
        }
    }, jpegQuality);
}

int JpegQualityOf(int deviceQuality) {
    constexpr int kQualities[] = {90, 50, 10};  // high, middle, low
    // Settings 0, 1 and 2 give 90, 50 and 10; anything else gives the codec's default.
    return deviceQuality >= 0 && deviceQuality < 3 ? kQualities[deviceQuality] : platform::JpegCodec::kDefaultQuality;
}

PictureSize StandardPictureSize(const DeviceProfile& profile, bool reduced) {
    // A videoMode of 1 picks the taller heights; an unset mode counts as 0.
    const bool pal = profile.videoMode.value_or(0) == 1;
    PictureSize full;
    if (profile.productId == "G66M")
        full = {640, 480};
    else if (profile.UsesShortBlockOrder())  // video servers and N5H
        full = {704, pal ? 288 : 240};
    else
        full = {640, pal ? 276 : 228};
    if (!reduced)
        return full;
    // A reduced picture halves the width, and the height only for a G66M: 640 by 228 becomes 320
    // by 228, but 640 by 480 becomes 320 by 240.
    return {full.width / 2, profile.productId == "G66M" ? full.height / 2 : full.height};
}

}  // namespace devicesim
