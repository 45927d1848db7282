/*
 * Builds a small dialog with two radio buttons, Cancel and OK, and reports the answer through a
 * callback. The constructor is private, so runSheet() is the way in: it makes the dialog, picks
 * the starting choice, connects the handler and opens the sheet. It returns at once, and the
 * answer arrives later, when the dialog finishes.
 */
#include "workspaces/perform/vlentriesrangepanelcontroller.h"

#include "kit/strings.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

VLEntriesRangePanelController::VLEntriesRangePanelController(const QString& title, QWidget* window)
    : QDialog(window)
{
    const auto text = [](const QString& table, const QString& key) {
        return Strings::text(table, key);
    };
    const QString performStrings = u"VLPerformViewStrings"_s;
    const QString sharedStrings = u"LocalizeableStrings"_s;
    setWindowTitle(title);
    m_lblTitle = new QLabel(title);
    m_lblTitle->setObjectName(u"lblTitle"_s);
    // Without this the label might take a title that looks like rich text for markup instead of
    // showing it as written.
    m_lblTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);
    m_lblRange = new QLabel(text(performStrings, u"LabelRange"_s));
    m_lblRange->setObjectName(u"lblRange"_s);
    m_rbAllEntries = new QRadioButton(text(performStrings, u"LabelAllEntries"_s));
    m_rbAllEntries->setObjectName(u"rbAllEntries"_s);
    m_rbSelectedEntries = new QRadioButton(text(performStrings, u"LabelSelectedEntries"_s));
    m_rbSelectedEntries->setObjectName(u"rbSelectedEntries"_s);
    // One group: exactly one of the two is on.
    auto* range = new QButtonGroup(this);
    range->addButton(m_rbAllEntries);
    range->addButton(m_rbSelectedEntries);
    m_btnCancel = new QPushButton(text(sharedStrings, u"Cancel"_s));
    m_btnCancel->setObjectName(u"btnCancel"_s);
    m_btnOk = new QPushButton(text(sharedStrings, u"OK"_s));
    m_btnOk->setObjectName(u"btnOk"_s);
    m_btnOk->setDefault(true);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_btnOk, &QAbstractButton::clicked, this, [this] {
        // Ends any editing first.
        setFocus();
        accept();
    });

    auto* choices = new QVBoxLayout;
    choices->addWidget(m_rbAllEntries);
    choices->addWidget(m_rbSelectedEntries);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_lblRange, 0, Qt::AlignTop);
    rangeRow->addLayout(choices);
    rangeRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOk);
    // This layout is set on the dialog, so the widgets and inner layouts made without a parent
    // become the dialog's own once they are added, and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_lblTitle);
    layout->addLayout(rangeRow);
    layout->addLayout(buttons);
}

VLEntriesRangePanelController* VLEntriesRangePanelController::runSheet(quint64 selectionCount,
                                                                       const QString& title,
                                                                       QWidget* window,
                                                                       CompletionHandler handler)
{
    auto* sheet = new VLEntriesRangePanelController(title, window);
    // The returned pointer is valid only until the sheet has closed, so a caller must not keep it
    // longer without a guard.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    (selectionCount > 0 ? sheet->m_rbSelectedEntries : sheet->m_rbAllEntries)->setChecked(true);
    // Any end other than OK, Escape included, is reported as 0, and the radio choice is passed on
    // even then. With 3 entries selected and OK pressed at once, the handler gets 1 and false. The
    // button can still be read here, since deletion on close waits for the event loop.
    connect(
        sheet, &QDialog::finished, sheet,
        [sheet, handler = std::move(handler)](int result) {
            handler(result == QDialog::Accepted ? 1 : 0, sheet->m_rbAllEntries->isChecked());
        },
        Qt::SingleShotConnection);
    sheet->open();
    return sheet;
}
