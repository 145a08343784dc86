/*
 * Holds off the proxy's automatic re-sorting while alive, then restores the earlier setting.
 */
#include "bulkwrite.h"

#include <QSortFilterProxyModel>

BulkWrite::BulkWrite(QSortFilterProxyModel *proxy)
    : proxy(proxy)
    , wasDynamic(proxy->dynamicSortFilter())
{
    proxy->setDynamicSortFilter(false);
}

BulkWrite::~BulkWrite()
{
    proxy->setDynamicSortFilter(wasDynamic);
}
