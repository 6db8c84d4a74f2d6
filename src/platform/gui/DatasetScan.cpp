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
    quiet_.emplace(&ds_);
}

DatasetScan::~DatasetScan()
{
    bool back = true;
    try {
        if (!here_.isEmpty() && ds_.Active() && ds_.State() == db::DsState::Browse) back = ds_.GotoBookmark(here_);
    } catch (const db::DbError&) {
        back = false;
    }
    ds_.BeforeScroll = std::move(before_);
    ds_.AfterScroll = std::move(after_);
    quiet_.reset();
    if (--running()[&ds_] == 0) running().remove(&ds_);
    // the row it stood on is gone: now everybody must look again
    if (!back) {
        Q_EMIT ds_.dataSetChanged();
        Q_EMIT ds_.recordChanged();
    }
}

bool DatasetScan::active(const db::Dataset* ds) { return running().contains(ds); }

} // namespace pcp::gui
