#pragma once

#include "controls/kxbutton.h"
#include "controls/kxdatepicker.h"
#include "controls/rwautosizingtextfield.h"
#include "controls/vldraggabletextfield.h"
#include "tests/support/keyboard.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

// The Perform workspace in an active window, its inspector pane open on the entry of a row.
class InspectorTest : public PerformCommandsTest
{
protected:
    void SetUp() override
    {
        PerformCommandsTest::SetUp();
        showActiveWindow();
    }

    VLEntryInspectorController& inspector() const { return perform().inspectorController(); }
    // The inspector's control of the object name.
    template <class Widget = QWidget> Widget& control(const QString& name) const
    {
        Widget* found = inspector().view()->findChild<Widget*>(name);
        if (!found)
            throw std::runtime_error("no control " + name.toStdString());
        return *found;
    }
    // Opens the inspector on the titled entry.
    std::shared_ptr<VLMeetingEntry> open(const QString& title)
    {
        perform().openEntryAtRow(rowOf(title));
        nextEvent();
        return inspector().entry();
    }
    void focus(QWidget& widget)
    {
        widget.setFocus(Qt::MouseFocusReason);
        nextEvent();
    }
    // Closes the box's list; the window takes the keys again, the box the focus.
    void closeList(QComboBox& box)
    {
        kx::setExpanded(box, false);
        window.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.window()));
        focus(box);
    }
    // Chooses the item of a move button's menu, as the user does after holding the button.
    void chooseMove(const QString& buttonName, int tag)
    {
        QMenu* menu = control<KXButton>(buttonName).popupMenu();
        ASSERT_TRUE(menu);
        menu->actions().at(tag)->trigger();
        nextEvent();
    }
};
