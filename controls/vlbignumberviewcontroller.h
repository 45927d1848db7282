#pragma once

#include <QLabel>
#include <QObject>
#include <QRectF>

#include <memory>

class VLBigNumberView;
class VLBigNumberWindow;

// Shows a phone number in large type in a band as wide as the screen, until a click closes
// it. One controller is shared; it goes when its window closes.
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
    // The band for a text of naturalSize at pointSize on a screen: the screen's width,
    // centred vertically, the font scaled so the text fills the width.
    static Layout layoutForScreen(const QRectF& screenFrame, const QSizeF& naturalSize,
                                  double pointSize);

    ~VLBigNumberViewController() override;

    QString numberString() const { return m_numberString; }
    QRectF contentRect() const { return m_contentRect; }
    VLBigNumberWindow* window() const { return m_window.get(); }
    QLabel* numberLabel() const { return m_lblNumber; }

private:
    VLBigNumberViewController();
    void viewDidLoad();

    std::unique_ptr<VLBigNumberWindow> m_window;
    QLabel* m_lblNumber = nullptr;
    QString m_numberString;
    QRectF m_contentRect;
};
