#pragma once

#include <QList>
#include <QRectF>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

// A read-only text whose link runs open their URLs when clicked. Only web and mail links are
// opened: the text may come from other people's project files.
class KXHyperlinkTextField : public QWidget
{
    Q_OBJECT

public:
    // One rectangle of a link run; a run that wraps gives one info per line.
    struct HyperlinkInfo
    {
        int position = 0;
        int length = 0;
        QUrl url;
        QRectF rect;
    };

    explicit KXHyperlinkTextField(QWidget* parent = nullptr);

    // A copy of the text is shown; links are the runs whose format carries an anchor.
    void setAttributedStringValue(const QTextDocument& text);
    QString stringValue() const { return m_text.toPlainText(); }

    QList<HyperlinkInfo> hyperlinkInfos() const;
    static bool isOpenableLink(const QUrl& url);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isEmpty() const;
    void setupTextSystem();
    int characterIndexAt(const QPointF& point) const;

    QTextDocument m_text;
    QPointF m_pressPoint;
    bool m_pressed = false;
};
