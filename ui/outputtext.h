#pragma once

class QLabel;
class QString;

// Shows `text` on one of the window's two output lines. They are centred; a
// text too wide for its fixed box (a long average in a large font) starts
// at the left edge instead, so that it is cut at its last digits rather
// than at its first: "37.50961538461" would read as another number.
void showOutputText(QLabel& label, const QString& text);
