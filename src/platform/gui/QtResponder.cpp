/*
 * Answers the message service with modal Qt dialogs and turns what the user did into a plain
 * value: a button, a text or a path, with nullopt when an input or file dialog is cancelled. The
 * dialogs take their owner from Placement::dialogOwner() and live only for the call. A message box
 * carries its answers as properties on its buttons, set while it is built and read after it
 * closes. The file dialog also gets a delegate that rewrites its date column.
 */
#include "platform/gui/QtResponder.h"
#include "platform/gui/PastasDosDialogos.h"
#include "platform/gui/Placement.h"
#include <QAbstractButton>
#include <QApplication>
#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace pcp::gui {

namespace {
// Buttons are added in this order, and the first one added becomes the default: Yes before No, Ok
// before Cancel. Reordering the list changes what Enter answers.
constexpr MsgButton kOrder[] = {MsgButton::Yes, MsgButton::No, MsgButton::Ok, MsgButton::Cancel,
                                MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore, MsgButton::All};

// The role steers where the platform puts a button. Ok, Retry and Ignore share one, so the answer
// cannot be read back from the role.
QMessageBox::ButtonRole roleOf(MsgButton b)
{
    switch (b) {
    case MsgButton::Yes: return QMessageBox::YesRole;
    case MsgButton::No: return QMessageBox::NoRole;
    case MsgButton::Ok: return QMessageBox::AcceptRole;
    case MsgButton::Cancel: return QMessageBox::RejectRole;
    case MsgButton::Abort: return QMessageBox::RejectRole;
    case MsgButton::Retry: return QMessageBox::AcceptRole;
    case MsgButton::Ignore: return QMessageBox::AcceptRole;
    case MsgButton::All: return QMessageBox::YesRole;
    default: return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon iconOf(MsgKind k)
{
    switch (k) {
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Confirmation: return QMessageBox::Question;
    case MsgKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}
}

QString QtResponder::buttonText(MsgButton b)
{
    switch (b) {
    case MsgButton::Ok: return u"OK"_s;
    case MsgButton::Cancel: return u"Cancelar"_s;
    case MsgButton::Yes: return u"Sim"_s;
    case MsgButton::No: return u"Não"_s;
    case MsgButton::Abort: return u"Anular"_s;
    case MsgButton::Retry: return u"Repetir"_s;
    case MsgButton::Ignore: return u"Ignorar"_s;
    case MsgButton::All: return u"Todos"_s;
    case MsgButton::None: break;
    }
    return {};
}

std::unique_ptr<QMessageBox> QtResponder::buildBox(const ShownMessage& m, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent ? parent : Placement::dialogOwner());
    box->setObjectName(u"pcpMessageBox"_s);
    box->setWindowTitle(m.caption);
    // messages break lines with a carriage return alone, as the old message boxes did
    QString text = m.text;
    // The pair goes first: replacing the lone carriage return first would turn one "\r\n" into two
    // line breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    box->setText(text);
    // Keeps Qt from reading a text with "<" in it as markup.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconOf(m.kind));
    // No flags at all still gives a box with an OK button.
    MsgButtons buttons = m.buttons ? m.buttons : int(MsgButton::Ok);
    QPushButton* first = nullptr;
    QPushButton* escape = nullptr;
    for (MsgButton b : kOrder) {
        if (!(buttons & int(b))) continue;
        QPushButton* pb = box->addButton(buttonText(b), roleOf(b));
        // message() reads the answer back from this property.
        pb->setProperty("pcpAnswer", int(b));
        pb->setObjectName(u"btn"_s + buttonText(b));
        if (!first) first = pb;
        // Cancel follows No in kOrder and so overrides it: Yes, No and Cancel escape as Cancel,
        // Yes and No as No. Abort, Retry and Ignore have neither, so the escape falls back to the
        // first button, Abort.
        if (b == MsgButton::Cancel || b == MsgButton::No) escape = pb;
    }
    if (first) box->setDefaultButton(first);
    box->setEscapeButton(escape ? escape : first);
    return box;
}

MsgButton QtResponder::message(const ShownMessage& m)
{
    const std::unique_ptr<QMessageBox> box = buildBox(m);
    box->exec();
    MsgButton answer = MsgButton::None;
    if (QAbstractButton* b = box->clickedButton()) answer = MsgButton(b->property("pcpAnswer").toInt());
    if (answer == MsgButton::None) {
        // closed without a button: the escape answer
        if (QAbstractButton* e = box->escapeButton()) answer = MsgButton(e->property("pcpAnswer").toInt());
    }
    return answer;
}

// An empty text confirmed with OK is returned as an empty string; only a dialog not accepted gives
// nullopt.
std::optional<QString> QtResponder::input(const QString& caption, const QString& prompt, const QString& value)
{
    QInputDialog dlg(Placement::dialogOwner());
    dlg.setObjectName(u"pcpInputBox"_s);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(buttonText(MsgButton::Ok));
    dlg.setCancelButtonText(buttonText(MsgButton::Cancel));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

QString DataEmPortugues::texto(const QModelIndex& index) const
{
    QModelIndex i = index;
    const QAbstractItemModel* m = index.model();
    // The view may show the files through proxy models, whose indexes mean nothing to the file
    // system model, so the index is mapped back one proxy at a time.
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(m)) {
        i = proxy->mapToSource(i);
        m = proxy->sourceModel();
    }
    const auto* fs = qobject_cast<const QFileSystemModel*>(m);
    if (!fs) return index.data().toString();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fs->lastModified(i), u"dd/MM/yyyy HH:mm"_s);
}

void DataEmPortugues::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Must follow the base call, which fills in the model's own text.
    option->text = texto(index);
}

void DatasEmPortugues(QFileDialog& d)
{
    // the file system model writes the day of a change in the system's language
    if (auto* v = d.findChild<QTreeView*>(u"treeView"_s); v && !dynamic_cast<DataEmPortugues*>(v->itemDelegateForColumn(3)))
        v->setItemDelegateForColumn(3, new DataEmPortugues(v));
}

std::optional<QString> QtResponder::file(FileDialogKind kind, const QString& caption, const QString& dir,
                                         const QString& filter)
{
    QFileDialog d(Placement::dialogOwner(), caption, QString(), filter);
    d.setObjectName(u"pcpFileDialog"_s);
    const QString lugar = PastaInicialDoDialogo(kind, dir, filter);
    const QFileInfo inicio(lugar);
    // A starting place that is not a folder is split: "/a/b.txt" opens "/a" with "b.txt" filled
    // in.
    if (inicio.isDir()) {
        d.setDirectory(lugar);
    } else {
        d.setDirectory(inicio.absolutePath());
        d.selectFile(inicio.fileName());
    }
    switch (kind) {
    case FileDialogKind::Open: d.setFileMode(QFileDialog::ExistingFile); break;
    case FileDialogKind::Save: d.setAcceptMode(QFileDialog::AcceptSave); break;
    case FileDialogKind::Folder:
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // Runs once exec() has started its event loop, when the dialog has built its widgets. Using
    // the dialog as context drops the call if it is gone by then.
    QTimer::singleShot(0, &d, [&d] { DatasEmPortugues(d); });
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty() || d.selectedFiles().first().isEmpty()) return std::nullopt;
    // Reached only after a real choice, so a cancelled dialog records nothing. It passes the same
    // kind, dir and filter that gave the starting place.
    LembraPastaDoDialogo(kind, dir, filter, d.selectedFiles().first());
    return d.selectedFiles().first();
}

void installQtResponder() { Messages::install(std::make_shared<QtResponder>()); }

} // namespace pcp::gui
