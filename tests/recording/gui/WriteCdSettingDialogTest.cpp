// The Write CD Setting dialog: what each opening shows, what it keeps, how it ends.
#include "recording/gui/WriteCdSettingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "fakes/FakeBurnEngine.h"
#include "recording/backup/CdBackupWriter.h"
#include "recording/gui/WriteCdSettingDialogTemplate.h"
#include "support/ChildWidget.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

using namespace recording;
using testutil::Child;

namespace {

// Each test builds the dialog on the stack against one settings object and one writer, so a choice
// stored by one opening is what the next opening reads.
class WriteCdSettingDialogTest : public ::testing::Test {
protected:
    // Runs one dialog; `act` works on it once it is shown and must end it.
    int Run(WriteCdSettingDialog& dialog, const std::function<void(WriteCdSettingDialog&)>& act) {
        // A zero-delay timer fires only once exec() has started its event loop and shown the
        // dialog, so `act` sees the shown controls; if `act` never accepts, rejects or closes the
        // dialog, exec() does not return.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        // Returns the dialog's result code: 1 after OK or accept(), 2 after any of the cancelling
        // ways tried below.
        return dialog.exec();
    }

    session::AppData app;
    // The writer stores the record size that Setup hands it, and no real burning engine is used.
    CdBackupWriter writer{app, std::make_unique<fakes::FakeBurnEngine>()};
    // Two drive names, matching the count of 2 passed to Setup in every call below.
    const std::vector<std::string> drives{"DRIVE A", "Image Recorder"};
};

TEST_F(WriteCdSettingDialogTest, EachOpeningShowsTheFileTheStoredCloseChoiceAndNoInstaller) {
    // A stored close choice of 1 must show as a checked close-session box on the first opening.
    app.CSettingINI.m_dwWriteCDClose = 1;
    {
        WriteCdSettingDialog dialog(app.CSettingINI, writer);
        // Setup returns 1 when there is a drive to offer, and passes the 5 MiB size through to the
        // writer.
        ASSERT_EQ(dialog.Setup("/backup/CH03_0012.dvr", drives, 2, 1, 5 * 1048576), 1);
        EXPECT_EQ(writer.m_dwRecordSize, 5u * 1048576);
        const int result = Run(dialog, [](WriteCdSettingDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "fileName")->text(), "CH03_0012.dvr");
            EXPECT_EQ(Child<QLineEdit>(d, "sourcePath")->text(), "/backup/CH03_0012.dvr");
            EXPECT_TRUE(Child<QCheckBox>(d, "closeSession")->isChecked());
            EXPECT_FALSE(Child<QCheckBox>(d, "attachPlayer")->isChecked());
            EXPECT_EQ(Child<QComboBox>(d, "drives")->count(), 2);
            // Both boxes flip (close off, player on), the second drive is picked and "X" is typed
            // at the end of the file name before OK.
            QTest::mouseClick(Child<QCheckBox>(d, "closeSession"), Qt::LeftButton);
            QTest::mouseClick(Child<QCheckBox>(d, "attachPlayer"), Qt::LeftButton);
            Child<QComboBox>(d, "drives")->setCurrentIndex(1);
            QTest::keyClicks(Child<QLineEdit>(d, "fileName"), "X");
            QTest::mouseClick(Child<QPushButton>(d, "ok"), Qt::LeftButton);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(dialog.m_bCloseSession, 0);
        EXPECT_EQ(dialog.m_nDriveIndex, 1);
        // The typed letter lands after the old name, so folder plus name reads
        // "/backup/CH03_0012.dvrX", with the folder keeping its trailing slash.
        EXPECT_EQ(dialog.m_strFolder + dialog.m_strFileName, "/backup/CH03_0012.dvrX");
        // OK writes both box states back to the settings: close 1 becomes 0 and player setup 0
        // becomes 1.
        EXPECT_EQ(app.CSettingINI.m_dwWriteCDClose, 0u);
        EXPECT_EQ(app.CSettingINI.m_dwWritePlayerSetup, 1u);
    }
    // Second opening on the same settings: the file name shows fresh from the path, without the
    // typed "X".
    WriteCdSettingDialog again(app.CSettingINI, writer);
    ASSERT_EQ(again.Setup("/backup/CH03_0012.dvr", drives, 2, 1, 0), 1);
    Run(again, [this](WriteCdSettingDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "fileName")->text(), "CH03_0012.dvr");
        // Close session follows the stored 0, but the player box is unchecked although 1 was
        // stored, and the check below shows the stored value is already 0 once the dialog is
        // shown.
        EXPECT_FALSE(Child<QCheckBox>(d, "closeSession")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(d, "attachPlayer")->isChecked());
        EXPECT_EQ(app.CSettingINI.m_dwWritePlayerSetup, 0u);
        d.accept();
    });
}

TEST_F(WriteCdSettingDialogTest, CancelButtonEscapeAndCloseBoxAllEndWithTwo) {
    // Each way ends the dialog from inside `act`: the cancel button, the Escape key, or closing
    // the window.
    const std::vector<std::function<void(WriteCdSettingDialog&)>> ways{
        [](WriteCdSettingDialog& d) { QTest::mouseClick(Child<QPushButton>(d, "cancelWrite"), Qt::LeftButton); },
        [](WriteCdSettingDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](WriteCdSettingDialog& d) { d.close(); },
    };
    for (const auto& way : ways) {
        // A fresh dialog for each way, so a result left by an earlier way cannot leak into the
        // next.
        WriteCdSettingDialog dialog(app.CSettingINI, writer);
        ASSERT_EQ(dialog.Setup("/backup/a.dvr", drives, 2, 1, 0), 1);
        EXPECT_EQ(Run(dialog, way), 2);
    }
}

TEST_F(WriteCdSettingDialogTest, StandsWhereItsTemplatePutsItWithNothingCut) {
    // The factory lets the geometry check build its own dialogs from the template table.
    testutil::ExpectTemplateGeometry(kWriteCdSettingTemplate,
                                     [&] { return std::make_unique<WriteCdSettingDialog>(app.CSettingINI, writer); });
    WriteCdSettingDialog dialog(app.CSettingINI, writer);
    // Shown without Setup, so these layout checks use only the dialog's empty controls.
    dialog.show();
    testutil::ExpectNothingCut(dialog, "write-cd-dialog");
    testutil::ExpectClicksAtTheirPlaces(dialog, kWriteCdSettingTemplate, "write-cd-dialog");
}

TEST_F(WriteCdSettingDialogTest, ALongSourcePathShowsFromItsStart) {
    const std::string path = "/home/operator/quenlo/backups/2026-12-11/front-door/CH03_0012.dvr";
    WriteCdSettingDialog dialog(app.CSettingINI, writer);
    ASSERT_EQ(dialog.Setup(path, drives, 2, 1, 0), 1);
    Run(dialog, [&](WriteCdSettingDialog& d) {
        auto* source = Child<QLineEdit>(d, "sourcePath");
        EXPECT_EQ(source->text().toStdString(), path);
        // Wider than the field, so only the cursor's place decides which end shows.
        EXPECT_GT(source->fontMetrics().horizontalAdvance(source->text()), source->width());
        // Cursor 0 means the field scrolls to the start of the path rather than to the file name
        // at its end.
        EXPECT_EQ(source->cursorPosition(), 0);
        // The cursor's rectangle lying in the left half confirms, on screen, that the start is
        // what shows.
        EXPECT_LT(source->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), source->width() / 2);
        d.accept();
    });
}

TEST_F(WriteCdSettingDialogTest, NoDriveMeansNoDialog) {
    WriteCdSettingDialog dialog(app.CSettingINI, writer);
    // With an empty drive list Setup refuses with 0 and records the count as 0, so the caller
    // never runs exec().
    EXPECT_EQ(dialog.Setup("/backup/a.dvr", {}, 0, 1, 0), 0);
    EXPECT_EQ(dialog.m_nDriveCount, 0);
}

}  // namespace
