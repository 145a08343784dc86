/*
 * Writes several files as one set, so that a failed step leaves the earlier files in place. Each
 * file is first staged in full beside its target, then existing targets get a second name, then
 * the staged files are renamed over them, and last the second names are removed. The lists of
 * staged files and backups share the index of the input list, which restore relies on.
 */
#include "core/outputs/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// The system's own reason ("File too large") says more than the toolkit's.
QString systemError(const QFile &file)
{
    // A call that succeeds need not reset errno, so callers set it to 0 just before the step they
    // report on.
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
}

} // namespace

// Both pointers must be valid. failedFile is also written on success, so only the return value
// tells whether the set was written.
bool writeFileSet(const QList<QPair<QString, QByteArray>> &files, QString *failedFile, QString *error)
{
    // Each file whole in a temporary file of its own folder, which the
    // temporary file removes again unless it replaces its target.
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    for (const auto &file : files) {
        *failedFile = file.first;
        const QFileInfo target(file.first);
        if (target.exists() && !target.isFile()) {
            *error = QStringLiteral("It is not a regular file");
            return false;
        }
        // Staging in the target's own folder keeps both names on one file system, which rename and
        // link need.
        auto staged = std::make_unique<QTemporaryFile>(target.absoluteDir().filePath(target.fileName()
                                                                                     + QStringLiteral(".XXXXXX")));
        errno = 0;
        if (!staged->open()) {
            *error = systemError(*staged);
            return false;
        }
        errno = 0;
        // The flush hands Qt's buffer to the system before fsync forces it to disk; a full disk
        // may show only at these later steps.
        if (staged->write(file.second) != file.second.size() || !staged->flush() || ::fsync(staged->handle()) != 0) {
            *error = systemError(*staged);
            return false;
        }
        written.push_back(std::move(staged));
    }
    // The targets there are now stay reachable under a second name until
    // every new file is in place, so that a rename that fails puts the
    // earlier set back whole.
    std::vector<QString> kept(written.size());
    // Takes how many targets were already replaced. If the third of three renames fails, replaced
    // is 2: the first two get their backup back, or are deleted if they had none, and the third
    // only loses its backup.
    auto restore = [&](std::size_t replaced) {
        for (std::size_t j = 0; j < replaced; ++j) {
            const QByteArray target = QFile::encodeName(files.at(int(j)).first);
            if (kept.at(j).isEmpty())
                ::unlink(target.constData());
            else
                std::rename(QFile::encodeName(kept.at(j)).constData(), target.constData());
        }
        for (std::size_t j = replaced; j < kept.size(); ++j) {
            if (!kept.at(j).isEmpty())
                ::unlink(QFile::encodeName(kept.at(j)).constData());
        }
    };
    for (std::size_t k = 0; k < written.size(); ++k) {
        const QString &target = files.at(int(k)).first;
        if (!QFileInfo::exists(target))
            continue;
        const QString backup = written.at(k)->fileName() + QStringLiteral(".old");
        errno = 0;
        // A hard link leaves the target under its own name meanwhile and copies no bytes.
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) != 0) {
            *failedFile = target;
            *error = systemError(*written.at(k));
            restore(0);
            return false;
        }
        kept[k] = backup;
    }
    for (std::size_t k = 0; k < written.size(); ++k) {
        const QString &target = files.at(int(k)).first;
        QTemporaryFile &staged = *written.at(k);
        // Set before the rename, so the file never appears under its final name with the temporary
        // file's narrower permissions.
        staged.setPermissions(QFileInfo::exists(target) ? QFile::permissions(target)
                                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                  | QFile::ReadOther);
        errno = 0;
        if (std::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
            *failedFile = target;
            *error = systemError(staged);
            restore(k);
            return false;
        }
        // The staged name is gone after the rename, so nothing is left to remove.
        staged.setAutoRemove(false);
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!kept.at(k).isEmpty())
            ::unlink(QFile::encodeName(kept.at(k)).constData());
    }
    return true;
}
