/*
 * Checks how the open dialog tells documents from plain folders: a folder with the document suffix
 * is chosen like a file, while a plain one is entered. One parameterised test builds a small tree
 * in a temporary folder, opens the dialog on it, performs a single gesture and compares the chosen
 * paths. Clicks go to the dialog's own item view, so they depend on its model having listed the
 * entry.
 */
#include "app/opendocumentdialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A double click has to finish the dialog by itself; the test calls accept() only for the other
// two gestures.
enum class Gesture { Accept, DoubleClick, TypeAndAccept };

struct OpenCase
{
    const char* name;
    // The entry clicked, or the text typed into the file name field.
    QString selection;
    Gesture gesture;
    // Empty when the dialog enters the folder instead of choosing.
    QStringList chosen;
};

void PrintTo(const OpenCase& openCase, std::ostream* out)
{
    *out << openCase.name;
}

class OpenDocumentDialogTest : public ::testing::TestWithParam<OpenCase>
{
protected:
    OpenDocumentDialogTest()
    {
        QDir root(folder.path());
        // Creates the package along with a subfolder, so it is a real directory on disk that only
        // its suffix sets apart from Plain.
        root.mkpath(u"Project.velmora/pictures"_s);
        root.mkdir(u"Plain"_s);
        QFile legacy(root.filePath(u"Old.vlmd"_s));
        legacy.open(QIODevice::WriteOnly);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Clicks the entry in the view the dialog shows, once it lists the entry; a double click
    // arrives as a user's does, a click and then a second press that is a double click.
    bool click(const OpenDocumentDialog& dialog, const QString& name, bool twice) const
    {
        const auto views = dialog.findChildren<QAbstractItemView*>();
        for (QAbstractItemView* view : views) {
            // The cast gives null for a view on some other model. Such views and hidden ones are
            // passed over, and the first that remains gets the click.
            auto* model = qobject_cast<QFileSystemModel*>(view->model());
            if (!view->isVisible() || !model)
                continue;
            const QModelIndex index = model->index(path(name));
            // QFileSystemModel gathers entries on another thread, so the row has no rectangle at
            // first. The wait handles events meanwhile and gives up after its default timeout.
            if (!QTest::qWaitFor([&] { return !view->visualRect(index).isEmpty(); }))
                return false;
            const QPoint center = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, center);
            if (twice)
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, center);
            return true;
        }
        return false;
    }

    QTemporaryDir folder;
};

TEST_P(OpenDocumentDialogTest, ChoosesDocumentsAndEntersPlainFolders)
{
    const OpenCase& openCase = GetParam();
    OpenDocumentDialog dialog(nullptr, folder.path());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    switch (openCase.gesture) {
    case Gesture::Accept:
        ASSERT_TRUE(click(dialog, openCase.selection, false));
        dialog.accept();
        break;
    case Gesture::DoubleClick:
        ASSERT_TRUE(click(dialog, openCase.selection, true));
        break;
    case Gesture::TypeAndAccept:
        dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(openCase.selection);
        dialog.accept();
        break;
    }

    QStringList expected;
    // Order counts: two typed names must come back in the order they were typed.
    for (const QString& name : openCase.chosen)
        expected << path(name);
    EXPECT_EQ(dialog.chosenPaths(), expected);
    if (expected.isEmpty()) {
        EXPECT_TRUE(dialog.isVisible());
        // Compared in canonical form, since the temporary folder may be reached through a symbolic
        // link and be spelled in two ways.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(path(u"Plain"_s)).canonicalPath())
            << "the plain folder is entered";
    } else {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// A typed "Project.velmora/" has to yield the path without the slash, and quoted names separated
// by a space count as several files.
INSTANTIATE_TEST_SUITE_P(
    Entries, OpenDocumentDialogTest,
    ::testing::Values(
        OpenCase{"PackageAccepted", u"Project.velmora"_s, Gesture::Accept, {u"Project.velmora"_s}},
        OpenCase{"PackageDoubleClicked",
                 u"Project.velmora"_s,
                 Gesture::DoubleClick,
                 {u"Project.velmora"_s}},
        OpenCase{"PackageTypedWithSlash",
                 u"Project.velmora/"_s,
                 Gesture::TypeAndAccept,
                 {u"Project.velmora"_s}},
        OpenCase{"LegacyFileDoubleClicked", u"Old.vlmd"_s, Gesture::DoubleClick, {u"Old.vlmd"_s}},
        OpenCase{"SeveralTyped",
                 u"\"Project.velmora\" \"Old.vlmd\""_s,
                 Gesture::TypeAndAccept,
                 {u"Project.velmora"_s, u"Old.vlmd"_s}},
        OpenCase{"PlainFolderAccepted", u"Plain"_s, Gesture::Accept, {}},
        OpenCase{"PlainFolderDoubleClicked", u"Plain"_s, Gesture::DoubleClick, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
