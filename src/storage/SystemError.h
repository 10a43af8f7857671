#pragma once

#include <QString>

namespace lw {

// The reason for the system error number `error`, in Japanese (it ends up in the window's
// messages after the path). Common reasons have their own text; any other is named with its
// number and the system's own words.
QString systemErrorText(int error);

} // namespace lw
