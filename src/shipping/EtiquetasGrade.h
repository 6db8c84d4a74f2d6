#pragma once
// Size-grid box labels: the labels the user types (line/model, material/colour, item and the
// pairs of sizes 33 to 39), each a page of 9 lines by 40 columns for the matrix printer, bold
// through its own control codes. Nothing is read from or written to the database.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace pcp {
class RelatorioTexto;
}

namespace pcp::shipping {

struct EtiquetaGrade {
    QString linha, material, item;   // at most 18 characters each
    std::array<int, 7> pares{};      // sizes 33 ... 39
    int total = 0;
};

// The sizes of the grid, in the order of their fields.
const QStringList& TamanhosGrade();

// The labels one "OK" adds: `copias` identical ones. Texts longer than 18 characters are cut;
// an empty size counts as 0. A size or a copy count that is not a whole number raises the
// platform's conversion error and nothing is added.
QList<EtiquetaGrade> NovasEtiquetasGrade(const QString& linha, const QString& material, const QString& item,
                                         const QStringList& pares, const QString& copias);

// The job of the labels: one page each, in the order they were added; an empty list opens and
// closes the job without pages.
void EscreveEtiquetasGrade(RelatorioTexto& rel, const QList<EtiquetaGrade>& etiquetas);

} // namespace pcp::shipping
