/*
 * Makes a flat tool button with a theme icon or, failing that, a text, and uses the tooltip as its
 * accessible name.
 */
#include "workspaces/common/footerbutton.h"

#include "controls/menubutton.h"

#include <QIcon>
#include <QString>

QToolButton* makeFooterButton(const QString& objectName, const QString& iconName,
                              const QString& fallbackText, const QString& tooltip)
{
    // Created without a parent: whoever receives it must give it one.
    auto* button = new MenuButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    const QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        button->setText(fallbackText);
    else
        button->setIcon(icon);
    if (!tooltip.isEmpty()) {
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
    }
    return button;
}
