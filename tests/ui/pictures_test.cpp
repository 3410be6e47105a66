// The window's icon at every size, and the pictures of the window and of the About box, pixel
// for pixel: the start-up may load them however it likes, as long as what shows stays the same.
// Each picture is compared as its size and the SHA-256 of its 32-bit ARGB pixels, which is also
// what the window system receives as the icon.
#include "about_dlg.h"
#include "window_fixture.h"

#include <QCryptographicHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace kalvo {

namespace {

QString Fingerprint(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(
            QByteArrayView(image.constScanLine(y), static_cast<qsizetype>(image.width()) * 4));
    }
    return QStringLiteral("%1x%2 %3")
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(hash.result().toHex()));
}

// The pictures of a dialog, in the order they were made.
QStringList PictureFingerprints(const QWidget& dialog) {
    QStringList prints;
    for (const QLabel* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!label->pixmap().isNull()) prints << Fingerprint(label->pixmap());
    }
    return prints;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void windowIconAtEverySize();
    void windowAndAboutBoxPictures();
    void aBoxBeforeTheFirstPaintFindsTheIcon();
};

void PicturesTest::windowIconAtEverySize() {
    Window window;
    // The icon may come a moment after the window shows.
    QTRY_VERIFY(!window.dialog.windowIcon().availableSizes().isEmpty());
    const QIcon icon = window.dialog.windowIcon();
    QStringList prints;
    for (const QSize size : icon.availableSizes())
        prints << Fingerprint(icon.pixmap(size));
    QCOMPARE(prints, QStringList({
                         "16x16 eb3bfca25db31c73f0e95dfc3ac04a698e1ef8a39d67c558050d38153e116762",
                         "32x32 34cb1e59a2e5dbe9d1ff239e51f0aa009867bcb33b07f508d7eafaa6ac96fa6b",
                         "48x48 3ba58b56ed26757d593935af0884a3fb38fb9ef6e706251767b5f40ef51e02a7",
                         "64x64 dd014d0283fc1a4e295b6e728874facaa7689772d354ebad2f91f10d54b94421",
                         "128x128 e4b8c94a1aa281c2902d1f08e101ca686f0ee294099883aa946136c671bb671f",
                         "256x256 72f46fe9dd97007d8959356e28dd5095bc918b09f8fad83bac82a7eb674b8101",
                     }));
}

void PicturesTest::windowAndAboutBoxPictures() {
    Window window;
    const QString calculator32 =
        "32x32 34cb1e59a2e5dbe9d1ff239e51f0aa009867bcb33b07f508d7eafaa6ac96fa6b";
    const QString stack32 =
        "32x32 3d4d584bf6284fed1df73efa906805b32ade9e70b1d3c16d43eb1ebefd274492";
    const QString banner = "32x24 5f82082d47c9915b9a6b31eb3a99d44d57f09fafe0d078e1804e2cea27d5c6eb";
    QCOMPARE(PictureFingerprints(window.dialog), QStringList({stack32}));
    CCalcAboutDlg about(&window.dialog);
    QCOMPARE(PictureFingerprints(about), QStringList({calculator32, stack32, banner}));
}

void PicturesTest::aBoxBeforeTheFirstPaintFindsTheIcon() {
    CRecordingDlg dialog{SessionOptions{}, WindowOptions{}};
    qsizetype sizesAtTheBox = -1;
    dialog.onBox = [&](QDialog&) { sizesAtTheBox = dialog.windowIcon().availableSizes().size(); };
    dialog.OnInitDialog(); // not shown, so not painted
    dialog.MessageBox("Tapez 64 caract\xE8res au maximum.", BoxIcon::Warning);
    QCOMPARE(sizesAtTheBox, qsizetype{6});
}

} // namespace kalvo

QTEST_MAIN(kalvo::PicturesTest)
#include "pictures_test.moc"
