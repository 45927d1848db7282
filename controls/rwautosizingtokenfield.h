#pragma once

#include "controls/delegatepointer.h"

#include <QLineEdit>

class RWAutosizingTokenField;

class RWAutosizingTokenFieldDelegate
{
public:
    virtual ~RWAutosizingTokenFieldDelegate() = default;
    // The data of the accepted type, copied when the drop happened.
    virtual void tokenFieldDidPerformDragOperation(RWAutosizingTokenField* field,
                                                   const QByteArray& data);
};

// A one-line token text field whose natural size follows its text between a minimum width and
// a maximum size (0: no limit), and which takes drops of one pasteboard type. Drags from other
// windows of this application are refused.
class RWAutosizingTokenField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int dropNoticeDelay = 100; // ms

    explicit RWAutosizingTokenField(QWidget* parent = nullptr);

    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF& size);
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF& size);
    QString acceptedPBoardType() const { return m_acceptedPBoardType; }
    void setAcceptedPBoardType(const QString& type) { m_acceptedPBoardType = type; }
    QByteArray draggedData() const { return m_draggedData; }
    void setTokenDelegate(RWAutosizingTokenFieldDelegate* delegate) { m_delegate = delegate; }

    void setObjectValue(const QString& text);
    QSize sizeHint() const override;

    // A drag whose source is a widget of this application in another window than the target's.
    static bool isDragFromAnotherWindow(const QObject* source, const QWidget& target);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isFromAnotherWindow(const QDropEvent& event) const;
    bool offersAcceptedType(const QDropEvent& event) const;

    QSizeF m_minSize;
    QSizeF m_maxSize;
    QString m_acceptedPBoardType;
    QByteArray m_draggedData;
    DelegatePointer<RWAutosizingTokenFieldDelegate> m_delegate;
};
