/*
 * Holds back the proxy's re-sorting and the model's recomputation during its lifetime; the
 * destructor recomputes first, then restores the proxy's earlier setting.
 */
#include "core/bulkwrite.h"

#include "core/model.h"

#include <QSortFilterProxyModel>

BulkWrite::BulkWrite(QSortFilterProxyModel *writtenProxy)
    : proxy(writtenProxy)
    , wasDynamic(writtenProxy->dynamicSortFilter())
    , recomputer(Model::of(writtenProxy->sourceModel()))
{
    proxy->setDynamicSortFilter(false);
    if (recomputer)
        recomputer->deferRecomputation();
}

BulkWrite::~BulkWrite()
{
    if (recomputer)
        recomputer->recomputeDeferred();
    proxy->setDynamicSortFilter(wasDynamic);
}
