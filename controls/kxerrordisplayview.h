#pragma once

#include <QWidget>

// The error text in white on the dark popover, wrapped at 200 points with a margin of 5.
class KXErrorDisplayView : public QWidget
{
    Q_OBJECT

public:
    explicit KXErrorDisplayView(QWidget* parent = nullptr);

    QString errorString() const { return m_errorString; }
    void setErrorString(const QString& errorString);
    // Sizes the view to its text.
    void tile();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_errorString;
};
