// One default run through the window, from the first show to the close,
// for valgrind's memcheck (see CMakeLists.txt): every allocation and access
// of a whole use of the program.
#include "form1.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class WindowMemcheckTest : public QObject {
    Q_OBJECT

private slots:
    void defaultRunThenClose()
    {
        auto form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::mouseClick(form->drawButton(), Qt::LeftButton);
        QCOMPARE(form->progressLine()->text(), QString("1200   137"));
        QCOMPARE(form->averageLine()->text(), QString("137.5096153846154"));
        QTimer::singleShot(0, form.get(), &QWidget::close);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(form->isClosing());
    }
};

QTEST_MAIN(WindowMemcheckTest)
#include "windowmemcheck_test.moc"
