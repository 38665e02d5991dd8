/*
 * Checks start-up against a temporary program folder. With no control file, InitKernelObject shows
 * one message box and gives no data object. With a minimal readable control file it gives an
 * object, makes no UI call and leaves the session cookie empty. A separate test allocates the
 * system buffers, checks their sizes and the reset read index, then frees them twice.
 */
#include "session/ApplicationStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "fakes/RecordingUiPort.h"
#include "platform/ProgramFolder.h"
#include "session/AlarmListPort.h"
#include "session/AppData.h"
#include "support/TempFolder.h"

namespace {

// Start-up in a program folder of the test's own.
class ApplicationStartupTest : public ::testing::Test {
protected:
    // The program folder alone: no shipped files beside the test program.
    void SetUp() override {
        ::setenv("QUENLO_HOME", folder.path().c_str(), 1);
        // An empty list, not nullopt, so no shipped folder is searched; TearDown passes nullopt to
        // undo this override for later tests.
        platform::SetShippedFolders(std::vector<std::filesystem::path>{});
    }
    void TearDown() override {
        ::unsetenv("QUENLO_HOME");
        platform::SetShippedFolders(std::nullopt);
    }

    testutil::TempFolder folder;
    fakes::RecordingUiPort ui;
};

TEST_F(ApplicationStartupTest, MissingControlFileShows4094AndGivesNoDataObject) {
    EXPECT_EQ(session::InitKernelObject(&ui), nullptr);
    EXPECT_EQ(ui.Calls(), std::vector<std::string>{"msgbox:4094"});
}

TEST_F(ApplicationStartupTest, ReadableControlFileGivesTheDataObjectQuietly) {
    // The control file's content: a device number section, an EOF section and END.
    folder.Write("CtrlFile.ini", "[DEVICE NUMBER]\n0\n[EOF]\nEND\n");
    auto app = session::InitKernelObject(&ui);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(app->SessionCookie.Empty());
}

TEST(SystemBufferTest, BuffersHoldTheirPicturesAndFreeingTwiceIsHarmless) {
    // The alarm list's record buffer is freed with the others.
    struct AlarmList : recording::AlarmListPort {
        int frees = 0;
        // Comma operator: counts the call, then reports success as 1.
        int AlarmDB_FreeBuffer() override { return ++frees, 1; }
    } alarmList;
    session::AppData app;
    app.SetAlarmListPort(&alarmList);
    // Non-zero beforehand, so the check below shows allocation resets the read index to 0.
    app.w_SocketBufferReadIndex.store(1);
    ASSERT_EQ(session::AllocateSystemBuffer(app), 1);
    EXPECT_EQ(app.lp_SocketBuffer.size(), 2u * 102400);
    for (const auto* buffer : {&app.lp_ComposeBuffer, &app.lp_ImageBuffer, &app.lp_ResizeBuffer,
                               &app.lp_FrameCopyBuffer})
        EXPECT_EQ(buffer->size(), 1572864u);
    EXPECT_TRUE(app.FrameHistory.Allocated());
    EXPECT_EQ(app.w_SocketBufferReadIndex.load(), 0);

    EXPECT_EQ(session::FreeSystemBuffer(app), 1);
    EXPECT_EQ(alarmList.frees, 1);
    // A second free of already freed buffers still returns 1.
    EXPECT_EQ(session::FreeSystemBuffer(app), 1);
    EXPECT_FALSE(app.lp_ImageBuffer);
    EXPECT_FALSE(app.lp_ResizeBuffer);
    EXPECT_FALSE(app.FrameHistory.Allocated());
}

}  // namespace
