#pragma once

#include <QColor>
#include <QSplitter>

// A splitter whose dividers are filled with the separator colour.
class KXSplitView : public QSplitter
{
    Q_OBJECT

public:
    using QSplitter::QSplitter;
    static QColor dividerColor();

protected:
    QSplitterHandle* createHandle() override;
};
