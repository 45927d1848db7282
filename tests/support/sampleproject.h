#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

class KXError;
class VLDocument;

// Fills a new project document with a small project of every kind of record, dated around
// today as the kit's clock tells it: participants with and without picture, e-mail, phone and
// address (the first one the author), two groups, the default meeting types, two templates,
// a meeting planned, one invited and one minuted, two archived meetings, and entries of every
// type and state with links to meetings and agenda items, attachments and change logs. The
// workspace tests show it; scripts/make-sample.sh writes it as a package to try by hand.
//
// The records are made through the document's change operations, with the reports installed
// so that the invitations and minutes are real PDF files; the undo steps are dropped after.
class SampleProject
{
public:
    // Names the tests find the records by.
    static const QString authorLastName;
    static const QString coreTeam;
    static const QString suppliers;
    static const QString plannedMeeting;
    static const QString invitedMeeting;
    static const QString minutedMeeting;
    static const QString firstArchivedMeeting;
    static const QString secondArchivedMeeting;

    SampleProject();
    ~SampleProject();

    // Fills a document that holds a new project. The attachments are read from files of this
    // builder until the document is saved, so the builder outlives the save.
    void fill(VLDocument& document);
    // Changes the filled document before it is saved, as a test that needs other records asks.
    using Rewrite = std::function<void(VLDocument&)>;

    // Fills a new document, rewrites it where a rewrite is given, and saves it as a package at
    // the path; false with the error when the path is taken or the save fails.
    static bool writePackage(const QString& path, KXError* error, const Rewrite& rewrite = {});

private:
    // The files the attachments are made from.
    QTemporaryDir m_sources;
};
