#include "app/vldocumentwindowcontroller.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"
#include "tests/support/accessibletext.h"
#include "tests/support/testfiles.h"
#include "tests/support/workspacetest.h"
#include "workspaces/initiate/vlprefscontroller.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QHeaderView>
#include <QMainWindow>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

class SampleProjectTest : public WorkspaceTest
{
protected:
    QStringList projectXmlLines() const
    {
        const auto xml = kx::zlibDecompressed(
            fileContents(window.packagePath() + u'/' + VLProject::projectDataFileName));
        return xml ? QString::fromUtf8(*xml).split(u"\r\n"_s) : QStringList();
    }
};

// Reading moves two kinds of counter on by one, and the save writes them: the project's next
// meeting type uid and, in each meeting with agenda items, the next agenda item uid.
bool isCounterMovedOnByOne(const QString& before, const QString& after)
{
    static const QRegularExpression counter(
        uR"(^\s*<(LastMeetingTypeUid|LastAgendaItemId)>(\d+)</\1>$)"_s);
    const QRegularExpressionMatch old = counter.match(before);
    const QRegularExpressionMatch moved = counter.match(after);
    return old.hasMatch() && moved.hasMatch() && old.captured(1) == moved.captured(1) &&
           moved.captured(2).toULongLong() == old.captured(2).toULongLong() + 1;
}

TEST_F(SampleProjectTest, OpensInTheApplicationsWindowAndSavesBackUnchangedButForItsCounters)
{
    EXPECT_EQ(&window.workspace<VLPrefsController>(), &window.controller().workspace(0));
    EXPECT_EQ(widgetNamed<QAbstractButton>(window.window(), u"Add"_s),
              window.controller().toolbarItemWithidentifier(u"VLAddItem"_s)->view())
        << "the image-only button reads as its label";
    EXPECT_FALSE(window.document().isDocumentEdited());
    EXPECT_TRUE(errors.errors().isEmpty());
    VLProject& project = window.project();
    EXPECT_EQ(project.participants().size(), 6u);
    EXPECT_EQ(project.templatesCount(), 2);
    EXPECT_EQ(project.meetingsActive().size(), 3);
    EXPECT_EQ(project.entries().size(), 12u);
    const QStringList before = projectXmlLines();
    ASSERT_GT(before.size(), 100);

    KXError error;
    ASSERT_TRUE(window.document().save(&error)) << error.localizedDescription().toStdString();
    const QStringList after = projectXmlLines();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype line = 0; line < before.size(); ++line) {
        EXPECT_TRUE(after[line] == before[line] || isCounterMovedOnByOne(before[line], after[line]))
            << "line " << line + 1 << ": " << before[line].toStdString() << " became "
            << after[line].toStdString();
    }
}

// What a screen reader says of each visible button and list in each workspace: its accessible
// name, which an image-only button must carry since it has no text to fall back on, and which
// tells the lists apart.
TEST_F(SampleProjectTest, EveryVisibleButtonAndListOfEachWorkspaceHasAnAccessibleName)
{
    const auto namelessOf = [this](const auto& widgets) {
        QStringList nameless;
        for (QWidget* widget : widgets) {
            // A table's header is read as its column headers.
            if (qobject_cast<QHeaderView*>(widget))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (widget->isVisible() && accessible &&
                accessible->text(QAccessible::Name).trimmed().isEmpty())
                nameless << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                                widget->objectName();
        }
        return nameless;
    };
    for (int index = 0; index < 4; ++index) {
        window.showWorkspace(index);
        const QStringList nameless =
            namelessOf(window.window().findChildren<QAbstractButton*>()) +
            namelessOf(window.window().findChildren<QAbstractItemView*>());
        EXPECT_TRUE(nameless.isEmpty())
            << "workspace " << index << ": " << nameless.join(u", "_s).toStdString();
    }
}

} // namespace
