#include "program_icon.hpp"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <array>

namespace {

// The full-colour pictures only: the 256-colour ones exist for the Windows
// icon group, and a desktop that can show 32-bit colour is better served by
// them in every size.
constexpr std::array kSizes = {16, 24, 32, 48, 64, 72, 80, 96, 128, 256};

QPixmap ReadPicture(int size) {
    // Read as the PNG it is, by Qt's own reader.  Left to detect the format,
    // the reader first asks every image format plugin whether it can read
    // the data, which loads each of them into the process, and libjpeg with
    // one.
    QImageReader reader(QStringLiteral(":/icons/angulos-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    // Kept in the PNG's own unpremultiplied form, which is also the form of
    // X11's icon property: converted, each picture would be copied twice on
    // its way there, and lose a little at its translucent edges.
    return QPixmap::fromImage(reader.read(), Qt::NoFormatConversion);
}

// The picture that Qt's own icon engine draws a request of `size` from: the
// smallest whose area is at least the requested one, else the largest.
int PictureFor(const QSize& size) {
    for (int picture : kSizes) {
        if (picture * picture >= size.width() * size.height()) return picture;
    }
    return kSizes.back();
}

// Qt's own icon for one picture, which scales it and draws the disabled,
// active and selected looks.
QIcon OnePicture(const QSize& size) { return QIcon(ReadPicture(PictureFor(size))); }

// Decodes a picture each time one is asked for and keeps none.  A window
// icon is read once, when the window takes it: X11 wants every picture as
// plain pixels in the window's icon property, which the desktop reads from
// then on.  Qt's own icon engine would keep all ten decoded pictures (about
// 430 KiB) in the process for the rest of the run, for nothing.
class ProgramIconEngine final : public QIconEngine {
public:
    QIconEngine* clone() const override { return new ProgramIconEngine; }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // As with Qt's own engine: the pictures are those of the normal,
        // "off" icon; the other looks are made from them on request.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int size : kSizes) sizes.append({size, size});
        }
        return sizes;
    }

    // Qt's rule: the picture's size, shrunk to fit the request if larger.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual(PictureFor(size), PictureFor(size));
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The window icon's case, a picture as it is.
        if (mode == QIcon::Normal && size.width() == size.height() && PictureFor(size) == size.width())
            return ReadPicture(size.width());
        return OnePicture(size).pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio =
            painter->device() ? painter->device()->devicePixelRatio() : qGuiApp->devicePixelRatio();
        OnePicture(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }
