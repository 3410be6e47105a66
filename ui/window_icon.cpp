#include "window_icon.h"

#include "dialog_look.h"

#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kalvo {

namespace {

const QString kPendingIconName = QStringLiteral("kalvo-pending-icon");

// Watches the window for its first paint event, then sets the icon from the event loop's next
// turn, after the painted pixels have gone out. Deletes itself once the icon is set.
class CPendingIcon : public QObject {
public:
    explicit CPendingIcon(QWidget& window) : QObject(&window), window_(&window) {
        setObjectName(kPendingIconName);
        window.installEventFilter(this);
    }

    void SetNow() {
        if (done_) return;
        done_ = true;
        window_->removeEventFilter(this);
        window_->setWindowIcon(AppIcon());
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] { SetNow(); });
        }
        return false;
    }

private:
    QWidget* window_;
    bool queued_ = false;
    bool done_ = false;
};

} // namespace

void SetIconAfterFirstPaint(QWidget& window) {
    new CPendingIcon(window);
}

void SetPendingIconNow(QWidget& window) {
    if (auto* pending = window.findChild<QObject*>(kPendingIconName, Qt::FindDirectChildrenOnly)) {
        static_cast<CPendingIcon*>(pending)->SetNow();
    }
}

} // namespace kalvo
