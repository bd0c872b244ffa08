#pragma once
// A trace of what the mascot does (frames shown, pauses, voices), for tests. Off by default.

#include <functional>
#include <string>

namespace mirevane {

void SetTrace(std::function<void(const std::string&)> sink);
void Trace(const std::string& entry);

}  // namespace mirevane
