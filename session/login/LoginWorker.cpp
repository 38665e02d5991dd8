/*
 * Keeps one process-wide Login object and runs its login attempt on a worker thread. CreateThread
 * packs the dialog fields into a LoginWorkerJob and starts LoginWorkerThread. That thread checks
 * the credentials and writes the server and port into the settings. It then sends the login
 * request, applies the reply, fetches device information and applies the session facts. Results go
 * out through job.notify, and once a stop is requested no loginEnd call is made.
 */
#include "session/login/LoginWorker.h"

#include <memory>
#include <vector>

#include "session/AppData.h"
#include "session/net/CgiCommandTable.h"
#include "session/net/CgiRequest.h"
#include "session/net/CommandSender.h"
#include "session/net/DeviceRequest.h"
#include "session/login/LoginExchange.h"
#include "session/login/LoginForm.h"

namespace session {

// Mirrors the object held by LoginObject(); it is set on creation and cleared before destruction.
Login* g_lpLogin = nullptr;

namespace {

constexpr unsigned kLoginFailedMessage = 4040;

std::unique_ptr<Login>& LoginObject() {
    static std::unique_ptr<Login> object;
    return object;
}

// /Getdeviceinfo.cgi with only the cookie, resolution and quality: no channel
// and no header-format request, as nothing here receives the stream. A reply
// longer than the area is cut to it, as every device-information reply is.
std::optional<std::string> RequestUpgradeDeviceInfo(AppData& app, const platform::Timing& timing,
                                                    std::stop_token stop) {
    CgiRequest request = RequestWithCookie(CMD_GET_DEVICE_INFO, app.SessionCookie.Get());
    request.AddIntParam("RES", static_cast<std::int32_t>(app.CSettingINI.m_dwImageResolution.load()));
    request.AddIntParam("QUA", static_cast<std::int32_t>(app.CSettingINI.m_dwImageQuality.load()));

    // The area is kDeviceInfoReplySize zeroed bytes; length receives how many of them the reply
    // filled.
    std::vector<std::uint8_t> reply(kDeviceInfoReplySize, 0);
    std::uint32_t length = 0;
    if (SendDeviceRequest(app, timing, request, std::move(stop), reply, &length, LongReply::CutToArea) != 1 ||
        length == 0)
        return std::nullopt;
    // The min keeps the copy inside the area even if the reported length is larger.
    return std::string(reinterpret_cast<const char*>(reply.data()), std::min<std::size_t>(length, reply.size()));
}

}  // namespace

int CreateLoginObject(AppData& app) {
    // Later calls keep the first object and still return 1.
    if (!LoginObject()) {
        LoginObject() = std::make_unique<Login>(app);
        g_lpLogin = LoginObject().get();
    }
    return 1;
}

void DestroyLoginObject() {
    // Cleared before the reset, so the global never points at a freed object.
    g_lpLogin = nullptr;
    LoginObject().reset();
}

int Login::CreateThread() {
    m_hThread.Stop();
    LoginWorkerJob job{m_strServer, m_strUser, m_strPassword, m_strPort, m_timing, m_notify};
    // app is captured by reference, so the AppData must outlive the thread. The result is 1 when
    // Start succeeds and 0 otherwise.
    return m_hThread.Start([&app = app_, job = std::move(job)](std::stop_token stop) {
        LoginWorkerThread(app, job, stop);
    })
               ? 1
               : 0;
}

int LoginWorkerThread(AppData& app, const LoginWorkerJob& job, std::stop_token stop) {
    auto message = [&](unsigned id) {
        if (job.notify.message)
            job.notify.message(id);
    };
    auto end = [&](int result) {
        if (!stop.stop_requested() && job.notify.loginEnd)
            job.notify.loginEnd(result);
    };
    // When a stop is requested, fail returns quietly with neither the end notice nor the failure
    // message.
    auto fail = [&] {
        if (stop.stop_requested())
            return 0;
        end(kLoginWorkerFailed);
        message(kLoginFailedMessage);
        return 0;
    };

    // A refusal returns before the settings are touched and sends no loginEnd.
    if (const unsigned refusal = CredentialsRefusal(job.user, job.password)) {
        message(refusal);
        return 0;
    }
    // Only the address and port go into the settings; the credentials stay with the worker.
    app.CSettingINI.SetTypedServer(job.server);
    app.CSettingINI.m_wWebPort = PortFromText(job.port);

    const ExchangeOptions options{job.timing, stop, {}};
    const LoginReply login = SendLoginRequest(app, job.user, job.password, options, kLoginReplySize);
    if (login.result != 1 || login.body.empty() ||
        ApplyLoginReply(app, login.body, LoginReplyRules{.checkProduct = false, .storeMacInSettings = false}) !=
            LoginReplyOutcome::Accepted)
        return fail();

    const auto info = RequestUpgradeDeviceInfo(app, job.timing, stop);
    if (!info)
        return fail();
    ApplySessionFacts(app, *info);
    // The facts are already applied at this point, but a stop still suppresses the success notice.
    if (stop.stop_requested())
        return 0;
    end(kLoginWorkerSucceeded);
    return 1;
}

}  // namespace session
