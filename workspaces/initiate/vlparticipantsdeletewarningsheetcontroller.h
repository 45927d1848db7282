#pragma once

#include "workspaces/initiate/participantnamessheet.h"

#include <functional>

class QPushButton;

// The sheet telling that some of the participants chosen for deletion are in use and stay:
// a headline, a message naming them and one button. It decides nothing; the deletion of the
// others goes on when it ends.
class VLParticipantsDeleteWarningSheetController : public ParticipantNamesSheet
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static constexpr int okResponse = 1;

    // Opens a new sheet window-modal on the window. resourceNames is the names as the caller
    // joined them; a count below 2 takes the singular texts. When the sheet has closed the
    // handler, when given, gets okResponse, whichever way the sheet was closed (Escape and the
    // window's close button end it as its one button does), and the sheet goes.
    static VLParticipantsDeleteWarningSheetController*
    showSheetWithResources(const QString& resourceNames, int resourceCount, QWidget* window,
                           std::function<void(int response)> completionHandler);

    QLabel& headlineLabel() const { return titleLabel(); }
    QPushButton& okButton() const { return *m_btnOk; }

private:
    VLParticipantsDeleteWarningSheetController(const QString& resourceNames, int resourceCount,
                                               QWidget* window);

    QPushButton* m_btnOk;
};
