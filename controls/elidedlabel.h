#pragma once

#include <QLabel>

// A plain-text label that its layout may make narrower than its text: what does not fit ends in
// "…", and resting the pointer on it shows the whole text, as written. Where it wraps, it breaks
// its lines at word boundaries, and a line whose word is wider than the room ends in "…".
// text() and screen readers keep the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    // Where a line too wide for the label is cut: at its end, or, for an e-mail address, in its
    // local part, so that the domain stays in view.
    enum class Cut {
        AtTheEnd,
        KeepingTheDomain,
    };

    explicit ElidedLabel(QWidget* parent = nullptr);

    void setCut(Cut cut);

    // The text as it shows at the label's present width, its lines separated by line breaks.
    QString shownText() const;
    // Whether some of the text ends in "…" at the label's present width.
    bool isCut() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A line of the text and what shows of it.
    struct Line
    {
        QString text;
        QString shown;
    };

    QString cutLine(const QString& line, int width) const;
    QRect textRect() const;
    QList<Line> lines() const;
    static bool anyCut(const QList<Line>& lines);
    void paintLines(QPainter& painter, const QList<Line>& lines) const;

    Cut m_cut = Cut::AtTheEnd;
};
