/*
 * Puts a yes-or-no question about name clashes to the user and gives the answer back as a number.
 * showSheetWithResources() makes the sheet and passes it with the handler to kx::openSheet(), and
 * each button ends it through endSheet() with its own response.
 */
#include "workspaces/initiate/vlduplicateparticipantssheetcontroller.h"

#include "controls/sheet.h"
#include "kit/strings.h"

#include <QPushButton>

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
    kx::openSheet(sheet, std::move(completionHandler));
    // The caller does not own what it gets: the sheet goes by itself once it has closed.
    return sheet;
}

// cancelResponse is also the base class's answer for a sheet closed without a button.
VLDuplicateParticipantsSheetController::VLDuplicateParticipantsSheetController(
    const QString& resourceNames, qsizetype resourceCount, QWidget* window)
    : ParticipantNamesSheet(stringsTable, resourceNames, resourceCount, cancelResponse, window)
    , m_btnCancel(new QPushButton(text(u"Cancel"_s)))
    , m_btnOK(new QPushButton(text(u"Import"_s)))
{
    setButtons({m_btnCancel, m_btnOK});
    setFixedWidth(440);

    connect(m_btnOK, &QPushButton::clicked, this, [this] { endSheet(importResponse); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { endSheet(cancelResponse); });
}
