#pragma once

class QByteArray;
class QString;

// Who may read a written file: a file that replaces another keeps that
// file's mode and a new one follows the user's umask, or only its owner
// may, for unsaved work kept for recovery.
enum class FileAccess { AsBefore, OwnerOnly };

// Writes the bytes to the file through a temporary file that replaces it
// only when every byte is written and committed, then syncs the folder so
// that the replacement survives a power cut; on any failure the old file
// stays as it was, the result is false and error says why. Every file
// Tessaro writes goes through here; a target that exists and is not a
// regular file (a pipe, a device) is refused.
bool writeFileAtomically(const QString &fileName, const QByteArray &bytes, QString *error,
                         FileAccess access = FileAccess::AsBefore);
