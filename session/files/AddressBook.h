#pragma once
// The address book: the devices the operator connects to, kept in IPRecord.dat
// in the program folder as 400-byte records without a header.
//
// Record layout (little-endian): check code 0x12121212, user name [128],
// check code 0x4C4C4C4C, device address [128], check code 0x8A8A8A8A,
// comment [128], web port u16, two zero bytes. A text field holds at most 127
// bytes followed by zeros.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "session/login/LoginForm.h"

namespace session {

inline constexpr std::size_t kIPRecordSize = 400;
inline constexpr std::size_t kIPRecordTextField = 128;
inline constexpr std::size_t kIPRecordTextMax = kIPRecordTextField - 1;
inline constexpr const char* kIPRecordFileName = "IPRecord.dat";
// Ten thousand entries; a larger file is not an address book of ours.
inline constexpr std::uintmax_t kIPRecordFileMaxBytes = 10000 * kIPRecordSize;

// Message ids of the address book.
inline constexpr unsigned kMsgChooseSomething = 4050;     // "WYBIERZ" without a row
inline constexpr unsigned kMsgSelectEntry = 4052;         // "EDYCJA" / "USUŃ" without a row
inline constexpr unsigned kMsgWebPortRange = 4053;        // port outside 1 ~ 9999
inline constexpr unsigned kMsgUserAndAddressEmpty = 4079; // user name or address empty

// Typed text with a character Windows-1250 lacks, which no text field of the record can
// hold: the same refusal as the login's.
inline constexpr unsigned kMsgTextWithoutWindows1250 = kCredentialsNotForDeviceMessage;
// An edit's port that the record's 16 bits cannot hold (not a whole number within
// 0 ~ 65535). It has no text of its own: the window asks for the number as its data
// exchange asks for any number out of range.
inline constexpr unsigned kRefusalPortNotHeld = 0x10000;

inline constexpr int kMinWebPort = 1;
inline constexpr int kMaxWebPort = 9999;
inline constexpr int kMaxRecordPort = 0xFFFF;

// One address-book entry; texts are UTF-8. This is also what a choice hands to
// the login dialog (user, address and port go into its fields).
struct IPRecord {
    std::string user;
    std::string address;  // as typed: dotted IPv4 text or a host name
    std::string comment;
    std::uint16_t webPort = 0;

    bool operator==(const IPRecord&) const = default;
};

using IPRecordBytes = std::array<std::uint8_t, kIPRecordSize>;

// The bytes a text field stores (at most 127, no zero): the text cut, between characters,
// to the longest start that fits, as Windows-1250 whenever every character has a form
// there and the bytes read back as the same text, otherwise as UTF-8. Storing the text
// that reads back from these bytes writes these bytes again. Typed text without a
// Windows-1250 form never comes here (Add and Replace refuse it); such text comes only
// from a book that already holds it as UTF-8, and goes back as those bytes.
std::string EncodeTextField(std::string_view utf8);
// The text as it will read back after saving.
std::string FitTextField(std::string_view utf8);

IPRecordBytes EncodeIPRecord(const IPRecord& record);
// nullopt when a check code is wrong; `badCheck` then says which (1-3).
std::optional<IPRecord> DecodeIPRecord(std::span<const std::uint8_t, kIPRecordSize> bytes,
                                       int* badCheck = nullptr);

// The port typed as decimal text, when it is a whole number within 1 ~ 9999 (an
// added entry's) or within 0 ~ 65535 (an edited entry's: what the record holds).
// Longer numbers are refused, never wrapped into 16 bits.
std::optional<std::uint16_t> ParseWebPort(std::string_view text);
std::optional<std::uint16_t> ParseRecordPort(std::string_view text);

// The edit row of the address book, as typed.
struct AddressFields {
    std::string user;
    std::string address;
    std::string port;
    std::string comment;
};

class AddressBook {
public:
    static std::filesystem::path DefaultPath();  // IPRecord.dat in the program folder

    // Reads every whole record; a shorter remainder at the end is ignored.
    // A missing file is created empty. Fails (and keeps no entries) when the
    // file cannot be read or created, or a record has a wrong check code; the
    // file is left as it was. A file larger than kIPRecordFileMaxBytes fails
    // too, and is moved aside (platform::MoveFileAside).
    platform::FileResult Load(const std::filesystem::path& path);
    // The same for the file's bytes; `name` goes into the error text.
    platform::FileResult Parse(std::string_view content, const std::string& name);
    // Replaces the file with the entries in list order; on failure the old
    // file stays whole. An entry that still holds what it was loaded with is
    // written back byte for byte.
    platform::FileResult Save(const std::filesystem::path& path) const;

    const std::vector<IPRecord>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }

    // Both return 0 when stored, else the refusal, and store nothing then. Texts are
    // stored as they will read back from the file.
    // Add refuses an empty user name or address (4079), then a port outside 1 ~ 9999
    // (4053), then a text without a Windows-1250 form (kMsgTextWithoutWindows1250).
    unsigned Add(const AddressFields& fields);
    // Replace stores the fields as typed, empty ones too, with any port the record
    // holds; it refuses only a port it cannot hold (kRefusalPortNotHeld), then a text
    // the person changed to one without a Windows-1250 form; a text left as the entry
    // held it is kept, whatever bytes the file had for it.
    unsigned Replace(std::size_t index, const AddressFields& fields);
    void Remove(std::size_t index);

private:
    std::vector<IPRecord> entries_;
    // Beside each entry: the record it was read from, while it still reads the same.
    std::vector<std::optional<IPRecordBytes>> loaded_;
};

}  // namespace session
