/*
 * Holds one process-wide trace sink. Trace hands each entry to it and does nothing while no sink
 * is set.
 */
#include "launcher/trace.h"

namespace portelle {

namespace {
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void SetTrace(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }
void Trace(const std::string& entry) {
    if (Sink()) Sink()(entry);
}
bool Tracing() { return bool(Sink()); }

}  // namespace portelle
