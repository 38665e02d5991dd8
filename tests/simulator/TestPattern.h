#pragma once
// The simulator's own live picture: a bright bar moving across a grey field,
// with the channel's number drawn large on it, so a switch shows at once.

#include <vector>

#include "simulator/DeviceProfile.h"

namespace devicesim {

// One JPEG per bar position, 352 x 288 unless another size is given.
std::vector<Bytes> MovingBarPictures(int width = 352, int height = 288);

// The moving bar with the channel's number (1-16) across the middle; channel 0,
// the recorder's multi-channel view, is four quarters numbered 1 to 4. The
// JPEG quality runs from 1 (smallest) to 100.
std::vector<Bytes> ChannelPictures(int channel, int width = 352, int height = 288, int jpegQuality = 75);

// The JPEG quality of the device's live quality setting (QUA of
// /Setquality.cgi and /Getdeviceinfo.cgi): 0 high, 1 middle, 2 low; any
// other value (none asked yet) the usual 75.
int JpegQualityOf(int deviceQuality);

struct PictureSize {
    int width = 0;
    int height = 0;
};
// The full or reduced picture of the profile's family and video standard
// (VIDEOMODE 1 is PAL).
PictureSize StandardPictureSize(const DeviceProfile& profile, bool reduced);

}  // namespace devicesim
