/*
 * Compares the text's advance in the label's own font with its contents width; an exact fit is
 * still centred.
 */
#include "outputtext.h"

#include <QLabel>

void showOutputText(QLabel& label, const QString& text)
{
    const bool fits = label.fontMetrics().horizontalAdvance(text) <= label.contentsRect().width();
    label.setAlignment((fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    label.setText(text);
}
