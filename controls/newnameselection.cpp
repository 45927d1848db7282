/*
 * Selects a field's text now if it has the focus, else leaves an event filter on it that waits for
 * the focus and compares the text with the remembered name. The field owns that filter as its
 * child.
 */
#include "controls/newnameselection.h"

#include "controls/textfields.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

const char markName[] = "newNameSelection";

// Lives on the field from the mark to its next focus.
class NewNameMark : public QObject
{
public:
    NewNameMark(QWidget& field, QString name)
        : QObject(&field)
        , m_name(std::move(name))
    {
        setObjectName(QString::fromLatin1(markName));
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto* field = static_cast<QWidget*>(watched);
            if (textfields::text(field) == m_name)
                textfields::selectAll(field);
            // The mark is running its own filter here, so its deletion must wait; removing the
            // filter already ends its effect.
            deleteLater();
            field->removeEventFilter(this);
        }
        return false;
    }

private:
    QString m_name;
};

} // namespace

namespace kx {

void selectNewNameWhenFocused(QWidget& field)
{
    if (!textfields::isTextField(&field))
        return;
    // A second call replaces the waiting mark, so the field remembers just the latest name.
    delete field.findChild<QObject*>(QString::fromLatin1(markName), Qt::FindDirectChildrenOnly);
    if (field.hasFocus())
        textfields::selectAll(&field);
    else
        new NewNameMark(field, textfields::text(&field));
}

} // namespace kx
