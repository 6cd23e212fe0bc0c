#include "form1.h"
#include "picture1.h"

#include <QFontInfo>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QtTest>


// Every text of the window must show whole in its fixed box, in the face
// the window actually got. The suite runs twice: at the screen's scale 1
// and under QT_SCALE_FACTOR=2, where text is laid out in device pixels.

namespace {

// The style options of a field and of a button, as they paint themselves.
struct FieldOption : QLineEdit {
    static QStyleOptionFrame of(const QLineEdit* edit)
    {
        QStyleOptionFrame option;
        (edit->*(&FieldOption::initStyleOption))(&option);
        return option;
    }
};

struct ButtonOption : QPushButton {
    static QStyleOptionButton of(const QPushButton* button)
    {
        QStyleOptionButton option;
        (button->*(&ButtonOption::initStyleOption))(&option);
        return option;
    }
};

// Where a label lays out its plain text: its contents less its margin, and
// less its indent on the sides it is aligned to (a framed label with no
// indent of its own indents by half an "x").
QRect textArea(const QLabel* label)
{
    QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    return area;
}

QString describe(const QRect& needed, const QRect& box, const QFont& font)
{
    return QString("needs %1x%2 at (%3,%4), has %5x%6 at (%7,%8), in %9 %10 px")
        .arg(needed.width())
        .arg(needed.height())
        .arg(needed.x())
        .arg(needed.y())
        .arg(box.width())
        .arg(box.height())
        .arg(box.x())
        .arg(box.y())
        .arg(QFontInfo(font).family())
        .arg(QFontInfo(font).pixelSize());
}

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Form1 form;
        const QFontInfo face(form.font());
        qInfo("window face: %s, %d px, device pixel ratio %g", qPrintable(face.family()),
              face.pixelSize(), form.devicePixelRatioF());
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
        if (!scale.isEmpty())
            QCOMPARE(form.devicePixelRatioF(), scale.toDouble());
    }

    void everyTextFitsItsBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // null: the control's own text
        const char* labels[][2] = {
            {"heading, starting position", "Label18"}, {"f1", "Label17"},
            {"f2", "Label16"},
            {"f3", "Label15"},
            {"heading, search zone", "Label1"},
            {"M", "Label2"},
            {"MM", "Label3"},
            {"heading, marking", "Label4"},
            {"A", "Label5"},
            {"B", "Label6"},
            {"C", "Label7"},
            {"heading, number of circles", "Label10"},
            {"Imax", "Label9"},
            {"heading, steps per degree", "Label11"},
            {"heading, start of the scan", "Label20"},
            {"pc", "Label19"},
            {"caption of the average", "Label13"},
        };
        for (const auto& [row, name] : labels)
            QTest::addRow("%s", row) << QString(name) << QString();
        QTest::addRow("progress, default run") << "Label8" << "1200   137";
        QTest::addRow("progress, a long divergence") << "Label8" << "2000   137.06000000657514";
        QTest::addRow("average, default run") << "Label14" << "137.5096153846154";
        QTest::addRow("average, a long one") << "Label14" << "137.51037500537514";
        const char* fields[] = {"Text1", "Text2", "Text3", "Text4",  "Text5", "Text6",
                                "Text7", "Text8", "Text9", "Text10", "Text11"};
        for (const char* name : fields)
            QTest::addRow("field %s", name) << QString(name) << QString();
        QTest::addRow("field, a typed angle") << "Text8" << "-1439.875";
        QTest::addRow("draw button") << "Command1" << QString();
    }

    void everyTextFitsItsBox()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* control = form.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));

        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label == form.progressLine())
                form.showProgress(text.toStdString());
            else if (label == form.averageLine())
                form.showAverage(text.toStdString());
            QVERIFY(!label->text().isEmpty());
            const QRect area = textArea(label);
            int flags = int(label->alignment());
            if (label->wordWrap())
                flags |= Qt::TextWordWrap;
            const QRect needed = label->fontMetrics().boundingRect(area, flags, label->text());
            QVERIFY2(area.contains(needed), qPrintable(describe(needed, area, label->font())));
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (!text.isNull())
                edit->setText(text);
            // QLineEdit keeps 2 px of its contents free on each side.
            const QStyleOptionFrame option = FieldOption::of(edit);
            const QRect area =
                edit->style()
                    ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                    .marginsRemoved(edit->textMargins())
                    .adjusted(2, 0, -2, 0);
            const QFontMetrics metrics = edit->fontMetrics();
            const QRect needed(area.topLeft(),
                               QSize(metrics.horizontalAdvance(edit->text()), metrics.height()));
            QVERIFY2(area.contains(needed), qPrintable(describe(needed, area, edit->font())));
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            const QStyleOptionButton option = ButtonOption::of(button);
            const QRect area =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QRect needed = button->fontMetrics().boundingRect(
                area, Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
            QVERIFY2(area.contains(needed), qPrintable(describe(needed, area, button->font())));
        } else {
            QFAIL("not a label, a field or a button");
        }
    }

    // The window's face is narrow and small; the fault message, a window of
    // its own, keeps the desktop's.
    void theFaultMessageKeepsTheDefaultFace()
    {
        Form1 form;
        form.show();
        form.field(Parameter::M)->setText("abc");
        QFont shownFont;
        bool shown = false;
        QTimer::singleShot(0, &form, [&] {
            QMessageBox* box = form.faultMessage();
            QVERIFY(box);
            shown = true;
            shownFont = box->font();
            box->accept();
        });
        form.drawButton()->click();
        QVERIFY(shown);
        QCOMPARE(shownFont, QApplication::font());
        QVERIFY(form.font() != QApplication::font());
    }

    // On a dense screen the canvas paints at the screen's resolution: its
    // image has the screen's ratio, it is no 1x picture blown up, and the
    // screen shows it pixel for pixel.
    void theCanvasPaintsAtTheScreensRatio()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("300");
        form.drawButton()->click();
        Picture1* picture = form.picture();
        const QImage& image = picture->image();
        const qreal ratio = picture->devicePixelRatioF();
        QCOMPARE(image.devicePixelRatio(), ratio);
        QCOMPARE(image.size(), picture->contentsRect().size() * ratio);

        const QPixmap grabbed = picture->grab(picture->contentsRect());
        QCOMPARE(grabbed.devicePixelRatio(), ratio);
        QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(ratio);
        QCOMPARE(shown, image);

        if (ratio >= 2) {
            // A 1x picture blown up repeats each pixel over a 2x2 block.
            int blocksWithDetail = 0;
            for (int y = 0; y + 1 < image.height(); y += 2)
                for (int x = 0; x + 1 < image.width(); x += 2) {
                    const QRgb p = image.pixel(x, y);
                    if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p
                        || image.pixel(x + 1, y + 1) != p)
                        ++blocksWithDetail;
                }
            QVERIFY2(blocksWithDetail > 1000, qPrintable(QString::number(blocksWithDetail)));
        }
    }
};

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
