#pragma once

#include <functional>

#include <QUrl>

// Opens a web address in the user's default browser; whether that worked is not checked.
void openLink(const QUrl &url);

namespace LinkOpenerSeam {
// With an opener set, no browser starts: the opener gets the address instead.
using Opener = std::function<void(const QUrl &)>;
void setOpener(Opener opener);
} // namespace LinkOpenerSeam
