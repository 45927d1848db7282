/*
 * Builds small ready-made widgets for panes: a tight vertical container, a bold heading and a bold
 * project name. container() and projectNameLabel() return widgets without a parent, so the caller
 * has to place them in a layout or give them one.
 */
#include "workspaces/common/panewidgets.h"

#include "controls/elidedlabel.h"
#include "controls/plaintext.h"

#include <QLabel>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

void makeBold(QLabel& label)
{
    // font() gives the label's font as a constant reference, so a copy is changed and set back.
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
}

QLabel* boldLabel(const QString& objectName, const QString& title)
{
    QLabel* label = plaintext::plainLabel(objectName, title);
    makeBold(*label);
    return label;
}

} // namespace

namespace panewidgets {

QWidget* container(const QString& objectName, const QList<QWidget*>& children)
{
    auto* view = new QWidget;
    view->setObjectName(objectName);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding a child makes the container its parent, so it is deleted together with the container.
    for (QWidget* child : children)
        layout->addWidget(child);
    return view;
}

QLabel* headingLabel(const QString& objectName, const QString& title)
{
    QLabel* label = boldLabel(objectName, title);
    label->setContentsMargins(10, 6, 10, 4);
    return label;
}

ElidedLabel* projectNameLabel()
{
    auto* label = new ElidedLabel;
    label->setObjectName(u"lblProjectName"_s);
    makeBold(*label);
    label->setContentsMargins(10, 8, 10, 8);
    return label;
}

} // namespace panewidgets
