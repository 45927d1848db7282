#include "workspaces/initiate/vlparticipantsdeletewarningsheetcontroller.h"

#include "controls/vlwindow.h"
#include "kit/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipantsDeleteWarningSheetController::stringsTable =
    u"VLParticipantsDeleteWarningSheetStrings"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLParticipantsDeleteWarningSheetController::stringsTable, key);
}

} // namespace

VLParticipantsDeleteWarningSheetController*
VLParticipantsDeleteWarningSheetController::showSheetWithResources(
    const QString& resourceNames, int resourceCount, QWidget* window,
    std::function<void(int)> completionHandler)
{
    auto* sheet = new VLParticipantsDeleteWarningSheetController(resourceNames, resourceCount,
                                                                 window);
    connect(sheet, &QDialog::finished, sheet,
            [sheet, handler = std::move(completionHandler)](int response) {
                sheet->deleteLater();
                if (handler)
                    handler(response);
            });
    sheet->open();
    return sheet;
}

VLParticipantsDeleteWarningSheetController::VLParticipantsDeleteWarningSheetController(
    const QString& resourceNames, int resourceCount, QWidget* window)
    : QDialog(window)
    , m_lblHeadline(new QLabel)
    , m_lblMessage(new QLabel)
    , m_btnOk(new QPushButton(text(u"OK"_s)))
{
    setWindowModality(Qt::WindowModal);
    const bool plural = resourceCount >= 2;
    setWindowTitle(text(plural ? u"HeadlinePlural"_s : u"HeadlineSingular"_s));
    m_lblHeadline->setText(windowTitle());
    QFont headlineFont = m_lblHeadline->font();
    headlineFont.setBold(true);
    m_lblHeadline->setFont(headlineFont);
    // The names are the participants' own: shown as written.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setText(
        text(plural ? u"MessageFormatPlural"_s : u"MessageFormatSingular"_s).arg(resourceNames));
    m_lblMessage->setWordWrap(true);
    m_btnOk->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->addWidget(m_lblHeadline);
    column->addWidget(m_lblMessage);
    column->addSpacing(12);
    column->addLayout(buttons);
    setFixedWidth(420);

    connect(m_btnOk, &QPushButton::clicked, this, &VLParticipantsDeleteWarningSheetController::handleBtnOk);
}

void VLParticipantsDeleteWarningSheetController::reject()
{
    handleBtnOk();
}

void VLParticipantsDeleteWarningSheetController::handleBtnOk()
{
    kx::endEditing(this);
    done(okResponse);
}
