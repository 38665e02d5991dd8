#pragma once
// A test's clean-up that runs however the test leaves the scope (an ASSERT's
// return among them).

#include <utility>

namespace testutil {

template <typename CleanUp>
class AtScopeEnd {
public:
    explicit AtScopeEnd(CleanUp cleanUp) : cleanUp_(std::move(cleanUp)) {}
    ~AtScopeEnd() { cleanUp_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    CleanUp cleanUp_;
};

}  // namespace testutil
