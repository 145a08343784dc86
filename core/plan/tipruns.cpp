/*
 * Walks the operations once, in order, and either extends the last run or opens a new one.
 */
#include "core/plan/tipruns.h"

#include <QSet>

QVector<LiquidOperations> tipRuns(const LiquidOperations &operations, BenchLabware::TipPolicy policy)
{
    QVector<LiquidOperations> runs;
    QSet<Place> filled;
    // whether the last dispense went into a place that held nothing
    bool clean = false;
    for (const LiquidOperation &operation : operations) {
        const bool transfer = operation.kind == LiquidOperation::Kind::Transfer;
        const bool joins = policy == BenchLabware::TipPolicy::OneTipPerSourceLiquid && transfer && clean
                && !runs.isEmpty() && runs.last().last().source == operation.source;
        if (joins)
            runs.last().append(operation);
        else
            runs.append({operation});
        // Tested before the insert below, which would make every destination look filled. With one
        // tip per source liquid, transfers from one source into places 1, 2, 1, 3 give two runs:
        // the first three, then the last.
        clean = transfer && !filled.contains(operation.destination);
        filled.insert(operation.destination);
    }
    return runs;
}
