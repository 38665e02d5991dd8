#include "recording/backup/DiscPreparation.h"

namespace recording {

DiscPreparation PrepareDisc(CdBackupWriter& writer, const std::string& path,
                            const std::function<DiscSettingEnd()>& runSettingDialog) {
    if (writer.Initialize(path, [](int event, std::uint32_t value) { CdProgressCallback(event, value); }) == 0)
        return DiscPreparation::WriterFailed;
    // A cancel while the writer waited for the drives (or while its dialog was
    // up) ends the preparation without a further dialog, check or message.
    const auto cancelled = [&writer] { return writer.m_bAbort != 0; };
    for (;;) {
        if (cancelled())
            return DiscPreparation::Cancelled;
        const DiscSettingEnd end = runSettingDialog();
        if (cancelled())
            return DiscPreparation::Cancelled;
        switch (end) {
            case DiscSettingEnd::NoDrive:
                // The writer reports what it finds; its answer changes nothing now.
                writer.CheckDisc();
                return DiscPreparation::WithoutDisc;
            case DiscSettingEnd::Cancelled:
                return DiscPreparation::WithoutDisc;
            case DiscSettingEnd::Accepted:
                if (writer.CheckDisc() == 1)
                    return DiscPreparation::Ready;
                break;
        }
    }
}

}  // namespace recording
