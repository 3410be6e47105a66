/*
 * ChooseBellRoute picks between the platform beep and a libcanberra event sound, based on the
 * platform plugin's name and the Qt version. CBell::Ring flashes the display first when the flash
 * setting is on, then plays the event sound on that route. It falls back to platformBeep when the
 * event sound is missing or cannot play. CCanberraSound loads the library with dlopen on its first
 * Play and resolves four functions; a failed load is remembered, so later plays return false at
 * once.
 */
#include "bell.h"

#include "display_flash.h"
#include "window_settings.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>

#include <canberra.h>
#include <dlfcn.h>

namespace kalvo {

namespace {

// The first Qt whose Wayland client rings a bell (through the compositor's xdg-system-bell).
const QVersionNumber kWaylandBellSince(6, 9);

class CCanberraSound : public CEventSound {
public:
    ~CCanberraSound() override {
        if (context_ != nullptr) destroy_(context_);
        // The library stays loaded: its threads may still be playing.
    }

    bool Play(const char* eventId, const char* description) override {
        if (!Load()) return false;
        return play_(context_, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION, description,
                     nullptr) == CA_SUCCESS;
    }

private:
    bool Load() {
        // Loading is tried once; afterwards a non-null context_ alone records whether it
        // succeeded.
        if (tried_) return context_ != nullptr;
        tried_ = true;
        void* library = ::dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) return false;
        const auto create =
            reinterpret_cast<decltype(&ca_context_create)>(::dlsym(library, "ca_context_create"));
        const auto changeProps = reinterpret_cast<decltype(&ca_context_change_props)>(
            ::dlsym(library, "ca_context_change_props"));
        destroy_ =
            reinterpret_cast<decltype(&ca_context_destroy)>(::dlsym(library, "ca_context_destroy"));
        play_ = reinterpret_cast<decltype(&ca_context_play)>(::dlsym(library, "ca_context_play"));
        // Any missing symbol, or a failed context creation, leaves context_ null. Later plays then
        // fail without retrying, and the destructor never calls destroy_ on a context that was not
        // created.
        if (create == nullptr || changeProps == nullptr || destroy_ == nullptr ||
            play_ == nullptr || create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return false;
        }
        // The sound server shows who rings (and may let the user mute it).
        changeProps(context_, CA_PROP_APPLICATION_NAME, "KALVO", CA_PROP_APPLICATION_ID,
                    "io.github.kalvo.Kalvo", CA_PROP_APPLICATION_ICON_NAME, "io.github.kalvo.Kalvo",
                    nullptr);
        return true;
    }

    bool tried_ = false;
    ca_context* context_ = nullptr;
    decltype(&ca_context_destroy) destroy_ = nullptr;
    decltype(&ca_context_play) play_ = nullptr;
};

} // namespace

// For example, "wayland" with Qt 6.8 gives EventSound, "wayland" with 6.9 gives Platform, and
// "xcb" gives Platform whatever the version.
BellRoute ChooseBellRoute(const QString& platformName, const QVersionNumber& qtVersion) {
    // "wayland", "wayland-egl", "wayland-brcm": Qt's Wayland plugins.
    if (platformName.startsWith(QLatin1String("wayland")) && qtVersion < kWaylandBellSince)
        return BellRoute::EventSound;
    return BellRoute::Platform;
}

std::unique_ptr<CEventSound> MakeCanberraSound() {
    return std::make_unique<CCanberraSound>();
}

CBell::CBell(QLineEdit* display, CWindowSettings& settings)
    : CBell(display, settings,
            ChooseBellRoute(QGuiApplication::platformName(), QLibraryInfo::version())) {}

// The bell is parented to the display, and so is the flash it creates, so both are deleted
// together with the display.
CBell::CBell(QLineEdit* display, CWindowSettings& settings, BellRoute route)
    : QObject(display), eventSound(MakeCanberraSound()), platformBeep([] { QApplication::beep(); }),
      route_(route), settings_(settings), flash_(new CDisplayFlash(display)) {}

CBell::~CBell() = default;

void CBell::Ring() {
    // The flash does not depend on whether the sound plays, and it starts before the sound.
    if (FlashOn()) flash_->Flash();
    if (route_ == BellRoute::EventSound && eventSound != nullptr &&
        eventSound->Play("bell", "Key refused")) {
        return;
    }
    platformBeep();
}

// With no stored value, the EventSound route gives true and the Platform route gives false.
bool CBell::FlashOn() const {
    // On by default where the platform itself would stay silent.
    return settings_.Value(SETTING_FLASH, route_ == BellRoute::EventSound);
}

void CBell::SetFlashOn(bool on) {
    settings_.SetValue(SETTING_FLASH, on);
}

void CBell::AddMenuItems(QMenu& menu) {
    QAction* flash = menu.addAction(QString::fromLatin1(FLASH_MENU_TEXT));
    flash->setCheckable(true);
    flash->setChecked(FlashOn());
    // The check state is read once, when the menu is built; each toggle writes to the settings
    // straight away.
    connect(flash, &QAction::toggled, this, [this](bool on) { SetFlashOn(on); });
}

} // namespace kalvo
