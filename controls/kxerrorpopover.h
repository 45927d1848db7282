#pragma once

#include "controls/kxpopover.h"

#include <QTimer>
#include <QWidget>

class KXErrorDisplayView;

// The one shared, dark popover that shows a short error text below a control and closes
// itself after 5 seconds. It belongs to no window, closes when its anchor goes, and is made
// again when needed after the application let it go.
class KXErrorPopover : public KXPopover
{
    Q_OBJECT

public:
    static constexpr int closeDelayMilliseconds = 5000;

    KXErrorPopover();

    static KXErrorPopover* sharedPopover();
    // Shows the text below rect of view (its bounds when empty); a second showing restarts
    // the 5 seconds.
    static void showRelativeToRectOfViewErrorString(const QRect& rect, QWidget* view,
                                                    const QString& errorString);
    static void closePopover();

    KXErrorDisplayView* errorView() const { return m_errorView; }
    // Milliseconds until the popover closes itself; -1 when no close is pending.
    int remainingTime() const;

private:
    KXErrorDisplayView* m_errorView;
    QTimer m_closeTimer;
};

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
