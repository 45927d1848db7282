#pragma once

#include "document/documentbase.h"
#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

// A document whose contents are one text, kept as the file "text" of its package folder.
// Each setText() registers its inverse, as a real document's change operations do.
class FakeDocument : public DocumentBase
{
public:
    static inline const QString type = u"test.fake"_s;
    static inline const QString extension = u"fake"_s;

    QString text;
    // When set, the next package refers to a file that does not exist, so writing it fails.
    bool failNextWrite = false;
    // When set, packages also hold the text in the folder "copy", as packages with folders do.
    bool withFolder = false;

    void setText(const QString& newText)
    {
        const QString old = text;
        undoManager().prepareWithInvocationTarget(this).forwardInvocation(
            {u"setText"_s, [this, old] {
                 setText(old);
             }});
        text = newText;
    }

protected:
    bool readFromFile(const QString& path, const QString&, KXError* error) override
    {
        QFile file(path + u"/text"_s);
        if (!file.open(QIODevice::ReadOnly)) {
            KXError::report(error, KXError(u"FakeDomain"_s, 1));
            return false;
        }
        text = QString::fromUtf8(file.readAll());
        return true;
    }

    std::shared_ptr<FileWrapper> fileWrapperOfType(const QString&, KXError*) override
    {
        auto root = FileWrapper::directory();
        auto contents = FileWrapper::regularFileWithContents(text.toUtf8());
        contents->setPreferredFilename(u"text"_s);
        root->addChild(contents);
        if (withFolder) {
            auto copy = FileWrapper::directory();
            copy->setPreferredFilename(u"copy"_s);
            auto copied = FileWrapper::regularFileWithContents(text.toUtf8());
            copied->setPreferredFilename(u"text"_s);
            copy->addChild(copied);
            root->addChild(copy);
        }
        if (std::exchange(failNextWrite, false)) {
            auto missing = FileWrapper::regularFileWithPath(u"/nonexistent/velmora/file"_s);
            missing->setPreferredFilename(u"missing"_s);
            root->addChild(missing);
        }
        return root;
    }

    QString autosavingFileExtension() const override { return extension; }
};

// Writes a fake package holding the text at the path.
inline void writeFakePackage(const QString& path, const QByteArray& text)
{
    QDir().mkpath(path);
    QFile file(path + u"/text"_s);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

inline QByteArray fakePackageText(const QString& path)
{
    QFile file(path + u"/text"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
