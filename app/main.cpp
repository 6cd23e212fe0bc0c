#include "displayopening.h"
#include "form1.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    auto opening = std::make_unique<DisplayOpening>(argc, argv);
    QApplication application(argc, argv);
    opening.reset();
    Form1 form;
    form.show();
    return application.exec();
}
