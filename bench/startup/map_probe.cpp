// Measures two programs' start-up, run in turn on one X display, and compares them pair by pair.
//
//   map_probe RUNS COMMAND_A... -- COMMAND_B...
//
// For each run, from exec:
//   map      wall time to the first MapNotify of a window the process owns (_NET_WM_PID)
//   cpu      the CPU time all its threads had used by then (/proc/PID/task/*/schedstat)
//   content  wall time to the first damage on that window after it is mapped: its first paint
// and, with the process stopped right after that first paint:
//   rss      resident memory (VmRSS)
//   private  the pages it wrote itself (Private_Dirty: heap, stacks, relocated data). Clean
//            pages of a library count as private only while no other process maps that
//            library, which depends on whatever else runs on the machine, so they are left out
//   objects  shared objects mapped (distinct .so files in /proc/PID/maps); threads
// Prints each figure's median, minimum and maximum for both commands, then the median of the
// per-pair ratios A/B: one A run and one B run are taken back to back, so a machine whose speed
// drifts moves both alike and the ratio stays usable. Run it on an X server without a window
// manager (Xvfb); the server must offer the DAMAGE extension.
#include "window_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

enum Figure { MAP_MS, CPU_MS, CONTENT_MS, RSS_MIB, PRIVATE_MIB, OBJECTS, THREADS, FIGURES };
constexpr std::array<const char*, FIGURES> kNames{
    "map ms", "cpu to map ms", "content ms", "RSS MiB", "private MiB", "shared objects", "threads"};

using Sample = std::array<double, FIGURES>;

int damageEvent = 0;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// CPU time of every thread of the process, in milliseconds: the first field of each
// schedstat is the time spent on a CPU, in nanoseconds.
double CpuMilliseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (stat >> ns) total += ns / 1e6;
        }
        closedir(dir);
    }
    return total;
}

// A "Name:  1234 kB" line of a /proc file, in MiB; several names are added up.
double KibLines(const std::string& path, std::initializer_list<const char*> names) {
    std::ifstream file(path);
    std::string line;
    double total = 0;
    while (std::getline(file, line)) {
        for (const char* name : names) {
            if (line.rfind(name, 0) == 0) total += std::stod(line.substr(std::strlen(name)));
        }
    }
    return total / 1024.0;
}

void ReadProcess(pid_t pid, Sample& sample) {
    const std::string proc = "/proc/" + std::to_string(pid);
    sample[RSS_MIB] = KibLines(proc + "/status", {"VmRSS:"});
    sample[THREADS] = KibLines(proc + "/status", {"Threads:"}) * 1024.0;
    sample[PRIVATE_MIB] = KibLines(proc + "/smaps_rollup", {"Private_Dirty:"});
    std::ifstream maps(proc + "/maps");
    std::set<std::string> objects;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos) objects.insert(path);
    }
    sample[OBJECTS] = static_cast<double>(objects.size());
}

// One run; false when the program ended without showing a window.
bool RunOnce(Display* display, char** argv, Sample& sample) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The programs' own chatter goes to /dev/null. Plain descriptors: only async-signal-safe
        // calls belong between fork and exec.
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull >= 0) dup2(devNull, STDERR_FILENO);
        execvp(argv[0], argv);
        _exit(127);
    }
    std::vector<Damage> damages;
    Window shown = 0;
    bool done = false;
    while (!done) {
        if (XPending(display) == 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break; // ended without a window
            usleep(100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            // Watched from its creation, so that no paint can come before the watch.
            damages.push_back(
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
        } else if (event.type == MapNotify && shown == 0 &&
                   OwnedBy(display, event.xmap.window, pid)) {
            sample[MAP_MS] = MillisecondsSince(start);
            sample[CPU_MS] = CpuMilliseconds(pid);
            shown = event.xmap.window;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (shown != 0 && notify.drawable == shown) {
                sample[CONTENT_MS] = MillisecondsSince(start);
                kill(pid, SIGSTOP);
                ReadProcess(pid, sample);
                done = true;
            }
            XDamageSubtract(display, notify.damage, None, None);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (const Damage damage : damages)
        XDamageDestroy(display, damage); // a window already gone gives an error, ignored below
    XSync(display, False);
    while (XPending(display) > 0) { // what is left of this run
        XEvent event;
        XNextEvent(display, &event);
    }
    return done;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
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
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "map_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors); // windows die between their creation and our requests
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    Sample warmUp{};
    RunOnce(display, a.data(), warmUp); // caches, fonts
    RunOnce(display, b.data(), warmUp);
    std::vector<Sample> samplesA, samplesB;
    for (int i = 0; i < runs; ++i) {
        Sample sa{}, sb{};
        if (!RunOnce(display, a.data(), sa)) {
            std::fprintf(stderr, "map_probe: %s ended without painting a window\n", a[0]);
            return 1;
        }
        if (!RunOnce(display, b.data(), sb)) {
            std::fprintf(stderr, "map_probe: %s ended without painting a window\n", b[0]);
            return 1;
        }
        samplesA.push_back(sa);
        samplesB.push_back(sb);
    }

    std::printf("%d pairs; A = %s, B = %s\n", runs, a[0], b[0]);
    std::printf("%-16s %28s %28s %s\n", "", "A median (min-max)", "B median (min-max)",
                "A/B median of pair ratios");
    for (int f = 0; f < FIGURES; ++f) {
        std::vector<double> va, vb, ratios;
        for (int i = 0; i < runs; ++i) {
            va.push_back(samplesA[i][f]);
            vb.push_back(samplesB[i][f]);
            ratios.push_back(samplesA[i][f] / samplesB[i][f]);
        }
        char colA[64], colB[64];
        std::snprintf(colA, sizeof colA, "%.1f (%.1f-%.1f)", Median(va),
                      *std::min_element(va.begin(), va.end()),
                      *std::max_element(va.begin(), va.end()));
        std::snprintf(colB, sizeof colB, "%.1f (%.1f-%.1f)", Median(vb),
                      *std::min_element(vb.begin(), vb.end()),
                      *std::max_element(vb.begin(), vb.end()));
        std::printf("%-16s %28s %28s %.3f\n", kNames[f], colA, colB, Median(ratios));
    }
    return 0;
}
