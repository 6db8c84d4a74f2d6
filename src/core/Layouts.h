#pragma once
// Grid column layouts and screen placement, one ini file per grid and per screen in the
// program's "ini/" folder (cDirIni of the run state).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QEvent;
class QWidget;
namespace pcp::gui { class DBGrid; }

namespace pcp {

// The ini folder, set (and created) on first use.
QString PastaIni();
// grid name + ".ini" in that folder.
QString ArquivoColunasGrade(const gui::DBGrid& Grade);

// Restores the grid's columns (field, title, width, visibility, order) from its file when the
// file fits the grid: the same number of columns over the same fields. A file that does not fit
// or cannot be read is deleted and the grid keeps its designed columns. Returns true when the
// layout was applied.
bool CarregaColunasGrade(gui::DBGrid& Grade);
// Saves the grid's columns as they are shown when Salvar is true.
bool SalvaColunasGrade(bool Salvar, gui::DBGrid& Grade);
// Deletes the grid's file.
void ApagaColunasGrade(gui::DBGrid& Grade);

// Keeps a screen's position, size and listed properties ("cbImprimir.checked",
// "meDataIni.text"; an empty object name is the screen itself) in NomeForm + ".ini", and saves
// them again each time the screen closes or hides.
class PosicaoForm : public QObject {
    Q_OBJECT
public:
    PosicaoForm(const QString& NomeForm, QWidget& form, const QStringList& propriedades);
    QString arquivo() const;
    bool restaura();
    bool salva();
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    QString nome_;
    QPointer<QWidget> form_;
    QStringList props_;
};

// Restores the screen's placement now; the returned object (a child of the screen) saves it
// when the screen closes.
PosicaoForm* RestauraPosicaoForm(const QString& NomeForm, QWidget& form, const QStringList& propriedades = {});
// Saves at once (also done on close by the object above).
bool SalvaPosicaoForm(const QString& NomeForm, QWidget& form, const QStringList& propriedades = {});

} // namespace pcp
