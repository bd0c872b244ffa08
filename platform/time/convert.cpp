/*
 * Implements the conversions in convert.h. Integer conversions round through nearbyint with
 * round-to-nearest forced, then saturate. ToNumber accepts only a whole trimmed number, Val reads
 * a leading number after dropping every blank, and ToBoolean rests on ToNumber. NumberText chooses
 * between a plain integer and 15 significant digits.
 */
#include "platform/time/convert.h"

#include <cctype>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

// NUL counts as blank, so Trim also strips leading and trailing NULs.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The previous mode is restored afterwards, so the caller's floating-point environment is
// unchanged.
double RoundHalfEven(double x) {
    // nearbyint rounds in the current mode; make sure it is to-nearest (ties to even).
    int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(x);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return r;
}

template <typename T>
T RoundTo(double x) {
    if (std::isnan(x)) return 0;
    double r = RoundHalfEven(x);
    // Compares the rounded value against the limits as doubles: CInt(40000) gives 32767 and
    // CInt(-1e20) gives -32768.
    if (r <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(r);
}

// "&H1F" / "&O17": the run time's hexadecimal and octal literals.
std::optional<double> RadixNumber(std::string_view s) {
    // At least one digit must follow the prefix and all of it must parse: "&HFF" gives 255, while
    // "&HFFG" or more digits than 64 bits hold give nothing.
    if (s.size() < 3 || s[0] != '&') return std::nullopt;
    int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
    if (base == 0) return std::nullopt;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), v, base);
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return double(v);
}

}  // namespace

double Int(double x) { return std::floor(x); }

std::int32_t CLng(double x) { return RoundTo<std::int32_t>(x); }

std::int16_t CInt(double x) { return RoundTo<std::int16_t>(x); }

std::optional<double> ToNumber(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    if (auto r = RadixNumber(s)) return r;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
        // Blanks may separate the sign from the digits: "- 5" gives -5.
        s = Trim(s);
    }
    // Requiring a digit or '.' first rejects "inf", "nan" and a second sign, all of which
    // from_chars would accept.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole remainder must be used: "12abc" gives nothing, and "1e999" overflows and also
    // gives nothing.
    if (ec != std::errc{} || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

double Val(std::string_view text) {
    std::string compact;
    // Every blank is dropped, not just the outer ones: "1 2 3" reads as 123.
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
    }
    std::string_view s = compact;
    if (s.size() >= 2 && s[0] == '&') {
        std::size_t n = 2;
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
        if (base == 0) return 0;
        std::uint64_t v = 0;
        auto [p, ec] = std::from_chars(s.data() + n, s.data() + s.size(), v, base);
        // Only a leading run of digits is needed here: "&H1FZ" gives 31, and no digits gives 0.
        return ec == std::errc{} ? double(v) : 0;
    }
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double v = 0;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    // Overflow keeps its sign: "1e999" gives infinity, "-1e999" minus infinity.
    if (ec == std::errc::result_out_of_range) return negative ? -HUGE_VAL : HUGE_VAL;
    // Text after the number is ignored ("12abc" gives 12); text with no number gives 0.
    if (ec != std::errc{} || !std::isfinite(v)) return 0;
    return negative ? -v : v;
}

bool ToBoolean(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsNoCase(s, "true")) return true;
    if (EqualsNoCase(s, "false")) return false;
    // A number decides by being nonzero: "2" is true, "0.0" false; text such as "yes" is false.
    if (auto n = ToNumber(s)) return *n != 0.0;
    return false;
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

std::string NumberText(double x) {
    if (std::isnan(x)) return "0";
    // Whole numbers below 1e15 in magnitude print without a fraction, and the "-0" that %.0f gives
    // for negative zero is shown as "0". Larger or fractional values use %.15G: 0.5 gives "0.5",
    // 1e15 gives "1E+15".
    if (x == std::floor(x) && std::fabs(x) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", x);
        return std::string(buf) == "-0" ? "0" : buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", x);
    return buf;
}

}  // namespace platform
