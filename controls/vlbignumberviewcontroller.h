#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>

class QWindow;
class VLBigNumberView;
class VLBigNumberWindow;

// Shows a phone number in large type in a band as wide as the screen, until a click anywhere
// in the application, Escape or leaving the application closes it. One controller is shared;
// it goes when its window closes.
class VLBigNumberViewController : public QObject
{
    Q_OBJECT

public:
    struct Layout
    {
        QRectF contentRect;
        double pointSize = 0;
    };

    // Ignores an empty or blank number.
    static void showWithNumber(const QString& number);
    // The shared controller while its window is open, else null.
    static VLBigNumberViewController* sharedController();
    // Closes the large type where it shows, as when the window behind it shows another
    // workspace.
    static void closeShared();
    // The band for a text of naturalSize at pointSize on a screen: the screen's width,
    // centred vertically, the font scaled so the text fills the width.
    static Layout layoutForScreen(const QRectF& screenFrame, const QSizeF& naturalSize,
                                  double pointSize);

    ~VLBigNumberViewController() override;

    QString numberString() const { return m_numberString; }
    QRectF contentRect() const { return m_contentRect; }
    VLBigNumberWindow* window() const { return m_window.get(); }
    QLabel* numberLabel() const { return m_lblNumber; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VLBigNumberViewController();
    void viewDidLoad();
    void close();
    void focusWindowDidChange(const QWindow* focused);

    std::unique_ptr<VLBigNumberWindow> m_window;
    // The window that was active when the band showed, which keeps the keyboard meanwhile.
    QPointer<QWindow> m_windowBehind;
    QLabel* m_lblNumber = nullptr;
    QString m_numberString;
    QRectF m_contentRect;
};
