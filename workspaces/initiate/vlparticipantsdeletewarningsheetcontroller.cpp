/*
 * Shows a one-button notice about participants that stay, with the same response however it ends.
 * showSheetWithResources() makes the sheet and passes it with the handler to kx::openSheet(), and
 * the button ends it through endSheet().
 */
#include "workspaces/initiate/vlparticipantsdeletewarningsheetcontroller.h"

#include "controls/sheet.h"
#include "kit/strings.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipantsDeleteWarningSheetController::stringsTable =
    u"VLParticipantsDeleteWarningSheetStrings"_s;

VLParticipantsDeleteWarningSheetController*
VLParticipantsDeleteWarningSheetController::showSheetWithResources(
    const QString& resourceNames, int resourceCount, QWidget* window,
    std::function<void(int)> completionHandler)
{
    auto* sheet = new VLParticipantsDeleteWarningSheetController(resourceNames, resourceCount,
                                                                 window);
    kx::openSheet(sheet, std::move(completionHandler));
    return sheet;
}

// okResponse goes to the base class as well, so closing the sheet without the button gives the
// caller the same answer as a click.
VLParticipantsDeleteWarningSheetController::VLParticipantsDeleteWarningSheetController(
    const QString& resourceNames, int resourceCount, QWidget* window)
    : ParticipantNamesSheet(stringsTable, resourceNames, resourceCount, okResponse, window)
    , m_btnOk(new QPushButton(Strings::text(stringsTable, u"OK"_s)))
{
    setButtons({m_btnOk});
    setFixedWidth(420);

    connect(m_btnOk, &QPushButton::clicked, this, [this] { endSheet(okResponse); });
}
