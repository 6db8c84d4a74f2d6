/*
 * Funnels the message helpers through Messages::show, which fills in the caption and hands the
 * request to the one installed responder, shared by the whole process. ScriptedResponder is a
 * responder that serves three separate queues and logs each request in `shown`; ScopedScript swaps
 * it in and out. The folder functions work apart from the responder: LembraPastaDoDialogo stores a
 * folder under a key that PastaInicialDoDialogo later reads, so both need the same kind, name and
 * filter.
 */
#include "platform/gui/MessageService.h"
#include "platform/gui/PastasDosDialogos.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

namespace pcp::gui {

namespace {
std::shared_ptr<Responder>& current() { static std::shared_ptr<Responder> r; return r; }
QString& caption() { static QString c = QStringLiteral("PCP"); return c; }

// Tests the buttons in the listed order: Yes | No is 12, the Ok bit is clear and the Yes bit set,
// so Yes. Cancel alone gives None.
MsgButton firstPositive(MsgButtons b)
{
    for (MsgButton x : {MsgButton::Ok, MsgButton::Yes, MsgButton::Retry, MsgButton::Ignore, MsgButton::All})
        if (b & int(x)) return x;
    return MsgButton::None;
}
}

void Messages::install(std::shared_ptr<Responder> r) { current() = std::move(r); }
std::shared_ptr<Responder> Messages::responder() { return current(); }
QString Messages::defaultCaption() { return caption(); }
void Messages::setDefaultCaption(const QString& c) { caption() = c; }

MsgButton Messages::show(MsgKind kind, const QString& text, MsgButtons buttons, const QString& cap)
{
    ShownMessage m{kind, cap.isEmpty() ? caption() : cap, text, buttons, MsgButton::None, {}};
    // The local copy of the pointer keeps the responder alive until it answers, even if another is
    // installed meanwhile.
    if (auto r = current()) return r->message(m);
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(m.caption), qUtf8Printable(text));
    return firstPositive(buttons);
}

void Messages::info(const QString& t, const QString& c) { show(MsgKind::Information, t, int(MsgButton::Ok), c); }
void Messages::warning(const QString& t, const QString& c) { show(MsgKind::Warning, t, int(MsgButton::Ok), c); }
void Messages::error(const QString& t, const QString& c) { show(MsgKind::Error, t, int(MsgButton::Ok), c); }
void Messages::plain(const QString& t) { show(MsgKind::Plain, t, int(MsgButton::Ok)); }

bool Messages::yesNo(const QString& t, const QString& c, MsgKind k)
{
    // Any answer but Yes counts as no, None included.
    return show(k, t, MsgButton::Yes | MsgButton::No, c) == MsgButton::Yes;
}

bool Messages::okCancel(const QString& t, const QString& c, MsgKind k)
{
    return show(k, t, MsgButton::Ok | MsgButton::Cancel, c) == MsgButton::Ok;
}

std::optional<QString> Messages::input(const QString& c, const QString& p, const QString& v)
{
    if (auto r = current()) return r->input(c, p, v);
    // With no responder the proposed value counts as accepted, whereas file() below acts as if
    // cancelled.
    return v;
}

namespace {

// The kind of file a dialog is for: the extension of the name it proposes or of its filter's
// first pattern; folder dialogs are one kind.
QString tipoDeArquivo(FileDialogKind k, const QString& nome, const QString& filtro)
{
    // "Lista.PDF" gives "pdf"; an empty name with the filter "*.txt *.csv" gives "txt"; "*.*" has
    // no word character after the dot and gives "arquivo".
    if (k == FileDialogKind::Folder) return QStringLiteral("pasta");
    QString ext = QFileInfo(nome).suffix();
    if (ext.isEmpty()) {
        const auto m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filtro);
        if (m.hasMatch()) ext = m.captured(1);
    }
    return ext.isEmpty() ? QStringLiteral("arquivo") : ext.toLower();
}

QSettings& pastasUsadas()
{
    static QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pcp"), QStringLiteral("pastas"));
    return s;
}

} // namespace

QString PastaInicialDoDialogo(FileDialogKind k, const QString& dir, const QString& filtro)
{
    if (!dir.isEmpty() && QFileInfo(dir).isAbsolute()) return dir;
    QString pasta = pastasUsadas().value(QStringLiteral("ultima/") + tipoDeArquivo(k, dir, filtro)).toString();
    // The remembered folder may have been removed since it was stored, so it is checked on disk
    // before use, as is the documents folder.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) pasta = QDir::homePath();
    return dir.isEmpty() ? pasta : QDir(pasta).filePath(dir);
}

void LembraPastaDoDialogo(FileDialogKind k, const QString& dir, const QString& filtro, const QString& escolhido)
{
    if (escolhido.isEmpty()) return;
    const QFileInfo e(escolhido);
    // The key comes from the proposed name and filter, not from the chosen file, so that the next
    // lookup with the same arguments finds it.
    pastasUsadas().setValue(QStringLiteral("ultima/") + tipoDeArquivo(k, dir, filtro),
                            k == FileDialogKind::Folder ? e.absoluteFilePath() : e.absolutePath());
    // Writes to disk now, so the folder is kept even if the program ends abruptly.
    pastasUsadas().sync();
}

std::optional<QString> Messages::file(FileDialogKind k, const QString& c, const QString& d, const QString& f)
{
    if (auto r = current()) return r->file(k, c, d, f);
    return std::nullopt;
}

MsgButton ScriptedResponder::message(const ShownMessage& m)
{
    ShownMessage rec = m;
    if (!answers_.isEmpty()) rec.answer = answers_.takeFirst();
    else { rec.answer = firstPositive(m.buttons); ++unscripted; }
    shown.append(rec);
    return rec.answer;
}

std::optional<QString> ScriptedResponder::input(const QString& c, const QString& p, const QString& v)
{
    // An empty queue accepts the proposed value; a queued nullopt cancels. Neither touches
    // `unscripted`, which counts messages only.
    std::optional<QString> a = inputs_.isEmpty() ? std::optional<QString>(v) : inputs_.takeFirst();
    ShownMessage rec{MsgKind::Plain, c, p, int(MsgButton::Ok), a ? MsgButton::Ok : MsgButton::Cancel, a.value_or(QString())};
    shown.append(rec);
    return a;
}

std::optional<QString> ScriptedResponder::file(FileDialogKind, const QString& c, const QString& d, const QString&)
{
    std::optional<QString> a = files_.isEmpty() ? std::nullopt : files_.takeFirst();
    ShownMessage rec{MsgKind::Plain, c, d, int(MsgButton::Ok), a ? MsgButton::Ok : MsgButton::Cancel, a.value_or(QString())};
    shown.append(rec);
    return a;
}

QStringList ScriptedResponder::texts() const
{
    QStringList l;
    for (const auto& m : shown) l << m.text;
    return l;
}

// The previous responder is read before the body installs the new one; nested scopes therefore
// unwind in reverse order.
ScopedScript::ScopedScript() : r_(std::make_shared<ScriptedResponder>()), prev_(Messages::responder())
{
    Messages::install(r_);
}

ScopedScript::~ScopedScript() { Messages::install(prev_); }

} // namespace pcp::gui
