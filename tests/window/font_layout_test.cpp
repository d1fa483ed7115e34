// The window laid out in whatever font stands in for Tahoma: the client area
// and every control follow the height N of the text "0" in that font, by
// N/13, and no text is cut and no two controls overlap.  CTest runs it under
// fonts.conf files that give other families than the design's (each named in
// ANGULOS_TEST_FONT_FAMILY), on Qt's offscreen platform, on a virtual X
// server and under a Wayland compositor.

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QWindow>

#include "UConv.hpp"
#include "angulos/number_format.hpp"
#include "application.hpp"
#include "shell/control_table.hpp"

namespace shell = angulos::shell;

namespace {

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// value × n / 13, rounded to the nearest integer, halves up: the rule's
// arithmetic, worked here on its own for the positive values of the design.
int Scaled(int value, int n) { return (2 * value * n + 13) / 26; }

QString Show(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Where a control draws its text, in its own coordinates, and how it aligns
// it there: a label on the whole of itself, a field inside its frame and the
// margins a QLineEdit keeps around its text, a button on its contents.
QRect TextArea(const QWidget& control, Qt::Alignment& alignment) {
    const QStyle& style = *control.style();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        alignment = label->alignment();
        return label->contentsRect();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame() ? style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        alignment = edit->alignment();
        // QLineEdit's own 2 pixels left and right of the text, 1 above and below.
        return style.subElementRect(QStyle::SE_LineEditContents, &option, edit)
            .marginsRemoved(edit->textMargins())
            .adjusted(2, 1, -2, -1);
    }
    QStyleOptionButton option;
    option.initFrom(&control);
    option.rect = control.rect();
    alignment = Qt::AlignCenter;
    return style.subElementRect(QStyle::SE_PushButtonContents, &option, &control);
}

// A pixel at least a quarter covered by a glyph.  A label is as wide as its
// text's advance, as the design sizes it, and an anti-aliased edge may reach
// a pixel past that, too faint to read (a few percent); a cut stroke is far
// darker.
constexpr int kInk = 192;

// The ink of `text` in `font`, aligned in `area` as the control aligns it
// but drawn without clipping: what falls outside `area` the control cuts
// off.  Returns the rectangle the ink covers, in the area's coordinates.
QRect Ink(const QFont& font, const QString& text, const QRect& area, Qt::Alignment alignment) {
    const QFontMetrics metrics(font);
    const int margin = metrics.height() + metrics.horizontalAdvance(text);
    QImage canvas(area.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(margin, margin), area.size()),
                     static_cast<int>(alignment) | Qt::TextDontClip | Qt::TextSingleLine, text);
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x)
            if (qGray(canvas.pixel(x, y)) < kInk) ink |= QRect(x - margin, y - margin, 1, 1);
    }
    return ink;
}

}  // namespace

class FontLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void laysOutByTheHeightOfItsFont() {
        const QString family = qEnvironmentVariable("ANGULOS_TEST_FONT_FAMILY");
        QVERIFY2(!family.isEmpty(), "ANGULOS_TEST_FONT_FAMILY names the family fonts.conf gives for Tahoma");
        angulos::SetDecimalPoint(u'.');
        TConverter window;
        window.show();
        // Laid out at construction; exposed, it has its size on the screen too.
        QVERIFY2(QTest::qWaitForWindowExposed(&window, 30000), "the window was not exposed within 30 s");

        // The family the configuration gives, not one the machine prefers.
        QCOMPARE(QFontInfo(window.font()).family(), family);
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), 96);
        const int n = QFontMetrics(window.font()).height();
        qInfo("%s: the text \"0\" is %d pixels high", qPrintable(family), n);

        // The client area, as the application sets it and as the window
        // system has it.
        const QSize client(Scaled(315, n), Scaled(262, n));
        QCOMPARE(window.size(), client);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowHandle()->geometry().size(), client, 30000);

        QList<QPair<QString, QRect>> placed;
        for (const shell::Control& control : shell::Controls()) {
            const QString name =
                QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size()));
            const QWidget* widget = window.Control(control.id);
            QVERIFY2(widget, qPrintable(name));
            const QRect rect = widget->geometry();
            // Every corner the design gives moves by N/13; labels then fit
            // their texts and fields their font's height.
            const shell::Rect design = control.rect;
            QCOMPARE(rect.topLeft(), QPoint(Scaled(design.left, n), Scaled(design.top, n)));
            if (control.sizing == shell::Sizing::Fixed || control.sizing == shell::Sizing::CentredText) {
                QCOMPARE(rect.right() + 1, Scaled(design.right(), n));
                QCOMPARE(rect.bottom() + 1, Scaled(design.bottom(), n));
            }
            if (control.sizing == shell::Sizing::FontHeight)
                QCOMPARE(rect.width(), Scaled(design.right(), n) - rect.x());

            // Nothing cut: the ink of its text stays where it draws the text.
            Qt::Alignment alignment;
            const QRect area = TextArea(*widget, alignment);
            const QRect ink = Ink(widget->font(), ToQString(control.text), area, alignment);
            QVERIFY2(!ink.isEmpty(), qPrintable(name));
            QVERIFY2(QRect(QPoint(0, 0), area.size()).contains(ink),
                     qPrintable(QStringLiteral("%1: its text's ink covers %2 of the %3 it is drawn in")
                                    .arg(name, Show(ink), Show(area))));
            // Inside the client area, and clear of every other control.
            QVERIFY2(QRect(QPoint(0, 0), client).contains(rect),
                     qPrintable(QStringLiteral("%1 at %2 leaves the client area").arg(name, Show(rect))));
            for (const auto& [other, otherRect] : placed) {
                QVERIFY2(!rect.intersects(otherRect),
                         qPrintable(QStringLiteral("%1 at %2 overlaps %3 at %4")
                                        .arg(name, Show(rect), other, Show(otherRect))));
            }
            placed.append({name, rect});
        }
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    FontLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_layout_test.moc"
