// Every nested loop of the client runs through the guard in gui/NestedLoop.cpp:
// the sources are scanned for the ways Qt starts one (a dialog's or box's
// exec(), the static message boxes, prompts and file dialogs, processEvents,
// an event loop of its own). A hit outside the guard fails with its file and
// line; the few places that may start one stand in the allow-list with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The client's own code; tests/, fuzz/ and bench/ start loops of their own.
constexpr const char* kScannedFolders[] = {"app",      "config",    "gui",    "mainwindow", "platform",
                                           "recording", "resize", "session", "tools"};
// The guard itself.
constexpr const char* kGuard = "gui/NestedLoop.cpp";

struct Allowed {
    const char* file;
    const char* reason;
};
// Short, and each entry must still have hits (a stale entry fails too).
const Allowed kAllowList[] = {
    {"tools/screenshots/main.cpp",
     "a build tool that draws the windows offscreen for the screenshots; no run to end, no device, no operator"},
};

struct Hit {
    std::string file;
    int line;
    std::string what;
};

// The code with comments, string and character literals blanked (line breaks
// kept), so a word in a comment or a text is no hit.
std::string CodeOnly(std::string_view text) {
    std::string code(text);
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < code.size(); ++i)
            if (code[i] != '\n')
                code[i] = ' ';
    };
    const auto identifierChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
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
        } else if (c == '"' && i > 0 && text[i - 1] == 'R' && (i < 2 || !identifierChar(text[i - 2]) ||
                                                                  text[i - 2] == '8' || text[i - 2] == 'L' ||
                                                                  text[i - 2] == 'u' || text[i - 2] == 'U')) {
            // R"delim( ... )delim"
            const std::size_t open = text.find('(', i);
            if (open == std::string_view::npos) {
                blank(i, text.size());
                break;
            }
            const std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
            const std::size_t end = text.find(close, open);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + close.size();
            blank(i, stop);
            i = stop;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A character literal, or a text; a quote after a digit is a digit separator.
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != c && text[j] != '\n')
                j += text[j] == '\\' ? 2 : 1;
            const std::size_t stop = std::min(j + 1, text.size());
            blank(i, stop);
            i = stop;
        } else {
            ++i;
        }
    }
    return code;
}

int LineOf(const std::string& code, std::size_t position) {
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// The bodies of exec() overrides ([open brace, close brace]), where the base's exec() is the dialog's own loop.
std::vector<std::pair<std::size_t, std::size_t>> ExecOverrideBodies(const std::string& code) {
    static const std::regex definition(R"(\bint\s+(?:\w+\s*::\s*)*exec\s*\(\s*\)\s*(?:override\s*|final\s*)*\{)");
    std::vector<std::pair<std::size_t, std::size_t>> bodies;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator(); ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        int depth = 0;
        std::size_t close = open;
        for (; close < code.size(); ++close) {
            if (code[close] == '{')
                ++depth;
            else if (code[close] == '}' && --depth == 0)
                break;
        }
        bodies.emplace_back(open, close);
    }
    return bodies;
}

// Every loop start in one source text.
std::vector<Hit> ScanText(const std::string& file, std::string_view text) {
    const std::string code = CodeOnly(text);
    std::vector<Hit> hits;
    const auto hit = [&](std::size_t position, std::string what) {
        hits.push_back({file, LineOf(code, position), std::move(what)});
    };

    // exec( as a call: not the declaration or definition of an exec() override,
    // and not the base's exec() inside such an override's body.
    static const std::regex exec(R"(\bexec\s*\()");
    static const std::regex declared(R"(\bint\s+(?:\w+\s*::\s*)*$)");
    static const std::regex qualified(R"(\w+\s*::\s*$)");
    const auto bodies = code.find("exec") == std::string::npos
                            ? std::vector<std::pair<std::size_t, std::size_t>>{}
                            : ExecOverrideBodies(code);
    const auto execEnd = code.find("exec") == std::string::npos ? code.begin() : code.end();
    for (auto it = std::sregex_iterator(code.begin(), execEnd, exec); it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position());
        const std::size_t lineStart = code.rfind('\n', at) == std::string::npos ? 0 : code.rfind('\n', at) + 1;
        const std::string before = code.substr(lineStart, at - lineStart);
        if (std::regex_search(before, declared))
            continue;
        const bool baseCall = std::regex_search(before, qualified);
        const bool inOverride = std::any_of(bodies.begin(), bodies.end(),
                                            [&](const auto& body) { return at > body.first && at < body.second; });
        if (baseCall && inOverride)
            continue;
        // What it is called on: the expression just before it.
        const std::size_t start = before.find_last_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.:->");
        hit(at, (start == std::string::npos ? before : before.substr(start + 1)) + "exec(");
    }

    struct Pattern {
        const char* word;  // in every match: files without it are not searched
        std::regex regex;
        const char* what;
    };
    static const Pattern patterns[] = {
        {"QMessageBox",
         std::regex(R"(\bQMessageBox\s*::\s*(information|warning|critical|question|about|aboutQt)\s*\()"),
         "a static QMessageBox"},
        {"QInputDialog", std::regex(R"(\bQInputDialog\s*::\s*get\w*\s*\()"), "a static QInputDialog prompt"},
        {"QFileDialog", std::regex(R"(\bQFileDialog\s*::\s*get\w*\s*\()"), "a static QFileDialog"},
        {"processEvents", std::regex(R"(\bprocessEvents\s*\()"), "processEvents"},
        {"QEventLoop", std::regex(R"(\bQEventLoop\b)"), "QEventLoop"},
    };
    for (const Pattern& pattern : patterns) {
        if (code.find(pattern.word) == std::string::npos)
            continue;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern.regex); it != std::sregex_iterator();
             ++it)
            hit(static_cast<std::size_t>(it->position()), std::string(pattern.what) + ": " + it->str());
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.line < b.line; });
    return hits;
}

bool SourceFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h" || extension == ".hpp" || extension == ".cc" ||
           extension == ".inl";
}

std::vector<Hit> ScanRepository(const fs::path& root) {
    std::vector<Hit> hits;
    for (const char* folder : kScannedFolders) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && SourceFile(entry.path()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string relative = fs::relative(path, root).generic_string();
            if (relative == kGuard)
                continue;
            std::ifstream in(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (Hit& h : ScanText(relative, text))
                hits.push_back(std::move(h));
        }
    }
    return hits;
}

const Allowed* AllowedEntry(const std::string& file) {
    for (const Allowed& allowed : kAllowList)
        if (file == allowed.file)
            return &allowed;
    return nullptr;
}

std::vector<std::string> HitTexts(const std::string& source) {
    std::vector<std::string> texts;
    for (const Hit& h : ScanText("x.cpp", source))
        texts.push_back(std::to_string(h.line) + ": " + h.what);
    return texts;
}

}  // namespace

TEST(NestedLoopSourceScanTest, FindsEveryWayALoopStartsAndNothingElse) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"a dialog's exec", "void F() {\n  Dialog d;\n  d.exec();\n}\n", {"3: d.exec("}},
        {"through a pointer", "void F(QMenu* m) { m->exec(QCursor::pos()); }\n", {"1: m->exec("}},
        {"the base's exec outside an override", "int X::Run() { return QDialog::exec(); }\n",
         {"1: QDialog::exec("}},
        {"a bare exec in a member", "int X::Run() {\n  return exec();\n}\n", {"2: exec("}},
        {"the base's exec inside an override",
         "int X::exec() {\n  if (!Open())\n    return 0;\n  return QDialog::exec();\n}\n", {}},
        {"an inline override",
         "class X : public QDialog {\n  int exec() override { Prepare(); return QDialog::exec(); }\n};\n", {}},
        {"another dialog inside an override",
         "int X::exec() {\n  Other o;\n  o.exec();\n  return QDialog::exec();\n}\n", {"3: o.exec("}},
        {"a declaration", "class X {\n  int exec() override;\n};\n", {}},
        {"comments and texts",
         "// d.exec();\n/* QMessageBox::warning(a) */\nauto s = \"processEvents()\";\n"
         "auto r = R\"x(QEventLoop)x\";\nchar q = '\"'; int n = 1'000;\n",
         {}},
        {"the static boxes",
         "QMessageBox::warning(nullptr, a, b);\nQMessageBox::question(p, a, b);\n"
         "QMessageBox::about(p, a, b);\nQMessageBox box(QMessageBox::Warning, a, b);\n",
         {"1: a static QMessageBox: QMessageBox::warning(", "2: a static QMessageBox: QMessageBox::question(",
          "3: a static QMessageBox: QMessageBox::about("}},
        {"prompts and file dialogs",
         "QInputDialog::getInt(p, a, b);\nQInputDialog d; d.setInputMode(QInputDialog::IntInput);\n"
         "QFileDialog::getOpenFileName(p);\nQFileDialog f(p); f.setFileMode(QFileDialog::Directory);\n",
         {"1: a static QInputDialog prompt: QInputDialog::getInt(",
          "3: a static QFileDialog: QFileDialog::getOpenFileName("}},
        {"pumps and loops", "#include <QEventLoop>\nQCoreApplication::processEvents();\n",
         {"1: QEventLoop: QEventLoop", "2: processEvents: processEvents("}},
        {"the guard's own helpers",
         "gui::ExecDialog(d, owner);\ngui::ExecBox(QMessageBox::Warning, t, x, b, p);\ngui::PumpEvents();\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTexts(c.source), c.hits) << c.name;
}

TEST(NestedLoopSourceScanTest, TheClientStartsNoNestedLoopOutsideTheGuard) {
    const fs::path root = QUENLO_SOURCE_DIR;
    ASSERT_TRUE(fs::is_regular_file(root / kGuard)) << root;
    std::ostringstream outside;
    std::vector<std::string> allowedWithHits;
    for (const Hit& h : ScanRepository(root)) {
        if (AllowedEntry(h.file)) {
            allowedWithHits.push_back(h.file);
            continue;
        }
        outside << "  " << h.file << ":" << h.line << ": " << h.what << "\n";
    }
    EXPECT_TRUE(outside.str().empty())
        << "a nested loop outside the guard: run it through gui::ExecDialog, gui::ExecBox, gui::NestedLoop or "
           "gui::PumpEvents (gui/NestedLoop.h), so an end can reach it and its caller learns of the end\n"
        << outside.str();
    for (const Allowed& allowed : kAllowList)
        EXPECT_NE(std::find(allowedWithHits.begin(), allowedWithHits.end(), allowed.file), allowedWithHits.end())
            << allowed.file << " is in the allow-list (" << allowed.reason << ") but starts no loop any more";
}
