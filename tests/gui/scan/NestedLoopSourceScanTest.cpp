// Every nested loop of the client runs through the guard in gui/NestedLoop.cpp:
// the sources of every folder whose code goes into the client or its tools
// are scanned for the ways Qt starts one (LoopScan.h). A hit outside the
// guard fails with its file and line; the few places that may start one stand
// in the allow-list with why. The sample tree beside this file plants each
// form, marked, in folders of its own, and the scan must find each one there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LoopScan.h"

namespace fs = std::filesystem;

namespace {

struct Allowed {
    const char* file;
    const char* reason;
};
// Short, and each entry must still have hits (a stale entry fails too).
const Allowed kAllowList[] = {
    {"tools/screenshots/main.cpp",
     "a build tool that draws the windows offscreen for the screenshots; no run to end, no device, no operator"},
};

const Allowed* AllowedEntry(const std::string& file) {
    for (const Allowed& allowed : kAllowList)
        if (file == allowed.file)
            return &allowed;
    return nullptr;
}

std::vector<std::string> HitTexts(const std::string& source) {
    std::vector<std::string> texts;
    for (const loopscan::Hit& h : loopscan::ScanText("x.cpp", source))
        texts.push_back(std::to_string(h.line) + ": " + h.what);
    return texts;
}

// The planted lines of the sample tree: "file:line" and the form the line's "// planted: " mark names.
std::map<std::string, std::string> PlantedLines(const fs::path& root) {
    std::map<std::string, std::string> planted;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (const std::size_t mark = line.find("// planted: "); mark != std::string::npos)
                planted[fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(number)] =
                    line.substr(mark + 12);
    }
    return planted;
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
         "int X::exec() {\n  if (!Open())\n    return 0;\n  return QDialog::exec();\n}\n"
         "class X : public QDialog {\n  int exec() override;\n};\n",
         {}},
        {"the base's exec on this, or named from the top",
         "int X::exec() {\n  Prepare();\n  return this->QDialog::exec() + ::QDialog::exec();\n}\n"
         "class X final : public QDialog, private Port {\n  int exec() override;\n};\n",
         {}},
        {"the base's exec of a class whose base is not known", "int X::exec() {\n  return QDialog::exec();\n}\n",
         {"2: QDialog::exec("}},
        {"an inline override",
         "class X : public QDialog {\n  int exec() override { Prepare(); return QDialog::exec(); }\n};\n", {}},
        {"another dialog inside an override",
         "int X::exec() {\n  Other o;\n  o.exec();\n  return QDialog::exec();\n}\n"
         "class X : public QDialog {\n  int exec() override;\n};\n",
         {"3: o.exec("}},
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
        {"words and values that start no loop",
         "auto a = \"execute\"; auto b = \"exec now\"; QEventLoopLocker keep;\n"
         "QColorDialog d(QColorDialog::ShowAlphaChannel); QFontDialog f; f.setOption(QFontDialog::MonospacedFonts);\n"
         "QMessageBox box(QMessageBox::Information, a, b); Executor::execute();\n",
         {}},
        {"the guard's own helpers",
         "gui::ExecDialog(d, owner);\ngui::ExecBox(QMessageBox::Warning, t, x, b, p);\ngui::PumpEvents();\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTexts(c.source), c.hits) << c.name;
}

TEST(NestedLoopSourceScanTest, TheClientStartsNoNestedLoopOutsideTheGuard) {
    const fs::path root = QUENLO_SOURCE_DIR;
    ASSERT_TRUE(fs::is_regular_file(root / loopscan::kGuard)) << root;
    std::ostringstream outside;
    std::vector<std::string> allowedWithHits;
    for (const loopscan::Hit& h : loopscan::ScanRepository(root)) {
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

// Each form planted in the sample tree beside this file (a "// planted: " mark
// on its line), in folders the scan must reach (skins/, res/, app/, platform/,
// tools/), fails the scan on its line; the excluded folders and the build
// trees there hold forms no scan reads.
TEST(NestedLoopSourceScanTest, FailsOnEveryFormPlantedInTheSample) {
    const fs::path root = fs::path(QUENLO_SOURCE_DIR) / "tests" / "gui" / "scan" / "sample";
    const std::map<std::string, std::string> planted = PlantedLines(root);
    ASSERT_GE(planted.size(), 20u) << root;
    std::map<std::string, std::string> found;
    for (const loopscan::Hit& h : loopscan::ScanRepository(root))
        found.emplace(h.file + ":" + std::to_string(h.line), h.what);
    for (const auto& [where, form] : planted)
        EXPECT_TRUE(found.count(where)) << "the scan passes " << form << " at " << where;
    for (const auto& [where, what] : found)
        EXPECT_TRUE(planted.count(where)) << "a hit nothing was planted for at " << where << ": " << what;
}

TEST(NestedLoopSourceScanTest, EveryFolderOfTheClientAndItsToolsIsScanned) {
    const fs::path root = QUENLO_SOURCE_DIR;
    const std::vector<std::string> scanned = loopscan::ScannedFolders(root);
    for (const char* folder : {"app", "config", "gui", "mainwindow", "platform", "recording", "res", "resize",
                               "session", "skins", "tools"})
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), folder), scanned.end()) << folder << " is not scanned";
    for (const loopscan::Excluded& excluded : loopscan::kExcludedFolders)
        EXPECT_TRUE(fs::is_directory(root / excluded.folder))
            << excluded.folder << " is left out of the scan (" << excluded.reason << ") but is gone";
}
