#include "platform/gui/QtResponder.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace pcp::gui {

namespace {
constexpr MsgButton kOrder[] = {MsgButton::Yes, MsgButton::No, MsgButton::Ok, MsgButton::Cancel,
                                MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore, MsgButton::All};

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
    auto box = std::make_unique<QMessageBox>(parent ? parent : QApplication::activeWindow());
    box->setObjectName(u"pcpMessageBox"_s);
    box->setWindowTitle(m.caption);
    // messages break lines with a carriage return alone, as the old message boxes did
    QString text = m.text;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconOf(m.kind));
    MsgButtons buttons = m.buttons ? m.buttons : int(MsgButton::Ok);
    QPushButton* first = nullptr;
    QPushButton* escape = nullptr;
    for (MsgButton b : kOrder) {
        if (!(buttons & int(b))) continue;
        QPushButton* pb = box->addButton(buttonText(b), roleOf(b));
        pb->setProperty("pcpAnswer", int(b));
        pb->setObjectName(u"btn"_s + buttonText(b));
        if (!first) first = pb;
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

std::optional<QString> QtResponder::input(const QString& caption, const QString& prompt, const QString& value)
{
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(u"pcpInputBox"_s);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(buttonText(MsgButton::Ok));
    dlg.setCancelButtonText(buttonText(MsgButton::Cancel));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> QtResponder::file(FileDialogKind kind, const QString& caption, const QString& dir,
                                         const QString& filter)
{
    QWidget* parent = QApplication::activeWindow();
    QString r;
    switch (kind) {
    case FileDialogKind::Open: r = QFileDialog::getOpenFileName(parent, caption, dir, filter); break;
    case FileDialogKind::Save: r = QFileDialog::getSaveFileName(parent, caption, dir, filter); break;
    case FileDialogKind::Folder: r = QFileDialog::getExistingDirectory(parent, caption, dir); break;
    }
    if (r.isEmpty()) return std::nullopt;
    return r;
}

void installQtResponder() { Messages::install(std::make_shared<QtResponder>()); }

} // namespace pcp::gui
