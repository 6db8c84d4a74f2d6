// The order file by remessa over one remessa of 50,000 order items (5,000 order lines of ten
// sizes, each with a production order of twelve component lines and an invoice), against its own
// selection run alone plus the writing of the same bytes. SQLite always; PostgreSQL too when
// PCP_BENCH_PG holds a connection string.
//   bench_exporta [order items, default 50000]
#include "data/Tabelas.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Query.h"
#include "shipping/ArquivoPedidos.h"
#include "shipping/ArquivoTexto.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace pcp;
using namespace pcp::shipping;
using Qt::StringLiterals::operator""_s;

namespace {

// kComponentes has to match the number of names in aplic, because the production order lines use 1
// to kComponentes as their Aplicacao and the APLICA rows are keyed by position in that list.
constexpr int kTamanhos = 10, kClientes = 200, kProdutos = 300, kComponentes = 12;

// Fills the small reference tables first, then the orders, invoices, production orders and order
// items, in one transaction. The values derive from the line index alone, so every engine gets the
// same rows for the same itens.
void preenche(db::Database& d, int itens)
{
    db::Transaction tr(d);
    const QStringList aplic{u"CABEDAL"_s, u"PALMILHA"_s, u"SOLA"_s, u"SOLA 1"_s, u"CAPA DE SALTO"_s, u"DEBRUM/ BIQUEIRA"_s,
                            u"ETIQUETA"_s, u"FIVELA"_s, u"ENFEITE"_s, u"CAIXINHA"_s, u"FORRO"_s, u"TACAO"_s};
    {
        db::BulkInserter a(d, data::APLICA(), {u"Cod_Aplica"_s, u"DESC_APLIC"_s});
        for (int i = 0; i < aplic.size(); ++i) a.add({i + 1, aplic[i]});
        a.flush();
        db::BulkInserter c(d, data::CLIFOR(), {u"Filial"_s, u"Cod_Clifor"_s, u"NOME"_s, u"FANTASIA"_s});
        for (int i = 1; i <= kClientes; ++i) c.add({1, i, u"CLIENTE CALÇADOS %1 LTDA"_s.arg(i, 4, 10, QChar(u'0')), u"CLI %1"_s.arg(i)});
        c.flush();
        db::BulkInserter p(d, data::ESTPROMA(), {u"Filial"_s, u"Cod_Reduz"_s, u"REFERENCIA"_s, u"NOME1"_s, u"NOME2"_s});
        for (int i = 1; i <= kProdutos; ++i) p.add({1, i, u"REF-%1"_s.arg(i), u"SAPATO FEMININO %1"_s.arg(i), QString()});
        // Component materials take codes 1001 to 1100, clear of the products at 1 to 300 in the
        // same table. The OSI rows below pick their Componente from this range.
        for (int i = 1; i <= 100; ++i) p.add({1, 1000 + i, u"C%1"_s.arg(i), u"MATERIAL DE COMPONENTE %1"_s.arg(i), u"COR %1"_s.arg(i)});
        p.flush();
        db::BulkInserter v(d, data::VENDEDOR(), {u"Filial"_s, u"Cod_Vende"_s, u"NOME_VENDE"_s});
        for (int i = 1; i <= 10; ++i) v.add({1, i, u"REPRESENTANTE %1"_s.arg(i)});
        v.flush();
        db::BulkInserter t(d, data::TRANSPOR(), {u"Tr_Codigo"_s, u"TR_NOME"_s});
        for (int i = 1; i <= 10; ++i) t.add({i, u"TRANSPORTADORA %1"_s.arg(i)});
        t.flush();
    }
    // These four inserters stay open together because one pass over the order lines feeds them
    // all; each is flushed before the commit.
    db::BulkInserter s(d, data::PDCPS(), {u"Filial"_s, u"SISTEMA"_s, u"Num_PdCp"_s, u"Cod_Clifor"_s, u"DT_EMISSAO"_s, u"COMIS1"_s,
                                          u"Cod_Vend1"_s});
    db::BulkInserter n(d, data::NOTAS(), {u"Filial"_s, u"Num_Nota"_s, u"Tipo_Nota"_s, u"Cod_Clifor"_s, u"DT_ENTRADA"_s, u"Tr_Codigo"_s});
    db::BulkInserter o(d, data::OSI(), {u"Filial"_s, u"NumOrdServ"_s, u"OrdComp"_s, u"Aplicacao"_s, u"Componente"_s});
    db::BulkInserter it(d, data::PDCPI(), {u"Filial"_s, u"SISTEMA"_s, u"Num_Pdcp"_s, u"Cod_Clifor"_s, u"Num_Item"_s, u"Sequencia"_s,
                                           u"Cod_Reduz"_s, u"Num_Progr"_s, u"NumOrdServ"_s, u"TAMANHO"_s, u"QUANTIDADE"_s,
                                           u"QT_ENTREGE"_s, u"PRECO_UNIT"_s, u"NotaFiscal"_s, u"DT_ENTITEM"_s, u"DT_FATURA"_s});
    const QDate emissao(2026, 11, 3), fatura(2026, 12, 10);
    // Rounded up, so a remainder gets a shorter last line: 25 items give 3 lines, the last with 5
    // sizes.
    const int linhas = (itens + kTamanhos - 1) / kTamanhos;
    const int porPedido = 5;
    for (int l = 0; l < linhas; ++l) {
        const int pedido = 1000 + l / porPedido, seq = 1 + l % porPedido, cliente = 1 + (l / porPedido) % kClientes;
        const int produto = 1 + l % kProdutos, os = 50000 + l;
        // The order header and its invoice are written once, on the order's first line. The
        // invoice reuses the order number, which the items then carry in NotaFiscal.
        if (seq == 1) {
            s.add({1, u"0"_s, pedido, cliente, emissao, 5.0, 1 + pedido % 10});
            n.add({1, pedido, 1, cliente, fatura, 1 + pedido % 10});
        }
        for (int c = 0; c < kComponentes; ++c) o.add({1, os, c + 1, c + 1, 1001 + (l + c) % 100});
        // The second condition cuts the last line at itens. Num_Item is seq * 100 + t, so it stays
        // unique within an order: seq 3 with t 4 gives 304, size 37. The 77 in Num_Progr is the
        // remessa that mede asks for.
        for (int t = 0; t < kTamanhos && l * kTamanhos + t < itens; ++t)
            it.add({1, u"0"_s, pedido, cliente, seq * 100 + t, seq, produto, 77, os, QString::number(33 + t), 1.0 + (l + t) % 12,
                    l % 2 ? 1.0 : 0.0, 89.9, pedido, QDate(2026, 12, 20), fatura});
    }
    s.flush();
    n.flush();
    o.flush();
    it.flush();
    // The commit must come before the VACUUM below, which PostgreSQL refuses inside a transaction
    // block.
    tr.commit();
    // tables of long standing: the server knows their statistics
    if (d.engine() == db::Engine::PostgreSQL)
        for (const char* t : {"PDCPS", "NOTAS", "OSI", "PDCPI"}) d.exec(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(t));
}

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty; with
// an even count the upper of the two middle values is returned.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each of the five rounds times the complete export and then the baseline, so both meet similar
// conditions. The medians are compared at the end, and the ratio is export time over baseline
// time.
void mede(const char* motor, db::Database& d, int itens, const QTemporaryDir& dir)
{
    QElapsedTimer t;
    t.start();
    preenche(d, itens);
    std::printf("%s: %d order items filled in %.2f s\n", motor, itens, t.elapsed() / 1000.0);
    const QString arquivo = dir.filePath(u"PED.TXT"_s), copia = dir.filePath(u"COPIA.TXT"_s);
    std::vector<double> inteiro, base, leitura;
    for (int vez = 0; vez < 5; ++vez) {
        t.restart();
        {
            // The inner block makes the destruction of arq and l count in the whole time, which is
            // read only after it closes.
            ArquivoTexto arq(arquivo);
            const LeituraRemessas l = LeItensPorRemessa(d, 1, {77});
            // The timer is not restarted here, so this reading is a part of the whole time and
            // includes the creation of arq.
            leitura.push_back(t.elapsed() / 1000.0);
            EscreveArquivoPorRemessa(arq, l, u"QUARVO"_s);
            arq.conclui();
        }
        inteiro.push_back(t.elapsed() / 1000.0);
        // The file is read back outside both timings, since the timer restarts before the
        // baseline. Its bytes are what the baseline writes, so both sides produce the same amount
        // of output.
        QFile f(arquivo);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        // the selection alone, every field's value taken, then the same bytes written
        t.restart();
        {
            auto q = SelecaoItensPorRemessa(d, 1, {77});
            q->SetUniDirectional(true);
            // Counts the values that are not null, so each field is really fetched. The sum can't
            // go negative; the test after the writing merely gives it a use, so the reads have a
            // visible purpose.
            qint64 soma = 0;
            for (q->Open(); !q->Eof(); q->Next())
                for (int c = 0; c < q->FieldCount(); ++c) soma += q->Fields(c).Value().isNull() ? 0 : 1;
            QFile g(copia);
            g.open(QIODevice::WriteOnly);
            g.write(bytes);
            g.close();
            if (soma < 0) std::printf("-");
        }
        base.push_back(t.elapsed() / 1000.0);
        if (vez == 0) std::printf("%s: %lld bytes in %lld lines\n", motor, qint64(bytes.size()), qint64(bytes.count('\n')));
    }
    const double a = mediana(inteiro), b = mediana(base);
    std::printf("%s: the file in %.3f s (%.3f s of it reading); its selection alone and the same bytes written in %.3f s; ratio %.2f\n",
                motor, a, mediana(leitura), b, a / b);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int itens = argc > 1 ? std::atoi(argv[1]) : 50000;
    // Declared outside the block because both engines write their text files here. The SQLite
    // database object is destroyed at the end of its block, before the directory is removed.
    QTemporaryDir dir;
    {
        auto d = db::Database::openSqlite(dir.filePath(u"dados.db"_s));
        d->ensureTables(data::sharedTables());
        mede("SQLite", *d, itens, dir);
    }
    const QString pg = qEnvironmentVariable("PCP_BENCH_PG");
    if (!pg.isEmpty()) {
        // Id128 gives hexadecimal digits without braces or hyphens, so the prefix plus 12 of them
        // is a valid name without quotes, as the DROP below uses it. The random part keeps runs on
        // one server apart.
        const QString schema = u"b_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto d = db::Database::openPostgres(pg, schema);
        d->ensureTables(data::sharedTables());
        mede("PostgreSQL", *d, itens, dir);
        // CASCADE is needed because the schema still holds the tables and rows of the run.
        d->exec(u"DROP SCHEMA %1 CASCADE"_s.arg(schema));
    }
    return 0;
}
