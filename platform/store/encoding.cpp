#include "platform/store/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One iconv descriptor per direction and thread, opened on first use and kept.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; skipBad(rest) tells how many input bytes to replace by one '?'
    // when iconv meets a sequence it cannot convert.
    template <typename SkipBad>
    std::string Run(std::string_view input, SkipBad skipBad) {
        std::string out;
        if (!ok()) {
            for (char c : input) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.reserve(input.size() * 3 / 2 + 8);
        char buffer[1024];
        std::size_t at = 0;
        while (at < input.size()) {
            char* in = const_cast<char*>(input.data() + at);
            std::size_t inLeft = input.size() - at;
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            int err = errno;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            at = input.size() - inLeft;
            if (r != static_cast<std::size_t>(-1)) break;
            if (err == E2BIG) continue;
            // EILSEQ (no such character) or EINVAL (cut short at the end): one '?' for it.
            std::size_t skip = std::max<std::size_t>(1, skipBad(input.substr(at)));
            out += '?';
            at += std::min(skip, input.size() - at);
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence at the start of text, 1 for a malformed one.
std::size_t Utf8SequenceLength(std::string_view text) {
    auto b = static_cast<unsigned char>(text[0]);
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
    if (n > text.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::size_t Cp932CharLength(std::string_view text, std::size_t at) {
    if (at + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[at])) &&
        IsCp932TrailByte(static_cast<unsigned char>(text[at + 1])))
        return 2;
    return 1;
}

std::string_view Cp932Cut(std::string_view cp932, std::size_t maxBytes) {
    if (cp932.size() <= maxBytes) return cp932;
    std::size_t at = 0;
    while (at < cp932.size()) {
        std::size_t n = Cp932CharLength(cp932, at);
        if (at + n > maxBytes) break;
        at += n;
    }
    return cp932.substr(0, at);
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Run(cp932, [](std::string_view rest) { return Cp932CharLength(rest, 0); });
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Run(utf8, Utf8SequenceLength);
}

}  // namespace platform
