#include "controls/vltoolbar.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

const QString VLToolbar::documentWindowToolbarIdentifier = u"VLDocumentWindowToolbar"_s;

VLToolbar::VLToolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent)
{
    QString name = identifier;
    if (identifier == documentWindowToolbarIdentifier)
        name += QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    setObjectName(name);
}
