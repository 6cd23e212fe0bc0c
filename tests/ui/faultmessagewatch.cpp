#include "faultmessagewatch.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

FaultMessageWatch::FaultMessageWatch(std::function<void(QMessageBox& box)> onShown)
    : onShown_(std::move(onShown))
{
    qApp->installEventFilter(this);
}

bool FaultMessageWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->objectName() == "faultMessage") {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            ++shown_;
            // Not from here: the box's loop has not started, and a box
            // dismissed before it starts would leave that loop waiting.
            QTimer::singleShot(0, box, [this, box] { onShown_(*box); });
        }
    }
    return false;
}
