#pragma once

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// The width a line edit gives its text, as it lays itself out: inside its frame and text
// margins, two pixels at each side. A text wider than this is scrolled, its start cut off.
inline int lineEditTextRoom(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QRect contents =
        field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.marginsRemoved(field.textMargins()).width() - 2 * 2;
}
