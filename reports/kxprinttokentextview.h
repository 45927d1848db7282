#pragma once

#include <QTextEdit>

class QMimeData;

// The text view in which a header or footer text is edited: it inserts print field tokens
// and keeps them working through copy, paste and drag and drop.
class KXPrintTokenTextView : public QTextEdit
{
    Q_OBJECT

public:
    // The private pasteboard format: the RTF of the text with each token as its bracketed
    // field name.
    static const QString tokenTextMimeType;

    explicit KXPrintTokenTextView(QWidget* parent = nullptr);

    // Replaces the selection with a token of the field, undoable like typing. The token
    // takes the attributes of the selection's first character, or the typing attributes.
    void insertToken(const QString& fieldName);

    // Header and footer texts keep their colour: the view does not change it.
    void setTextColor(const QColor&) {}

    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double scaleFactor) { m_scaleFactor = scaleFactor; }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    double m_scaleFactor = 1;
};
