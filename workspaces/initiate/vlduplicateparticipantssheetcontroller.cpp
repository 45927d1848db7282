#include "workspaces/initiate/vlduplicateparticipantssheetcontroller.h"

#include "controls/vlwindow.h"
#include "kit/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

const QString VLDuplicateParticipantsSheetController::stringsTable =
    u"VLDuplicateParticipantsSheetStrings"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLDuplicateParticipantsSheetController::stringsTable, key);
}

} // namespace

VLDuplicateParticipantsSheetController*
VLDuplicateParticipantsSheetController::showSheetWithResources(
    const QString& resourceNames, qsizetype resourceCount, QWidget* window,
    std::function<void(int)> completionHandler)
{
    auto* sheet = new VLDuplicateParticipantsSheetController(resourceNames, resourceCount, window);
    connect(sheet, &QDialog::finished, sheet,
            [sheet, handler = std::move(completionHandler)](int response) {
                sheet->deleteLater();
                if (handler)
                    handler(response);
            });
    sheet->open();
    return sheet;
}

VLDuplicateParticipantsSheetController::VLDuplicateParticipantsSheetController(
    const QString& resourceNames, qsizetype resourceCount, QWidget* window)
    : QDialog(window)
    , m_lblTitle(new QLabel)
    , m_lblMessage(new QLabel)
    , m_btnCancel(new QPushButton(text(u"Cancel"_s)))
    , m_btnOK(new QPushButton(text(u"Import"_s)))
{
    setWindowModality(Qt::WindowModal);
    const bool plural = resourceCount >= 2;
    setWindowTitle(text(plural ? u"HeadlinePlural"_s : u"HeadlineSingular"_s));
    m_lblTitle->setText(windowTitle());
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    // The names come from the import source: shown as written, filled in once.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setText(
        text(plural ? u"MessageFormatPlural"_s : u"MessageFormatSingular"_s).arg(resourceNames));
    m_lblMessage->setWordWrap(true);
    m_btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->addWidget(m_lblTitle);
    column->addWidget(m_lblMessage);
    column->addSpacing(12);
    column->addLayout(buttons);
    setFixedWidth(440);

    connect(m_btnOK, &QPushButton::clicked, this, [this] { endSheet(importResponse); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { endSheet(cancelResponse); });
}

void VLDuplicateParticipantsSheetController::reject()
{
    endSheet(cancelResponse);
}

void VLDuplicateParticipantsSheetController::endSheet(int response)
{
    kx::endEditing(this);
    done(response);
}
