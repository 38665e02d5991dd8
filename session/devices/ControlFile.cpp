/*
 * Reads and writes the control-device command file. ParseControlFile walks the text line by line,
 * switches state on each bracketed header, and fills the records announced by the device-number
 * count in the order their names appear. It accepts the file only when an EOF section holds END.
 * LoadControlFile caps the size and reads the file before parsing it, and ControlFileText writes
 * records back in the same section form. BindControlProtocols must run after parsing: it points
 * each linked-device type at a record, and any later Clear or count line drops or invalidates
 * those pointers.
 */
#include "session/devices/ControlFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace mainwindow {

namespace {

// The file is small; anything far larger is not a command file.
constexpr std::uintmax_t kControlFileMaxBytes = 4 * 1024 * 1024;

// Each index is the position of its header in kControlSectionTable; commands run from [CH1] at 2
// to [SEQUENCE] at 68, which gives the 67 command slots.
constexpr int kNoSection = -1;
constexpr int kSectionDeviceNumber = 0;
constexpr int kSectionDeviceName = 1;
constexpr int kSectionFirstCommand = 2;
constexpr int kSectionLastCommand = 68;
constexpr int kSectionParameter = 69;
constexpr int kSectionPower = 70;
constexpr int kSectionEof = 71;
constexpr int kSectionDisplay = 72;

// Section headers by section index.
constexpr std::string_view kControlSectionTable[] = {
    "[DEVICE NUMBER]", "[DEVICE NAME]", "[CH1]", "[CH2]", "[CH3]", "[CH4]", "[CH5]", "[CH6]",
    "[CH7]", "[CH8]", "[CH9]", "[CH10]", "[CH11]", "[CH12]", "[CH13]", "[CH14]", "[CH15]",
    "[CH16]", "[UP_PIP]", "[UP_QUAD]", "[4CUT]", "[9CUT]", "[16CUT]", "[PIP]", "[POP]",
    "[58317]", "[AUTO]", "[ESC]", "[VCR]", "[LIVE]", "[QUAD]", "[FREEZE]", "[ZOOM_IN]",
    "[ZOOM_OUT]", "[FOCUS_IN]", "[FOCUS_OUT]", "[PLUSE]", "[MINUS]", "[REMOTE_RECORD]",
    "[REBOOT]", "[ESCAPE]", "[SEC_ENTER]", "[STOP_RECORD]", "[RECORDING]", "[ZOOM]", "[SELECT]",
    "[LOCK]", "[SEARCH]", "[ENTER]", "[STOP]", "[RECORD]", "[REW]", "[FAST]", "[PAUSE]",
    "[SLOW]", "[PLAY]", "[JOYSTICK_LEFT]", "[JOYSTICK_UP]", "[JOYSTICK_MENU]",
    "[JOYSTICK_DOWN]", "[JOYSTICK_RIGHT]", "[TURBO]", "[PTZ]", "[ALARM]", "[ZOOM_IN_MAX]",
    "[ZOOM_OUT_MAX]", "[DIGITAL_ZOOM]", "[SET]", "[SEQUENCE]", "[PARAMETER]", "[POWER]",
    "[EOF]", "[DISPLAY]",
};
static_assert(std::size(kControlSectionTable) == 73);

// The match is exact against an already upper-cased line, so a header with trailing spaces is not
// found and gives kNoSection.
int FindSection(std::string_view header) {
    for (std::size_t i = 0; i < std::size(kControlSectionTable); ++i)
        if (kControlSectionTable[i] == header)
            return static_cast<int>(i);
    return kNoSection;
}

// Only the printable characters of a line count, upper-cased, at most kControlLineMax.
std::string KeptLine(std::string_view raw) {
    std::string line;
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            continue;
        if (line.size() < kControlLineMax)
            line.push_back(platform::AsciiUpper(c));
    }
    return line;
}

// Only upper-case hex letters are accepted; KeptLine has already upper-cased the text.
std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// Past the end it yields '\0', which no parser accepts as a digit.
char CharAt(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }

// Two characters as a hex byte; a character that is no hex digit counts 0.
std::uint8_t ParseHexByte(std::string_view line, std::size_t at) {
    // A missing second digit still counts as 0, so "X5" at the line's end gives 5*16+0 = 0x50.
    const unsigned high = HexDigit(CharAt(line, at)).value_or(0);
    const unsigned low = HexDigit(CharAt(line, at + 1)).value_or(0);
    return static_cast<std::uint8_t>(high * 16 + low);
}

// Leading decimal digits after any spaces; nullopt when there are none.
std::optional<std::uint32_t> ParseDecimal(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos || !(line[i] >= '0' && line[i] <= '9'))
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = std::min<std::uint64_t>(value * 10 + (line[i] - '0'), UINT32_MAX);
    return static_cast<std::uint32_t>(value);
}

// "0xNN 0xB1 0x%D ...": a count, then that many items, each after an "X".
// False when the line has no count or ends before its items (the missing bytes stay 0).
bool ParseCommandTemplate(std::string_view line, ControlCommandTemplate& out) {
    // The template is reset first, so each line of a command section replaces the one before it
    // and the last line wins.
    out = {};
    const auto countAt = line.find('X');
    if (countAt == std::string_view::npos)
        return false;
    // For example, "0X03 0XB1 0X%D 0X05" reads count 3 at the first X. The items then give 0xB1,
    // placeholder 13 (bit 1 set) and 0x05. A count of 0 leaves the template empty and still
    // returns true.
    const std::uint8_t count = ParseHexByte(line, countAt + 1);
    out.pBytes.assign(count, 0);
    // Skipping the two digits lets the next search find the item's X in both the spaced form and
    // the compact "X03XB1" form.
    std::size_t from = countAt + 3;
    for (std::size_t i = 0; i < count; ++i) {
        const auto x = from < line.size() ? line.find('X', from) : std::string_view::npos;
        if (x == std::string_view::npos)
            return false;
        const auto placeholder = HexDigit(CharAt(line, x + 2));
        // A '%' followed by a non-hex character is not a placeholder; it falls to ParseHexByte,
        // where '%' counts 0.
        if (CharAt(line, x + 1) == '%' && placeholder) {
            out.pBytes[i] = static_cast<std::uint8_t>(*placeholder);
            out.placeholders.set(i);
        } else {
            out.pBytes[i] = ParseHexByte(line, x + 1);
        }
        from = x + 3;
    }
    return true;
}

// "%d = 0xNN": parameter d (0-9) takes the byte. False when the line does not say both.
bool ParseParameter(std::string_view line, ControlProtocolRecord& record) {
    const auto percent = line.find('%');
    if (percent == std::string_view::npos)
        return false;
    const char digit = CharAt(line, percent + 1);
    if (digit < '0' || digit > '9')
        return false;
    const auto x = line.find('X', percent + 2);
    if (x == std::string_view::npos)
        return false;
    // Only one digit is read, so parameter slots 10-15 cannot be set from the file. For example,
    // "%3 = 0X1A" stores 0x1A in slot 3.
    record.byParams[digit - '0'] = ParseHexByte(line, x + 1);
    return true;
}

}  // namespace

const ControlProtocolRecord* ControlFile::ProtocolOf(std::uint8_t typeCode) const {
    // The pointers in bound_ point into records_ and are valid only until the next Clear or
    // device-number line.
    return typeCode < bound_.size() ? bound_[typeCode] : nullptr;
}

void ControlFile::Clear() {
    records_.clear();
    // Bindings are reset together with the records because they would otherwise point at freed
    // records.
    bound_.fill(nullptr);
}

std::filesystem::path ControlFilePath() {
    const auto folder = platform::ProgramFolder();
    // When no shipped copy is found, the plain program-folder path is returned even if no file is
    // there.
    return platform::FindShippedFile(folder, "CtrlFile.ini").value_or(folder / "CtrlFile.ini");
}

ControlFileResult LoadControlFile(const std::filesystem::path& path, ControlFile& file) {
    file.Clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::string content;
    if (ec || size > kControlFileMaxBytes || !platform::ReadWholeFile(path, content))
        return {false, {{kMsgControlFileUnreadable, 0}}};
    return ParseControlFile(content, file);
}

ControlFileResult ParseControlFile(std::string_view content, ControlFile& file) {
    file.Clear();
    ControlFileResult result;
    auto report = [&](unsigned id, std::size_t line) { result.problems.push_back({id, line}); };

    // Parser state persists across lines: the current section, the record that command lines fill,
    // and the next unnamed record.
    int section = kNoSection;
    ControlProtocolRecord* record = nullptr;  // the record started last
    std::size_t nextRecord = 0;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        auto end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string line = KeptLine(content.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;

        // Leading spaces are kept, so a line like " ;note" is not a comment.
        if (line.empty() || line[0] == ';')
            continue;
        // Any line starting with '[' counts as a header. An unknown one sets kNoSection, so each
        // of its data lines is reported.
        if (line[0] == '[') {
            section = FindSection(line);
            continue;
        }
        if (section == kNoSection) {
            report(kMsgControlLineWithoutSection, lineNumber);
            continue;
        }
        if (section == kSectionEof) {
            // END returns at once, and the rest of the content is never read. Other lines in this
            // section are ignored.
            if (line == "END") {
                result.ok = true;
                return result;
            }
            continue;
        }
        if (section == kSectionDeviceNumber) {
            const auto count = ParseDecimal(line);
            if (!count || *count > kControlRecordMax) {
                report(kMsgControlLineWithoutSection, lineNumber);
                continue;
            }
            // A second count line discards every record read so far and starts naming from the
            // first record again.
            file.records_.assign(*count, ControlProtocolRecord{});
            record = nullptr;
            nextRecord = 0;
            continue;
        }
        if (section == kSectionDeviceName) {
            if (nextRecord >= file.records_.size()) {
                // More names than the announced count: no record to hold it.
                report(kMsgControlLineWithoutSection, lineNumber);
                continue;
            }
            // Each name line takes the next record, even when several sit under one header, and
            // its following sections fill that record.
            record = &file.records_[nextRecord++];
            record->szName = line.substr(0, kControlNameMax);
            continue;
        }
        if (!record) {
            // A command, parameter, power or display line before any device name.
            report(kMsgControlLineWithoutSection, lineNumber);
            continue;
        }
        bool understood = true;
        // Subtracting the first command index maps [CH1] to Commands[0].
        if (section >= kSectionFirstCommand && section <= kSectionLastCommand)
            understood = ParseCommandTemplate(line, record->Commands[section - kSectionFirstCommand]);
        else if (section == kSectionPower)
            understood = ParseCommandTemplate(line, record->Power);
        else if (section == kSectionParameter)
            understood = ParseParameter(line, *record);
        else if (section == kSectionDisplay)
            record->byDisplay = static_cast<std::uint8_t>(ParseDecimal(line).value_or(0));
        if (!understood)
            report(kMsgControlTemplateShort, lineNumber);
    }
    // The data ended before the end line: the file is cut short.
    file.Clear();
    report(kMsgControlFileUnreadable, 0);
    return result;
}

namespace {

std::string Hex(std::uint8_t b) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // The digits are upper-case; for example, 0xB1 becomes "B1".
    return {kDigits[b >> 4], kDigits[b & 0xF]};
}

// "0xNN 0xB1 0x%D ...", or "XNNXB1X%D..." where the spaced form would not
// fit on a line the reader keeps.
std::string TemplateLine(const ControlCommandTemplate& t) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < t.pBytes.size(); ++i) {
        const std::uint8_t b = t.pBytes[i];
        // A placeholder holds 0-15, so Hex gives "0D" and dropping the first digit writes "%D",
        // which the reader parses two characters after the X.
        items.push_back(t.IsPlaceholder(i) ? "%" + Hex(b).substr(1) : Hex(b));
    }
    // The spaced form costs 4 characters plus 5 per item, so 25 items make 129 and fit while 26
    // switch to the compact form.
    const bool spaced = 4 + 5 * items.size() <= kControlLineMax;
    std::string line = (spaced ? "0x" : "X") + Hex(t.byCount());
    for (const auto& item : items)
        line += (spaced ? " 0x" : "X") + item;
    return line;
}

// The header is repeated before every value. This works because the reader keeps its section and
// record state across headers.
void AddSection(std::string& text, int section, std::string_view data) {
    text += kControlSectionTable[section];
    text += '\n';
    text += data;
    text += '\n';
}

}  // namespace

std::string ControlFileText(std::span<const ControlProtocolRecord> records) {
    std::string text;
    std::size_t named = 0;
    for (const auto& record : records)
        named += record.szName.empty() ? 0 : 1;
    // Only named records are counted, because the reader hands names to the announced records in
    // order. Three records with one unnamed give "2".
    AddSection(text, kSectionDeviceNumber, std::to_string(named));
    for (const auto& record : records) {
        if (record.szName.empty())
            continue;
        AddSection(text, kSectionDeviceName, record.szName);
        // Zero parameters are skipped because a freshly announced record already holds 0, so the
        // text reads back the same.
        for (std::size_t d = 0; d < 10; ++d) {
            if (record.byParams[d] == 0)
                continue;
            AddSection(text, kSectionParameter,
                       std::string{'%', static_cast<char>('0' + d)} + " = 0x" + Hex(record.byParams[d]));
        }
        for (std::size_t c = 0; c < record.Commands.size(); ++c)
            if (record.Commands[c].byCount() != 0)
                AddSection(text, kSectionFirstCommand + static_cast<int>(c), TemplateLine(record.Commands[c]));
        if (record.Power.byCount() != 0)
            AddSection(text, kSectionPower, TemplateLine(record.Power));
        if (record.byDisplay != 0)
            AddSection(text, kSectionDisplay, std::to_string(record.byDisplay));
    }
    // Without this final section the reader would reject the whole text as cut short.
    AddSection(text, kSectionEof, "END");
    return text;
}

bool BindControlProtocols(ControlFile& file) {
    // Names stored by the parser are upper-case, so only a type name written in upper case can
    // match. A type with no match stays null.
    for (std::size_t type = 0; type < kLinkedDeviceTypeCount; ++type) {
        file.bound_[type] = nullptr;
        for (const auto& record : file.records_) {
            if (record.szName == kLinkedDeviceTypes[type].pszName) {
                file.bound_[type] = &record;
                break;
            }
        }
    }
    return true;
}

}  // namespace mainwindow
