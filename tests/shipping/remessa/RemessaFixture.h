/*
 * Fills a LeituraTalao through chained calls, so that a test can state its data in one expression
 * and hand the member l to the code it tests. The calls write into that one object and return it,
 * and they meet on the product code, 100 unless another is given.
 */
#pragma once
// Readings of talões built in memory for the remessa reports: talão rows of a product and the
// product's sheet lines by application description.
#include "data/TalaoLeitura.h"
#include "core/Tamanhos.h"
#include <QList>

namespace remessatest {

using Qt::StringLiterals::operator""_s;
using Tamanhos = QList<std::pair<QString, double>>;

struct Leitura {
    pcp::data::LeituraTalao l;
    Leitura& produto(int codigo, const QString& ref, const QString& cor = {})
    {
        auto& p = l.produtos[codigo];
        p.referencia = ref;
        p.nome2 = cor;
        return *this;
    }
    Leitura& talao(int numero, const Tamanhos& tamanhos, int produto = 100, int programa = 7)
    {
        for (const auto& [t, q] : tamanhos) {
            pcp::data::LinhaLote r;
            r.programa = programa;
            r.talao = numero;
            r.produto = produto;
            r.tamanho = t;
            r.pares = q;
            l.linhas << r;
            if (!l.tamanhos.contains(t)) l.tamanhos << t;
        }
        pcp::OrdenaTamanhos(l.tamanhos);
        // A product first met here gets a reference from its code, REF-100 for 100; one already
        // entered by linha() keeps its empty reference.
        if (!l.produtos.contains(produto)) l.produtos[produto].referencia = u"REF-"_s + QString::number(produto);
        return *this;
    }
    Leitura& linha(const QString& aplic, const QString& nome1, int produto = 100)
    {
        auto& p = l.produtos[produto];
        p.linhas << pcp::data::LinhaFicha{QString(), int(p.linhas.size()) + 1, 500 + int(p.linhas.size()), 0, 1, aplic, nome1};
        return *this;
    }
};

} // namespace remessatest
