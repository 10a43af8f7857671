#pragma once

#include <QStringView>

namespace lw {

// The number check of the options dialog. Full-width forms (U+FF01 ... U+FF5E) count as their
// ASCII counterparts and the ideographic space as a blank; then the text must be blanks (spaces,
// tabs), an optional "+" or "-", decimal digits, blanks - and within the signed 32-bit range.
// A "." anywhere fails, as do thousands separators, exponents and every other form.
// Returns true and sets `value`; on failure returns false and leaves `value` untouched. Pure.
bool TryParseWholeNumber(QStringView text, int& value);

} // namespace lw
