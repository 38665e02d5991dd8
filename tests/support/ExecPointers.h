#pragma once
// Texts as exec and posix_spawn take them.

#include <string>
#include <vector>

namespace testutil {

// Pointers to `texts`, ended by a null one; valid while `texts` is unchanged.
inline std::vector<char*> ExecPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace testutil
