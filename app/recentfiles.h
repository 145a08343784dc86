#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QSettings;

// The "Open Recent" list: the last five experiment files opened or saved,
// kept in the settings across runs and shown as the entries of a menu.
// Files that no longer exist are pruned whenever the menu is rebuilt.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    RecentFiles(QMenu *entries, QObject *parent);

    // puts a file at the top of the list
    void add(const QString &fileName);
    QStringList files() const;

signals:
    void fileChosen(const QString &fileName);

private:
    void rebuildMenu();

    QMenu *menu;
    // kept open, so that a change is written to disk once the event loop
    // is idle again instead of within the open or save that made it
    QSettings *settings;
};
