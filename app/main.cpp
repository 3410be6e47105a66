// kalvo: the calculator's window.
#include "calc_app.h"
#include "command_line.h"
#include "kalvo_strings.h"
#include "state_file.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// --help and --version answer on standard output without a display; 3 when it cannot be written.
int Print(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    const kalvo::CommandLine line = kalvo::ParseCommandLine(argc, argv);
    if (line.help) {
        return Print(kalvo::KalvoUsage(kalvo::LocateStateFile(
            [](const char* name) -> const char* { return std::getenv(name); })));
    }
    if (line.version) return Print(std::string(kalvo::KALVO_VERSION) + '\n');

    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(kalvo::KALVO_VERSION.data()));
    // Links the window to its desktop entry where the window system asks (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kalvo.Kalvo"));
    kalvo::CCalcApp app;
    return app.InitInstance(line);
}
