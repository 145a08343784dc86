#pragma once

#include <QPointer>

class Model;
class QSortFilterProxyModel;

// While it lives, cells written through the proxy are not re-checked against
// the filter and the order one by one, each changed row of the plate table
// is recomputed once when it ends, not once per cell, and the proxy reports
// the writes once; the order is brought up to date then too. For writes
// that leave the well names alone, which alone decide the filter.
class BulkWrite
{
public:
    // What the end does with the rows written: recompute their volumes, or
    // keep them as written when the writes bring back a whole earlier state
    // of the plate, its volumes included, as undo and redo do.
    enum class Volumes { Recompute, AsWritten };

    explicit BulkWrite(QSortFilterProxyModel *writtenProxy, Volumes volumes = Volumes::Recompute);
    ~BulkWrite();

    BulkWrite(const BulkWrite &) = delete;
    BulkWrite &operator=(const BulkWrite &) = delete;

private:
    QSortFilterProxyModel *proxy;
    bool wasDynamic;
    Volumes writtenVolumes;
    QPointer<Model> recomputer;
};
