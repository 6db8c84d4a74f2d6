#include "core/Layouts.h"
#include "core/RunState.h"
#include "platform/gui/DBGrid.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace pcp {

namespace {
const QString kGrid = u"Grade"_s;
const QString kPlacement = u"Posicao"_s;
const QString kProps = u"Propriedades"_s;

QString columnSection(int i) { return u"Coluna"_s + QString::number(i); }

QWidget* propertyOwner(QWidget& form, const QString& name)
{
    if (name.isEmpty() || name == form.objectName()) return &form;
    return form.findChild<QWidget*>(name);
}

// Fits one side of a window into a screen's span: no longer than the span, and when it had to
// shrink, inside it.
void fitSpan(int& start, int& length, int spanStart, int spanLength)
{
    if (length <= spanLength) return;
    length = spanLength;
    start = spanStart;
}

// Keeps at least a corner of the window on one of today's screens (a screen saved on a
// monitor that is gone would otherwise open out of sight), and no larger than that screen (a
// size saved on a bigger monitor would hide the window's edges and buttons).
QRect onScreen(const QRect& r)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return r;
    QRect placed = r;
    QScreen* on = nullptr;
    for (QScreen* s : screens)
        if (s->availableGeometry().intersects(r.adjusted(0, 0, -r.width() / 2, -r.height() / 2))) { on = s; break; }
    if (!on) {
        on = QGuiApplication::primaryScreen();
        placed.moveTopLeft(on->availableGeometry().topLeft());
    }
    const QRect avail = on->availableGeometry();
    int x = placed.x(), y = placed.y(), w = placed.width(), h = placed.height();
    fitSpan(x, w, avail.x(), avail.width());
    fitSpan(y, h, avail.y(), avail.height());
    return QRect(x, y, w, h);
}
}

QString PastaIni()
{
    QString& dir = Run().cDirIni;
    if (dir.isEmpty()) dir = IniDir();
    if (!dir.endsWith(u'/')) dir += u'/';
    EnsureDir(dir);
    return dir;
}

QString ArquivoColunasGrade(const gui::DBGrid& Grade) { return PastaIni() + Grade.objectName() + u".ini"_s; }

bool CarregaColunasGrade(gui::DBGrid& Grade)
{
    const QString path = ArquivoColunasGrade(Grade);
    if (!QFile::exists(path)) return false;
    const IniFile ini(path);
    const QList<gui::ColumnSpec> designed = Grade.datasetModel()->columns();
    const int n = ini.ReadInteger(kGrid, u"Quantidade"_s, -1);
    // the file must describe this grid: as many columns, over the same fields
    bool fits = n == designed.size() && n > 0;
    QList<QPair<int, gui::ColumnSpec>> loaded;
    QStringList seen;
    for (int i = 0; fits && i < n; ++i) {
        const QString sec = columnSection(i);
        const QString field = ini.ReadString(sec, u"Campo"_s);
        const auto it = std::find_if(designed.begin(), designed.end(), [&](const gui::ColumnSpec& c) {
            return c.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (field.isEmpty() || it == designed.end() || seen.contains(field, Qt::CaseInsensitive)) { fits = false; break; }
        seen << field;
        gui::ColumnSpec c = *it;
        c.title = ini.ReadString(sec, u"Titulo"_s, c.title);
        c.width = qBound(0, ini.ReadInteger(sec, u"Largura"_s, c.width), 4000);
        c.visible = ini.ReadBool(sec, u"Visivel"_s, c.visible);
        loaded.append({ini.ReadInteger(sec, u"Ordem"_s, i), c});
    }
    if (!fits || loaded.isEmpty()) {
        QFile::remove(path);
        return false;
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<gui::ColumnSpec> cols;
    for (const auto& p : loaded) cols << p.second;
    Grade.setColumns(cols);
    return true;
}

bool SalvaColunasGrade(bool Salvar, gui::DBGrid& Grade)
{
    if (!Salvar) return false;
    const QString path = ArquivoColunasGrade(Grade);
    QFile::remove(path);
    IniFile ini(path);
    ini.setAutoSave(false);
    const QList<gui::ColumnSpec> cols = Grade.columns();
    ini.WriteInteger(kGrid, u"Quantidade"_s, int(cols.size()));
    for (int i = 0; i < cols.size(); ++i) {
        const QString sec = columnSection(i);
        ini.WriteString(sec, u"Campo"_s, cols[i].field);
        ini.WriteString(sec, u"Titulo"_s, cols[i].title);
        ini.WriteInteger(sec, u"Largura"_s, cols[i].width);
        ini.WriteBool(sec, u"Visivel"_s, cols[i].visible);
        ini.WriteInteger(sec, u"Ordem"_s, i);
    }
    return ini.Save();
}

void ApagaColunasGrade(gui::DBGrid& Grade)
{
    const QString path = ArquivoColunasGrade(Grade);
    if (QFile::exists(path)) QFile::remove(path);
}

// ---------------------------------------------------------------- placement

PosicaoForm::PosicaoForm(const QString& NomeForm, QWidget& form, const QStringList& propriedades)
    : QObject(&form), nome_(NomeForm), form_(&form), props_(propriedades)
{
    setObjectName(u"FormPlacement"_s);
    form.installEventFilter(this);
}

QString PosicaoForm::arquivo() const { return PastaIni() + nome_ + u".ini"_s; }

bool PosicaoForm::restaura()
{
    if (!form_ || !QFile::exists(arquivo())) return false;
    const IniFile ini(arquivo());
    QWidget& f = *form_;
    if (ini.SectionExists(kPlacement)) {
        const QRect g = f.geometry();
        QRect r(ini.ReadInteger(kPlacement, u"Left"_s, g.x()), ini.ReadInteger(kPlacement, u"Top"_s, g.y()),
                ini.ReadInteger(kPlacement, u"Width"_s, g.width()), ini.ReadInteger(kPlacement, u"Height"_s, g.height()));
        if (r.width() > 0 && r.height() > 0) {
            r.setSize(r.size().expandedTo(f.minimumSize()).boundedTo(f.maximumSize()));
            f.setGeometry(onScreen(r));
        }
        if (ini.ReadBool(kPlacement, u"Maximized"_s, false)) f.setWindowState(f.windowState() | Qt::WindowMaximized);
    }
    for (const QString& p : props_) {
        const QString obj = p.section(u'.', 0, -2), prop = p.section(u'.', -1);
        if (!ini.ValueExists(kProps, p)) continue;
        QWidget* w = propertyOwner(f, obj);
        if (!w) continue;
        const QByteArray name = prop.toUtf8();
        const QVariant current = w->property(name.constData());
        if (!current.isValid()) continue;
        QVariant v(ini.ReadString(kProps, p));
        if (current.typeId() == QMetaType::Bool) v = QVariant(ini.ReadBool(kProps, p, current.toBool()));
        else if (!v.convert(current.metaType())) continue;
        w->setProperty(name.constData(), v);
    }
    return true;
}

bool PosicaoForm::salva()
{
    if (!form_) return false;
    QWidget& f = *form_;
    IniFile ini(arquivo());
    ini.setAutoSave(false);
    const bool max = f.isMaximized();
    const QRect g = max ? f.normalGeometry() : f.geometry();
    ini.WriteInteger(kPlacement, u"Left"_s, g.x());
    ini.WriteInteger(kPlacement, u"Top"_s, g.y());
    ini.WriteInteger(kPlacement, u"Width"_s, g.width());
    ini.WriteInteger(kPlacement, u"Height"_s, g.height());
    ini.WriteBool(kPlacement, u"Maximized"_s, max);
    for (const QString& p : props_) {
        QWidget* w = propertyOwner(f, p.section(u'.', 0, -2));
        if (!w) continue;
        const QVariant v = w->property(p.section(u'.', -1).toUtf8().constData());
        if (!v.isValid()) continue;
        if (v.typeId() == QMetaType::Bool) ini.WriteBool(kProps, p, v.toBool());
        else ini.WriteString(kProps, p, v.toString());
    }
    return ini.Save();
}

bool PosicaoForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == form_ && e->type() == QEvent::Hide && !e->spontaneous()) salva();
    return false;
}

PosicaoForm* RestauraPosicaoForm(const QString& NomeForm, QWidget& form, const QStringList& propriedades)
{
    if (auto* old = form.findChild<PosicaoForm*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
    auto* p = new PosicaoForm(NomeForm, form, propriedades);
    p->restaura();
    return p;
}

bool SalvaPosicaoForm(const QString& NomeForm, QWidget& form, const QStringList& propriedades)
{
    PosicaoForm p(NomeForm, form, propriedades);
    form.removeEventFilter(&p);
    return p.salva();
}

} // namespace pcp
