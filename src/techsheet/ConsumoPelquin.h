#pragma once
// "RELATORIO DE CONSUMO DE MATERIA PRIMA" of installation 130: the consumption of the order items
// of up to twenty programmes taken from their production orders: a line with a quantity gives a
// consumption per pair (kind 0), a line without one its consumption per size (kind 1).
#include "techsheet/ConsumoGeral.h"

namespace pcp { class RelatorioTexto; }

namespace pcp::techsheet {

struct CriteriosPelquin {
    qint64 cliente = 0, pedido = 0;   // 0 = all
    QList<qint64> programas;
    int aplicacao = 0;                // 0 = all
};

// The gathered rows (kind in `aplicacao`); `aviso` hears each missing or zero consumption.
// Engine failures raise db::DbError.
QList<LinhaConsumo> LeConsumoPelquin(db::Database& db, int filial, const CriteriosPelquin& c,
                                     const std::function<void(const QString&)>& aviso);

// The report on a new text job, 80 columns; nothing when there is no row. The rows come in print
// order (kind, description, label). Runs inside ExecutaRelatorio.
void EscreveConsumoPelquin(RelatorioTexto& rel, const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const QString& subtitulo);

// The label cells of a component: the first cell of the same label adds, else the first free
// one takes it; every quantity counts in the total.
class CelulasRotulo {
public:
    void soma(const QString& rotulo, double quantidade);
    struct Celula {
        QString rotulo;
        double quantidade = 0;
    };
    const QList<Celula>& celulas() const { return celulas_; }
    double total() const { return total_; }
    void limpa() { celulas_.clear(); total_ = 0; }

private:
    QList<Celula> celulas_;
    double total_ = 0;
};

// The page subtitle of the programme fields as typed: "PROGR: " and the first, then "/" and the
// text of every further field typed (repeats too); an empty field adds nothing.
QString SubtituloRemessas(const QStringList& campos);

// Label cells on a grid row of the 80 columns, beside the total, before the next row begins.
constexpr int kRotulosPorLinha = 8;

} // namespace pcp::techsheet
