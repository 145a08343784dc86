/*
 * Keeps up to five file paths in the settings, newest first, and mirrors them in a menu whose
 * entries emit fileChosen. The settings are the only store: add() and rebuildMenu() both read them
 * through files(), which leaves out paths that no longer exist.
 */
#include "app/recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString settingsKey = QStringLiteral("recentFiles");
constexpr int maxRecentFiles = 5;

} // namespace

RecentFiles::RecentFiles(QMenu *entries, QObject *parent)
    : QObject(parent)
    , menu(entries)
    , settings(new QSettings(this))
{
    rebuildMenu();
}

void RecentFiles::add(const QString &fileName)
{
    // Made absolute so that one file reached by different relative names compares equal.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList list = files();
    // Opening the newest file again changes nothing worth writing.
    if (list.value(0) == path)
        return;
    // Removing first moves a known path up instead of doubling it: C added to A, B, C gives C, A,
    // B.
    list.removeAll(path);
    list.prepend(path);
    settings->setValue(settingsKey, QStringList(list.mid(0, maxRecentFiles)));
    rebuildMenu();
}

QStringList RecentFiles::files() const
{
    QStringList existing;
    for (const QString &path : settings->value(settingsKey).toStringList()) {
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

void RecentFiles::rebuildMenu()
{
    // Also deletes the old entries, which the menu owns, and their connections.
    menu->clear();
    const QStringList list = files();
    for (int k = 0; k < list.size(); ++k) {
        const QString path = list.at(k);
        QAction *entry = menu->addAction(
                tr("&%1 %2").arg(k + 1).arg(QFileInfo(path).fileName()));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] { emit fileChosen(path); });
    }
    menu->setEnabled(!list.isEmpty());
}
