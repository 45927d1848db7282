/*
 * Builds a warning box with three buttons, runs it modally and turns the clicked button into a
 * VLTaskQuitRule answer. The answer travels as a dynamic property on each button, written when the
 * box is made and read back after it closes. Button order and translated labels therefore play no
 * part in the result.
 */
#include "app/activity/activetasksalert.h"

#include "app/tasks/vltaskquitrule.h"
#include "kit/strings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const char answerProperty[] = "activeTasksAnswer";

} // namespace

std::unique_ptr<QMessageBox> makeActiveTasksAlert(QWidget* parent)
{
    const auto text = [](const QString& key) {
        return Strings::text(u"LocalizeableStrings"_s, key);
    };
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(u"Velmora"_s);
    alert->setText(text(u"UnFinishedTaksWarningTitle"_s));
    alert->setInformativeText(text(u"UnFinishedTaksWarningMessage"_s));
    const std::pair<QString, VLTaskQuitRule::Answer> buttons[] = {
        {u"UnFinishedTaksWarningButtonWaitTitle"_s, VLTaskQuitRule::Wait},
        {u"UnFinishedTaksWarningButtonAbortTasksTitle"_s, VLTaskQuitRule::AbortTasks},
        {u"UnFinishedTaksWarningButtonCanceTitle"_s, VLTaskQuitRule::Cancel}};
    for (const auto& [key, answer] : buttons) {
        // The role decides what Escape does: Cancel is the one button with RejectRole, so Qt takes
        // it as the escape button.
        const auto role = answer == VLTaskQuitRule::Cancel ? QMessageBox::RejectRole
                          : answer == VLTaskQuitRule::Wait ? QMessageBox::AcceptRole
                                                           : QMessageBox::DestructiveRole;
        QPushButton* button = alert->addButton(text(key), role);
        button->setProperty(answerProperty, static_cast<int>(answer));
        if (answer == VLTaskQuitRule::Wait)
            alert->setDefaultButton(button);
    }
    return alert;
}

int activeTasksAlertAnswer(const QMessageBox& alert)
{
    const QAbstractButton* clicked = alert.clickedButton();
    // Reading the property back gives the enum's number, which is why it was stored as an int.
    return clicked ? clicked->property(answerProperty).toInt() : VLTaskQuitRule::Cancel;
}

int runActiveTasksAlert()
{
    const std::unique_ptr<QMessageBox> alert = makeActiveTasksAlert(QApplication::activeWindow());
    alert->exec();
    return activeTasksAlertAnswer(*alert);
}
