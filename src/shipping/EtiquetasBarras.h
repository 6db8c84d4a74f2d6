#pragma once
// Individual box labels with barcode: one graphic label per pair of the talões of a range of
// programmes and talões, two side by side a row, with the reference, colour, product code,
// size, photo and an EAN-13 of the reference's digits, the colour code and the size, drawn as
// given (its last digit in the check position).
#include "data/TalaoLeitura.h"
#include "shipping/LeituraEtiquetas.h"
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

struct EtiquetaBarras {
    QString referencia, codigo, cor, tamanho, barras;
};

// A row of the sheet: the left label and, but for the last row of an odd count, the right one.
struct LinhaEtiquetas {
    EtiquetaBarras esquerda;
    std::optional<EtiquetaBarras> direita;
};

// The product code on the label and in its photo's name: six digits with leading zeros, a
// longer code whole.
QString CodigoEtiqueta(int produto);
// The barcode value: the reference without its "-", the colour code in three digits, the size.
QString BarrasEtiqueta(const QString& referencia, int cor, const QString& tamanho);

// The labels of the talão rows in the order read, one per whole pair of each row; a row's right
// label may belong to the next talão row. An item without a colour prints none, code "000".
QList<LinhaEtiquetas> MontaEtiquetasBarras(const data::LeituraTalao& leitura, const QHash<QString, CorDoItem>& cores);

// Reads the talões of the range (ordered by talão, then the key) and their items' colours.
QList<LinhaEtiquetas> LeEtiquetasBarras(db::Database& db, int filial, const data::FaixaTaloes& faixa);

// The warnings of a label sheet as the user is told them: the invalid barcode values (a label
// whose value is not a barcode prints its text without bars) in one line with their count and the
// first of them; the other warnings as they are.
QStringList AvisosDaFolha(const QStringList& avisos);

// The sheet: Letter, two labels a row, photos from `pastaFotos`.
std::unique_ptr<report::Report> RelatorioEtiquetasBarras(const QList<LinhaEtiquetas>& linhas, const QString& pastaFotos);

} // namespace pcp::shipping
