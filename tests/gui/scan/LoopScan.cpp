/*
 * Finds places in C++ source text that start a nested Qt event loop and reports each one as a
 * file, a line and a short description. ScanText first runs CodeOnly, which blanks comments and
 * literals and keeps the string texts aside. It then looks for exec( calls, then a table of
 * patterns for static dialogs and event pumps, then string texts that name exec, and finally sorts
 * the hits by line. Inside an exec() override, a call is passed over only when it calls a declared
 * direct base's exec() on the object itself with no arguments, and DeclaredBases supplies the
 * class-to-base map for that check. ScanRepository reads every source file under the folders
 * ScannedFolders picks, except the guard, and collects the bases from all of them before scanning
 * any, so a base clause in a header reaches the exec() override in its source file.
 */
#include "LoopScan.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <utility>

namespace fs = std::filesystem;

namespace loopscan {

// Compared only with the names of top-level folders, exactly and case-sensitively, so a nested
// folder that has one of these names is still scanned.
const std::vector<Excluded> kExcludedFolders = {
    {"tests", "the suites and the device simulator drive loops of their own"},
    {"fuzz", "the fuzz targets feed parsers; no window, no loop"},
    {"bench", "the benchmarks time code; no window, no loop"},
};

namespace {

// Blanking keeps the length of the text, so these positions hold in both the original text and the
// blanked code; `text` is the content between the delimiters, without any prefix.
struct Literal {
    std::size_t from;  // its opening quote
    std::size_t to;    // past its closing quote
    std::string text;
};

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The code with comments, string and character literals blanked (line breaks
// kept), so a word in a comment or a text is no hit; the texts go to `texts`.
std::string CodeOnly(std::string_view text, std::vector<Literal>& texts) {
    // Same length as the input, so any position found in the code is also a position in the text,
    // and LineOf counts the same line breaks.
    std::string code(text);
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < code.size(); ++i)
            if (code[i] != '\n')
                code[i] = ' ';
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // At the end of the text `next` is '\0', so a trailing '/' starts neither kind of comment.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const std::size_t end = text.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            blank(i, stop);
            i = stop;
        } else if (c == '/' && next == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R' && (i < 2 || !IdentifierChar(text[i - 2]) ||
                                                                  text[i - 2] == '8' || text[i - 2] == 'L' ||
                                                                  text[i - 2] == 'u' || text[i - 2] == 'U')) {
            // R"delim( ... )delim"
            const std::size_t open = text.find('(', i);
            // This branch is reached only when R stands alone or follows 8, L, u or U, so an
            // identifier that ends in R before a quote starts an ordinary text; if no '(' follows,
            // the rest of the file is blanked and no text is recorded.
            if (open == std::string_view::npos) {
                blank(i, text.size());
                break;
            }
            // For R"x(QEventLoop)x" the delimiter is "x" and the closing sequence is )x", so the
            // recorded text is QEventLoop.
            const std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
            const std::size_t end = text.find(close, open);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + close.size();
            // When there is no closing sequence, `end` is npos and the min() limits the substring
            // to the end of the text.
            texts.push_back({i, stop, std::string(text.substr(open + 1, std::min(end, text.size()) - open - 1))});
            blank(i, stop);
            i = stop;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A character literal, or a text; a quote after a digit is a digit separator.
            std::size_t j = i + 1;
            // A backslash steps over the next character, so "\"" does not end the text; a line
            // break ends an unclosed literal. A quote after a hex digit, as in 1'000, never gets
            // here.
            while (j < text.size() && text[j] != c && text[j] != '\n')
                j += text[j] == '\\' ? 2 : 1;
            // After a trailing backslash, j can pass the end by one, so stop is limited to the
            // text size.
            const std::size_t stop = std::min(j + 1, text.size());
            // Only double-quoted texts are kept for the by-name check; character literals are only
            // blanked.
            if (c == '"')
                texts.push_back({i, stop, std::string(text.substr(i + 1, std::min(j, text.size()) - i - 1))});
            blank(i, stop);
            i = stop;
        } else {
            ++i;
        }
    }
    return code;
}

// Adjacent texts ("ex" "ec") are one text, as the compiler joins them.
std::vector<Literal> Joined(std::string_view text, const std::vector<Literal>& texts) {
    // Expects the texts in position order. For "ex" "ec", the result is one literal with the first
    // literal's start, the second literal's end and the text "exec"; a comma or any other token
    // between two texts keeps them apart.
    std::vector<Literal> joined;
    for (const Literal& literal : texts) {
        if (!joined.empty()) {
            const std::string_view between = text.substr(joined.back().to, literal.from - joined.back().to);
            // Only blanks and a prefix (u8, L, u, U, R) between them.
            if (std::all_of(between.begin(), between.end(), [](char c) {
                    return std::isspace(static_cast<unsigned char>(c)) || c == 'u' || c == 'U' || c == 'L' ||
                           c == 'R' || c == '8';
                })) {
                joined.back().text += literal.text;
                joined.back().to = literal.to;
                continue;
            }
        }
        joined.push_back(literal);
    }
    return joined;
}

int LineOf(const std::string& code, std::size_t position) {
    // Counts the line breaks before `position`, which must not be past the end of the code.
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// `open` must be the index of a '{'. Braces in comments and texts are already blanked, so they do
// not upset the depth; an unbalanced brace gives code.size().
std::size_t MatchingBrace(const std::string& code, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{')
            ++depth;
        else if (code[i] == '}' && --depth == 0)
            return i;
    }
    return code.size();
}

// The last name of a qualified name or a template ("a::B<C>" gives "B").
std::string LastName(std::string name) {
    // Cuts at the first '<' and then takes what follows the last ':', so "a::B<C>" gives "B" and
    // "::QDialog " gives "QDialog".
    if (const std::size_t angle = name.find('<'); angle != std::string::npos)
        name.erase(angle);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// `open` is the index of the class's '{' and `close` the index of its matching '}'.
struct ClassBody {
    std::string name;
    std::size_t open;
    std::size_t close;
};

// The heads of class definitions: the name (after an optional export macro) and the base clause.
const std::regex& ClassHead() {
    // Group 1 is the class name and group 2 the base clause, starting with its ':'. The negative
    // lookahead stops "class X final : public QDialog {" from reading X as a macro, so the name is
    // X; in "class EXPORT Dialog : Base {" the name is Dialog.
    static const std::regex head(R"(\b(?:class|struct)\s+(?:[A-Z_][A-Z0-9_]*\s+(?!final\b))?(\w+)\s*(?:final\s*)?(:[^{;]*)?\{)");
    return head;
}

std::vector<ClassBody> ClassBodies(const std::string& code) {
    std::vector<ClassBody> bodies;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), ClassHead()); it != std::sregex_iterator(); ++it) {
        // The match ends at the '{', so its last character is the opening brace.
        const auto open = static_cast<std::size_t>(it->position() + it->length() - 1);
        bodies.push_back({(*it)[1].str(), open, MatchingBrace(code, open)});
    }
    return bodies;
}

// The body of an exec() override and the class whose override it is.
struct OverrideBody {
    std::size_t open;
    std::size_t close;
    // Left empty when an unqualified definition has no class around it.
    std::string owner;
};

std::vector<OverrideBody> ExecOverrideBodies(const std::string& code) {
    // Needs empty parentheses and a '{', so a declaration such as "int exec() override;" is never
    // a body.
    static const std::regex definition(R"(\bint\s+((?:\w+\s*::\s*)*)exec\s*\(\s*\)\s*(?:override\s*|final\s*)*\{)");
    std::vector<OverrideBody> bodies;
    // The class bodies are found only once, and only if an unqualified definition needs them.
    std::optional<std::vector<ClassBody>> classes;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator(); ++it) {
        const auto open = static_cast<std::size_t>(it->position() + it->length() - 1);
        std::string owner;
        if (std::string qualifier = (*it)[1].str(); !qualifier.empty()) {
            // int X::exec() { ... }
            qualifier.erase(qualifier.rfind(':') - 1);
            owner = LastName(qualifier);
        } else {
            // Inline in its class: the innermost class around it.
            if (!classes)
                classes = ClassBodies(code);
            // Among the classes whose braces hold the definition's brace, the one that opens
            // latest is the innermost.
            const ClassBody* innermost = nullptr;
            for (const ClassBody& c : *classes)
                if (c.open < open && open < c.close && (!innermost || c.open > innermost->open))
                    innermost = &c;
            if (innermost)
                owner = innermost->name;
        }
        bodies.push_back({open, MatchingBrace(code, open), owner});
    }
    return bodies;
}

// Whether the text before `at` (blanks skipped) ends in a member access on
// another object: "x." or "x->", not "this->".
bool OnAnotherObject(const std::string& code, std::size_t at) {
    // With `at` at the start of the qualifier: "o.QDialog::" and "p->QDialog::" count as another
    // object, while "this->QDialog::" and "::QDialog::" do not; "mythis->" counts as another
    // object because of the identifier check before "this".
    std::size_t i = at;
    while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])))
        --i;
    if (i > 0 && code[i - 1] == '.')
        return true;
    if (i < 2 || code[i - 1] != '>' || code[i - 2] != '-')
        return false;
    i -= 2;
    while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])))
        --i;
    const bool self = i >= 4 && code.compare(i - 4, 4, "this") == 0 && (i == 4 || !IdentifierChar(code[i - 5]));
    return !self;
}

// `openParen` is the '(' that ends the exec match.
bool EmptyArguments(const std::string& code, std::size_t openParen) {
    std::size_t i = openParen + 1;
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
        ++i;
    return i < code.size() && code[i] == ')';
}

// Checks direct bases only; an owner that is missing from the map, or empty, has no bases.
bool IsBaseOf(const Bases& bases, const std::string& owner, const std::string& base) {
    const auto it = bases.find(owner);
    return it != bases.end() && std::find(it->second.begin(), it->second.end(), base) != it->second.end();
}

}  // namespace

// Comments are blanked first, so a commented-out class head declares nothing. A class without a
// base clause gets no entry, and a name that is declared twice in one text collects both lists.
Bases DeclaredBases(std::string_view text) {
    std::vector<Literal> texts;
    const std::string code = CodeOnly(text, texts);
    Bases bases;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), ClassHead()); it != std::sregex_iterator(); ++it) {
        if (!(*it)[2].matched)
            continue;
        // ": public A, private b::C<D, E>" split at the commas outside angle brackets.
        const std::string clause = (*it)[2].str().substr(1);
        // Starts with one empty part, and each comma outside angle brackets starts another, so ":
        // public A, private b::C<D, E>" splits into " public A" and " private b::C<D, E>", which
        // give "A" and "C".
        std::vector<std::string> parts(1);
        int depth = 0;
        for (const char c : clause) {
            depth += c == '<' ? 1 : c == '>' ? -1 : 0;
            if (c == ',' && depth == 0)
                parts.emplace_back();
            else
                parts.back() += c;
        }
        auto& list = bases[(*it)[1].str()];
        // Removes any run of access and virtual words in front of the base name.
        static const std::regex words(R"(^\s*(?:(?:public|protected|private|virtual)\s+)*)");
        for (const std::string& part : parts)
            list.push_back(LastName(std::regex_replace(part, words, "")));
    }
    return bases;
}

std::vector<Hit> ScanText(const std::string& file, std::string_view text, const Bases& known) {
    std::vector<Literal> literals;
    const std::string code = CodeOnly(text, literals);
    std::vector<Hit> hits;
    // The line is counted in the blanked code, which has the same line breaks as the text.
    const auto hit = [&](std::size_t position, std::string what) {
        hits.push_back({file, LineOf(code, position), std::move(what)});
    };

    // exec( as a call: not the declaration or definition of an exec() override,
    // and inside such an override not the base's exec() on the dialog itself.
    if (code.find("exec") != std::string::npos) {
        // Needs "exec" as a whole word followed by '(', so "execute(" and "Executor" never match.
        static const std::regex exec(R"(\bexec\s*\()");
        // Only the part of the line before the match is checked, so "int X::exec()" on one line is
        // taken as a declaration or definition and skipped.
        static const std::regex declared(R"(\bint\s+(?:\w+\s*::\s*)*$)");
        // Captures the qualifier chain just before exec. For "::QDialog::exec" it gets
        // "QDialog::", because the leading "::" has no word in front of it.
        static const std::regex qualified(R"(((?:\w+\s*::\s*)+)$)");
        const auto bodies = ExecOverrideBodies(code);
        // The text's own classes replace the entries in `known`; they are parsed only when an
        // override exists, since only then are they looked up.
        Bases bases = known;
        if (!bodies.empty())
            for (auto& [name, list] : DeclaredBases(text))
                bases[name] = list;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), exec); it != std::sregex_iterator(); ++it) {
            const auto at = static_cast<std::size_t>(it->position());
            const std::size_t lineStart = code.rfind('\n', at) == std::string::npos ? 0 : code.rfind('\n', at) + 1;
            const std::string before = code.substr(lineStart, at - lineStart);
            if (std::regex_search(before, declared))
                continue;
            std::smatch qualifier;
            if (std::regex_search(before, qualifier, qualified)) {
                std::string name = qualifier[1].str();
                // "a::QDialog::" becomes "a::QDialog", which LastName turns into "QDialog".
                name.erase(name.rfind(':') - 1);
                const std::size_t qualifierStart = lineStart + static_cast<std::size_t>(qualifier.position(1));
                // Searching from the back finds the override that opens latest and still contains
                // the call, which is the innermost one.
                const auto body = std::find_if(bodies.rbegin(), bodies.rend(), [&](const OverrideBody& b) {
                    return at > b.open && at < b.close;
                });
                // The call is skipped only when all four conditions hold. Given int X::exec(){
                // return QDialog::exec(); } and class X : public QDialog, it is skipped; without
                // the class declaration, X has no known bases and the call is reported as
                // "QDialog::exec(".
                if (body != bodies.rend() && IsBaseOf(bases, body->owner, LastName(name)) &&
                    EmptyArguments(code, static_cast<std::size_t>(it->position() + it->length() - 1)) &&
                    !OnAnotherObject(code, qualifierStart))
                    continue;
            }
            // What it is called on: the expression just before it.
            const std::size_t start = before.find_last_not_of(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.:->");
            hit(at, (start == std::string::npos ? before : before.substr(start + 1)) + "exec(");
        }
    }

    struct Pattern {
        // A plain substring test that skips a file quickly; `word` has to appear in every match of
        // the regex, or real hits would be missed.
        const char* word;  // in every match: files without it are not searched
        std::regex regex;
        const char* what;
    };
    // Built once. The optional "(\s*\()?" puts the opening parenthesis into the reported text, as
    // in "QMessageBox::warning("; constants such as QMessageBox::Warning or QInputDialog::IntInput
    // fail the name lists.
    static const Pattern patterns[] = {
        {"QMessageBox",
         std::regex(R"(\bQMessageBox\s*::\s*(information|warning|critical|question|about|aboutQt)\b(\s*\()?)"),
         "a static QMessageBox"},
        {"aboutQt", std::regex(R"(\bQApplication\s*::\s*aboutQt\b(\s*\()?)"), "the about-Qt box"},
        {"QInputDialog", std::regex(R"(\bQInputDialog\s*::\s*get\w*(\s*\()?)"), "a static QInputDialog prompt"},
        {"QFileDialog", std::regex(R"(\bQFileDialog\s*::\s*get\w*(\s*\()?)"), "a static QFileDialog"},
        {"QColorDialog", std::regex(R"(\bQColorDialog\s*::\s*get\w*(\s*\()?)"), "a static QColorDialog"},
        {"QFontDialog", std::regex(R"(\bQFontDialog\s*::\s*get\w*(\s*\()?)"), "a static QFontDialog"},
        // Its modality is set in too many ways to follow (setModal, setWindowModality, open(), a
        // parent's attribute); once modal, every setValue() handles the waiting events.
        {"QProgressDialog", std::regex(R"(\bQProgressDialog\b)"), "a QProgressDialog, whose setValue pumps when modal"},
        {"processEvents", std::regex(R"(\bprocessEvents\b(\s*\()?)"), "processEvents"},
        {"QEventLoop", std::regex(R"(\bQEventLoop\b)"), "QEventLoop"},
        {"sendPostedEvents", std::regex(R"(\bsendPostedEvents\b(\s*\()?)"), "sendPostedEvents"},
        {"qWait", std::regex(R"(\bqWait(For)?\b(\s*\()?)"), "a test wait that pumps"},
        {"QSignalSpy", std::regex(R"(\bQSignalSpy\b)"), "QSignalSpy, whose wait() runs a loop"},
        {"exec", std::regex(R"(&\s*(?:\w+\s*::\s*)+exec\b)"), "a member pointer to exec"},
    };
    // Each pattern scans the whole code separately, so until the sort below the hits are grouped
    // by pattern.
    for (const Pattern& pattern : patterns) {
        if (code.find(pattern.word) == std::string::npos)
            continue;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern.regex); it != std::sregex_iterator();
             ++it)
            hit(static_cast<std::size_t>(it->position()), std::string(pattern.what) + ": " + it->str());
    }

    // A dialog's exec() called by its name (QMetaObject::invokeMethod(d, "exec"), a SLOT-style "1exec()").
    static const std::regex byName(R"(^\s*[0-9]?\s*exec\s*(\(.*\))?\s*$)");
    // Joined texts are matched whole, so "exec", "exec()", "1exec()" and "ex" "ec" are hits while
    // "exec now" and "execute" are not; the hit goes on the line of the first part.
    for (const Literal& literal : Joined(text, literals))
        if (std::regex_match(literal.text, byName))
            hit(literal.from, "a loop by its name: \"" + literal.text + "\"");

    // The stable sort keeps the order within one line: exec calls first, then the patterns in
    // table order, then the texts.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.line < b.line; });
    return hits;
}

// The order of directory_iterator is unspecified, hence the sort.
std::vector<std::string> ScannedFolders(const fs::path& root) {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        // A folder that holds CMakeCache.txt directly is taken as a build tree and skipped.
        if (!entry.is_directory() || name.starts_with('.') || fs::exists(entry.path() / "CMakeCache.txt"))
            continue;
        if (std::none_of(kExcludedFolders.begin(), kExcludedFolders.end(),
                         [&](const Excluded& e) { return name == e.folder; }))
            folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

namespace {

bool SourceFile(const fs::path& path) {
    // The comparison is case-sensitive, so ".CPP" or ".H" files are not read.
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h" || extension == ".hpp" || extension == ".cc" ||
           extension == ".cxx" || extension == ".inl";
}

std::string Read(const fs::path& path) {
    // Read in binary mode so no line ending is translated; a file that cannot be opened reads as
    // empty.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<Hit> ScanRepository(const fs::path& root) {
    std::vector<std::pair<std::string, std::string>> sources;  // relative name, text
    for (const std::string& folder : ScannedFolders(root)) {
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator();
             ++it) {
            // A build tree inside a folder holds generated code, not the client's.
            if (it->is_directory() && fs::exists(it->path() / "CMakeCache.txt"))
                it.disable_recursion_pending();
            else if (it->is_regular_file() && SourceFile(it->path()))
                files.push_back(it->path());
        }
        // Sorted so that the scan order, and with it the hit order, is the same on every run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::string relative = fs::relative(path, root).generic_string();
            // Compared with the generic path relative to `root`, so the guard is left out only at
            // exactly that place.
            if (relative != kGuard)
                sources.emplace_back(std::move(relative), Read(path));
        }
    }
    // A class's bases may stand in its header, its exec() override in its source.
    Bases bases;
    // First pass: when several files declare the same class, the last one read, in folder and path
    // order, supplies its bases.
    for (const auto& [file, text] : sources)
        for (auto& [name, list] : DeclaredBases(text))
            bases[name] = std::move(list);
    std::vector<Hit> hits;
    // Second pass: each file is scanned with the merged map, and ScanText lets a file's own class
    // heads replace those entries.
    for (const auto& [file, text] : sources)
        for (Hit& h : ScanText(file, text, bases))
            hits.push_back(std::move(h));
    return hits;
}

}  // namespace loopscan
