#pragma once

#include <QDialog>

class QDateTime;
class QLabel;
class QPushButton;

// The prompt that asks the user, after more than ten days of use, to review the product. The
// answer is kept in "VLRateState": 100 later (asked again at the next check), 101 never,
// 102 rated.
class KXRateApplicationPanelController : public QDialog
{
    Q_OBJECT

public:
    enum RateState { NotAnswered = 0, Later = 100, Never = 101, Rated = 102 };

    // Notes the first check's date; after more than ten whole days since then, unless the user
    // answered never or rated, shows the prompt.
    static void performCheck();
    // Shows a prompt as the application's modal window until it is answered.
    static void runModal();

    explicit KXRateApplicationPanelController(QWidget* parent = nullptr);

    // Whole days from one time to a later one, in the shared calendar.
    static qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to);

    QLabel* lblSubject() const { return m_lblSubject; }
    QLabel* lblText() const { return m_lblText; }
    QPushButton* btnDoNotRate() const { return m_btnDoNotRate; }
    QPushButton* btnMaybeLater() const { return m_btnMaybeLater; }
    QPushButton* btnRateNow() const { return m_btnRateNow; }

private:
    void windowDidLoad();
    void answer(RateState state);

    QLabel* m_lblSubject;
    QLabel* m_lblText;
    QPushButton* m_btnDoNotRate;
    QPushButton* m_btnMaybeLater;
    QPushButton* m_btnRateNow;
};
