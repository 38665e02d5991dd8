/*
 * Converts between JPEG bytes and bottom-up BGR pixel buffers through the TurboJPEG API, and
 * writes encoded pictures to new files. One decompressor handle and one compressor handle are made
 * lazily on first use and kept between calls; FailDecode destroys the decompressor so the next
 * ReadInfo or Decode makes a fresh one. Decode runs ReadInfo first, so the header size and the
 * buffer check come before any pixels are written. WriteFile goes through Encode, and every
 * failure path stores its text in lastError_ for LastError().
 */
#include "platform/JpegCodec.h"

#include <turbojpeg.h>

#include <limits>
#include <string_view>
#include <utility>

#include "platform/AtomicFile.h"

namespace platform {

namespace {

// Largest side a JPEG can describe.
constexpr int kMaxSide = 65535;

// BOTTOMUP matches the shared row order, and STOPONWARNING makes an encoder warning fail the call
// instead of giving a JPEG that is only partly right.
constexpr int kEncodeFlags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING;
// Warnings (a missing end marker, data cut short) do not stop the decode: the
// library fills what it could not read and the picture is still shown.
constexpr int kDecodeFlags = TJFLAG_BOTTOMUP;

// Both sides must lie in 1..65535, so 0, negative and oversized sizes from a header or a caller
// are all refused.
bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

// Either handle may still be null, because each is made only on first use or was dropped by
// FailDecode.
JpegCodec::~JpegCodec() {
    if (decompressor_)
        tjDestroy(decompressor_);
    if (compressor_)
        tjDestroy(compressor_);
}

// Returns the status it is given, so callers can write `return Fail(...)` on one line.
JpegStatus JpegCodec::Fail(JpegStatus status, std::string text) {
    lastError_ = std::move(text);
    return status;
}

JpegStatus JpegCodec::FailDecode() {
    lastError_ = tjGetErrorStr2(decompressor_);
    // After an error inside a JPEG's header the library leaves the handle in a
    // state that refuses every later picture; the next call starts afresh.
    tjDestroy(decompressor_);
    decompressor_ = nullptr;
    return JpegStatus::BadData;
}

// jpeg.size() is checked against unsigned long because the library takes its length in that type
// and the casts below would otherwise truncate.
JpegStatus JpegCodec::ReadInfo(std::span<const std::uint8_t> jpeg, JpegInfo& info) {
    if (jpeg.empty() || jpeg.size() > std::numeric_limits<unsigned long>::max())
        return Fail(JpegStatus::BadArgument, "no JPEG data");
    // Also rebuilds the decompressor after FailDecode has dropped it.
    if (!decompressor_ && !(decompressor_ = tjInitDecompress()))
        return Fail(JpegStatus::NoMemory, tjGetErrorStr2(nullptr));
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decompressor_, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width,
                            &height, &subsampling, &colourspace) != 0)
        return FailDecode();
    if (!ValidSize(width, height))
        return Fail(JpegStatus::BadData, "JPEG header gives no usable size");
    // info is set only when the size is valid; on any failure above it keeps what the caller
    // passed in.
    info = {width, height};
    lastError_.clear();
    return JpegStatus::Ok;
}

JpegStatus JpegCodec::Decode(std::span<const std::uint8_t> jpeg, std::span<std::uint8_t> dest,
                             JpegInfo& info) {
    if (const auto status = ReadInfo(jpeg, info); status != JpegStatus::Ok)
        return status;
    // Example: 640×480 needs 640·480·3 = 921,600 bytes, and a dest one byte shorter gives TooLarge
    // with nothing written.
    if (BgrPictureBytes(info.width, info.height) > dest.size())
        return Fail(JpegStatus::TooLarge, "picture larger than its buffer");
    // The pitch is width × 3 because rows carry no padding, as BgrPictureBytes assumes.
    if (tjDecompress2(decompressor_, jpeg.data(), static_cast<unsigned long>(jpeg.size()), dest.data(),
                      info.width, info.width * 3, info.height, TJPF_BGR, kDecodeFlags) == 0)
        return JpegStatus::Ok;
    // Only a real error drops the handle; a warning leaves it usable and the decode counts as
    // done.
    if (tjGetErrorCode(decompressor_) != TJERR_WARNING)
        return FailDecode();
    lastError_ = tjGetErrorStr2(decompressor_);  // decoded; the warning is kept for the curious
    return JpegStatus::Ok;
}

JpegStatus JpegCodec::Encode(const std::uint8_t* pixels, int width, int height,
                             std::vector<std::uint8_t>& jpeg, int quality) {
    if (!pixels || !ValidSize(width, height) || quality < 1 || quality > 100)
        return Fail(JpegStatus::BadArgument, "no picture to compress");
    if (!compressor_ && !(compressor_ = tjInitCompress()))
        return Fail(JpegStatus::NoMemory, tjGetErrorStr2(nullptr));
    // The library allocates out itself and reports its length in size.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor_, pixels, width, width * 3, height, TJPF_BGR, &out, &size, TJSAMP_420,
                    quality, kEncodeFlags) != 0) {
        // out is released here as well, since the library may have allocated it before failing.
        tjFree(out);
        return Fail(JpegStatus::NoMemory, tjGetErrorStr2(compressor_));
    }
    // The bytes are copied into the caller's vector so the library's buffer can be freed at once.
    jpeg.assign(out, out + size);
    tjFree(out);
    lastError_.clear();
    return JpegStatus::Ok;
}

JpegStatus JpegCodec::WriteFile(const std::filesystem::path& path, const std::uint8_t* pixels, int width,
                                int height) {
    std::vector<std::uint8_t> jpeg;
    if (const auto status = Encode(pixels, width, height, jpeg); status != JpegStatus::Ok)
        return status;
    const auto result = CreateFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    // result.exists separates a name that is already taken from any other write failure, and the
    // two give different statuses.
    if (!result)
        return Fail(result.exists ? JpegStatus::FileExists : JpegStatus::FileError, result.error);
    return JpegStatus::Ok;
}

}  // namespace platform
