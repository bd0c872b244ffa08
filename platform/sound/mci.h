#pragma once
// The multimedia command-string interpreter: commands such as
//   open "<path>" type waveaudio alias wavefiles
//   play wavefiles / status wavefiles mode / stop wavefiles / close wavefiles
// sent as text, answered with an error code (0 = success) and a reply text copied into the
// caller's buffer. Device types are drivers registered by name (waveaudio and cdaudio are built
// in, see mci_cdaudio.cpp for the CD device's commands); open devices are found by their alias.
//
// Grammar: words separated by blanks; a word may be quoted with double quotes and must then
// stand alone (a quote inside a word, or a closing quote followed by anything but a blank, is
// refused). Keywords are case-insensitive, and a keyword given twice is refused, so a file path
// that contains a double quote cannot change the command it is spliced into.
//
// All calls come from the program's one UI thread; the interpreter is not re-entrant.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Error codes. Callers test them against 0; the numbers are our own.
enum MciError : std::uint32_t {
    kMciOk = 0,
    kMciUnknownCommand = 100,       // unknown verb
    kMciUnknownKeyword = 101,       // a word the command does not take
    kMciBadQuotes = 102,            // unbalanced or misplaced double quotes
    kMciDuplicateKeyword = 103,     // a keyword given twice
    kMciMissingParameter = 104,     // a keyword without its value, no device name
    kMciUnknownAlias = 105,         // no open device has this alias
    kMciAliasInUse = 106,           // the alias is already in use
    kMciUnknownDeviceType = 107,    // no driver of that type
    kMciFileNotFound = 108,         // the file does not exist
    kMciUnplayableFile = 109,       // not a wave file we can play, or damaged
    kMciOutputFailed = 110,         // the sound output refused the sound
    kMciUnsupported = 111,          // the device does not do that
    kMciOutOfRange = 112,           // a value outside the device's range
    kMciDeviceNotReady = 113,       // (cdaudio) no disc, no drive
    kMciHardware = 114,             // (cdaudio) the drive failed
};

// One parsed command: verb, the device or alias it names, and the words after it.
struct MciWord {
    std::string text;
    bool quoted = false;
};
struct MciCommand {
    std::string verb;               // lower case
    std::string device;             // as written (quotes removed)
    std::vector<MciWord> args;
};
// Splits a command into words; nullopt when the quoting is bad.
std::optional<std::vector<MciWord>> SplitMciWords(std::string_view command);
bool MciKeywordIs(const MciWord& word, std::string_view keyword);  // unquoted, any case

// An open device. Execute gets every command but open (close is passed on first, then the
// device is dropped).
class MciDevice {
public:
    virtual ~MciDevice() = default;
    virtual std::uint32_t Execute(const MciCommand& command, std::string& reply) = 0;
    // While it plays: about how many milliseconds of its sound are still to come (a sound
    // server may take a little longer to report its end). nullopt: not playing, or unknown.
    virtual std::optional<std::int64_t> RemainingMs() const { return std::nullopt; }
};

struct MciOpenRequest {
    std::string element;            // the file (or the device type name when no type was given)
    std::string alias;              // as given, or the element
    std::vector<MciWord> extra;     // words other than type and alias
};

class MciDriver {
public:
    virtual ~MciDriver() = default;
    virtual std::string_view Type() const = 0;  // lower case: "waveaudio", "cdaudio"
    // Opens a device; on failure returns nullptr and sets error.
    virtual std::unique_ptr<MciDevice> Open(const MciOpenRequest& request, std::uint32_t& error) = 0;
    // A command that names the device type itself while no device of that name is open (the CD
    // player asks its drive before opening it). nullopt: not handled (unknown alias).
    virtual std::optional<std::uint32_t> ExecuteUnopened(const MciCommand&, std::string&) {
        return std::nullopt;
    }
};

// Adds a driver (replacing one of the same type).
void RegisterMciDriver(std::shared_ptr<MciDriver> driver);

// Sends a command. The reply is copied into `reply`, cut to reply.size() - 1 characters and
// ended with a NUL (an empty span receives nothing). The window is the caller's callback window;
// no command here notifies, so it is not used.
std::uint32_t mciSendString(std::string_view command, std::span<char> reply,
                            std::uintptr_t callbackWindow = 0);
// The text of an error code, copied like a reply; false for an unknown code (then empty).
bool mciGetErrorString(std::uint32_t error, std::span<char> buffer);

// The reply text up to its first NUL (and never past the buffer).
std::string MciReplyText(std::span<const char> reply);

// How long the device open under `alias` still plays (MciDevice::RemainingMs), for a caller
// that waits for its end without polling; sends no command and is not traced.
std::optional<std::int64_t> MciRemainingMs(std::string_view alias);

// Closes every open device (program end, test set-up).
void MciCloseAll();

// Every command sent and every error text fetched, with its result and reply, for tests that
// check the exact sequence of commands a routine sends. An empty function turns it off.
struct MciTraceEntry {
    std::string command;      // the command, or the error code for an error-text call
    std::uint32_t result = 0;
    std::string reply;        // the reply (or error text) before it was cut to the buffer
    bool errorText = false;   // a mciGetErrorString call
};
void SetMciTrace(std::function<void(const MciTraceEntry&)> trace);

}  // namespace platform
