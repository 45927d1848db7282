#pragma once

#include <QWidgetAction>

class KXCenteringSpaceView;

// A flexible toolbar space that keeps the item after it centred in the toolbar.
class KXCenteringSpaceItem : public QWidgetAction
{
    Q_OBJECT

public:
    explicit KXCenteringSpaceItem(const QString& identifier, QObject* parent = nullptr);

    QString label() const { return {}; }
    QString paletteLabel() const;
    QSize minSize() const;
    QSize maxSize() const;
    // Recomputes the width from the toolbar and the following item.
    void updateWidth();
    KXCenteringSpaceView* view() const;

    // The space that centres a following item of followingWidth (at least 500 for a status
    // view) in a toolbar of toolbarWidth, when the space starts at ownX; 0 without one.
    static double centeringWidth(double toolbarWidth, double ownX, bool hasFollowing,
                                 double followingWidth, bool followingIsStatusView);
};
