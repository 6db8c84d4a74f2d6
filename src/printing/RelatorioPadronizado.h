#pragma once
// The standard grid report: a screen that shows records in a grid prints them as a text report
// without a report of its own. The user chooses, orders and sizes the columns in a dialog; the
// choice is kept per screen in RelCfg/<screen>.cfg; the rows go through the text engine at 100
// columns (160 in graphic landscape), with a page break at lines per page - 5.
//
// Layout file: UTF-8 text, one line per column in print order,
//   field <TAB> width in pixels <TAB> 1 visible / 0 hidden <TAB> title
// after a first line "PCP-COLUNAS 1". A column advances the next one by width / 6 characters.
#include "platform/gui/DatasetModel.h"
#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace pcp {

namespace db { class Dataset; }
namespace gui { class DBGrid; }

using ColunaRelatorio = gui::ColumnSpec;

// The column dialog "Aguarde o procedimento...".
class TfoColunasRelPadrao : public QDialog {
    Q_OBJECT
public:
    enum Resposta { Nenhuma, Confirmar, Cancelar, Restaurar };

    TfoColunasRelPadrao(db::Dataset* ds, const QList<ColunaRelatorio>& colunas, QWidget* parent = nullptr);

    // Columns as they stand in the dialog's grid (order, widths, visibility).
    QList<ColunaRelatorio> colunas() const;
    Resposta resposta() const { return resposta_; }
    void responde(Resposta r);

    gui::DBGrid* grdColunas;
    QToolButton* btColunas;     // the title arrow: adds or removes columns
    QPushButton *btConfirmar, *btCancelar, *btRestaurar;
    QLabel* lbInstrucao;

private:
    Resposta resposta_ = Nenhuma;
};

// Layout file of the screen's standard report (RelCfg/<NomeForm>.cfg in the program folder).
QString ArquivoLayoutRelatorio(const QString& NomeForm);
// False, with the reason in `erro`, when the file could not be written whole (it is then as it was).
bool GravaLayoutRelatorio(const QString& arquivo, const QList<ColunaRelatorio>& colunas, QString* erro = nullptr);
// The file's columns, taking from `grade` what the file does not keep (formats, alignment);
// columns whose field the dataset no longer has are left out. Empty when the file is missing,
// unreadable or yields no column.
QList<ColunaRelatorio> LeLayoutRelatorio(const QString& arquivo, const QList<ColunaRelatorio>& grade,
                                         const db::Dataset* ds = nullptr);

// Column dialog, print dialog, "Confirma Emissao", then the report of every record of `ds`.
// `grade` are the screen grid's columns as they are shown. The current record is kept.
void RelatorioPadronizado(const QString& Titulo, db::Dataset& ds, const QList<ColunaRelatorio>& grade,
                          const QString& NomeForm);
// The same over a screen's grid.
void RelatorioPadronizado(const QString& Titulo, gui::DBGrid& Grade, const QString& NomeForm);

} // namespace pcp
