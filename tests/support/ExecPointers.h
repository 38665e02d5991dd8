#pragma once
// Texts as exec and posix_spawn take them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace testutil {

// Pointers to `texts`, ended by a null one; valid while `texts` is unchanged.
inline std::vector<char*> ExecPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment ("NAME=value" each), less the variables whose
// name `dropped` holds for.
inline std::vector<std::string> EnvironmentWithout(const std::function<bool(std::string_view name)>& dropped) {
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
        const std::string_view variable = *v;
        if (!dropped(variable.substr(0, variable.find('='))))
            variables.emplace_back(variable);
    }
    return variables;
}

}  // namespace testutil
