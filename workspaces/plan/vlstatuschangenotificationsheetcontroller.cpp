/*
 * Shows a notice dialog in one of two wordings, chosen by an integer fixed at construction. The
 * static opener creates the dialog and hands it with the caller's handler to kx::openSheet; a
 * button click then runs endSheet, which closes the dialog with that button's code. The checkbox
 * stands apart from this path: it stores its state at each toggle, so the choice holds whichever
 * way the dialog ends.
 */
#include "workspaces/plan/vlstatuschangenotificationsheetcontroller.h"

#include "controls/sheet.h"
#include "controls/vlwindow.h"
#include "kit/defaults.h"
#include "kit/strings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

const QString VLStatusChangeNotificationSheetController::stringsTable =
    u"VLStatusChangeNotificationSheetStrings"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLStatusChangeNotificationSheetController::stringsTable, key);
}

} // namespace

VLStatusChangeNotificationSheetController*
VLStatusChangeNotificationSheetController::showSheetForStatusChange(
    int statusChange, QWidget* window, std::function<void(int)> completionHandler)
{
    // The window becomes the Qt parent, so destroying it also deletes a sheet still open.
    auto* sheet = new VLStatusChangeNotificationSheetController(statusChange, window);
    kx::openSheet(sheet, std::move(completionHandler));
    return sheet;
}

VLStatusChangeNotificationSheetController::VLStatusChangeNotificationSheetController(
    int statusChange, QWidget* window)
    : QDialog(window)
    , m_statusChange(statusChange)
    , m_lblTitle(new QLabel)
    , m_lblDescription(new QLabel)
    , m_cbDontShowThisAgain(new QCheckBox(text(u"DontShowAgainLabel"_s)))
    , m_btnGoTo(new QPushButton)
    , m_btnOk(new QPushButton(Strings::text(u"LocalizeableStrings"_s, u"OK"_s)))
{
    setWindowModality(Qt::WindowModal);
    const bool toPerform = statusChange != 0;
    setWindowTitle(text(toPerform ? u"PerformTitle"_s : u"PlanTitle"_s));
    m_lblTitle->setText(windowTitle());
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_lblDescription->setText(text(toPerform ? u"PerformDescription"_s : u"PlanDescription"_s));
    m_lblDescription->setWordWrap(true);
    m_btnGoTo->setText(text(toPerform ? u"PerformButtonTitle"_s : u"PlanButtonTitle"_s));
    m_cbDontShowThisAgain->setChecked(false);
    m_btnOk->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cbDontShowThisAgain);
    buttons->addStretch();
    buttons->addWidget(m_btnGoTo);
    buttons->addWidget(m_btnOk);
    // The labels, box and buttons were made without a parent; installing this layout on the dialog
    // gives them one, and with it their owner.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->addWidget(m_lblTitle);
    column->addWidget(m_lblDescription);
    column->addSpacing(12);
    column->addLayout(buttons);
    setFixedWidth(460);

    // Connected after the box got its initial state, so building the sheet writes nothing to the
    // defaults.
    connect(m_cbDontShowThisAgain, &QCheckBox::toggled, this,
            [this](bool checked) { Defaults::shared().setValue(hideNoticeKey(), checked); });
    connect(m_btnGoTo, &QPushButton::clicked, this, [this] { endSheet(goToResponse); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { endSheet(okResponse); });
}

QString VLStatusChangeNotificationSheetController::hideNoticeKey() const
{
    // Same test as the constructor's, so key and wording agree: 2 gives the Perform texts and the
    // Perform key.
    return m_statusChange != 0 ? u"VLHideStateChangeNotificationPerform"_s
                               : u"VLHideStateChangeNotificationPlanning"_s;
}

void VLStatusChangeNotificationSheetController::endSheet(int response)
{
    kx::endEditing(this);
    // okResponse equals QDialog::Accepted (1), so OK also emits accepted(); -1002 emits only
    // finished(). Escape skips this method and ends with 0.
    done(response);
}
