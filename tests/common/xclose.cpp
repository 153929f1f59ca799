// xclose WINDOW: asks an X window to close, as a window manager does when
// its close button is clicked: a WM_DELETE_WINDOW message. Unlike a window
// manager it can also reach a window that is hidden.

#include "common/xclient.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xclose WINDOW\n");
        return 2;
    }
    XClient x(QString(), false);
    if (!x.error().isEmpty()) {
        std::fprintf(stderr, "xclose: %s\n", qPrintable(x.error()));
        return 1;
    }
    return x.close(xcb_window_t(std::strtoul(argv[1], nullptr, 0))) ? 0 : 1;
}
