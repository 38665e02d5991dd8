#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <functional>

#include "platform/AtomicFile.h"
#include "session/files/AddressBook.h"
#include "support/TempFolder.h"
#include "support/TypeText.h"
#include "session/gui/AddressBookDialog.h"
#include "support/ChildWidget.h"
#include "support/SliderPart.h"
#include "gui/StringText.h"

namespace fs = std::filesystem;
using session::AddressBook;
using session::CAddressBookDialog;
using session::IPRecord;
using session::LoadText;
using testutil::Child;

namespace {

const char* const kLists[] = {"userList", "addressList", "portList", "commentList"};

class Dialog : public CAddressBookDialog {
public:
    using CAddressBookDialog::CAddressBookDialog;
    QStringList messages;

protected:
    void ShowMessageText(const QString& text) override { messages << text; }
};

class AddressBookDialogTest : public ::testing::Test {
protected:
    void WriteBook(const std::vector<IPRecord>& entries) {
        std::string bytes;
        for (const auto& e : entries) {
            const auto r = session::EncodeIPRecord(e);
            bytes.append(r.begin(), r.end());
        }
        ASSERT_TRUE(platform::ReplaceFileAtomically(file, bytes));
    }
    std::vector<IPRecord> ReadBook() {
        AddressBook book;
        EXPECT_TRUE(book.Load(file));
        return book.Entries();
    }
    std::unique_ptr<Dialog> OpenDialog() {
        auto d = std::make_unique<Dialog>(file);
        EXPECT_TRUE(d->Open());
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }

    static void Click(QWidget& d, const char* button) {
        auto* b = Child<QPushButton>(d, button);
        ASSERT_TRUE(b->isVisible()) << button << " is hidden";
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void Type(QWidget& d, const char* edit, const QString& text) {
        auto* e = Child<QLineEdit>(d, edit);
        ASSERT_TRUE(e->isVisible()) << edit << " is hidden";
        e->clear();
        testutil::TypeText(e, text);
    }
    static void TypeEntry(QWidget& d, const QString& user, const QString& address, const QString& port,
                          const QString& comment) {
        Type(d, "userEdit", user);
        Type(d, "addressEdit", address);
        Type(d, "portEdit", port);
        Type(d, "commentEdit", comment);
    }
    // The rows of all four lists, checked to agree in length and selection.
    static std::vector<QStringList> Rows(QWidget& d) {
        std::vector<QStringList> rows;
        const int count = Child<QListWidget>(d, kLists[0])->count();
        const int selected = Child<QListWidget>(d, kLists[0])->currentRow();
        for (int r = 0; r < count; ++r)
            rows.emplace_back();
        for (const char* name : kLists) {
            auto* list = Child<QListWidget>(d, name);
            EXPECT_EQ(list->count(), count) << name;
            EXPECT_EQ(list->currentRow(), selected) << name;
            for (int r = 0; r < count && r < list->count(); ++r)
                rows[r] << list->item(r)->text();
        }
        return rows;
    }
    static int Selected(QWidget& d) { return Child<QListWidget>(d, kLists[0])->currentRow(); }
    // An entry's four columns as one line, for a readable comparison.
    static std::string Line(const QStringList& row) { return row.join(" | ").toStdString(); }
    static std::string Line(const IPRecord& e) {
        return e.user + " | " + e.address + " | " + std::to_string(e.webPort) + " | " + e.comment;
    }

    testutil::TempFolder temp;
    const fs::path file = temp.path() / "IPRecord.dat";
};

std::vector<IPRecord> Numbered(int n) {
    std::vector<IPRecord> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({"u" + std::to_string(i), "10.0.0." + std::to_string(i), "", std::uint16_t(80 + i)});
    return entries;
}

}  // namespace

TEST_F(AddressBookDialogTest, AddsEditsDeletesAndChoosesAnEntry) {
    auto d = OpenDialog();
    EXPECT_FALSE(Child<QLineEdit>(*d, "userEdit")->isVisible());
    EXPECT_FALSE(Child<QScrollBar>(*d, "scrollBar")->isEnabled());

    // Add three entries.
    const QStringList typed[] = {{"anna", "10.0.0.7", "80", "hall"},
                                 {"jan", "cam.example", "8080", "brama"},
                                 {"ola", "10.0.0.9", "554", ""}};
    for (const auto& t : typed) {
        Click(*d, "addButton");
        EXPECT_FALSE(Child<QPushButton>(*d, "selectButton")->isVisible());
        TypeEntry(*d, t[0], t[1], t[2], t[3]);
        Click(*d, "okButton");
        EXPECT_FALSE(Child<QLineEdit>(*d, "userEdit")->isVisible());
    }
    auto rows = Rows(*d);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (QStringList{"jan", "cam.example", "8080", "brama"}));
    EXPECT_EQ(Selected(*d), 2);  // the new last row

    // Edit the second: choosing a row in any list selects it in all four.
    auto* comments = Child<QListWidget>(*d, "commentList");
    QTest::mouseClick(comments->viewport(), Qt::LeftButton, {}, comments->visualItemRect(comments->item(1)).center());
    EXPECT_EQ(Selected(*d), 1);
    Click(*d, "editButton");
    EXPECT_EQ(Child<QLineEdit>(*d, "addressEdit")->text(), "cam.example");
    EXPECT_FALSE(Child<QListWidget>(*d, "userList")->isEnabled());
    Type(*d, "addressEdit", "10.0.0.8");
    Type(*d, "portEdit", "81");
    Click(*d, "okButton");
    EXPECT_TRUE(Child<QListWidget>(*d, "userList")->isEnabled());
    rows = Rows(*d);
    EXPECT_EQ(rows[1], (QStringList{"jan", "10.0.0.8", "81", "brama"}));
    EXPECT_EQ(Selected(*d), 1);

    // Delete the first; the last row is selected after it.
    Child<QListWidget>(*d, "userList")->setCurrentRow(0);
    Click(*d, "deleteButton");
    rows = Rows(*d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "jan");
    EXPECT_EQ(Selected(*d), 1);

    // Choose the first remaining entry.
    Child<QListWidget>(*d, "portList")->setCurrentRow(0);
    Click(*d, "selectButton");
    EXPECT_EQ(d->result(), CAddressBookDialog::kChosen);
    ASSERT_TRUE(d->Chosen());
    EXPECT_EQ(*d->Chosen(), (IPRecord{"jan", "10.0.0.8", "brama", 81}));
    EXPECT_TRUE(d->messages.isEmpty()) << d->messages.join("|").toStdString();

    EXPECT_EQ(ReadBook(), (std::vector<IPRecord>{{"jan", "10.0.0.8", "brama", 81}, {"ola", "10.0.0.9", "", 554}}));
}

// Adding refuses an empty user name or address and a port outside 1 ~ 9999, and the
// refused values wait in the edits for the next "DODAJ". Editing stores the same fields as
// typed; it refuses only a port the record's 16 bits cannot hold, asking for a number in
// their range, and stays open on the entry as typed.
TEST_F(AddressBookDialogTest, AddingRefusesWhatEditingStoresAsTyped) {
    const IPRecord anna{"anna", "10.0.0.7", "hall", 80};
    const QString portPrompt = "Please enter an integer between 0 and 65535.";
    const struct {
        const char* why;
        QStringList fields;
        unsigned addMessage;
        QString editMessage;  // empty: stored as typed
        IPRecord edited;
    } cases[] = {
        {"port 0", {"jan", "10.0.0.8", "0", ""}, session::kMsgWebPortRange, "", {"jan", "10.0.0.8", "", 0}},
        {"port 10000", {"jan", "10.0.0.8", "10000", ""}, session::kMsgWebPortRange, "",
         {"jan", "10.0.0.8", "", 10000}},
        {"empty address", {"jan", "", "80", ""}, session::kMsgUserAndAddressEmpty, "", {"jan", "", "", 80}},
        {"empty user", {"", "10.0.0.8", "80", ""}, session::kMsgUserAndAddressEmpty, "", {"", "10.0.0.8", "", 80}},
        {"port 70000 would wrap to 4464 in 16 bits", {"jan", "10.0.0.8", "70000", ""}, session::kMsgWebPortRange,
         portPrompt, anna},
        {"an empty port is no number", {"jan", "10.0.0.8", "", ""}, session::kMsgWebPortRange, portPrompt, anna},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteBook({anna});
        auto d = OpenDialog();
        Click(*d, "addButton");
        TypeEntry(*d, c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
        Click(*d, "okButton");
        EXPECT_EQ(d->messages, QStringList{LoadText(c.addMessage)});
        EXPECT_EQ(Rows(*d).size(), 1u);
        // The refused values wait in the edits for the next "DODAJ".
        Click(*d, "addButton");
        EXPECT_EQ(Child<QLineEdit>(*d, "addressEdit")->text(), c.fields[1]);
        Click(*d, "okButton");

        d->messages.clear();
        Click(*d, "editButton");
        TypeEntry(*d, c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
        Click(*d, "okButton");
        if (c.editMessage.isEmpty()) {
            EXPECT_TRUE(d->messages.isEmpty()) << d->messages.join("|").toStdString();
            EXPECT_EQ(Rows(*d)[0], (QStringList{c.fields[0], c.fields[1], QString::number(c.edited.webPort), ""}));
            EXPECT_TRUE(Child<QListWidget>(*d, "userList")->isEnabled());
        } else {
            // Still editing, as typed, the port edit focused; nothing changed.
            EXPECT_EQ(d->messages, QStringList{c.editMessage});
            EXPECT_TRUE(Child<QPushButton>(*d, "okButton")->isVisible());
            EXPECT_EQ(Child<QLineEdit>(*d, "portEdit")->text(), c.fields[2]);
            EXPECT_EQ(d->focusWidget(), Child<QLineEdit>(*d, "portEdit"));
            EXPECT_FALSE(Child<QListWidget>(*d, "userList")->isEnabled());
            EXPECT_EQ(Rows(*d)[0], (QStringList{"anna", "10.0.0.7", "80", "hall"}));
        }
        d->reject();
        EXPECT_EQ(ReadBook(), std::vector<IPRecord>{c.edited});
    }
}

// Typed text with a character Windows-1250 lacks is refused with the login's message, at
// add and at edit: the dialog stays as it was (the entry open as typed, the lists as they
// were) and IPRecord.dat is left byte for byte. Corrected, the entry is stored.
TEST_F(AddressBookDialogTest, TextTheFileCannotHoldIsRefusedAndNothingChanges) {
    WriteBook({{"anna", "10.0.0.7", "hall", 80}});
    std::string original;
    ASSERT_TRUE(platform::ReadWholeFile(file, original));
    const QString refusal = LoadText(session::kMsgTextWithoutWindows1250);
    const char* const edits[] = {"userEdit", "addressEdit", "commentEdit"};
    for (const char* button : {"addButton", "editButton"}) {
        for (const char* edit : edits) {
            SCOPED_TRACE(std::string(button) + " " + edit);
            auto d = OpenDialog();
            Click(*d, button);
            TypeEntry(*d, "jan", "10.0.0.8", "81", "brama");
            Type(*d, edit, "Жанна");
            Click(*d, "okButton");
            EXPECT_EQ(d->messages, QStringList{refusal});
            EXPECT_TRUE(Child<QPushButton>(*d, "okButton")->isVisible());
            EXPECT_FALSE(Child<QPushButton>(*d, "addButton")->isVisible());
            EXPECT_EQ(Child<QLineEdit>(*d, edit)->text(), "Жанна");
            EXPECT_EQ(Child<QLineEdit>(*d, "portEdit")->text(), "81");
            EXPECT_EQ(Child<QListWidget>(*d, "userList")->isEnabled(), std::string(button) == "addButton");
            ASSERT_EQ(Rows(*d).size(), 1u);
            EXPECT_EQ(Rows(*d)[0], (QStringList{"anna", "10.0.0.7", "80", "hall"}));
            d->reject();
            std::string after;
            ASSERT_TRUE(platform::ReadWholeFile(file, after));
            EXPECT_EQ(after, original);
        }
    }

    auto d = OpenDialog();
    Click(*d, "addButton");
    TypeEntry(*d, "jan", "10.0.0.8", "81", "Жанна");
    Click(*d, "okButton");
    Type(*d, "commentEdit", "Żaneta");
    Click(*d, "okButton");
    EXPECT_EQ(d->messages, QStringList{refusal});
    d->reject();
    EXPECT_EQ(ReadBook(), (std::vector<IPRecord>{{"anna", "10.0.0.7", "hall", 80}, {"jan", "10.0.0.8", "Żaneta", 81}}));
}

// A book that already holds such text as UTF-8 shows it as it did; editing another field
// of that entry keeps it, byte for byte.
TEST_F(AddressBookDialogTest, TextAnOlderBookHoldsWithoutAWindows1250FormStays) {
    WriteBook({{"anna", "10.0.0.7", "Жанна", 80}});
    std::string original;
    ASSERT_TRUE(platform::ReadWholeFile(file, original));
    ASSERT_NE(original.find("Жанна"), std::string::npos);  // its UTF-8 bytes
    auto d = OpenDialog();
    EXPECT_EQ(Rows(*d)[0], (QStringList{"anna", "10.0.0.7", "80", "Жанна"}));
    Click(*d, "editButton");
    EXPECT_EQ(Child<QLineEdit>(*d, "commentEdit")->text(), "Жанна");
    Type(*d, "portEdit", "81");
    Click(*d, "okButton");
    EXPECT_TRUE(d->messages.isEmpty()) << d->messages.join("|").toStdString();
    d->reject();
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(file, after));
    original[396] = 81;
    EXPECT_EQ(after, original);
}

TEST_F(AddressBookDialogTest, EditingKeepsAUserNameLongerThanTheTypingLimit) {
    WriteBook({{"a-user-name-of-24-chars!", "10.0.0.7", "", 80}});
    auto d = OpenDialog();
    Click(*d, "editButton");
    Type(*d, "portEdit", "81");
    Click(*d, "okButton");
    d->reject();
    EXPECT_EQ(ReadBook(), (std::vector<IPRecord>{{"a-user-name-of-24-chars!", "10.0.0.7", "", 81}}));

    auto again = OpenDialog();
    Click(*again, "addButton");
    Type(*again, "userEdit", "a-user-name-of-24-chars!");
    EXPECT_EQ(Child<QLineEdit>(*again, "userEdit")->text(), "a-user-name-of-");  // 15 when typed
}

TEST_F(AddressBookDialogTest, ButtonsWithoutASelectionExplainThemselves) {
    auto d = OpenDialog();
    Click(*d, "editButton");
    Click(*d, "deleteButton");
    Click(*d, "selectButton");
    EXPECT_EQ(d->messages, (QStringList{LoadText(session::kMsgSelectEntry), LoadText(session::kMsgSelectEntry),
                                        LoadText(session::kMsgChooseSomething)}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->Chosen());
}

TEST_F(AddressBookDialogTest, DamagedFileEndsAtOnceAndStaysAsItWas) {
    std::string bytes;
    for (const auto& e : Numbered(3)) {
        const auto r = session::EncodeIPRecord(e);
        bytes.append(r.begin(), r.end());
    }
    bytes[400 + 132] = 0;  // check code 2 of the second record
    ASSERT_TRUE(platform::ReplaceFileAtomically(file, bytes));

    Dialog d(file);
    EXPECT_EQ(d.exec(), CAddressBookDialog::kUnusable);
    ASSERT_EQ(d.messages.size(), 1);
    EXPECT_TRUE(d.messages[0].contains("record 2")) << d.messages[0].toStdString();
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(file, after));
    EXPECT_EQ(after, bytes);
}

TEST_F(AddressBookDialogTest, EscapeClosesAndStillSavesTheWholeRecords) {
    WriteBook(Numbered(2));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    ASSERT_TRUE(platform::ReplaceFileAtomically(file, bytes + std::string(200, 'x')));  // 1000 bytes

    auto d = OpenDialog();
    EXPECT_EQ(Rows(*d).size(), 2u);
    EXPECT_EQ(Selected(*d), 1);  // opens on the last entry
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(d->result(), CAddressBookDialog::kClosed);
    EXPECT_FALSE(d->Chosen());
    EXPECT_EQ(fs::file_size(file), 800u);
    EXPECT_EQ(ReadBook(), Numbered(2));
}

TEST_F(AddressBookDialogTest, EnterInTheEditRowCommitsTheEntry) {
    auto d = OpenDialog();
    Click(*d, "addButton");
    TypeEntry(*d, "anna", "10.0.0.7", "80", "");
    QTest::keyClick(Child<QLineEdit>(*d, "commentEdit"), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Rows(*d).size(), 1u);
    QTest::keyClick(Child<QListWidget>(*d, "userList"), Qt::Key_Return);  // in browse, Enter is "ANULUJ"
    EXPECT_EQ(d->result(), CAddressBookDialog::kCancelled);
    EXPECT_EQ(ReadBook().size(), 1u);
}

TEST_F(AddressBookDialogTest, ScrollBarMovesTheSelectionOfAllFourLists) {
    WriteBook(Numbered(10));
    auto d = OpenDialog();
    auto* bar = Child<QScrollBar>(*d, "scrollBar");
    EXPECT_FALSE(bar->isEnabled());  // ten rows fit

    const struct {
        int from;
        QAbstractSlider::SliderAction action;
        int to;
    } moves[] = {
        {8, QAbstractSlider::SliderPageStepAdd, 9},   // clamped to the last row
        {3, QAbstractSlider::SliderPageStepAdd, 8},
        {3, QAbstractSlider::SliderPageStepSub, 0},
        {4, QAbstractSlider::SliderSingleStepAdd, 5},
        {4, QAbstractSlider::SliderSingleStepSub, 3},
        {4, QAbstractSlider::SliderToMinimum, 4},     // top and bottom leave it
    };
    for (const auto& m : moves) {
        Child<QListWidget>(*d, "commentList")->setCurrentRow(m.from);
        EXPECT_EQ(bar->value(), m.from);
        bar->triggerAction(m.action);
        EXPECT_EQ(Selected(*d), m.to) << m.from << " action " << m.action;
        EXPECT_EQ(bar->value(), m.to);
        Rows(*d);  // all four agree
    }

    Click(*d, "addButton");
    TypeEntry(*d, "u10", "10.0.0.10", "90", "");
    Click(*d, "okButton");
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->value(), 10);
    Click(*d, "deleteButton");
    EXPECT_FALSE(bar->isEnabled());
}

// A click where the style draws one of the scroll bar's parts.
void ClickScrollBar(QScrollBar* bar, QStyle::SubControl part) {
    const QRect rect = testutil::SliderPartRect(*bar, QStyle::CC_ScrollBar, part);
    QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
}

// While an entry is edited the lists are disabled, but the shared scroll bar (and the wheel
// over a list, which goes to it) still moves the selection. OK writes the entry "EDYCJA"
// began on and no other, however far the selection moved meanwhile.
TEST_F(AddressBookDialogTest, OkWritesTheEntryBeingEditedWhereverTheScrollBarMoved) {
    const auto book = Numbered(12);
    const struct {
        const char* what;
        std::function<void(QWidget&, QScrollBar*)> move;
        int movedTo;
    } cases[] = {
        {"one click on the down arrow",
         [](QWidget&, QScrollBar* bar) { ClickScrollBar(bar, QStyle::SC_ScrollBarAddLine); }, 4},
        {"one click on the up arrow",
         [](QWidget&, QScrollBar* bar) { ClickScrollBar(bar, QStyle::SC_ScrollBarSubLine); }, 2},
        {"a page down",
         [](QWidget&, QScrollBar* bar) { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 8},
        {"the wheel over a list",
         [](QWidget& d, QScrollBar*) {
             auto* list = Child<QListWidget>(d, "addressList");
             const QPointF at = list->viewport()->rect().center();
             QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                               Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(list->viewport(), &wheel);
         },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBook(book);
        auto d = OpenDialog();
        auto* bar = Child<QScrollBar>(*d, "scrollBar");
        ASSERT_TRUE(bar->isEnabled());  // twelve entries
        Child<QListWidget>(*d, "userList")->setCurrentRow(3);
        Click(*d, "editButton");
        Type(*d, "addressEdit", "cam.example");
        c.move(*d, bar);
        ASSERT_EQ(Selected(*d), c.movedTo) << "the scroll bar moves the selection";
        Click(*d, "okButton");

        auto expected = book;
        expected[3].address = "cam.example";
        const auto rows = Rows(*d);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(Line(rows[i]), Line(expected[i])) << "row " << i;
        EXPECT_EQ(Selected(*d), 3);  // back on the edited row
        EXPECT_EQ(bar->value(), 3);
        EXPECT_TRUE(d->messages.isEmpty()) << d->messages.join("|").toStdString();
        d->reject();
        const auto saved = ReadBook();
        ASSERT_EQ(saved.size(), expected.size());
        for (std::size_t i = 0; i < saved.size(); ++i)
            EXPECT_EQ(Line(saved[i]), Line(expected[i])) << "entry " << i << " in the file";
    }
}

TEST_F(AddressBookDialogTest, TabWalksTheFieldsFromLeftToRight) {
    auto d = OpenDialog();
    Click(*d, "addButton");
    QWidget* next = Child<QLineEdit>(*d, "userEdit")->nextInFocusChain();
    EXPECT_TRUE(qobject_cast<QLineEdit*>(next)) << next->metaObject()->className();
}
