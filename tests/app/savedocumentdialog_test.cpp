#include "app/savedocumentdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SaveCase
{
    const char* name;
    QString typed;
    // The answer to the question whether to replace; NoButton when none may be asked.
    QMessageBox::StandardButton answer;
    // Empty when the dialog stays open.
    QString chosen;
};

void PrintTo(const SaveCase& saveCase, std::ostream* out)
{
    *out << saveCase.name;
}

class SaveDocumentDialogTest : public ::testing::TestWithParam<SaveCase>
{
protected:
    SaveDocumentDialogTest()
    {
        QDir root(folder.path());
        root.mkpath(u"Weekly.velmora/pictures"_s);
    }

    QTemporaryDir folder;
};

TEST_P(SaveDocumentDialogTest, SavesPackagesAndAsksBeforeReplacingOne)
{
    const SaveCase& saveCase = GetParam();
    SaveDocumentDialog dialog(nullptr, QDir(folder.path()).filePath(u"Untitled.velmora"_s));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(saveCase.typed);

    // Answers the question once the dialog's accept() shows it.
    QMessageBox::StandardButton asked = QMessageBox::NoButton;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = saveCase.answer;
            box->button(saveCase.answer)->click();
        }
    });
    answer.start(0);
    dialog.accept();

    EXPECT_EQ(asked, saveCase.answer);
    if (saveCase.chosen.isEmpty()) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.chosenPath().isEmpty());
    } else {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenPath().toStdString(),
                  QDir(folder.path()).filePath(saveCase.chosen).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveDocumentDialogTest,
    ::testing::Values(
        SaveCase{"NewName", u"Planning"_s, QMessageBox::NoButton, u"Planning.velmora"_s},
        SaveCase{"OtherExtension", u"Plan.2024"_s, QMessageBox::NoButton, u"Plan.2024.velmora"_s},
        SaveCase{"ExistingPackageReplaced", u"Weekly"_s, QMessageBox::Yes, u"Weekly.velmora"_s},
        SaveCase{"ExistingPackageKept", u"Weekly.velmora"_s, QMessageBox::No, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
