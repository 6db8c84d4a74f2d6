#pragma once
// Small readings and databases for the talão prints: talões of a programme, products with
// sheets, applications, rails, orders and production orders.
#include "support/TaloesNoBanco.h"
#include "talao/TalaoLeitura.h"
#include <QList>
#include <QStringList>

namespace talaotest {

using namespace pcp::talao;
using namespace pcptest::taloes;
using Qt::StringLiterals::operator""_s;

// A reading built in memory: talão rows "talão:size=pairs" of one product.
struct Leitura {
    LeituraTalao l;
    Leitura& talao(int numero, const QList<std::pair<QString, double>>& tamanhos, int produto = 100, int programa = 7)
    {
        for (const auto& [t, q] : tamanhos) {
            l.linhas << LinhaLote{programa, numero, produto, t, q, 20, 300, 1, 1, {}, false};
            if (!l.tamanhos.contains(t)) l.tamanhos << t;
        }
        OrdenaTamanhos(l.tamanhos);
        if (!l.produtos.contains(produto)) l.produtos.insert(produto, ProdutoTalao{u"REF-"_s + QString::number(produto), u"SAPATO "_s + QString::number(produto), {}, {}, {}, {}});
        return *this;
    }
    Leitura& linha(const QString& aplic, const QString& nome1, const QString& nome2 = {}, int produto = 100, int setor = 0,
                   double qtd = 0, const QString& un = u"PR"_s)
    {
        auto& p = l.produtos[produto];
        p.linhas << LinhaFicha{QString(), int(p.linhas.size()) + 1, 500 + int(p.linhas.size()), setor, qtd, aplic, nome1, nome2, un};
        return *this;
    }
};

} // namespace talaotest
