#pragma once
// Number and text conversions as the forms run time made them. None of them throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Int: the greatest integer not above x (Int(-2.5) = -3).
double Int(double x);
// Conversion to an integer: nearest, halves to even (2.5 -> 2, 3.5 -> 4). Saturates at the
// limits of the type; NaN gives 0.
std::int32_t CLng(double x);
std::int16_t CInt(double x);

// Text to number: blanks around are allowed; decimal with optional sign, fraction and exponent,
// and "&H" hexadecimal. Nothing for any other text.
std::optional<double> ToNumber(std::string_view text);
// Val: reads the longest leading number (blanks inside are skipped), 0 when there is none.
double Val(std::string_view text);
// Text to Boolean: "True"/"False" in any case; a number is true unless 0; anything else false.
bool ToBoolean(std::string_view text);
// Boolean and number to text as the run time wrote them: "True"/"False"; integers without a
// fraction, others with up to 15 significant digits.
std::string BoolText(bool b);
std::string NumberText(double x);

}  // namespace platform
