#pragma once

#include <QString>

class VLDocument;

// Makes several change operations one undo step without a notification for each: while it
// lives, the document posts nothing and one undo group is open. On every way out, an
// exception included, the group closes with the action name and the notifications come back.
class VLChangeBatch
{
public:
    VLChangeBatch(VLDocument& document, QString actionName);
    ~VLChangeBatch();
    VLChangeBatch(const VLChangeBatch&) = delete;
    VLChangeBatch& operator=(const VLChangeBatch&) = delete;

private:
    VLDocument& m_document;
    QString m_actionName;
    bool m_wasDisablingNotify;
};
