#pragma once

#include "platform/desktop/desktop_appearance.h"

#include <QApplication>

namespace corvane {

// What the program sets up before its first page, shared by main and the benches that measure the
// program as it runs: its names, its language, the system proxy, the icons, and the colour scheme,
// which follows the desktop's while this lives.
class DesktopSetup {
public:
    // Before the application object: one allocator arena, as the other threads (D-Bus's, host
    // look-ups) allocate little, and an arena of their own would keep pages of it resident.
    static void prepareProcess();
    // The names and the language, which even an answer to --help needs.
    static void nameAndTranslate(QApplication& application);

    // The rest, once the program is to show a window.
    DesktopSetup();

private:
    DesktopAppearance _appearance;
};

} // namespace corvane
