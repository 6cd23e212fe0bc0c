#include "displayopening.h"
#include "form1.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    auto opening = std::make_unique<DisplayOpening>(argc, argv);
    QApplication application(argc, argv);
    opening.reset(); // the display is open: what Qt said meanwhile shows now
    Form1 form;
    form.show();
    return application.exec();
}
