#include "platform/gui/DatasetScan.h"
#include <QHash>

namespace pcp::gui {

namespace {
QHash<const db::Dataset*, int>& running()
{
    static QHash<const db::Dataset*, int> h;
    return h;
}
}

DatasetScan::DatasetScan(db::Dataset& ds) : ds_(ds)
{
    ++running()[&ds_];
    here_ = ds_.GetBookmark();
    before_ = std::move(ds_.BeforeScroll);
    after_ = std::move(ds_.AfterScroll);
    ds_.BeforeScroll = nullptr;
    ds_.AfterScroll = nullptr;
    ds_.DisableControls();
}

DatasetScan::~DatasetScan()
{
    try {
        if (!here_.isEmpty() && ds_.Active() && ds_.State() == db::DsState::Browse) ds_.GotoBookmark(here_);
    } catch (const db::DbError&) {
    }
    ds_.BeforeScroll = std::move(before_);
    ds_.AfterScroll = std::move(after_);
    ds_.EnableControls();
    if (--running()[&ds_] == 0) running().remove(&ds_);
}

bool DatasetScan::active(const db::Dataset* ds) { return running().contains(ds); }

} // namespace pcp::gui
