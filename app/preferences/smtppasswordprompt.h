#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the SMTP password when a delivery or a connection test logs in without one (none
// stored, none readable now, or one refused), and says that the answer is kept in memory until
// the application quits. OK stays disabled while the field is empty.
class SmtpPasswordPrompt : public QDialog
{
    Q_OBJECT

public:
    using Answer = std::function<void(std::optional<QString> password)>;

    // Opens a prompt over the active dialog or window; answer gets the password, or nullopt
    // when the user cancelled.
    static void ask(const QString& userName, const QString& host, Answer answer);

    SmtpPasswordPrompt(const QString& userName, const QString& host, QWidget* parent);

    QLabel* lblText() const { return m_lblText; }
    QLabel* lblNote() const { return m_lblNote; }
    QLineEdit* edtPassword() const { return m_edtPassword; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    QLabel* m_lblText;
    QLabel* m_lblNote;
    QLineEdit* m_edtPassword;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};
