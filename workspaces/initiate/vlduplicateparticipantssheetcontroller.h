#pragma once

#include "workspaces/initiate/participantnamessheet.h"

#include <functional>

class QPushButton;

// The sheet asking whether chosen candidates whose names participants of the project already
// have should update those participants: a headline, a message naming them, Import and Cancel.
class VLDuplicateParticipantsSheetController : public ParticipantNamesSheet
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static constexpr int importResponse = 1;
    static constexpr int cancelResponse = 0;

    // Opens a new sheet window-modal on the window. resourceNames is the names as the caller
    // joined them; a count below 2 takes the singular texts. When the sheet has closed the
    // handler, when given, gets importResponse or cancelResponse (also for Escape and the
    // window's close button), and the sheet goes.
    static VLDuplicateParticipantsSheetController*
    showSheetWithResources(const QString& resourceNames, qsizetype resourceCount, QWidget* window,
                           std::function<void(int response)> completionHandler);

    QPushButton& importButton() const { return *m_btnOK; }
    QPushButton& cancelButton() const { return *m_btnCancel; }

private:
    VLDuplicateParticipantsSheetController(const QString& resourceNames, qsizetype resourceCount,
                                           QWidget* window);

    QPushButton* m_btnCancel;
    QPushButton* m_btnOK;
};
