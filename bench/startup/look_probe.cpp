// Records what a program's first window looks like to the X server, to compare two builds:
//
//   look_probe OUTDIR COMMAND...
//
// Starts COMMAND, waits for the first window it owns (_NET_WM_PID) to be mapped and then for a
// settling time, and writes OUTDIR/window.ppm (the window's pixels) and OUTDIR/icon.bin (its
// _NET_WM_ICON property: width, height and ARGB pixels of every size, as the window system got
// them). Run it on an X server without a window manager (Xvfb).
#include "window_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

bool WriteWindow(Display* display, Window window, const std::string& path) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                          static_cast<unsigned char>(pixel >> 8),
                                          static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    std::fclose(file);
    XDestroyImage(image);
    return true;
}

void WriteIcon(Display* display, Window window, const std::string& path) {
    const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (XGetWindowProperty(display, window, netWmIcon, 0, 1L << 24, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // Format-32 properties come as longs; each holds one 32-bit value.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            const auto value = static_cast<unsigned int>(values[i]);
            std::fwrite(&value, 4, 1, file);
        }
    }
    if (data != nullptr) XFree(data);
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: look_probe OUTDIR COMMAND...\n");
        return 2;
    }
    const std::string out = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "look_probe: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    Window shown = 0;
    while (shown == 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && OwnedBy(display, event.xmap.window, pid)) {
            shown = event.xmap.window;
        }
    }
    usleep(700 * 1000); // painted, and the icon set, however late
    XSync(display, False);
    const bool ok = WriteWindow(display, shown, out + "/window.ppm");
    WriteIcon(display, shown, out + "/icon.bin");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ok ? 0 : 1;
}
