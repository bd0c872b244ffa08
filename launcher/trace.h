#pragma once
// A trace of what the launcher does (frames shown, pauses, event processing, voices, files
// opened), for tests. Off by default.

#include <functional>
#include <string>

namespace portelle {

void SetTrace(std::function<void(const std::string&)> sink);
void Trace(const std::string& entry);
bool Tracing();

}  // namespace portelle
