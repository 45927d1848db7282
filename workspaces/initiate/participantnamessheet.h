#pragma once

#include <QDialog>

#include <initializer_list>

class QLabel;
class QPushButton;

// The frame of the Initiate workspace's sheets about participants: a bold headline (also the
// window title) and a message naming them from the sheet's strings table ("HeadlineSingular",
// "HeadlinePlural", "MessageFormatSingular", "MessageFormatPlural"; the singular texts below
// two names), the names shown as written, and the sheet's buttons on the right. Escape and the
// window's close button end the sheet with its reject response.
class ParticipantNamesSheet : public QDialog
{
    Q_OBJECT

public:
    QLabel& titleLabel() const { return *m_lblTitle; }
    QLabel& messageLabel() const { return *m_lblMessage; }

    void reject() override;

protected:
    ParticipantNamesSheet(const QString& stringsTable, const QString& names, qsizetype count,
                          int rejectResponse, QWidget* window);

    // The buttons from left to right, under the message; the last one is the default.
    void setButtons(std::initializer_list<QPushButton*> buttons);
    // Ends editing in the sheet, then closes it with the response.
    void endSheet(int response);

private:
    int m_rejectResponse;
    QLabel* m_lblTitle;
    QLabel* m_lblMessage;
};
