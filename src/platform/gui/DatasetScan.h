#pragma once
// Reads rows of a dataset for a view without disturbing the screen: nobody hears the moves
// (controls, grids, detail datasets that follow it as their master), the scroll events of the
// screen do not run, and the current record comes back afterwards.
#include "platform/db/Dataset.h"
#include <QSignalBlocker>
#include <optional>

namespace pcp::gui {

class DatasetScan {
public:
    explicit DatasetScan(db::Dataset& ds);
    ~DatasetScan();
    DatasetScan(const DatasetScan&) = delete;
    DatasetScan& operator=(const DatasetScan&) = delete;
    // True while some scan of this dataset runs (its notifications are the scan's own).
    static bool active(const db::Dataset* ds);

private:
    db::Dataset& ds_;
    db::Bookmark here_;
    std::function<void(db::Dataset&)> before_, after_;
    std::optional<QSignalBlocker> quiet_;
};

} // namespace pcp::gui
