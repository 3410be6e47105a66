// Measures how long programs take from exec to their first window being mapped on the X
// display, and their resident memory at that moment, over repeated runs taken in turn.
//
//   map_probe RUNS COMMAND_A -- COMMAND_B
//
// Prints, for each command, the median, minimum and maximum of both figures, then the ratios of
// the medians (A / B). Run it on an X server without a window manager (Xvfb).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Sample {
    double milliseconds;
    double residentMiB;
};

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

bool OwnedBy(Display* display, Window window, pid_t pid) {
    static const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && count == 1) {
        owned = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    }
    if (data != nullptr) XFree(data);
    return owned;
}

Sample RunOnce(Display* display, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr); // the programs' own chatter
        execvp(argv[0], argv);
        _exit(127);
    }
    Sample sample{-1.0, 0.0};
    XEvent event;
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && OwnedBy(display, event.xmap.window, pid)) {
            sample.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            sample.residentMiB = ResidentMiB(pid);
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return sample; // ended without a window
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return sample;
}

void Report(const char* name, std::vector<Sample> samples, double& medianMs, double& medianMiB) {
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::vector<double> ms, mib;
    for (const Sample& s : samples) {
        ms.push_back(s.milliseconds);
        mib.push_back(s.residentMiB);
    }
    medianMs = median(ms);
    medianMiB = median(mib);
    std::printf("%-8s start-up ms: median %.1f  min %.1f  max %.1f   resident MiB: median %.1f"
                "  min %.1f  max %.1f\n",
                name, medianMs, *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()), medianMiB,
                *std::min_element(mib.begin(), mib.end()),
                *std::max_element(mib.begin(), mib.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: map_probe RUNS COMMAND_A... -- COMMAND_B...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<char*> a, b;
    bool second = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && !second) {
            second = true;
            continue;
        }
        (second ? b : a).push_back(argv[i]);
    }
    a.push_back(nullptr);
    b.push_back(nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_probe: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    RunOnce(display, a.data()); // warm-up: caches, fonts
    RunOnce(display, b.data());
    std::vector<Sample> samplesA, samplesB;
    for (int i = 0; i < runs; ++i) {
        samplesA.push_back(RunOnce(display, a.data()));
        samplesB.push_back(RunOnce(display, b.data()));
    }
    for (const auto& s : samplesA) {
        if (s.milliseconds < 0) {
            std::fprintf(stderr, "map_probe: %s ended without mapping a window\n", a[0]);
            return 1;
        }
    }
    double msA = 0, mibA = 0, msB = 0, mibB = 0;
    Report("A", samplesA, msA, mibA);
    Report("B", samplesB, msB, mibB);
    std::printf("ratio A/B: start-up %.2f  resident %.2f  (%d runs each)\n", msA / msB, mibA / mibB,
                runs);
    return 0;
}
