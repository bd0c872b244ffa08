/*
 * Interprets text commands. mciSendString splits a command into words and checks its verb. It then
 * does one of three things: opens a device through the driver named by its type or element, passes
 * the command to the open device found under its lower-case alias, or lets the driver of that name
 * answer for a device that is not open. All of this shares one process-wide Interpreter holding
 * the drivers, the open devices and the trace hook, guarded by a recursive mutex. Replies are
 * cleared on error, copied NUL-terminated into the caller's span, and reported whole to the trace
 * function.
 */
#include "platform/sound/mci.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/sound/mci_cdaudio.h"
#include "platform/sound/mci_waveaudio.h"

namespace platform {

namespace {

// Each byte goes through unsigned char because std::tolower on a negative char is undefined.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Interpreter {
    std::recursive_mutex mutex;
    // Keys are lower case, so "WaveAudio" and "waveaudio" find the same driver, and aliases match
    // in any case.
    std::map<std::string, std::shared_ptr<MciDriver>> drivers;  // by lower-case type
    std::map<std::string, std::unique_ptr<MciDevice>> devices;  // by lower-case alias
    std::function<void(const MciTraceEntry&)> trace;

    Interpreter() {
        drivers.emplace("waveaudio", MakeWaveAudioDriver());
        drivers.emplace("cdaudio", MakeCdAudioDriver());
    }
};

Interpreter& State() {
    // Built on first use, so the two built-in drivers are registered before any send or
    // RegisterMciDriver call.
    static Interpreter state;
    return state;
}

// Verbs the interpreter knows; any other is an unknown command whatever it names.
bool IsKnownVerb(std::string_view verb) {
    static constexpr std::array<std::string_view, 11> verbs = {
        "open", "close", "play", "stop", "pause", "resume", "seek", "status", "set",
        "capability", "info"};
    return std::find(verbs.begin(), verbs.end(), verb) != verbs.end();
}

void CopyText(std::string_view text, std::span<char> out) {
    if (out.empty()) return;
    // At most size - 1 characters and then a NUL: "stopped" into a 4-character buffer becomes
    // "sto".
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::memcpy(out.data(), text.data(), n);
    out[n] = '\0';
}

// Dispatch has already made sure words[1] exists and is not empty.
std::uint32_t Open(Interpreter& st, const std::vector<MciWord>& words) {
    MciOpenRequest request;
    request.element = words[1].text;
    std::optional<std::string> type;
    std::optional<std::string> alias;
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::optional<std::string>* slot = nullptr;
        // Words other than type and alias go to the driver in request.extra.
        if (MciKeywordIs(words[i], "type")) slot = &type;
        else if (MciKeywordIs(words[i], "alias")) slot = &alias;
        if (!slot) {
            request.extra.push_back(words[i]);
            continue;
        }
        if (slot->has_value()) return kMciDuplicateKeyword;
        if (i + 1 >= words.size()) return kMciMissingParameter;
        *slot = words[++i].text;
    }
    // Without type, the element names the driver: "open cdaudio" finds cdaudio, while a bare file
    // path finds none.
    const std::string typeName = Lower(type ? *type : request.element);
    auto driver = st.drivers.find(typeName);
    if (driver == st.drivers.end()) return kMciUnknownDeviceType;
    request.alias = alias ? *alias : request.element;
    // An empty alias, such as alias "", is refused.
    if (request.alias.empty()) return kMciMissingParameter;
    const std::string key = Lower(request.alias);
    if (st.devices.contains(key)) return kMciAliasInUse;
    std::uint32_t error = kMciOk;
    std::unique_ptr<MciDevice> device = driver->second->Open(request, error);
    // A driver that fails without setting error still yields kMciUnknownDeviceType.
    if (!device) return error != kMciOk ? error : kMciUnknownDeviceType;
    st.devices.emplace(key, std::move(device));
    return kMciOk;
}

// Checks run in this order: quoting, a missing or quoted verb, an unknown verb, a missing device
// name, and then open.
std::uint32_t Dispatch(Interpreter& st, std::string_view command, std::string& reply) {
    const auto words = SplitMciWords(command);
    if (!words) return kMciBadQuotes;
    if (words->empty() || (*words)[0].quoted) return kMciUnknownCommand;
    const std::string verb = Lower((*words)[0].text);
    if (!IsKnownVerb(verb)) return kMciUnknownCommand;
    if (words->size() < 2 || (*words)[1].text.empty()) return kMciMissingParameter;
    if (verb == "open") return Open(st, *words);

    MciCommand cmd;
    cmd.verb = verb;
    cmd.device = (*words)[1].text;
    cmd.args.assign(words->begin() + 2, words->end());
    const std::string key = Lower(cmd.device);
    if (auto it = st.devices.find(key); it != st.devices.end()) {
        const std::uint32_t result = it->second->Execute(cmd, reply);
        // A close always ends in kMciOk and erases the device, whatever the device's own result
        // was.
        if (verb == "close") {
            // Find it again: the device may not be erased while its own call runs above.
            st.devices.erase(key);
            return kMciOk;
        }
        return result;
    }
    // An open device takes the name first; only when none is open under "cdaudio" does "status
    // cdaudio mode" reach the driver.
    if (auto drv = st.drivers.find(key); drv != st.drivers.end()) {
        if (auto result = drv->second->ExecuteUnopened(cmd, reply)) return *result;
    }
    return kMciUnknownAlias;
}

}  // namespace

// Blanks are space, tab, CR and LF. Example: open "my file.wav" alias s gives four words, the
// second quoted. Both "a b"c and ab"c return nullopt, and "" gives an empty quoted word.
std::optional<std::vector<MciWord>> SplitMciWords(std::string_view s) {
    std::vector<MciWord> words;
    std::size_t i = 0;
    while (i < s.size()) {
        if (IsBlank(s[i])) {
            ++i;
            continue;
        }
        MciWord word;
        if (s[i] == '"') {
            const std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            if (close + 1 < s.size() && !IsBlank(s[close + 1])) return std::nullopt;
            word.text = std::string(s.substr(i + 1, close - i - 1));
            word.quoted = true;
            i = close + 1;
        } else {
            std::size_t end = i;
            while (end < s.size() && !IsBlank(s[end])) {
                if (s[end] == '"') return std::nullopt;
                ++end;
            }
            word.text = std::string(s.substr(i, end - i));
            i = end;
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool MciKeywordIs(const MciWord& word, std::string_view keyword) {
    // A quoted word never matches, so a quoted path spelled "alias" stays a value.
    return !word.quoted && Lower(word.text) == keyword;
}

void RegisterMciDriver(std::shared_ptr<MciDriver> driver) {
    if (!driver) return;
    Interpreter& st = State();
    std::lock_guard lock(st.mutex);
    // A driver of the same lower-case type is replaced.
    st.drivers[Lower(driver->Type())] = std::move(driver);
}

std::uint32_t mciSendString(std::string_view command, std::span<char> reply, std::uintptr_t) {
    Interpreter& st = State();
    std::string text;
    std::uint32_t result;
    {
        std::lock_guard lock(st.mutex);
        // Only Dispatch runs under the lock; the trace and the copy into the caller's buffer come
        // after it.
        result = Dispatch(st, command, text);
    }
    // A failed command replies with nothing.
    if (result != kMciOk) text.clear();
    if (st.trace) st.trace(MciTraceEntry{std::string(command), result, text, false});
    CopyText(text, reply);
    return result;
}

bool mciGetErrorString(std::uint32_t error, std::span<char> buffer) {
    const char* text = nullptr;
    switch (error) {
        case kMciOk: text = "The command completed."; break;
        case kMciUnknownCommand: text = "Unknown command."; break;
        case kMciUnknownKeyword: text = "The command does not take this keyword."; break;
        case kMciBadQuotes: text = "A quoted word is not closed or not separated."; break;
        case kMciDuplicateKeyword: text = "A keyword is given twice."; break;
        case kMciMissingParameter: text = "A parameter is missing."; break;
        case kMciUnknownAlias: text = "No open device has this name."; break;
        case kMciAliasInUse: text = "The alias is already in use."; break;
        case kMciUnknownDeviceType: text = "Unknown device type."; break;
        case kMciFileNotFound: text = "The file was not found."; break;
        case kMciUnplayableFile: text = "The file cannot be played."; break;
        case kMciOutputFailed: text = "The sound output is not available."; break;
        case kMciUnsupported: text = "The device does not support this command."; break;
        case kMciOutOfRange: text = "The value is out of range."; break;
        case kMciDeviceNotReady: text = "The device is not ready."; break;
        case kMciHardware: text = "The device reported a hardware error."; break;
        default: break;
    }
    Interpreter& st = State();
    // For a known code the trace records kMciOk and the text; for an unknown one it records the
    // code itself and an empty reply.
    if (st.trace) st.trace(MciTraceEntry{std::to_string(error), text ? kMciOk : error, text ? text : "", true});
    CopyText(text ? text : "", buffer);
    return text != nullptr;
}

std::string MciReplyText(std::span<const char> reply) {
    const auto nul = std::find(reply.begin(), reply.end(), '\0');
    // Without a NUL, the whole span is the text.
    return std::string(reply.begin(), nul);
}

void SetMciTrace(std::function<void(const MciTraceEntry&)> trace) {
    Interpreter& st = State();
    std::lock_guard lock(st.mutex);
    st.trace = std::move(trace);
}

std::optional<std::int64_t> MciRemainingMs(std::string_view alias) {
    Interpreter& st = State();
    std::lock_guard lock(st.mutex);
    auto it = st.devices.find(Lower(alias));
    if (it == st.devices.end()) return std::nullopt;
    // Sends no command, so nothing is traced.
    return it->second->RemainingMs();
}

void MciCloseAll() {
    Interpreter& st = State();
    std::lock_guard lock(st.mutex);
    std::string ignored;
    for (auto& [alias, device] : st.devices) {
        // Each device gets a close under its lower-case key; results are ignored and every device
        // is dropped.
        MciCommand close{"close", alias, {}};
        device->Execute(close, ignored);
    }
    st.devices.clear();
}

}  // namespace platform
