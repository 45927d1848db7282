#pragma once

#include <QString>

class VLDocument;

// Makes several change operations one undo step, by default without a notification for each:
// while it lives, one undo group is open and the document posts nothing. Participants added
// to a meeting meanwhile are sorted once, as the outermost batch ends. On every way out, an
// exception included, the group closes, named when it holds work, and the notifications come
// back.
class VLChangeBatch
{
public:
    enum class Notifications { Off, Posted };

    VLChangeBatch(VLDocument& document, QString actionName,
                  Notifications notifications = Notifications::Off);
    ~VLChangeBatch();
    VLChangeBatch(const VLChangeBatch&) = delete;
    VLChangeBatch& operator=(const VLChangeBatch&) = delete;

private:
    VLDocument& m_document;
    QString m_actionName;
    bool m_wasDisablingNotify;
};
