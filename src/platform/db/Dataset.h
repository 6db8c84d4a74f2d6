#pragma once
// The dataset vocabulary of the screens: a current record, navigation, states, posts, events,
// typed field access with NULL kept apart from empty text. Table, Query and MemTable give it
// over a keyed table, an SQL result and memory.
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "platform/text/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>

namespace pcp::db {

enum class DsState { Inactive, Browse, Edit, Insert, CalcFields };

using Row = QVector<QVariant>;
using Bookmark = QVariantList;

enum LocateOption { LoCaseInsensitive = 1, LoPartialKey = 2 };
using LocateOptions = int;

class Dataset;

// A handle on one field of a dataset's current record.
class Field {
public:
    Field() = default;
    Field(Dataset* ds, int index) : ds_(ds), i_(index) {}

    bool isValid() const { return ds_ != nullptr && i_ >= 0; }
    const QString& FieldName() const;
    FieldKind Kind() const;
    int Size() const;
    bool Calculated() const;
    int Index() const { return i_; }

    QVariant Value() const;          // null QVariant when NULL
    bool IsNull() const;
    QString AsString() const;        // NULL gives ""
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    // The four-decimal value, exact for every amount of up to 15 significant digits; NULL gives 0.
    Currency AsCurrency() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    void SetValue(const QVariant& v); // converted to the field's kind; strings cut to the size
    // Money and four-decimal quantities. A currency field refuses (DbError) an amount it could not
    // give back exactly; a whole-number field takes it rounded half away from zero.
    void SetCurrency(Currency c);
    void Clear();                     // NULL
    Field& operator=(const QVariant& v) { SetValue(v); return *this; }
    Field& operator=(const QString& v) { SetValue(v); return *this; }
    Field& operator=(const char* v) { SetValue(QString::fromUtf8(v)); return *this; }
    Field& operator=(int v) { SetValue(v); return *this; }
    Field& operator=(qint64 v) { SetValue(QVariant(qlonglong(v))); return *this; }
    Field& operator=(Currency c) { SetCurrency(c); return *this; }
    Field& operator=(double v) { SetValue(v); return *this; }
    Field& operator=(bool v) { SetValue(v); return *this; }

private:
    Dataset* ds_ = nullptr;
    int i_ = -1;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // Name used in messages (the table's name for tables).
    virtual QString TableName() const { return objectName(); }

    // structure
    int FieldCount() const { return int(defs_.size()); }
    const FieldDef& fieldDef(int i) const { return defs_[i]; }
    const QList<FieldDef>& fieldDefs() const { return defs_; }
    int fieldIndex(const QString& name) const;          // case-insensitive; -1 when absent
    Field FieldByName(const QString& name);             // throws DbError "Field 'X' not found"
    Field FindField(const QString& name);               // invalid Field when absent
    Field Fields(int i) { return Field(this, i); }
    Field operator[](const QString& name) { return FieldByName(name); }
    // A calculated field, filled by OnCalcFields; declare before Open.
    void AddCalcField(const QString& name, FieldKind kind, int size = 0);
    bool isCalcField(int i) const { return i >= physicalCount_; }

    // lifecycle
    void Open();
    void Close();
    bool Active() const { return state_ != DsState::Inactive; }
    void Refresh();   // re-reads, staying on the current record when it still exists
    // Re-reads the current record alone (its row changed in the database): the rows around it
    // are not read again. As Refresh when the row is gone.
    void RefreshRecord();

    // navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int n);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return empty_; }
    int RecordCount();
    // Whether RecordCount and RowsBefore come from the engine without reading the rows: a grid
    // can then show a long list whole and read only the part in view.
    bool CountsCheaply() const { return Active() && !(filtered_ && filter_) && doCountsCheaply(); }
    // How many rows come after the current one in the current order; -1 when empty or when the
    // dataset cannot tell without reading them.
    int RowsAfter();

    Bookmark GetBookmark() const;
    bool GotoBookmark(const Bookmark& b);

    // First record, from the current order's start, whose fields match; current unchanged when none.
    bool Locate(const QStringList& fields, const QVariantList& values, LocateOptions opts = 0);
    bool Locate(const QString& field, const QVariant& value, LocateOptions opts = 0)
    { return Locate(QStringList{field}, QVariantList{value}, opts); }

    // editing
    DsState State() const { return state_; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    bool CanModify() const { return !readOnly_ && canModify(); }
    void SetReadOnly(bool r) { readOnly_ = r; }

    // filters: a row the callback rejects is skipped by every move
    void SetOnFilterRecord(std::function<bool(Dataset&)> f);
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // master-detail: this dataset follows the master's current row on its current index's
    // leading fields, given by the master's field names in the same order.
    void SetMasterSource(Dataset* master, const QStringList& masterFields);
    Dataset* MasterSource() const { return master_; }

    // data-aware controls stop refreshing while disabled
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // events
    std::function<void(Dataset&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    std::function<void(Dataset&)> BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
    std::function<void(Dataset&)> BeforePost, AfterPost, BeforeCancel, AfterCancel;
    std::function<void(Dataset&)> BeforeDelete, AfterDelete, OnNewRecord, OnCalcFields;
    std::function<void(Dataset&)> BeforeScroll, AfterScroll;

    // direct row access for controls and models
    const Row& currentRow() const { return cur_; }

Q_SIGNALS:
    void recordChanged();     // another current record, or its values were re-read
    void fieldChanged(int field);
    void stateChanged();
    void dataSetChanged();    // opened, closed, refreshed, rows added or removed

protected:
    friend class Field;
    // Implementations. Moves load cur_ (physical fields) and return false when there is no row.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual bool doFirst() = 0;
    virtual bool doLast() = 0;
    virtual bool doNext() = 0;
    virtual bool doPrior() = 0;
    virtual Bookmark doBookmark() const = 0;
    virtual bool doGoto(const Bookmark& b) = 0;       // loads cur_ when found
    virtual int doRecordCount() = 0;
    virtual bool doCountsCheaply() const { return false; }
    virtual int doRowsAfter() { return -1; }   // of the current row, without a client filter
    virtual bool doReread() = 0;                      // re-reads cur_; false when the row is gone
    virtual void doLockCurrent() {}
    virtual void doUnlockCurrent() {}
    virtual void doInsertRow(Row& r) = 0;             // stores; may fill generated values
    virtual void doUpdateRow(const Row& before, const Row& after) = 0;
    virtual void doDeleteRow(const Row& r) = 0;
    // A delete with a BeforeDelete rule (the rule deletes the row's satellites) runs the rule and
    // the row in one transaction: both land or neither does. Datasets on a database open it here.
    virtual void doBeginDeleteRules() {}
    virtual void doEndDeleteRules(bool landed) { Q_UNUSED(landed); }
    // After a post or delete: position on this row (by values) or the nearest following.
    virtual void doRepositionAfterPost(const Row& r) = 0;
    virtual void doRepositionAfterDelete(const Row& r) = 0;
    virtual void doMasterChanged(const QVariantList& values) = 0;
    virtual bool canModify() const { return true; }
    // Own fields that a master's fields fill (the leading fields of the current index).
    virtual QStringList detailFields() const;
    // Locate: default walks rows in order from the first.
    virtual bool doLocate(const QStringList& fields, const QVariantList& values, LocateOptions opts);

    const QStringList& masterFieldNames() const { return masterFields_; }
    // The rows changed (range, filter, index): back to the first row, and views reread.
    void Restart();
    void setFieldDefs(const QList<FieldDef>& defs);   // physical fields (calc fields kept after)
    int physicalCount() const { return physicalCount_; }
    Row blankRow() const;
    void setCurrentFromMove(bool found);              // sets eof/bof/empty bookkeeping
    bool acceptRow();                                 // filter
    void calcFields();
    void notifyScrolled();
    static bool matches(const QVariant& have, const QVariant& want, FieldKind k, LocateOptions opts);

    // recordChanged is emitted only to a dataset something listens to (a long scan has nobody)
    void connectNotify(const QMetaMethod& signal) override;

    Row cur_;
    Row old_;
    bool postedInsert_ = false;   // while repositioning after a post            // the record as it was when editing began
    bool eof_ = true, bof_ = true, empty_ = true;

private:
    void setField(int i, const QVariant& v);
    void checkActive() const;
    void checkBrowse();
    bool moveFiltered(bool (Dataset::*step)(), bool forward);
    void toFirstAccepted();   // the first row the filter accepts, or empty
    void applyMaster();
    void setState(DsState s);

    QList<FieldDef> defs_;
    QList<FieldDef> calcDefs_;
    int physicalCount_ = 0;
    DsState state_ = DsState::Inactive;
    bool modified_ = false;
    bool readOnly_ = false;
    bool heard_ = false;   // recordChanged was connected once
    bool filtered_ = false;
    bool inCalc_ = false;
    std::function<bool(Dataset&)> filter_;
    QPointer<Dataset> master_;
    QStringList masterFields_;
    QMetaObject::Connection masterConn_;
    int disabled_ = 0;
    bool pendingNotify_ = false;
};

// Value conversions shared by the datasets.
QVariant convertToKind(FieldKind k, int size, const QVariant& v);
// A stored or typed date-time text as a wall-clock value; invalid when it is none.
QDateTime parseDateTime(const QString& s);
int compareValues(const QVariant& a, const QVariant& b, FieldKind k);  // NULL sorts first

} // namespace pcp::db
