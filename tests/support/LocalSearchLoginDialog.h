#pragma once
// The login dialog whose search button opens the real search dialog on the
// simulated devices at 127.0.0.1.

#include <utility>

#include "session/gui/DeviceSearchDialog.h"
#include "session/gui/LoginDialog.h"

namespace testutil {

class LocalSearchLoginDialog : public session::LoginDialog {
public:
    LocalSearchLoginDialog(session::AppData& app, session::DeviceSearchOptions search)
        : LoginDialog(app), search_(std::move(search)) {}

protected:
    session::DeviceSearchChoice RunDeviceSearch() override { return session::RunDeviceSearch(this, search_); }

private:
    session::DeviceSearchOptions search_;
};

}  // namespace testutil
