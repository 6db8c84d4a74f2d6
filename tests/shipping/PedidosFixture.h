#pragma once
// The orders both order files are written from, and the lines expected of them.
#include "ExpedicaoFixture.h"
#include "shipping/ArquivoTexto.h"
#include "support/LimiteDeArquivo.h"
#include <QFile>
#include <QList>
#include <QtTest>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <utility>

namespace pcptest {

// A line of `largura` characters with each text at its 1-based column, blanks elsewhere.
inline QString poe(int largura, std::initializer_list<std::pair<int, QString>> partes)
{
    QString l(largura, u' ');
    for (const auto& [coluna, texto] : partes) l.replace(coluna - 1, texto.size(), texto);
    return l;
}

// Programme 7: order 310 of ANA MODAS without a header; order 300 of JOÃO CALÇADOS with sizes 33,
// 33,5 and 34 (10, 4 and 6 pairs) on its first item line and 2.75 pairs of a 16-character
// reference on its second, invoiced (10 pairs delivered, then none). Issued from 02/11/2026 to
// 30/11/2026: orders 320 (sizes 36 and 34, and 37 of a product not registered) and 321 (size 35
// and a row without a size); 322 is issued a day before, 300 a day after.
inline void pedidos(Expedicao& f)
{
    f.cliente(20, u"JOÃO CALÇADOS"_s, u"JOÃO"_s).cliente(21, u"ANA MODAS"_s, u"ANINHA"_s);
    f.produto(100, u"REF-1"_s, u"SAPATO AÇÃO"_s).produto(101, u"REFERENCIA-16-CH"_s, u"BOTA CANO"_s);
    f.produto(500, u"C500"_s, u"COURO LISO"_s, u"PRETO"_s).produto(501, u"C501"_s, u"SOLA PU"_s).produto(502, u"C502"_s, u"SOLA TR"_s);
    f.produto(503, u"C503"_s, u"TACAO 5CM"_s).produto(504, u"C504"_s, u"DEBRUM LINHA"_s).produto(505, u"C505"_s, u"ETIQ X"_s);
    f.aplica(1, u"CABEDAL"_s).aplica(2, u"SOLA"_s).aplica(3, u"SOLA 1"_s).aplica(4, u"TACAO 1"_s).aplica(5, u"DEBRUM/ BIQUEIRA"_s)
        .aplica(6, u"Etiqueta"_s);
    f.osi(900, 1, 1, 500).osi(900, 2, 2, 501).osi(900, 3, 3, 502).osi(900, 4, 4, 503).osi(900, 5, 5, 504).osi(900, 6, 6, 505);
    f.vendedor(7, u"CARLOS REPRESENTAÇÕES"_s).transportador(3, u"TRANSPORTES RÁPIDO"_s);
    f.nota(5000, 20, QDate(2026, 12, 10), 3).nota(5001, 20, QDate(2026, 11, 25), 3);
    f.cabecalho({300, 20, QDate(2026, 12, 1), 5.5, 7});
    using I = Expedicao::Item;
    auto comum = [](I i) {
        i.pedido = 300;
        i.cliente = 20;
        i.programa = 7;
        i.nota = 5000;
        i.fatura = QDate(2026, 12, 10);
        return i;
    };
    I a = comum({});
    a.produto = 100;
    a.os = 900;
    a.preco = 1234.5;
    a.entrega = QDate(2026, 12, 20);
    a.numItem = 1, a.tamanho = u"33"_s, a.quantidade = 10, a.entregue = 10;
    f.item(a);
    a.numItem = 2, a.tamanho = u"33,5"_s, a.quantidade = 4;
    f.item(a);
    a.numItem = 3, a.tamanho = u"34"_s, a.quantidade = 6;
    f.item(a);
    I b = comum({});
    b.numItem = 4, b.sequencia = 2, b.produto = 101, b.tamanho = u"35"_s, b.quantidade = 2.75, b.preco = 0.5;
    f.item(b);
    // another system, another programme: not in the file
    I c = comum({});
    c.numItem = 5, c.sequencia = 3, c.produto = 100, c.tamanho = u"40"_s, c.quantidade = 1, c.sistema = u"1"_s;
    f.item(c);
    c.sistema = u"0"_s, c.programa = 9;
    f.item(c);
    f.item({310, 21, 1, 1, 100, 7, 0, u"36"_s, 3});

    f.cabecalho({320, 21, QDate(2026, 11, 2)}).cabecalho({321, 20, QDate(2026, 11, 30), 1.25, 7}).cabecalho({322, 20, QDate(2026, 11, 1)});
    f.item({320, 21, 1, 1, 100, 8, 0, u"36"_s, 5}).item({320, 21, 2, 1, 100, 8, 0, u"34"_s, 7});
    f.item({320, 21, 3, 2, 999, 8, 0, u"37"_s, 1});
    I d{321, 20, 1, 1, 101, 8, 0, u"35"_s, 2, 2};
    d.nota = 5001, d.fatura = QDate(2026, 11, 25);
    f.item(d);
    d.numItem = 2, d.tamanho = QVariant(), d.quantidade = 8;
    f.item(d);
    f.item({322, 20, 1, 1, 100, 8, 0, u"44"_s, 1});
}

// Start columns of the file by remessa, as the customers' systems read them.
inline QList<int> colunasRemessa()
{
    QList<int> c{1, 13, 55, 97, 109, 156, 198};
    for (int i = 0; i < 9; ++i) c << 210 + 7 * i;
    c << 273 << 280 << 322 << 359 << 371 << 383 << 395 << 407 << 419;
    for (int i = 0; i < 10; ++i) c << 431 + 47 * i;
    return c;
}

// A line of the file by remessa: the texts of the 35 columns in order (empty: blanks), each at
// its start column, those from column `aPartirDe` (0-based) on moved `desvio` characters right.
inline QString linhaRemessa(const QStringList& textos, int desvio = 0, int aPartirDe = 1)
{
    const QList<int> c = colunasRemessa();
    QString l(898 + desvio, u' ');
    for (int i = 0; i < textos.size(); ++i) {
        const int col = c[i] + (i >= aPartirDe ? desvio : 0);
        l.replace(col - 1, textos[i].size(), textos[i]);
    }
    return l;
}

inline QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The bytes of a file that `escreve` wrote and put in place.
inline QByteArray escrito(const std::function<void(pcp::shipping::ArquivoTexto&)>& escreve)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"PED.TXT"_s);
    {
        pcp::shipping::ArquivoTexto arq(caminho);
        escreve(arq);
        arq.conclui();
    }
    return le(caminho);
}

inline void grava(const QString& caminho, const QByteArray& b)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace pcptest
