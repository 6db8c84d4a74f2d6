#pragma once
// A grid of texts written as an .xlsx workbook, row by row: row 1 the column titles, then one
// row per line, every data cell stored as text with the text number format ("@"), so codes and
// references keep their leading zeros and nothing is read as a number or a date. Columns are
// fitted to their widest text when the workbook is closed.
#include <QString>
#include <QStringList>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace pcp {

// Ends a workbook: each column as wide as its widest text (`larguras`, in characters), the title
// and author in its properties, the file written. False with the reason in `erro`.
bool FechaPlanilha(lxw_workbook* wb, lxw_worksheet* ws, const QVector<int>& larguras, const QString& titulo,
                   const QString& arquivo, QString* erro);

class PlanilhaTexto {
public:
    // `titulo` goes into the workbook's properties.
    PlanilhaTexto(const QString& arquivo, const QString& titulo);
    ~PlanilhaTexto();
    PlanilhaTexto(const PlanilhaTexto&) = delete;
    PlanilhaTexto& operator=(const PlanilhaTexto&) = delete;

    // False when the file could not be begun (erro() says why).
    bool aberta() const { return wb_ != nullptr; }
    void titulos(const QStringList& t);
    void linha(const QStringList& celulas);
    // Writes the file; false with erro() when it could not be written.
    bool fecha();
    const QString& erro() const { return erro_; }

private:
    void escreve(const QStringList& celulas, lxw_format* formato);

    QString arquivo_;
    QString titulo_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* texto_ = nullptr;
    unsigned linha_ = 0;
    QVector<int> largura_;
    QString erro_;
};

} // namespace pcp
