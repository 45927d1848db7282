#pragma once

class KXError;

// The failure of an import source whose file is damaged or of another kind: the
// document's corrupt-file error ("VelmoraErrorDomain", code 2) with the import's reason.
KXError corruptImportFileError();
