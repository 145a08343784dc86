#include "core/plate/bulkwrite.h"

#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"

#include <QSortFilterProxyModel>

BulkWrite::BulkWrite(QSortFilterProxyModel *writtenProxy, Volumes volumes)
    : proxy(writtenProxy)
    , wasDynamic(writtenProxy->dynamicSortFilter())
    , writtenVolumes(volumes)
    , recomputer(Model::of(writtenProxy->sourceModel()))
{
    // A plate table with a Model takes the writes quietly and announces
    // them once, by role, so the proxy re-sorts and re-filters only if a
    // sort or filter key was written. Any other table is kept from
    // re-sorting cell by cell, and sorted once at the end.
    if (recomputer)
        recomputer->deferRecomputation();
    else
        proxy->setDynamicSortFilter(false);
    if (auto *modifiable = qobject_cast<ModQSortProxyModel *>(proxy))
        modifiable->beginBatch();
}

BulkWrite::~BulkWrite()
{
    if (recomputer)
        recomputer->recomputeDeferred(writtenVolumes == Volumes::Recompute);
    else
        proxy->setDynamicSortFilter(wasDynamic);
    if (auto *modifiable = qobject_cast<ModQSortProxyModel *>(proxy))
        modifiable->endBatch();
}
