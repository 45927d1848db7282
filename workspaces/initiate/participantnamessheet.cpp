/*
 * Lays out and closes a window-modal sheet with a headline and a message about participants. The
 * constructor only fills the labels; the sheet has no layout, and the labels no parent, until
 * setButtons() is called. Rejecting goes through endSheet() as well, so editing ends on that way
 * out too.
 */
#include "workspaces/initiate/participantnamessheet.h"

#include "controls/vlwindow.h"
#include "kit/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

ParticipantNamesSheet::ParticipantNamesSheet(const QString& stringsTable, const QString& names,
                                             qsizetype count, int rejectResponse,
                                             QWidget* window)
    : QDialog(window)
    , m_rejectResponse(rejectResponse)
    , m_lblTitle(new QLabel)
    , m_lblMessage(new QLabel)
{
    setWindowModality(Qt::WindowModal);
    const bool plural = count >= 2;
    setWindowTitle(
        Strings::text(stringsTable, plural ? u"HeadlinePlural"_s : u"HeadlineSingular"_s));
    m_lblTitle->setText(windowTitle());
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    // The names come from the project or an import source: shown as written, filled in once.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setText(
        Strings::text(stringsTable, plural ? u"MessageFormatPlural"_s : u"MessageFormatSingular"_s)
            .arg(names));
    m_lblMessage->setWordWrap(true);
}

void ParticipantNamesSheet::setButtons(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* last = nullptr;
    for (QPushButton* button : buttons) {
        row->addWidget(button);
        last = button;
    }
    // An empty list leaves the sheet without a default button.
    if (last)
        last->setDefault(true);
    // Setting the layout on the dialog hands it the labels and buttons as children. A widget keeps
    // its first layout, so this is to be called once.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->addWidget(m_lblTitle);
    column->addWidget(m_lblMessage);
    column->addSpacing(12);
    column->addLayout(row);
}

void ParticipantNamesSheet::reject()
{
    // QDialog's own reject() would report its general Rejected code instead of the response this
    // sheet was given.
    endSheet(m_rejectResponse);
}

void ParticipantNamesSheet::endSheet(int response)
{
    // Comes first because done() hides the sheet and emits finished() with the response.
    kx::endEditing(this);
    done(response);
}
