/*
 * Hands addresses to the desktop, or to the stored opener while one is set.
 */
#include "LinkOpener.h"

#include <QDesktopServices>

namespace {

LinkOpenerSeam::Opener currentOpener;

} // namespace

void openLink(const QUrl &url)
{
    if (currentOpener) {
        currentOpener(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void LinkOpenerSeam::setOpener(Opener opener)
{
    // An empty function switches back to the desktop.
    currentOpener = std::move(opener);
}
