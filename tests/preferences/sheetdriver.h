#pragma once

#include "app/preferences/vlsmtpsettingssheetcontroller.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <optional>

// Types into a field of the sheet as a user does: everything selected, then replaced.
inline void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The result the sheet ended with, once it ended.
struct SheetEnd
{
    std::optional<int> result;
    std::function<void(int)> handler()
    {
        return [this](int code) {
            result = code;
        };
    }
};
