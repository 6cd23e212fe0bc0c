#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QString>

#include <array>
#include <iterator>

// The progress line, whose text changes at every grown element. A plain
// QLabel shapes its whole text twice for that, once to choose the alignment
// and once to paint it, and shaping costs more than painting. This one
// shapes the characters progress texts are made of once per face, alone and
// in every context of three, and places each new text from those glyphs and
// their kerned advances. It paints them as QLabel paints a centred one-line
// text: the same glyphs at the same positions with the same pen. A text it
// cannot place so (too wide, another character, a face whose shaping
// depends on more than a glyph's neighbours) is measured and painted by
// QLabel.
class ProgressLine : public QLabel {
public:
    explicit ProgressLine(const QString& text, QWidget* parent = nullptr);

    void showText(const QString& text);

    // Whether the text on show is painted from placed glyphs rather than by
    // QLabel.
    bool isPlaced() const;

    // The characters a text may have to be placed.
    static constexpr char16_t kCharacters[] = u"0123456789 .,-+eE";
    static constexpr int kCharacterCount = int(std::size(kCharacters)) - 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followPalette();
    bool place(const QString& text);
    void learnFace();
    bool learnCharacters(const QFont& face);
    bool learnContexts(const QFont& face);

    // What is known of the face the label's font resolves to on its screen.
    bool learnt_ = false;
    bool placeable_ = false; // shaping it is what the glyphs and pairs say
    int faceDpi_ = 0;
    QRawFont rawFont_;
    int ascent_ = 0; // in the 1/64 px of text positions
    qreal lineHeight_ = 0;
    std::array<quint32, kCharacterCount> glyphs_{};
    std::array<int, kCharacterCount> advances_{}; // of a character alone
    // How far a character moves the pen when the given one follows it.
    std::array<int, kCharacterCount * kCharacterCount> pairAdvances_{};

    QGlyphRun run_;
    QString placed_; // the text run_ shows; null when QLabel paints
    QRect placedArea_;
};
