/*
 * Turns the proxy's dynamic sorting off, then restores the setting found at construction, so
 * nesting works.
 */
#include "model/bulkwrite.h"

#include <QSortFilterProxyModel>

BulkWrite::BulkWrite(QSortFilterProxyModel *writtenProxy)
    : proxy(writtenProxy)
    , wasDynamic(writtenProxy->dynamicSortFilter())
{
    proxy->setDynamicSortFilter(false);
}

BulkWrite::~BulkWrite()
{
    proxy->setDynamicSortFilter(wasDynamic);
}
