/*
 * Serves the simulated device's live stream. Each /Getvideo.cgi connection runs Serve in a loop:
 * it reads the device state, builds a frame header, drains queued faults, sends one framed picture
 * and pauses before the next frame. Shared holds everything the setters change and the counters
 * the waits watch, all under one mutex; its condition variable is signalled after each stream
 * start, each frame and each end. The connection handler captures a copy of the shared_ptr, so a
 * running stream keeps Shared alive. Pictures pass through DevicePicture once, when stored or
 * first made, so the loop only indexes ready bytes.
 */
#include "simulator/VideoStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "simulator/TestPattern.h"

namespace devicesim {

namespace {

// JPEG marker bytes: FF introduces a marker, D8 is the start of image, and E0 to EF are the
// application segments APP0 to APP15.
constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kFirstAppSegment = 0xE0;
constexpr std::uint8_t kLastAppSegment = 0xEF;
// The device's picture follows /SetChannel.cgi this many frames later.
constexpr int kFramesBeforeChannelSwitch = 3;

// A stand-in picture for oversize frames: JPEG start, filler without FF, end marker.
Bytes FillerPicture(std::uint32_t length) {
    // The filler byte is not FF, so no marker appears inside the picture. The end marker is
    // written only from 6 bytes up, so it never overlaps the 4-byte start; a picture of 4 or 5
    // bytes has no end, and one under 4 bytes has only part of the start.
    Bytes p(length, 0x5A);
    const std::uint8_t start[] = {0xFF, 0xD8, 0xFF, 0xDB};
    for (std::size_t i = 0; i < 4 && i < p.size(); ++i)
        p[i] = start[i];
    if (p.size() >= 6) {
        p[p.size() - 2] = 0xFF;
        p[p.size() - 1] = 0xD9;
    }
    return p;
}

// What the schedule raises at a time since the stream began: the event's
// number (from 0), none between two events.
std::optional<std::size_t> EventAt(const AlarmSchedule& schedule, Millis since) {
    // A non-positive period returns none, which also keeps the modulo below from dividing by zero.
    // With 20,45,5: at 66 s, into is 46 s and 46 % 45 = 1 < 5, so this is event 1; at 30 s, into
    // is 10 s, which is not under 5, so none.
    if (schedule.every.count() <= 0 || since < schedule.first)
        return std::nullopt;
    const auto into = since - schedule.first;
    if (into % schedule.every >= schedule.length)
        return std::nullopt;
    return static_cast<std::size_t>(into / schedule.every);
}

// Event n's channel (1 to channels): one other than the one shown, a
// different one each time; a device of one channel has only its own.
int EventChannel(std::size_t n, int shown, int channels) {
    if (channels < 2)
        return 1;
    const int from = shown >= 1 && shown <= channels ? shown : 1;
    // The offset runs from 1 to channels - 1, so the result is never the shown channel. With 4
    // channels showing 2, events 0, 1, 2 and 3 land on 3, 4, 1 and 3.
    const int offset = 1 + static_cast<int>(n % static_cast<std::size_t>(channels - 1));
    return (from - 1 + offset) % channels + 1;
}

// Adds event n on its channel to a frame's header.
void RaiseEvent(FrameHeaderValues& header, std::size_t n, int channel) {
    // The bit for channel c is 1 << (c - 1), so c must be 1 to 16. Motion and the alarm input
    // replace the field rather than OR into it. n % 3 cycles through motion, alarm input and video
    // loss.
    const auto bit = static_cast<std::uint16_t>(1u << (channel - 1));
    switch (n % 3) {
    case 0: header.motion = bit; break;
    case 1: header.alarmInput = bit; break;
    default: header.videoLoss = true; break;
    }
}

}  // namespace

std::optional<AlarmSchedule> ParseAlarmSchedule(std::string_view text) {
    double seconds[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // The third field runs to the end of the text, so an extra comma leaves text in it, and
        // strtod's stop check rejects it.
        const auto end = i < 2 ? text.find(',', at) : text.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string part(text.substr(at, end - at));
        char* stop = nullptr;
        seconds[i] = std::strtod(part.c_str(), &stop);
        // Rejects an empty field and trailing text. A NaN fails the range comparison.
        if (part.empty() || *stop != '\0' || !(seconds[i] >= 0 && seconds[i] < 1e6))
            return std::nullopt;
        at = end + 1;
    }
    // Converting to milliseconds truncates, so 0.0005 s becomes 0 ms.
    const auto millis = [](double s) { return Millis(static_cast<Millis::rep>(s * 1000)); };
    AlarmSchedule schedule{millis(seconds[0]), millis(seconds[1]), millis(seconds[2])};
    // Requiring 0 < length < every leaves a gap between events and keeps every positive for
    // EventAt.
    if (schedule.length.count() <= 0 || schedule.length >= schedule.every)
        return std::nullopt;
    return schedule;
}

Bytes DevicePicture(const Bytes& jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != kMarker || jpeg[1] != kStartOfImage)
        return jpeg;
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == kMarker && jpeg[pos + 1] >= kFirstAppSegment &&
           jpeg[pos + 1] <= kLastAppSegment) {
        // The big-endian length counts itself but not the two marker bytes, hence the 2 +. For FF
        // E0 00 10, the segment is 2 + 16 = 18 bytes.
        const std::size_t segment = 2 + (std::size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3]);
        // A segment running past the end leaves the picture unchanged.
        if (pos + segment > jpeg.size())
            return jpeg;
        pos += segment;
    }
    Bytes out{kMarker, kStartOfImage};
    out.insert(out.end(), jpeg.begin() + static_cast<long>(pos), jpeg.end());
    return out;
}

struct VideoStream::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Starts with one filler picture, so the picture list is never empty and n % size never
    // divides by zero.
    std::vector<Bytes> pictures{FillerPicture(64)};
    std::vector<Bytes> reducedPictures;
    ChannelPictureMaker makeChannelPictures;
    // A maker that returns no pictures leaves an empty entry here, which is asked for again on
    // each frame.
    std::map<std::tuple<int, bool, int>, std::vector<Bytes>> channelPictures;  // by CH, reduced and quality, once made
    int framesPerSecond = 25;
    FrameHeaderValues fields;
    struct ScriptEntry {
        std::size_t first, last;
        FrameHeaderValues fields;
    };
    std::vector<ScriptEntry> script;
    std::size_t segmentSize = 0;
    std::optional<AlarmSchedule> alarms;
    std::deque<StreamFault> faults;
    // Counts frames over every connection; frame n + 1's stream time and script number come from
    // it.
    std::size_t framesSent = 0;
    std::size_t streamsStarted = 0;
    std::size_t endsReached = 0;  // stalls and closes whose bytes went out

    void Serve(DeviceSimulator& device, const Request& request, Connection& connection);
    // The fields of frame n (from 1), under the lock.
    const FrameHeaderValues& FieldsOf(std::size_t n) const {
        // Searches from the back, so the script added last wins where ranges overlap.
        for (auto e = script.rbegin(); e != script.rend(); ++e)
            if (n >= e->first && n <= e->last)
                return e->fields;
        return fields;
    }
    // The pictures of the CH shown, under the lock.
    const std::vector<Bytes>& PicturesOf(int channel, bool reduced, int jpegQuality) {
        if (makeChannelPictures) {
            auto& made = channelPictures[{channel, reduced, jpegQuality}];
            if (made.empty())
                for (const Bytes& jpeg : makeChannelPictures(channel, reduced, jpegQuality))
                    made.push_back(DevicePicture(jpeg));
            if (!made.empty())
                return made;
        }
        // Used when there is no maker or it made nothing.
        return reduced && !reducedPictures.empty() ? reducedPictures : pictures;
    }
};

namespace {

// Sends in pieces of segment bytes (0: at once); small pieces leave as segments of their own.
bool SendBytes(Connection& connection, const Bytes& bytes, std::size_t segment) {
    // Between pieces, a 1 ms pause lets each piece leave as its own segment (the socket has
    // TCP_NODELAY). A failed send or pause ends the stream.
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (segment == 0)
        return connection.Send(all);
    for (std::size_t pos = 0; pos < all.size(); pos += segment) {
        if (!connection.Send(all.substr(pos, segment)) || !connection.Pause(Millis(1)))
            return false;
    }
    return true;
}

Bytes Frame(FrameHeaderValues header, const Bytes& picture, session::HeaderLayout layout) {
    // The header is taken by value, so the length set here never reaches the caller's fields.
    header.length = static_cast<std::uint32_t>(picture.size());
    Bytes bytes = EncodeFrameHeader(header, layout);
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    return bytes;
}

}  // namespace

void VideoStream::Shared::Serve(DeviceSimulator& device, const Request& request, Connection& connection) {
    const std::string cookie = request.Param("Cookie").value_or("");
    if (device.Profile().checkCookie && !device.IsSession(cookie))
        return;  // the device drops a stream request it does not know
    // The layout is fixed for the whole connection by what this cookie's session asked for.
    const auto layout = device.NewHeaderRequested(cookie) ? session::HeaderLayout::New : session::HeaderLayout::Old;
    {
        std::lock_guard lock(mutex);
        ++streamsStarted;
    }
    changed.notify_all();
    // The channel set by /SetChannel.cgi: a new stream starts on it, a running
    // one shows it a few frames after the request (-1: none was set).
    int askedChannel = device.State().channel;
    // Both start equal, so a new stream shows the set channel at once with no delay.
    int shownChannel = askedChannel;
    int switchIn = 0;
    const int channels = device.Profile().ChannelCount();
    const auto began = std::chrono::steady_clock::now();
    // The event under way and its channel, kept while it lasts.
    std::optional<std::size_t> event;
    int eventChannel = 0;
    for (std::size_t n = 0;; ++n) {
        // What the device's own settings put into this frame.
        bool reduced = false;
        int jpegQuality = 0;
        std::optional<std::uint8_t> sensor;
        std::optional<int> retr;
        int channel = -1;
        // Everything this frame needs is copied out of the device state in one call; the rest of
        // the frame works on these copies.
        device.Update([&](DeviceState& state) {
            reduced = state.resolution == 1;
            jpegQuality = JpegQualityOf(state.quality);
            if (state.profile.productId == "G66M")
                sensor = state.sensorByte;
            retr = state.retr;
            channel = state.channel;
        });
        // A change starts a countdown of 3, and a new change during it restarts the count. The
        // change seen at frame n shows at n + 2, since the decrement below also runs on frame n.
        if (channel != askedChannel) {
            askedChannel = channel;
            switchIn = kFramesBeforeChannelSwitch;
        }
        if (switchIn > 0 && --switchIn == 0)
            shownChannel = askedChannel;
        Bytes bytes;
        std::size_t segment;
        Millis pause{0};
        std::optional<StreamFault::Kind> end;  // Stall or Close after the bytes
        {
            std::lock_guard lock(mutex);
            // Script numbers follow framesSent over all connections, not n.
            FrameHeaderValues header = FieldsOf(framesSent + 1);
            if (sensor)
                header.sensorMode = sensor;
            if (retr)
                header.retr = static_cast<std::uint8_t>(*retr);
            // Half-width pictures carry their size code, so the blank picture a
            // video loss makes on the client keeps the size of the pictures.
            if (reduced && !header.sizeCode)
                header.sizeCode = 1;
            if (alarms) {
                const auto since = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - began);
                const auto now = EventAt(*alarms, since);
                // The channel is picked only when a new event number begins, so it stays fixed for
                // the whole event. With no channel set, or with the multi-channel view, channel 1
                // counts as shown.
                if (now && now != event)
                    eventChannel = EventChannel(*now, shownChannel <= 0 ? 1 : shownChannel, channels);
                event = now;
                if (event)
                    RaiseEvent(header, *event, eventChannel);
            }
            // CH 0 is the multi-channel view, CH k the view of channel k - 1. The
            // header counts channels from 0, in 4 bits: channel 16 is 15.
            if (shownChannel >= 0) {
                header.multiView = shownChannel == 0;
                // For example, CH 16 gives view channel 15, and CH 0 gives 0 with multiView set.
                header.viewChannel = static_cast<std::uint8_t>(shownChannel == 0 ? 0 : shownChannel - 1);
                header.channel = header.viewChannel;
            }
            segment = segmentSize;
            if (framesPerSecond > 0)
                pause = Millis(1000 / framesPerSecond);
            // Faults drain in order up to the first Stall or Close; any queued after it stay for
            // the next stream. BadVersion marks this frame's header. Oversize and Picture frames
            // use the plain fields, with no script or event bits, and do not count in framesSent.
            while (!faults.empty() && !end) {
                StreamFault fault = std::move(faults.front());
                faults.pop_front();
                switch (fault.kind) {
                case StreamFault::Kind::Garbage:
                    bytes.insert(bytes.end(), fault.garbage.begin(), fault.garbage.end());
                    break;
                case StreamFault::Kind::BadVersion: header.version = 2; break;
                case StreamFault::Kind::Oversize:
                case StreamFault::Kind::Picture: {
                    const Bytes& picture =
                        fault.kind == StreamFault::Kind::Picture ? fault.garbage : FillerPicture(fault.length);
                    const Bytes frame = Frame(fields, picture, layout);
                    bytes.insert(bytes.end(), frame.begin(), frame.end());
                    break;
                }
                case StreamFault::Kind::Stall:
                case StreamFault::Kind::Close: end = fault.kind; break;
                }
            }
            // At an end, the bytes of earlier faults in this turn are still sent, but no regular
            // frame is.
            if (!end) {
                header.streamTime = static_cast<std::uint32_t>(framesSent + 1);
                // Before any /SetChannel.cgi the device shows channel 1.
                const auto& set = PicturesOf(shownChannel < 0 ? 1 : shownChannel, reduced, jpegQuality);
                // n counts this connection's frames, so each stream starts at the first picture.
                // PicturesOf never returns an empty list.
                const Bytes frame = Frame(header, set[n % set.size()], layout);
                bytes.insert(bytes.end(), frame.begin(), frame.end());
            }
        }
        // Sending happens outside the lock, so a slow client does not block the setters or the
        // waits.
        if (!SendBytes(connection, bytes, segment))
            return;
        if (end) {
            {
                std::lock_guard lock(mutex);
                // An end is counted only after its bytes went out, which is what WaitForEnd relies
                // on.
                ++endsReached;
            }
            changed.notify_all();
            if (*end == StreamFault::Kind::Stall)
                connection.WaitUntilClientLeaves();
            return;
        }
        {
            std::lock_guard lock(mutex);
            // A frame is counted only after a successful send.
            ++framesSent;
        }
        changed.notify_all();
        if (pause.count() > 0 && !connection.Pause(pause))
            return;
    }
}

ChannelPictureMaker StandardChannelPictures(const DeviceProfile& profile) {
    // Both sizes are fixed when the maker is made; later changes to the profile do not reach it.
    const auto full = StandardPictureSize(profile, false);
    const auto reduced = StandardPictureSize(profile, true);
    return [full, reduced](int channel, bool isReduced, int jpegQuality) {
        const auto size = isReduced ? reduced : full;
        return ChannelPictures(channel, size.width, size.height, jpegQuality);
    };
}

VideoStream::VideoStream(DeviceSimulator& device) : shared_(std::make_shared<Shared>()) {
    device.SetConnectionHandler("/Getvideo.cgi",
                                [shared = shared_](DeviceSimulator& d, const Request& r, Connection& c) {
                                    int on = 1;
                                    ::setsockopt(c.Handle(), SOL_TCP, TCP_NODELAY, &on, sizeof on);
                                    shared->Serve(d, r, c);
                                });
}

void VideoStream::SetReducedPictures(std::vector<Bytes> jpegs) {
    std::lock_guard lock(shared_->mutex);
    shared_->reducedPictures.clear();
    for (const Bytes& jpeg : jpegs)
        shared_->reducedPictures.push_back(DevicePicture(jpeg));
}

void VideoStream::SetPictures(std::vector<Bytes> jpegs) {
    std::lock_guard lock(shared_->mutex);
    shared_->pictures.clear();
    for (const auto& jpeg : jpegs)
        shared_->pictures.push_back(DevicePicture(jpeg));
    // Keeps the never-empty rule that Serve's modulo depends on.
    if (shared_->pictures.empty())
        shared_->pictures.push_back(FillerPicture(64));
}

void VideoStream::SetChannelPictures(ChannelPictureMaker make) {
    std::lock_guard lock(shared_->mutex);
    shared_->makeChannelPictures = std::move(make);
    // Drops pictures made by the previous maker, so the new one is asked afresh.
    shared_->channelPictures.clear();
}

void VideoStream::SetFrameRate(int framesPerSecond) {
    std::lock_guard lock(shared_->mutex);
    shared_->framesPerSecond = framesPerSecond;
}

void VideoStream::SetHeaderFields(const FrameHeaderValues& fields) {
    std::lock_guard lock(shared_->mutex);
    shared_->fields = fields;
}

void VideoStream::ScriptHeaderFields(std::size_t first, std::size_t last, const FrameHeaderValues& fields) {
    std::lock_guard lock(shared_->mutex);
    // Scripts only accumulate; none is ever removed.
    shared_->script.push_back({first, last, fields});
}

void VideoStream::SetAlarmSchedule(const AlarmSchedule& schedule) {
    std::lock_guard lock(shared_->mutex);
    shared_->alarms = schedule;
}

void VideoStream::SetSegmentSize(std::size_t bytes) {
    std::lock_guard lock(shared_->mutex);
    shared_->segmentSize = bytes;
}

void VideoStream::InjectFault(StreamFault fault) {
    std::lock_guard lock(shared_->mutex);
    shared_->faults.push_back(std::move(fault));
}

std::size_t VideoStream::FramesSent() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->framesSent;
}

bool VideoStream::WaitForFrames(std::size_t count, Millis timeout) const {
    std::unique_lock lock(shared_->mutex);
    // Returns the predicate at the end of the wait: false if the total over all connections is
    // still short after the timeout.
    return shared_->changed.wait_for(lock, timeout, [&] { return shared_->framesSent >= count; });
}

bool VideoStream::WaitForEnd(Millis timeout) const {
    std::unique_lock lock(shared_->mutex);
    // Once any stream has ended, this stays true for later calls.
    return shared_->changed.wait_for(lock, timeout, [&] { return shared_->endsReached > 0; });
}

std::size_t VideoStream::StreamsStarted() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->streamsStarted;
}

}  // namespace devicesim
