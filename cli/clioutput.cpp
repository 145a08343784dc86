/*
 * Writes messages and results to the standard streams, and tells when a result could not be
 * written.
 */
#include "cli/clioutput.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace CliOutput {

void say(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

bool writeOut(const QByteArray &bytes)
{
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    // fwrite may just fill the buffer, so a full disk can first show at the flush.
    if (written && std::fflush(stdout) == 0)
        return true;
    say(stderr, QCoreApplication::translate("tessaro-cli", "Cannot write to standard output.\n"));
    return false;
}

} // namespace CliOutput
