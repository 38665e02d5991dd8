/*
 * Implements a simulated device's profile. ForProduct sets the firmware and host name of a few
 * product IDs and then fills the configuration blocks. Small lookup tables give the recorders'
 * channel counts and search codes. Block returns a stored block, or zeros of the option's size,
 * and AllBlocks joins the fixed blocks in the order from BlockOrder and then appends ONLINE.
 * LoginItems and DeviceInfoItems build "KEY=value;" text, and the device information is padded by
 * PadItems up to deviceInfoLength.
 */
#include "simulator/DeviceProfile.h"

#include <algorithm>

#include "simulator/FilledBlocks.h"

namespace devicesim {

// A linear scan that returns the first matching index, so "ALL" gives 17 and an unknown name gives
// -1.
int OptionByName(std::string_view name) {
    for (std::size_t i = 0; i < kOptionBlocks.size(); ++i)
        if (kOptionBlocks[i].name == name)
            return static_cast<int>(i);
    return -1;
}

DeviceProfile DeviceProfile::ForProduct(std::string_view productId) {
    DeviceProfile profile;
    profile.productId = std::string(productId);
    // Any other product keeps the struct's defaults ("1052", "DVR"). FillBlocks runs only after
    // the firmware is set, which is why the header asks for it again after a firmware change.
    if (productId == "R47T") {
        profile.firmwareVersion = "1007";
        profile.hostName = "VIDEOSERVER";
    } else if (productId == "N51H" || productId == "N52H" || productId == "N53H") {
        profile.firmwareVersion = "1010";
        profile.hostName = "NVS";
    } else if (productId == "G66M") {
        profile.firmwareVersion = "1010";
        profile.hostName = "CAMERA";
    }
    FillBlocks(profile);
    return profile;
}

// The first pair with the key wins, so a later duplicate key is never seen.
std::optional<int> DeviceProfile::ValueOf(const KeyValues& items, std::string_view key) {
    for (const auto& [name, value] : items)
        if (name == key)
            return value;
    return std::nullopt;
}

bool DeviceProfile::UsesShortBlockOrder() const {
    return productId == "R47T" || productId == "N51H" || productId == "N52H" || productId == "N53H" ||
           productId == "G66M";
}

namespace {

struct RecorderFacts {
    std::string_view productId;
    int channels;
    std::uint8_t searchType;
};
// A product missing from this table gets 1 channel and search type 50 from the callers below.
constexpr RecorderFacts kRecorders[] = {{"R41T", 16, 87}, {"R42T", 8, 85}, {"R43T", 4, 83}};
constexpr std::uint8_t kVideoServerSearchType = 50;

const RecorderFacts* RecorderOf(std::string_view productId) {
    for (const auto& recorder : kRecorders)
        if (recorder.productId == productId)
            return &recorder;
    return nullptr;
}

}  // namespace

int DeviceProfile::ChannelCount() const {
    const auto* recorder = RecorderOf(productId);
    return recorder ? recorder->channels : 1;
}

std::uint8_t DeviceProfile::SearchType() const {
    const auto* recorder = RecorderOf(productId);
    return recorder ? recorder->searchType : kVideoServerSearchType;
}

// Stores the word little-endian: 0x11223344 puts 0x44 at byte 20 and 0x11 at byte 23. It starts
// from the current INF block, or its 44 zeros, so the other bytes are kept.
void DeviceProfile::SetCapability(std::uint32_t word) {
    Bytes block = Block(0);
    for (int i = 0; i < 4; ++i)
        block[20 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    blocks[0] = std::move(block);
}

Bytes DeviceProfile::Block(int option) const {
    if (auto found = blocks.find(option); found != blocks.end())
        return found->second;
    // ONLINE, negative options (such as OptionByName's -1) and ALL or beyond read as empty.
    if (option == kOptionOnline || option < 0 || option >= kOptionAll)
        return {};
    return Bytes(kOptionBlocks[option].size, 0);
}

std::vector<int> DeviceProfile::BlockOrder() const {
    // ONLINE (12) is left out here because AllBlocks appends it last. The short order has 13
    // blocks and 1136 bytes (1120 for 0..11 plus PERI's 16). The long order has 15 blocks and 2044
    // bytes (1120 plus 772, 20 and 132).
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (UsesShortBlockOrder())
        order.push_back(16);
    else
        order.insert(order.end(), {13, 14, 15});
    return order;
}

Bytes DeviceProfile::AllBlocks() const {
    Bytes all;
    for (int option : BlockOrder()) {
        // Each fixed block takes exactly its size, whatever was stored for it.
        Bytes block = Block(option);
        // A longer stored block is cut to its size, and a shorter one is zero-padded.
        block.resize(kOptionBlocks[option].size, 0);
        all.insert(all.end(), block.begin(), block.end());
    }
    // ONLINE keeps whatever length was stored and is empty when nothing was stored.
    Bytes online = Block(kOptionOnline);
    all.insert(all.end(), online.begin(), online.end());
    return all;
}

// For example, text "A=1;" with length 20 gives a room of 16 for item "PAD0=". That adds min(10,
// 40) x's and ';', which makes exactly 20. A room below the item's size plus 2 is filled with ';'.
// Text already at length or longer skips the loop.
std::string PadItems(std::string text, std::size_t length) {
    for (int n = 0; text.size() < length; ++n) {
        std::string item = "PAD" + std::to_string(n) + "=";
        const std::size_t room = length - text.size();
        if (room < item.size() + 2) {
            text.append(room, ';');  // too little room for one more item
            break;
        }
        item.append(std::min<std::size_t>(room - item.size() - 1, 40), 'x').append(";");
        text.append(item);
    }
    return text;
}

namespace {

// Values go in as given, so a ';' or '=' inside a value is not escaped.
void AddItem(std::string& text, std::string_view key, const std::string& value) {
    text.append(key).append("=").append(value).append(";");
}

void AddItem(std::string& text, std::string_view key, int value) {
    AddItem(text, key, std::to_string(value));
}

}  // namespace

std::string DeviceProfile::LoginItems() const {
    std::string text;
    AddItem(text, "Session-ID", sessionId);
    AddItem(text, "Firmware-Version", firmwareVersion);
    AddItem(text, "Product-ID", productId);
    AddItem(text, "MAC-Address", macAddress);
    AddItem(text, "Host-Name", hostName);
    return text;
}

std::string DeviceProfile::DeviceInfoItems() const {
    std::string text;
    if (lifetime)
        AddItem(text, "LIFETIME", *lifetime);
    if (multiChannel)
        AddItem(text, "MULTICH", *multiChannel);
    // LINKDEVICE and the master list never appear together, and masters are listed only when
    // LINKDEVICE is absent.
    if (linkDevice) {
        AddItem(text, "LINKDEVICE", *linkDevice);
    } else if (!masters.empty()) {
        AddItem(text, "MASTERNUM", static_cast<int>(masters.size()));
        for (const auto& master : masters) {
            AddItem(text, "MID", master.address);
            AddItem(text, "MTYPE", master.type);
        }
    }
    if (retr)
        AddItem(text, "RETR", *retr);
    if (videoMode)
        AddItem(text, "VIDEOMODE", *videoMode);
    if (userLevel)
        AddItem(text, "USERLEVEL", *userLevel);
    if (bootVersion)
        AddItem(text, "Boot-Version", *bootVersion);
    if (version2041)
        AddItem(text, "2041-Version", *version2041);
    if (fpgaVersion)
        AddItem(text, "FPGA-Version", *fpgaVersion);
    if (!slaves.empty()) {
        AddItem(text, "SLAVENUM", static_cast<int>(slaves.size()));
        for (const auto& slave : slaves) {
            AddItem(text, "SID", slave.address);
            AddItem(text, "STYPE", slave.type);
            AddItem(text, "SPROTOCOL", slave.protocol);
        }
    }
    // With deviceInfoLength 0 (or shorter than the text) the text comes back unpadded.
    return PadItems(std::move(text), deviceInfoLength);
}

}  // namespace devicesim
