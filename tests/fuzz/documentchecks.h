#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <map>

class KXError;
class VLProject;

// The checks of the document-level fuzz targets; a failed check ends the run as a finding.

// Everything below a folder by relative path: a folder as "d", a file as "f" and its bytes, a
// symbolic link as "l" and its target.
using FolderContents = std::map<QString, QByteArray>;
FolderContents folderContents(const QString& folder);

// The error must answer a damaged file: one of the codes, in the project's error domain.
void requireDamagedFileError(const KXError& error, std::initializer_list<int> codes);
// The project must save into a new package and read back from it.
void requireSavingAndReadingBack(VLProject& project);
// The folder must hold exactly what it held before.
void requireFolderContents(const QString& folder, const FolderContents& before);
