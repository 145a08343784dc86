#include "core/file/atomicwrite.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Puts the folder's entries on the disk: a file put in place by a rename
// is only there for good once its folder is. The file itself is whole
// either way, so a folder that cannot be synced fails no save.
void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

bool writeFileAtomically(const QString &fileName, const QByteArray &bytes, QString *error, FileAccess access)
{
    // A pipe or a device is never replaced by a file of the same name.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile()) {
        *error = QStringLiteral("It is not a regular file");
        return false;
    }
    QSaveFile file(fileName);
    // Unbuffered, so that a write the disk refuses part-way is seen at once
    // rather than lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    // Set on the temporary file, before a byte is in it.
    if (access == FileAccess::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The system's own reason ("No space left on device") says more than
    // the toolkit's, which may be "Unknown error".
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        *error = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        *error = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        return false;
    }
    syncFolder(target.absolutePath());
    return true;
}
