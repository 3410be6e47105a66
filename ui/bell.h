// How the window renders a refusal: the one place behind the view's Beep(). The sound takes one
// of two routes:
//   the platform's own beep  QApplication::beep(): X11 rings its bell; elsewhere too, as Qt does;
//   the desktop's event sound where the platform has no audible beep of its own (Wayland before
//                            Qt 6.9, whose Wayland client implements no bell at all): the
//                            sound theme's "bell" through libcanberra, and QApplication::beep()
//                            when that cannot play.
// libcanberra is loaded on the first beep that needs it, never at start-up. Every beep also
// flashes the display while "Flash on refusal" is on (CDisplayFlash); the setting is kept in the
// window's settings file, on by default where the platform has no beep of its own.
#pragma once

#include <QObject>
#include <QString>
#include <QVersionNumber>

#include <functional>
#include <memory>

class QLineEdit;
class QMenu;

namespace kalvo {

class CDisplayFlash;
class CWindowSettings;

enum class BellRoute {
    Platform,   ///< QApplication::beep()
    EventSound, ///< the desktop's "bell" event sound, then QApplication::beep() if it fails
};

/// The route for a platform plugin (QGuiApplication::platformName()) and the Qt version it runs
/// with.
BellRoute ChooseBellRoute(const QString& platformName, const QVersionNumber& qtVersion);

/// Plays a desktop event sound by its name in the sound theme.
class CEventSound {
public:
    virtual ~CEventSound() = default;
    /// Starts the sound and returns at once; false when it cannot be played.
    virtual bool Play(const char* eventId, const char* description) = 0;
};

/// The event sound through libcanberra, loaded (dlopen) on the first Play.
std::unique_ptr<CEventSound> MakeCanberraSound();

class CBell : public QObject {
public:
    /// A bell for the platform this program runs on; flashes `display`, remembers the flash
    /// setting in `settings`.
    CBell(QLineEdit* display, CWindowSettings& settings);
    /// A bell with a given route (tests).
    CBell(QLineEdit* display, CWindowSettings& settings, BellRoute route);
    ~CBell() override;

    /// A refusal: the sound by the route, and the flash when it is on.
    void Ring();

    BellRoute Route() const { return route_; }
    bool FlashOn() const;
    void SetFlashOn(bool on);
    /// Adds the "Flash on refusal" check item.
    void AddMenuItems(QMenu& menu);

    /// The event sound player; libcanberra's unless replaced (tests).
    std::unique_ptr<CEventSound> eventSound;
    /// The platform's beep; QApplication::beep() unless replaced (tests).
    std::function<void()> platformBeep;

private:
    BellRoute route_;
    CWindowSettings& settings_;
    CDisplayFlash* flash_; ///< a child of the display
};

/// The text of the context menu's check item.
inline constexpr char FLASH_MENU_TEXT[] = "Flash on refusal";

} // namespace kalvo
