#pragma once

class QSortFilterProxyModel;

// While it lives, cells written through the proxy are not re-checked against
// the filter and the order one by one; the order is brought up to date once
// when it ends. For writes that leave the well names alone, which alone
// decide the filter.
class BulkWrite
{
public:
    explicit BulkWrite(QSortFilterProxyModel *writtenProxy);
    ~BulkWrite();

    BulkWrite(const BulkWrite &) = delete;
    BulkWrite &operator=(const BulkWrite &) = delete;

private:
    QSortFilterProxyModel *proxy;
    bool wasDynamic;
};
