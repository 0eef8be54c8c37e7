// Reading numbers out of stored and typed texts: the leading decimal number of
// a text, as far as it forms one. One parser for settings and typed fields;
// writing numbers back is QString::number's job.
#pragma once

#include <QStringView>
#include <cstdint>

namespace imvaro {

// The leading decimal number of the text: leading blanks, an optional sign,
// digits, an optional fraction and an optional exponent. A text that does
// not begin with a number gives 0 (so do "nan" and "inf", which are not
// decimal numbers); a magnitude beyond a double gives +-infinity.
double parseLeadingNumber(QStringView text);

// The leading decimal number truncated toward zero: "12.9" gives 12, "-3.7"
// gives -3, "1e3" gives 1000, "abc" gives 0. Whole numbers without an
// exponent are read exactly; values beyond 64 bits saturate.
std::int64_t parseWholeNumber(QStringView text);

} // namespace imvaro
