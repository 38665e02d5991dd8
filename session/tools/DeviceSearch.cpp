// Search records, the device type table, the result list and the dialog's form.
#include "session/tools/DeviceSearch.h"

#include <algorithm>
#include <cstdio>

#include "platform/ByteOrder.h"
#include "session/login/LoginExchange.h"
#include "session/login/LoginForm.h"
#include "session/TextHelpers.h"

namespace session {

namespace {

// Field offsets of the record.
constexpr std::size_t kCommandAt = 0;
// The record layout: a 16-byte command text at 0, the operation byte at 16, the type or status
// byte at 17, 6 MAC bytes at 18, 16-byte user and password texts at 24 and 40, four 4-byte
// addresses at 56, 60, 64 and 68, and a little-endian 16-bit port at 72.
constexpr std::size_t kTextFieldSize = 16;
constexpr std::size_t kOperationAt = 16;
constexpr std::size_t kTypeAt = 17;
constexpr std::size_t kMacAt = 18;
constexpr std::size_t kUserAt = 24;
constexpr std::size_t kPasswordAt = 40;
constexpr std::size_t kIpAt = 56;
constexpr std::size_t kMaskAt = 60;
constexpr std::size_t kGatewayAt = 64;
constexpr std::size_t kDnsAt = 68;
constexpr std::size_t kPortAt = 72;

// The port a search request names; the devices expect it whatever our ports are.
constexpr std::uint16_t kSearchRequestPort = 3333;

// Any reply code missing from the table is stored as this code, which is the first row of the
// table.
constexpr std::uint8_t kDefaultDeviceType = 50;

struct DeviceTypeRow {
    std::uint8_t code;
    std::string_view text;
    bool takesNetworkChange;
};

// Several codes share one text. Only the first four rows accept network changes.
constexpr DeviceTypeRow kDeviceTypes[] = {
    {50, "Video Server", true},
    {83, "4CH MPEG4 DVR", true},
    {85, "8CH MPEG4 DVR", true},
    {87, "16CH MPEG4 DVR", true},
    {113, "4CH NETWORK DVR", false},
    {114, "4CH NETWORK DVR", false},
    {115, "4CH NETWORK DVR", false},
    {118, "9CH NETWORK DMR", false},
    {119, "16CH NETWORK DMR", false},
    {128, "4CH NETWORK MPEG2 DVR", false},
    {132, "4CH NETWORK MPEG2 DVR", false},
    {138, "4CH NETWORK MPEG2 DVR", false},
};

const DeviceTypeRow* FindDeviceType(std::uint8_t code) {
    for (const auto& row : kDeviceTypes)
        if (row.code == code)
            return &row;
    return nullptr;
}

// A zero-terminated text in a fixed field: at most size - 1 characters.
void PutText(std::span<std::uint8_t> out, const std::string& text) {
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::copy_n(text.begin(), n, out.begin());
}

std::string GetText(std::span<const std::uint8_t> in) {
    // Reading stops at the first zero byte. A field with no zero in it yields all 16 of its bytes.
    const auto end = std::find(in.begin(), in.end(), std::uint8_t{0});
    return std::string(in.begin(), end);
}

template <std::size_t N>
void PutBytes(std::span<std::uint8_t> out, const std::array<std::uint8_t, N>& bytes) {
    // The span runs from the field's offset to the record's end, so the bytes written are bounded
    // only by N.
    std::copy(bytes.begin(), bytes.end(), out.begin());
}

template <std::size_t N>
std::array<std::uint8_t, N> GetBytes(std::span<const std::uint8_t> in) {
    std::array<std::uint8_t, N> bytes{};
    std::copy_n(in.begin(), N, bytes.begin());
    return bytes;
}

constexpr unsigned kBadUserNameMessage = 4080;
constexpr unsigned kBadPasswordMessage = 4049;

// A typed user name or password as the record carries it: its Windows-1250
// bytes, one per character, so the length limit counts characters. Returns
// the refusal (`badMessage` for an empty or too long text) or 0.
unsigned SearchCredential(const std::string& typed, unsigned badMessage, std::string& deviceBytes) {
    // The checks run in order: empty, then not convertible to device bytes, then too long.
    // `deviceBytes` changes only when all three pass, so earlier stored bytes stay in place after
    // a refusal.
    if (typed.empty())
        return badMessage;
    std::optional<std::string> bytes = DeviceText(typed);
    if (!bytes)
        return kCredentialsNotForDeviceMessage;
    if (bytes->size() > kSearchCredentialMax)
        return badMessage;
    deviceBytes = std::move(*bytes);
    return 0;
}

Ipv4Bytes AddressBytes(const std::string& text) {
    // The bytes start at zero before the text is split on dots.
    Ipv4Bytes bytes{};
    SplitToBytes(text, bytes, ".");
    return bytes;
}

}  // namespace

std::array<std::uint8_t, kSearchRecordSize> SearchRecord::Encode() const {
    std::array<std::uint8_t, kSearchRecordSize> out{};
    const std::span<std::uint8_t> all(out);
    PutText(all.subspan(kCommandAt, kTextFieldSize), command);
    out[kOperationAt] = operation;
    out[kTypeAt] = typeOrStatus;
    PutBytes(all.subspan(kMacAt), mac);
    PutText(all.subspan(kUserAt, kTextFieldSize), userName);
    PutText(all.subspan(kPasswordAt, kTextFieldSize), password);
    PutBytes(all.subspan(kIpAt), ipAddress);
    PutBytes(all.subspan(kMaskAt), subnetMask);
    PutBytes(all.subspan(kGatewayAt), gateway);
    PutBytes(all.subspan(kDnsAt), dnsServer);
    platform::StoreLe16(&out[kPortAt], webPort);
    return out;
}

// Input shorter than a record gives nullopt; bytes beyond the record are ignored.
std::optional<SearchRecord> SearchRecord::Decode(std::span<const std::uint8_t> in) {
    if (in.size() < kSearchRecordSize)
        return std::nullopt;
    SearchRecord r;
    r.command = GetText(in.subspan(kCommandAt, kTextFieldSize));
    r.operation = in[kOperationAt];
    r.typeOrStatus = in[kTypeAt];
    r.mac = GetBytes<6>(in.subspan(kMacAt));
    r.userName = GetText(in.subspan(kUserAt, kTextFieldSize));
    r.password = GetText(in.subspan(kPasswordAt, kTextFieldSize));
    r.ipAddress = GetBytes<4>(in.subspan(kIpAt));
    r.subnetMask = GetBytes<4>(in.subspan(kMaskAt));
    r.gateway = GetBytes<4>(in.subspan(kGatewayAt));
    r.dnsServer = GetBytes<4>(in.subspan(kDnsAt));
    r.webPort = platform::LoadLe16(&in[kPortAt]);
    return r;
}

// Only the command, the operation, our own address and port 3333 are set; the MAC, credentials and
// other addresses stay empty or zero.
SearchRecord MakeSearchRequest(const std::string& localAddress) {
    SearchRecord r;
    r.command = "AV_SEARCH";
    r.operation = static_cast<std::uint8_t>(SearchOperation::Search);
    r.ipAddress = AddressBytes(localAddress);
    r.webPort = kSearchRequestPort;
    return r;
}

SearchRecord MakeNetworkChangeRequest(NetworkChange kind, const DeviceNetworkFields& fields,
                                      const std::string& userName, const std::string& password) {
    SearchRecord r;
    const bool setIp = kind == NetworkChange::SetIp;
    r.command = setIp ? "AV_SET_IP" : "AV_RESET";
    r.operation = static_cast<std::uint8_t>(setIp ? SearchOperation::SetIp : SearchOperation::Reset);
    // The MAC comes from colon-separated hex text, which is the form FormatMac produces.
    HexTextToBytes(fields.macAddress, r.mac, ':');
    r.userName = userName.substr(0, kSearchCredentialMax);
    r.password = password.substr(0, kSearchCredentialMax);
    r.ipAddress = AddressBytes(fields.ipAddress);
    r.subnetMask = AddressBytes(fields.subnetMask);
    r.gateway = AddressBytes(fields.gateway);
    r.dnsServer = AddressBytes(fields.dnsServer);
    // The port is cut to 16 bits, so 70000 would be sent as 4464.
    r.webPort = static_cast<std::uint16_t>(fields.webPort);
    return r;
}

std::string FormatIpv4(const Ipv4Bytes& a) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return text;
}

std::string FormatMac(const MacBytes& m) {
    char text[18];
    // Six lower-case hex pairs and five colons make 17 characters plus the terminator.
    std::snprintf(text, sizeof text, "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x", m[0], m[1], m[2], m[3], m[4],
                  m[5]);
    return text;
}

std::uint8_t StoredDeviceType(std::uint8_t replyCode) {
    return FindDeviceType(replyCode) ? replyCode : kDefaultDeviceType;
}

std::string_view DeviceTypeText(std::uint8_t code) {
    // StoredDeviceType returns either a code from the table or 50, so the lookup always finds a
    // row.
    return FindDeviceType(StoredDeviceType(code))->text;
}

bool AcceptsNetworkChange(std::uint8_t storedCode) {
    const auto* row = FindDeviceType(storedCode);
    return row && row->takesNetworkChange;
}

std::array<std::string, kSearchColumnCount> SearchRowTexts(const SearchResultNode& node) {
    // The columns are address, MAC, port, type text, and "PREVIOUS" for the device used before
    // (empty otherwise).
    return {node.ipAddress, node.macAddress, std::to_string(node.webPort),
            std::string(DeviceTypeText(node.deviceType)), node.previouslyUsed ? "PREVIOUS" : ""};
}

const SearchResultNode& SearchResultList::Append(const SearchRecord& reply, unsigned lastMac1,
                                                 unsigned lastMac2) {
    SearchResultNode node;
    node.macAddress = FormatMac(reply.mac);
    node.ipAddress = FormatIpv4(reply.ipAddress);
    node.webPort = reply.webPort;
    node.gateway = FormatIpv4(reply.gateway);
    node.dnsServer = FormatIpv4(reply.dnsServer);
    node.subnetMask = FormatIpv4(reply.subnetMask);
    node.deviceType = StoredDeviceType(reply.typeOrStatus);
    // The index is the count before the push, so the nodes are numbered 0, 1, 2 in the order they
    // arrive.
    node.index = Count();
    // Only the last two MAC bytes are compared with the remembered pair.
    node.previouslyUsed = reply.mac[4] == lastMac1 && reply.mac[5] == lastMac2;
    nodes_.push_back(std::move(node));
    return nodes_.back();
}

const SearchResultNode* SearchResultList::Find(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return &nodes_[static_cast<std::size_t>(index)];
}

unsigned ExchangeMessage(const ExchangeOutcome& outcome) {
    using Stage = ExchangeOutcome::Stage;
    const bool setIp = outcome.kind == NetworkChange::SetIp;
    // The stage is checked first; the device's status is read only once an answer came.
    switch (outcome.stage) {
    case Stage::NoSocket:
    case Stage::NoBind:
    case Stage::WaitFailed:
        return 4014;
    case Stage::NoAnswer:
        return 4064;
    case Stage::ReceiveFailed:
        return 4059;
    case Stage::Answered:
        break;
    }
    switch (outcome.status) {
    case kSearchStatusDone:
        return setIp ? 4005 : 4062;
    case kSearchStatusRefusedLogin:
        return 4081;
    case kSearchStatusFixedAddress:
        return 4102;
    // Any other status gives the failure message for the kind of change.
    default:
        return setIp ? 4004 : 4061;
    }
}

void DeviceSearchForm::ClearResults() {
    results_.Clear();
    // -1 makes later Find calls give nullptr, so CheckTarget refuses until a row is selected
    // again.
    selected_ = -1;
}

void SearchResultList::ApplyChange(int index, const DeviceNetworkFields& fields) {
    if (index < 0 || index >= Count())
        return;
    // The MAC and device type keep the values from the reply.
    SearchResultNode& node = nodes_[static_cast<std::size_t>(index)];
    node.ipAddress = fields.ipAddress;
    node.webPort = static_cast<std::uint32_t>(fields.webPort);
    node.gateway = fields.gateway;
    node.dnsServer = fields.dnsServer;
    node.subnetMask = fields.subnetMask;
}

unsigned DeviceSearchForm::SelectRow(int row) {
    // The table row goes through IndexOfRow; when that index has no node, selected_ keeps it and
    // 4031 is returned.
    selected_ = results_.IndexOfRow(row);
    const SearchResultNode* node = results_.Find(selected_);
    if (!node)
        return 4031;
    fields_.ipAddress = node->ipAddress;
    fields_.macAddress = node->macAddress;
    fields_.webPort = static_cast<int>(node->webPort);
    fields_.gateway = node->gateway;
    fields_.dnsServer = node->dnsServer;
    fields_.subnetMask = node->subnetMask;
    return 0;
}

unsigned DeviceSearchForm::CheckSelection() const {
    // The -1 left by ClearResults gives 4044.
    return selected_ < 0 || selected_ > results_.Count() ? 4044 : 0;
}

unsigned DeviceSearchForm::CheckTarget() const {
    const SearchResultNode* node = results_.Find(selected_);
    if (!node)
        return 4035;
    // No node gives 4035; a device type that does not accept network changes gives 4036.
    return AcceptsNetworkChange(node->deviceType) ? 0 : 4036;
}

unsigned DeviceSearchForm::AcceptCredentials(NetworkChange kind, const std::string& userName,
                                             const std::string& password) {
    // A user name that passes stays stored even when the password is then refused.
    if (const unsigned refusal = SearchCredential(userName, kBadUserNameMessage, userName_))
        return refusal;
    if (const unsigned refusal = SearchCredential(password, kBadPasswordMessage, password_))
        return refusal;
    // A set-IP request with every field equal to the selected node's is refused with 4067; a reset
    // skips this comparison.
    if (kind == NetworkChange::SetIp) {
        const SearchResultNode* node = results_.Find(selected_);
        if (node && node->ipAddress == fields_.ipAddress && node->macAddress == fields_.macAddress &&
            node->gateway == fields_.gateway && node->dnsServer == fields_.dnsServer &&
            node->subnetMask == fields_.subnetMask &&
            static_cast<int>(node->webPort) == fields_.webPort)
            return 4067;
    }
    chosen_ = true;
    return 0;
}

SearchRecord DeviceSearchForm::ChangeRequest(NetworkChange kind) const {
    // The stored credentials are already limited to kSearchCredentialMax, so the cut in
    // MakeNetworkChangeRequest leaves them as they are.
    return MakeNetworkChangeRequest(kind, fields_, userName_, password_);
}

bool DeviceSearchForm::ApplyOutcome(const ExchangeOutcome& outcome) {
    using Stage = ExchangeOutcome::Stage;
    bool takeAddress = false;
    // The new address is taken whenever the request may have reached the device; a socket or bind
    // failure means nothing was sent.
    switch (outcome.stage) {
    case Stage::WaitFailed:
    case Stage::NoAnswer:
    case Stage::ReceiveFailed:
        takeAddress = true;
        break;
    case Stage::Answered:
        // A changed device is offered at its new address; a reset one is not.
        takeAddress = outcome.kind == NetworkChange::SetIp;
        break;
    case Stage::NoSocket:
    case Stage::NoBind:
        break;  // the reply port comes first: nothing was sent, nothing changed
    }
    if (takeAddress)
        chosenAddress_ = fields_.ipAddress;
    // The list is updated only for a completed set-IP whose selected node still exists. The return
    // value tells the caller whether the list changed.
    const bool changed = outcome.stage == Stage::Answered && outcome.kind == NetworkChange::SetIp &&
                         outcome.status == kSearchStatusDone && results_.Find(selected_);
    if (changed)
        results_.ApplyChange(selected_, fields_);
    return changed;
}

void DeviceSearchForm::ChooseSelected() {
    // Without a selected node, neither the address nor chosen_ changes.
    if (results_.Find(selected_)) {
        chosenAddress_ = fields_.ipAddress;
        chosen_ = true;
    }
}

}  // namespace session
