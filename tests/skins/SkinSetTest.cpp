// The generated skin set: every picture at its size, and windows that load it
// find every picture they ask for.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <algorithm>
#include <set>

#include "gui/VtxButton.h"
#include "session/AppData.h"
#include "session/devices/PanelButtonTable.h"
#include "session/gui/LoginDialog.h"
#include "skins/SkinPainter.h"
#include "skins/SkinSet.h"
#include "skins/SkinTable.h"
#include "support/TempFolder.h"

namespace {

// The cast to unsigned char keeps bytes from 0x80 up within what tolower accepts. Lower-case names
// make names that differ only in case count as the same.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class SkinSetTest : public ::testing::Test {
protected:
    // Writes the whole set into a new temporary folder. Nothing may fail, and exactly one file
    // must be written per table entry.
    void SetUp() override {
        const skins::SkinSetResult result = skins::WriteSkinSet(folder.path());
        // The message is only built when the assertion fails, that is, when `failed` has an entry
        // for front() to return.
        ASSERT_TRUE(result.failed.empty()) << result.failed.front();
        ASSERT_EQ(result.written, skins::SkinPictures().size());
    }
    testutil::TempFolder folder;
};

TEST_F(SkinSetTest, EveryPictureIsWrittenOnceAtItsSize) {
    std::set<std::string> names;
    for (const skins::SkinPicture& picture : skins::SkinPictures()) {
        EXPECT_TRUE(names.insert(Lower(picture.name)).second) << "twice: " << picture.name;
        // A null image means the file is missing or could not be read.
        const QImage image(QString::fromStdString((folder.path() / picture.name).string()));
        ASSERT_FALSE(image.isNull()) << picture.name;
        EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << picture.name;
    }
}

TEST_F(SkinSetTest, TheLoginDialogFindsAllItsPictures) {
    session::AppData app;
    // The dialog looks for its pictures under the application path, so this path is the written
    // folder, with the trailing slash the path is given here.
    app.CSettingINI.m_strAppPath.Set(folder.path().string() + "/");
    session::LoginDialog dialog(app);
    const auto buttons = dialog.findChildren<session::CVtxButton*>();
    // Eleven buttons, and each must have found its pictures.
    ASSERT_EQ(buttons.size(), 11);
    for (const session::CVtxButton* button : buttons)
        EXPECT_TRUE(button->HasPictures()) << button->objectName().toStdString();
    EXPECT_TRUE(dialog.SkinComplete());
}

}  // namespace

namespace {

TEST(PanelSkinTest, EveryControlPanelPictureIsInTheSet) {
    std::set<std::string> names;
    for (const auto& picture : skins::SkinPictures())
        names.insert(Lower(picture.name));
    // Every non-empty bitmap name of every panel button must be a written picture, compared
    // without regard to case.
    for (const auto& type : mainwindow::kLinkedDeviceTypes)
        for (const auto& button : type.Buttons)
            for (std::string_view name : button.pszBitmaps)
                if (!name.empty()) {
                    EXPECT_TRUE(names.count(Lower(std::string(name)))) << name;
                }
}

}  // namespace

namespace {

// A key's caption stands whole inside the face's edge ("SET" on the panel's
// 18-pixel key included), in the font it is drawn in.
TEST(FaceCaptionTest, EveryCaptionFitsItsFace) {
    for (const skins::SkinPicture& picture : skins::SkinPictures()) {
        // Only Face pictures that carry a caption are measured.
        if (picture.look != skins::Look::Face || picture.caption.isEmpty())
            continue;
        const QFontMetricsF metrics(skins::FaceCaptionFont(picture));
        // The caption's advance in its drawing font must not exceed the width of the area it is
        // drawn in.
        EXPECT_LE(metrics.horizontalAdvance(picture.caption), skins::FaceCaptionArea(picture).width())
            << picture.name << " \"" << picture.caption.toStdString() << "\"";
    }
}

}  // namespace

namespace {

// The desktop entry's icon: a PNG the size icon themes file it under.
TEST(ProgramIconTest, IsASquarePngOfTheSkin) {
    testutil::TempFolder folder;
    ASSERT_TRUE(skins::WriteProgramIcon(folder.path() / "quenlo.png"));
    const QImage icon(QString::fromStdString((folder.path() / "quenlo.png").string()), "PNG");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // The centre pixel must differ from a pixel next to the corner, so the icon is not one flat
    // colour.
    EXPECT_NE(icon.pixelColor(32, 32), icon.pixelColor(1, 1)) << "a glyph on its ground";
}

}  // namespace
