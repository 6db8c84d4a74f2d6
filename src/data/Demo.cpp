/*
 * Builds the demonstration installation: company databases with registers, products, sheets,
 * orders, production orders and a few months of invoices. criaInstalacaoDemo describes the
 * companies and hands them to criaInstalacao with a callback that fills each database. fillCompany
 * sets the order: shared rows, branches, registers derived from what the branches wrote, and last
 * the caller's completing routine. Within a branch, products come before orders and orders before
 * invoices. Quantities, dates and products are computed from the order number by small functions,
 * which keeps the separate tables in agreement. Dates are counted from the day of the run.
 */
#include "data/Demo.h"
#include "core/Instalacoes.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/Grade.h"
#include "data/Instalacao.h"
#include "data/ListasPublicas.h"
#include "data/NovaInstalacao.h"
#include "data/Tabelas.h"
#include "data/TabelasPlanejamento.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/sys/Ini.h"
#include "platform/text/Rounding.h"
#include "core/Parametros.h"
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::FieldKind;

namespace {

// The complement of a product's main sheet: empty text, never NULL (it is part of the key).
const QString kMainSheet = QStringLiteral("");
const QString kVazio = QStringLiteral("");

// Inserts rows into one table through one prepared statement.
class Rows {
public:
    // Looks up every column in the table's declaration and keeps its kind by position. A misspelt
    // column therefore throws here, before a row is written.
    Rows(Database& db, const TableDef& t, const QStringList& cols) : db_(db)
    {
        QStringList marks;
        for (const QString& c : cols) {
            const auto* f = t.field(c);
            if (!f) throw pcp::db::DbError(QStringLiteral("%1.%2 not declared").arg(t.name, c));
            kinds_ << f->kind;
            marks << QStringLiteral("?");
        }
        // For the columns COD_GRADE and DESC_GRADE this gives INSERT INTO GRADE (COD_GRADE,
        // DESC_GRADE) VALUES (?, ?).
        sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, cols.join(QStringLiteral(", ")),
                                                                     marks.join(QStringLiteral(", ")));
    }
    // Values are matched to columns by position alone, so a call must give exactly as many values
    // as the column list has names, in the same order. Adding a column means changing every add()
    // on that object.
    void add(const QVariantList& values)
    {
        QVariantList v;
        for (int i = 0; i < values.size(); ++i) v << db_.toStorage(kinds_[i], values[i]);
        QSqlQuery& q = db_.prepared(sql_);
        Database::bindAll(q, v);
        if (!q.exec()) db_.raise(q, sql_);
    }

private:
    Database& db_;
    QList<FieldKind> kinds_;
    QString sql_;
};

// Splits on blanks. A list written as two adjacent literals needs a blank at the end of the first,
// or two column names run together and the Rows constructor throws.
QStringList cols(const char* list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// fatModNf goes into the branch record and also decides in fillBranch whether the branch gets
// seven rails or six.
struct Branch {
    int filial;
    int fatModNf;
    const char* nome;
    const char* fantasia;
    bool ate40 = false;   // its shoes 33-40 (sizesOf)
};

// A rail has no code of its own: its number is the position at which fillBranch writes it, counted
// from 1.
struct Rail {
    const char* nome;
    double porHora;
    bool externo;
};
// The order matters. Branches with six rails leave out the fifth entry, ATELIER, by its index, and
// the setor numbers in kLines count along this list.
const Rail kRails[] = {{"CORTE", 120, false},     {"PREPARACAO", 110, false}, {"COSTURA", 80, false},
                       {"MONTAGEM", 90, false},   {"ATELIER", 60, true},      {"ACABAMENTO", 100, false},
                       {"EXPEDICAO", 150, false}};

// Materials share ESTPROMA with the finished products, which are numbered from 1; codes from
// 900001 keep the two apart.
struct Material {
    int codigo;
    const char* nome;
    const char* cor;
    const char* unid;
    double custo;
};
// kLines points here by index, so a new material belongs at the end. Every colour in kCores needs
// its COURO NAPA row, because componenteDe looks the leather up by name and colour.
const Material kMaterials[] = {
    {900001, "COURO NAPA", "PRETO", "M2", 48.5},   {900002, "COURO NAPA", "CARAMELO", "M2", 51.0},
    {900003, "FORRO SINTETICO", "BEGE", "M", 12.9}, {900004, "SOLA BORRACHA", "PRETA", "PR", 9.8},
    {900005, "PALMILHA EVA", "NATURAL", "PR", 2.35}, {900006, "ETIQUETA TECIDO", "BRANCA", "UN", 0.12},
    {900007, "CAIXA INDIVIDUAL", "PARDA", "UN", 1.9}, {900008, "LINHA NYLON 40", "PRETA", "CN", 6.4},
    {900009, "COURO NAPA", "CAFE", "M2", 50.2},    {900010, "COURO NAPA", "BRANCO", "M2", 53.4},
};

// The codes are what Line::aplicacao refers to.
struct Application {
    int codigo;
    const char* desc;
    const char* saiTalao;
};
const Application kApplications[] = {{1, "CABEDAL", "S"},  {2, "FORRO", "S"},    {3, "SOLA", "S"},
                                     {4, "PALMILHA", "S"}, {5, "ETIQUETA", "N"}, {6, "CAIXINHA", "N"},
                                     {7, "LINHA", "N"},    {8, "CARIMBO", "N"}};

// One line of the demo sheet. The same lines give the sheet items, the consumption per size and
// the components of the production orders.
struct Line {
    int aplicacao;
    int material;     // index into kMaterials, -1: the product's leather
    int setor;
    double quantidade;
    bool porTamanho;  // grows with the size
};
// The position in this array, from 1, becomes OrdComp in FICHATIT, CONSUMO and OSI, so reordering
// renumbers all three together.
const Line kLines[] = {{1, -1, 1, 0.1250, true}, {2, 2, 1, 0.1100, true}, {3, 3, 4, 1, false},
                       {4, 4, 4, 1, false},      {5, 5, 3, 1, false},     {7, 7, 3, 0.0200, false},
                       {6, 6, 7, 1, false}};

// Stock history codes: below 50 an entry, 50 no effect, above 50 an exit.
struct Historico {
    // Two numbers that are easily confused: codigo identifies the history, while param is the one
    // compared with 50. The sale has code 51 and param 60.
    int codigo;
    const char* nome;
    int param;
};
constexpr int kHistCompra = 1, kHistProducao = 3, kHistAprovacao = 50, kHistVenda = 51;
const Historico kHistoricos[] = {{kHistCompra, "COMPRA", 2},
                                 {kHistProducao, "ENTRADA DA PRODUCAO", 1},
                                 {kHistAprovacao, "REMESSA PARA APROVACAO", 50},
                                 {kHistVenda, "VENDA", 60}};
// Turns a history code into its param, as 3 into 1. An unknown code gives 0, which the test below
// 50 would take for an entry, so a new history has to be added to kHistoricos first.
int paramDe(int historico)
{
    for (const auto& h : kHistoricos)
        if (h.codigo == historico) return h.param;
    return 0;
}
// Operation codes of the invoices: entries below 5000, exits above.
constexpr int kCfopCompra = 1101, kCfopProducao = 1151, kCfopVenda = 5101, kCfopAprovacao = 5912;
// The supplier of the materials.
constexpr int kFornecedor = 201;
// The carrier of the sales.
constexpr int kTransportadora = 1;
// How many months of invoices the demo holds, the current one included; the stock's processing
// date is the first day of the earliest.
constexpr int kMesesDeNotas = 4;

struct Setor {
    int codigo;
    const char* nome;
    bool abate;
};
// The stock room the order items ship from.
constexpr int kDepositoPrincipal = 1;
// The showroom keeps a pair of each size for the approval shipments.
constexpr int kDepositoMostruario = 4;
// The codes are used elsewhere in this code: invoices move goods in the main room and the
// showroom, and order items name the main room.
const Setor kSetores[] = {{kDepositoPrincipal, "PRINCIPAL", false}, {DemoSetorProducao, "PRODUCAO", true}, {3, "RETRABALHO", false},
                          {kDepositoMostruario, "MOSTRUARIO", false}};

// Two shifts a weekday, 44 hours a week.
struct Turno {
    int turno;
    QTime inicio;
    int minutos;
};
// 270 and 258 minutes make 528 a day; five days make 2640 minutes, the 44 hours.
const Turno kTurnos[] = {{1, QTime(7, 0), 4 * 60 + 30}, {2, QTime(13, 0), 4 * 60 + 18}};

// Used with (p - 1) % 6, so the list must keep six names. With four colours, model and colour
// repeat together after twelve products: product 13 is again a SAPATO SOCIAL in PRETO.
const char* const kModelos[] = {"SAPATO SOCIAL", "MOCASSIM", "BOTA CANO CURTO", "SANDALIA", "TENIS CASUAL",
                                "SAPATILHA"};
const char* const kCores[] = {"PRETO", "CARAMELO", "CAFE", "BRANCO"};

struct Customer {
    int codigo;
    const char* nome;
    const char* cidade;
    const char* estado;
};
// Orders and invoices both pick from here with % 5. Removing an entry would make them read past
// the end, and one added would go unused.
const Customer kCustomers[] = {{101, "CALCADOS PASSO FIRME LTDA", "PORTO ALEGRE", "RS"},
                               {102, "LOJAS PE DE VENTO", "SAO PAULO", "SP"},
                               {103, "MAGAZINE BOA MARCHA", "FLORIANOPOLIS", "SC"},
                               {104, "DISTRIBUIDORA CAMINHO CERTO", "BELO HORIZONTE", "MG"},
                               {105, "SAPATARIA DO CENTRO", "NOVO HAMBURGO", "RS"}};

// Product 7 becomes REF-0007, or BL-0007 in the bag company. fillReferencias cuts the number off
// again after the last dash.
QString referenciaDe(int produto, bool bolsas)
{
    return QStringLiteral("%1-%2").arg(bolsas ? QStringLiteral("BL") : QStringLiteral("REF")).arg(produto, 4, 10, QLatin1Char('0'));
}

// Products count from 1; a 0 would give a negative index. Product 3 is CAFE, product 5 is PRETO
// again.
const char* corDe(int produto) { return kCores[(produto - 1) % 4]; }

// The component of a sheet line: the upper is the leather of the product's colour.
int componenteDe(const Line& l, int produto)
{
    // An index of 0 or more names a fixed material; -1 leads to the leather search, where product
    // 2, in CARAMELO, finds 900002.
    if (l.material >= 0) return kMaterials[l.material].codigo;
    for (const Material& m : kMaterials)
        if (qstrcmp(m.nome, "COURO NAPA") == 0 && qstrcmp(m.cor, corDe(produto)) == 0) return m.codigo;
    // Reached when no leather has the product's colour: the first material stands in, so the line
    // still names an existing component.
    return kMaterials[0].codigo;
}

// `ate40`: every shoe 33-40, the columns of the talão per order.
QStringList sizesOf(int produto, bool bolsas, bool ate40 = false)
{
    if (bolsas) return {QStringLiteral("U")};
    // otherwise odd products 33-40, even ones 34-41: a programme holds nine sizes, every one in
    // the remessa's columns 33 to 41 and within the ten the box distribution walks
    QStringList s;
    // Product 3 runs from 33 to 40 and product 4 from 34 to 41; with ate40 product 4 starts at 33
    // as well.
    const int from = (produto % 2 || ate40) ? 33 : 34;
    for (int t = from; t < from + 8; ++t) s << QString::number(t);
    return s;
}

void fillSharedRows(Database& db)
{
    // Of the applications, CABEDAL alone is marked as consuming leather.
    Rows aplica(db, APLICA(), cols("Cod_Aplica DESC_APLIC SAITALAO CONSCOURO CONSMATER CORTEAVIAM AGRUPA CONFIRMA"));
    for (const auto& a : kApplications)
        aplica.add({a.codigo, QString::fromUtf8(a.desc), QString::fromUtf8(a.saiTalao),
                    a.codigo == 1 ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("S"),
                    QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N")});
    Rows hist(db, HISTEST(), cols("Est_Hist DESCR_HIST Param_Hist"));
    for (const auto& h : kHistoricos) hist.add({h.codigo, QString::fromUtf8(h.nome), h.param});
    Rows(db, TRANSPOR(), cols("Tr_Codigo TR_NOME")).add({kTransportadora, QStringLiteral("TRANSPORTES VALE DO SINOS LTDA")});
}

// Every rail works two shifts each weekday, from the day the demo is made for the weeks to come.
void fillCalendar(Database& db, int filial, int trilhos)
{
    // Seven consecutive days hold five weekdays whatever day the demo is made, so each rail gets
    // ten shifts for every week of DemoSemanasDeTurnos.
    Rows cal(db, CALENDAR(), cols("Filial Trilho Data Turno Hora_Ini Hora_Fim"));
    const QDate hoje = QDate::currentDate();
    for (int t = 1; t <= trilhos; ++t)
        for (QDate d = hoje; d < hoje.addDays(7 * DemoSemanasDeTurnos); d = d.addDays(1)) {
            // Qt counts Monday as 1, so 6 and 7 are the weekend.
            if (d.dayOfWeek() > 5) continue;
            for (const Turno& s : kTurnos) {
                const QDateTime ini(d, s.inicio);
                // The end is worked out from the start: 7:00 plus 270 minutes is 11:30, and 13:00
                // plus 258 minutes is 17:18.
                cal.add({filial, t, d, s.turno, ini, ini.addSecs(60 * s.minutos)});
            }
        }
}

// The branch record as the demo's branches have it.
NovaFilial branchRecord(const Branch& b)
{
    NovaFilial f;
    f.filial = b.filial;
    f.fatModNf = b.fatModNf;
    f.nome = QString::fromUtf8(b.nome);
    f.fantasia = QString::fromUtf8(b.fantasia);
    f.endereco = QStringLiteral("RUA DOS SAPATEIROS");
    f.numero = 100 + b.filial;
    f.cidade = QStringLiteral("NOVO HAMBURGO");
    f.bairro = QStringLiteral("CENTRO");
    f.estado = QStringLiteral("RS");
    f.cep = QStringLiteral("93510000");
    f.fone = QStringLiteral("5135550100");
    // The branch number fills the last two places: branch 2 ends in -02.
    f.cgc = QStringLiteral("12.345.678/0001-%1").arg(b.filial, 2, 10, QLatin1Char('0'));
    f.inscEst = QStringLiteral("1234567890");
    return f;
}

// Goes back three months and then to the first day: 15 May gives 1 February. On 31 May addMonths
// lands on the last day of February, which leaves the month right.
QDate primeiroMesDeNotas(const QDate& hoje)
{
    const QDate m = hoje.addMonths(-(kMesesDeNotas - 1));
    return QDate(m.year(), m.month(), 1);
}

// The pairs of size i of a sales order's line, a bell over the grid as orders come.
double paresDoPedido(bool bolsas, int pedido, int seq, int i, int tamanhos)
{
    // With eight sizes the peak is at i = 4. An even order gets 2, 6, 10, 14, 18, 14, 10 and 6
    // pairs, 80 in all, and an odd one twice that. Bags take 24 on the first line and 48 on the
    // second. Order items and sales invoices both call this, so a delivery equals what was
    // ordered.
    const int mid = tamanhos / 2;
    return bolsas ? 24.0 * seq : double(qMax(2, 18 - 4 * qAbs(i - mid)) * (1 + pedido % 2));
}

// The customer's own number of an order (ORDCOMPCLI), a whole number as the tickets read it.
int numeroPedidoCliente(int pedido)
{
    return 1000 + pedido;
}

// The day a sales order was placed: the orders of the last weeks, one a day.
QDate emissaoDoPedido(const QDate& hoje, int pedido) { return hoje.addDays(-20 + pedido); }

// Each order takes the next two products with sizes and starts over at the end: with three of
// them, order 1 has products 1 and 2, order 2 has 3 and 1. comGrade must be above 0, because it is
// the divisor.
int produtoDoPedido(int pedido, int seq, int comGrade)
{
    return 1 + ((pedido - 1) * 2 + seq - 1) % comGrade;
}

// A few months of invoices from the processing date on. Each month: a purchase of the
// materials, an entry of one order's production into the main stock and the showroom, the sale
// of that order (the boxes of the corrugated labels and their summary) and a shipment on
// approval from the showroom. The current month's fall on today at the latest.
void fillInvoices(Database& db, const Branch& b, const DemoOptions& opt, bool bolsas, int comGrade)
{
    // Both counts serve as divisors further down, and without an order or a product with sizes
    // there is nothing to sell.
    if (opt.pedidos <= 0 || comGrade <= 0) return;
    const QDate hoje = QDate::currentDate();
    Rows nota(db, NOTAS(), cols("Filial Num_Nota Tipo_Nota Cod_Clifor DT_ENTRADA DT_EMISSAO Nat_Oper Est_Hist SISTEMA VLR_NOTA "
                                "Tr_Codigo"));
    Rows item(db, NOTAI(), cols("Filial Num_Nota Tipo_Nota Cod_Clifor DT_ENTRADA Num_Item Parametro Cod_Reduz Cod_Deposi "
                                "Ord_Compra ANO_MES DESCR_PROD TAMANHO QUANTIDADE PRECO_UNIT CUSTO_INF BT_ICMS Unid_Pad Nat_Oper"));
    // One invoice item before it is written. A pedido of 0 means that the line delivers no order.
    struct Linha {
        int produto;
        QString tamanho;
        double quantidade;
        double preco;
        int deposito;
        QString descricao;
        QString unidade;
        int pedido;
    };
    // Raised before use, so a branch's invoices run from 1001 to 1016, four in each of the four
    // months.
    int numero = 1000;
    // Writes one invoice: the header with its total, then the delivery on the order items if it is
    // a sale, then the items. It relies on the order items being in PDCPI already, since an UPDATE
    // that finds no row changes nothing.
    auto emite = [&](const QDate& dia, int clifor, int cfop, int hist, const QList<Linha>& linhas) {
        ++numero;
        double total = 0;
        for (const Linha& l : linhas) total += l.quantidade * l.preco;
        const bool venda = hist == kHistVenda;
        // The carrier is given for sales and left NULL for the other operations.
        nota.add({b.filial, numero, 1, clifor, dia, dia, cfop, hist, QStringLiteral("0"), total,
                  venda ? QVariant(kTransportadora) : QVariant()});
        // the sold order's rows are delivered by this invoice
        for (const Linha& l : linhas)
            if (venda && l.pedido > 0)
                db.exec(QStringLiteral("UPDATE PDCPI SET QT_ENTREGE = ?, NotaFiscal = ?, DT_FATURA = ? WHERE Filial = ? AND SISTEMA = '0' "
                                       "AND Num_Pdcp = ? AND Cod_Clifor = ? AND Cod_Reduz = ? AND TAMANHO = ?"),
                        {l.quantidade, numero, db.toStorage(FieldKind::Date, dia), b.filial, l.pedido, clifor, l.produto, l.tamanho});
        // Items are numbered from 1 within each invoice.
        int n = 0;
        // an entry carries its cost value, which the average-cost routine takes; an exit is valued by it
        const bool entrada = paramDe(hist) < 50;
        // CUSTO_INF is filled for entries and 0 for the rest: 50 units of napa at 48.5 enter with
        // 2425, while a shipment on approval, with param 50, carries no cost.
        for (const Linha& l : linhas)
            item.add({b.filial, numero, 1, clifor, dia, ++n, paramDe(hist), l.produto, l.deposito, l.pedido,
                      dia.toString(QStringLiteral("yyyyMM")), l.descricao, l.tamanho, l.quantidade, l.preco,
                      entrada ? l.quantidade * l.preco : 0.0, l.quantidade * l.preco, l.unidade, cfop});
    };
    auto nomeDe = [&](int p) {
        return (bolsas ? QStringLiteral("BOLSA %1").arg(p) : QString::fromUtf8(kModelos[(p - 1) % 6])) + QLatin1Char(' ')
               + QString::fromUtf8(corDe(p));
    };
    const QDate primeiro = primeiroMesDeNotas(hoje);
    for (int k = 0; k < kMesesDeNotas; ++k) {
        const QDate mes = primeiro.addMonths(k);
        // Holds a date back to today: if the demo is made on the 4th, the current month's invoices
        // of the 5th, 10th and 12th are dated the 4th.
        auto dia = [&](int d) { return qMin(mes.addDays(d - 1), hoje); };
        // Every material is bought once a month, 50 units at its cost and without a size.
        QList<Linha> compra;
        for (const auto& m : kMaterials)
            compra << Linha{m.codigo, kVazio, 50, m.custo, kDepositoPrincipal, QString::fromUtf8(m.nome), QString::fromUtf8(m.unid), 0};
        emite(dia(3), kFornecedor, kCfopCompra, kHistCompra, compra);

        // Months take orders 1, 2, 3 and 4 in turn. With two orders in the demo they take 1, 2, 1
        // and 2.
        const int pedido = 1 + k % opt.pedidos;
        // The same choice as in fillBranch. The delivery looks for the order by number and
        // customer, so a different formula here would find no items.
        const Customer& c = kCustomers[(pedido - 1) % 5];
        QList<Linha> producao, venda, aprovacao;
        for (int seq = 1; seq <= 2; ++seq) {
            const int p = produtoDoPedido(pedido, seq, comGrade);
            const QStringList sizes = sizesOf(p, bolsas, b.ate40);
            for (int i = 0; i < sizes.size(); ++i) {
                // The main room receives six pairs more than it sells. Order 1 at the peak size
                // has 36 pairs sold and 42 entered, which leaves 6 in stock.
                const double pares = paresDoPedido(bolsas, pedido, seq, i, sizes.size());
                producao << Linha{p, sizes[i], pares + 6, 45.0 + p, kDepositoPrincipal, nomeDe(p), QStringLiteral("PR"), 0};
                // One pair of each size goes to the showroom, from where the approval shipment
                // below takes its pairs.
                producao << Linha{p, sizes[i], 1, 45.0 + p, kDepositoMostruario, nomeDe(p), QStringLiteral("PR"), 0};
                // a sale from stock before the order was placed does not deliver it
                venda << Linha{p, sizes[i], pares, 89.9 + p, kDepositoPrincipal, nomeDe(p), QStringLiteral("PR"),
                               dia(10) >= emissaoDoPedido(hoje, pedido) ? pedido : 0};
                // The approval takes one pair of the first two sizes of the order's first product;
                // for bags, with their single size, that is one piece.
                if (seq == 1 && i < 2)
                    aprovacao << Linha{p, sizes[i], 1, 89.9 + p, kDepositoMostruario, nomeDe(p), QStringLiteral("PR"), 0};
            }
        }
        // Production enters before the sale and the approval leave. When the dates are held back
        // to the same day, the invoice numbers still keep this order.
        emite(dia(5), kFornecedor, kCfopProducao, kHistProducao, producao);
        emite(dia(10), c.codigo, kCfopVenda, kHistVenda, venda);
        emite(dia(12), c.codigo, kCfopAprovacao, kHistAprovacao, aprovacao);
    }
}

// What the demo adds to a branch that the installation made.
void fillBranch(Database& db, const Branch& b, const DemoOptions& opt, bool bolsas, int produtos)
{
    const QDate hoje = QDate::currentDate();
    const QDate processamento = primeiroMesDeNotas(hoje);
    // The processing date stands in two tables, FILIAL and ESTOQCFG, and both get the first day of
    // the earliest invoice month. These are updates, so the branch's rows must exist before this
    // runs.
    db.exec(QStringLiteral("UPDATE FILIAL SET DATAPROCES = ?, PERCENT_L2 = ? WHERE Filial = ?"),
            {db.toStorage(FieldKind::Date, processamento), 5.0, b.filial});
    db.exec(QStringLiteral("UPDATE ESTOQCFG SET Data = ? WHERE Filial = ?"), {db.toStorage(FieldKind::Date, processamento), b.filial});
    // "Excluir" of the product register shows
    Rows(db, pcp::ParametrosEmpresaDef(), cols("Filial CodParametro DescParametro NomeParametro ValorBoolean"))
        .add({b.filial, 1, QStringLiteral("PermiteExcluirProdutos"), QStringLiteral("PermiteExcluirProdutos"), true});
    // The last value is the highest code in kCustomers and has to move with that list.
    Rows(db, LIMITCOD(), cols("Filial Cod_IniCli Cod_FimCli UltCod_Cli")).add({b.filial, 100, 9999, 105});
    // Postings in production count against the forecast's balance; rework and the stock room do not.
    Rows setor(db, DEPOSITO(), cols("Filial Cod_Deposi DESC_DEPOS AbateSaldo"));
    for (const auto& d : kSetores) setor.add({b.filial, d.codigo, QString::fromUtf8(d.nome), d.abate});
    Rows(db, VENDEDOR(), cols("Filial Cod_Vende NOME_VENDE COMISSAO"))
        .add({b.filial, 1, QStringLiteral("REPRESENTANTE SUL"), 5.0});

    Rows trilho(db, TRILHO(), cols("Filial Cod_Trilho Descricao QtdHora Externo OrdemImpr"));
    // Read again further down, where it caps the sector numbers of sheet lines and production
    // orders.
    int nRails = b.fatModNf == instalacao::DVMorvenk ? 7 : 6;
    for (int i = 0; i < nRails; ++i) {
        // With six rails, positions 0 to 3 are taken as they are and the rest one further on:
        // ACABAMENTO becomes rail 5 and EXPEDICAO rail 6.
        const Rail& r = kRails[b.fatModNf == instalacao::DVMorvenk ? i : (i < 4 ? i : i + 1)];
        trilho.add({b.filial, i + 1, QString::fromUtf8(r.nome), r.porHora, r.externo, i + 1});
    }
    fillCalendar(db, b.filial, nRails);
    // Builds the route text of the sheets, such as 1/2/3/4/5/6.
    QStringList rails;
    for (int i = 1; i <= nRails; ++i) rails << QString::number(i);
    const QString trilhos = rails.join(QLatin1Char('/'));

    Rows cli(db, CLIFOR(), cols("Filial Cod_Clifor Sistema NOME FANTASIA CIDADE ESTADO ENDERECO NUMERO BAIRRO "
                                "COD_CEPEND CGC Cod_Vend1 Ativo DATA_CAD"));
    // The trade name is cut from the first two words of the name: CALCADOS PASSO for customer 101.
    for (const auto& c : kCustomers)
        cli.add({b.filial, c.codigo, QStringLiteral("C"), QString::fromUtf8(c.nome),
                 QString::fromUtf8(c.nome).section(QLatin1Char(' '), 0, 1), QString::fromUtf8(c.cidade),
                 QString::fromUtf8(c.estado), QStringLiteral("AV. DO COMERCIO"), 40000 + c.codigo,
                 QStringLiteral("CENTRO"), QStringLiteral("90000000"),
                 QStringLiteral("98765432000%1").arg(c.codigo), 1, true, hoje.addYears(-2)});
    // Supplier and customers share CLIFOR and differ by Sistema, F against C. The purchase and
    // production invoices refer to this row.
    cli.add({b.filial, kFornecedor, QStringLiteral("F"), QStringLiteral("CURTUME VALE DO SINOS LTDA"), QStringLiteral("CURTUME VALE"),
             QStringLiteral("ESTANCIA VELHA"), QStringLiteral("RS"), QStringLiteral("RUA DO COURO"), 500, QStringLiteral("CENTRO"),
             QStringLiteral("93600000"), QStringLiteral("87654321000199"), 1, true, hoje.addYears(-3)});

    const QStringList prodCols = cols("Filial Cod_Reduz NOME1 NOME2 UNID_PAD GRADE SITUACAO REFERENCIA Nivel1 Nivel2 "
                                      "Nivel3 ULTIMOCUST LISTA1 PESO Producao DataCadastro CONVERSAO SUBST_TRIB SIT_TRIBUT TipoItemSped");
    Rows prod(db, ESTPROMA(), prodCols);
    // Producao is N for materials, which keeps them out of the supplier references. The list price
    // is 1.4 times the cost, 67.90 for 48.5. Packaging needs both the unit UN and a name starting
    // with CAIXA, so the label, also in UN, stays a raw material.
    for (const auto& m : kMaterials)
        prod.add({b.filial, m.codigo, QString::fromUtf8(m.nome), QString::fromUtf8(m.cor), QString::fromUtf8(m.unid),
                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("MP-%1").arg(m.codigo), QStringLiteral("20"),
                  QStringLiteral("001"), QStringLiteral("0001"), m.custo, m.custo * 1.4, 0.0, QStringLiteral("N"),
                  hoje.addYears(-1), 1.0, QStringLiteral("N"), QString::fromLatin1(OrigemNacional),
                  QString::fromLatin1(QByteArray(m.unid) == "UN" && QByteArray(m.nome).startsWith("CAIXA") ? TipoEmbalagem
                                                                                                           : TipoMateriaPrima)});

    Rows tam(db, TAMANHO(), cols("Filial Cod_Reduz TAMANHO ParesTalao LISTA1"));
    Rows obs(db, OBSEPROD(), cols("Filial Cod_Reduz Sequencia Observacao"));
    int seqObs = 0;
    Rows ficha(db, FICHATEC(), cols("Filial Cod_Reduz COMPLFICHA REFERENCIA COR FORMA DATACAD Trilhos OBSERV1 UltimoCusto"));
    Rows item(db, FICHATIT(), cols("Filial Cod_Reduz COMPLFICHA OrdComp Componente QUANTIDADE APLICACAO Setor TipoItem "
                                   "OrdemImpressao"));
    Rows consumo(db, CONSUMO(), cols("Filial Cod_Reduz Componente OrdComp COMPLFICHA TAMANHO CONSUMO"));
    // Products beyond produtosComGrade get a register row and nothing more: the loop goes on to
    // the next one before sizes, sheet and consumption.
    for (int p = 1; p <= produtos; ++p) {
        const bool grade = p <= opt.produtosComGrade;
        const QString modelo = bolsas ? QStringLiteral("BOLSA %1").arg(p) : QString::fromUtf8(kModelos[(p - 1) % 6]);
        const QString cor = QString::fromUtf8(corDe(p));
        const QString ref = referenciaDe(p, bolsas);
        // GRADE is 1 for shoes with sizes. Bags keep 0 although they have a TAMANHO row for their
        // single size.
        prod.add({b.filial, p, modelo, cor, QStringLiteral("PR"), grade && !bolsas ? QStringLiteral("1") : QStringLiteral("0"),
                  QStringLiteral("1"), ref, QStringLiteral("10"), QStringLiteral("%1").arg(1 + (p - 1) % 6, 3, 10, QLatin1Char('0')),
                  QStringLiteral("0001"), 0.0, 89.9 + p, 0.8, QStringLiteral("S"), hoje.addDays(-p), 1.0, QStringLiteral("N"),
                  QString::fromLatin1(OrigemNacional), QString::fromLatin1(TipoProdutoAcabado)});
        // The first product alone gets observations, numbered 1 and 2.
        if (p == 1)
            for (const char* o : {"CABEDAL EM COURO NAPA LEGITIMO", "SOLADO COSTURADO, PALMILHA EM EVA"})
                obs.add({b.filial, p, ++seqObs, QString::fromUtf8(o)});
        if (!grade) continue;
        const QStringList sizes = sizesOf(p, bolsas, b.ate40);
        // Each size has 12 pairs per ticket and the product's list price, 89.9 plus its number,
        // which order items and sales use too.
        for (const QString& t : sizes) tam.add({b.filial, p, t, 12, 89.9 + p});
        ficha.add({b.filial, p, kMainSheet, ref, cor, QStringLiteral("F-%1").arg(p), hoje.addMonths(-3), trilhos,
                   QStringLiteral("FICHA DE DEMONSTRACAO"), 0.0});
        int ord = 0;
        for (const Line& l : kLines) {
            // Counted along kLines here and in the production orders, so both number a component
            // alike.
            ++ord;
            const int comp = componenteDe(l, p);
            // A branch with six rails has no rail 7; EXPEDICAO is its rail 6, so the cap leads the
            // box line to the right one.
            const int setor = qMin(l.setor, nRails);
            item.add({b.filial, p, kMainSheet, ord, comp, l.quantidade, l.aplicacao, setor,
                      QStringLiteral("COMP"), ord});
            for (int i = 0; i < sizes.size(); ++i) {
                // Changes by 3% per size around the middle. The upper with 0.125 gives 0.110 for
                // the first of eight sizes, 0.125 for the fifth and 0.13625 for the last, before
                // rounding. A single size has i = 0 and middle 0, so the quantity stays as it is.
                const double q = l.porTamanho ? l.quantidade * (1.0 + 0.03 * (i - sizes.size() / 2)) : l.quantidade;
                consumo.add({b.filial, p, comp, ord, kMainSheet, sizes[i], QVariant::fromValue(ArredondaConsumo(q))});
            }
        }
    }

    // Sales orders: two lines each, one item row per size, every order line with its production
    // order (as the order entry numbers them, and as "Regravar Ordens de Produção" writes them
    // from the sheet). All but the newest order are in the demo programme.
    Rows ped(db, PDCPS(), cols("Filial SISTEMA Num_PdCp Cod_Clifor Num_Progr Cod_Vend1 DT_EMISSAO DT_INIENT DT_FIMENT "
                               "SITUACAO Tipo ORDCOMPCLI VLR_PDCP ImprimiuTalao"));
    Rows pdi(db, PDCPI(), cols("Filial SISTEMA Num_Pdcp Cod_Clifor Num_Item Cod_Reduz Sequencia Cod_Deposi TAMANHO "
                               "QUANTIDADE QT_CANCELA QT_ENTREGE PRECO_UNIT DT_ENTITEM DT_ENTINI DT_ENTPREV DESCR_PROD "
                               "DESCR_PRO2 COMPLFICHA GEROU_LOTE Saldo Num_Progr Unid_Pad NumOrdServ Quantid2 Unid2"));
    Rows os(db, OS(), cols("Filial NumOrdServ Item Pedido Cod_Clifor Cod_Reduz Num_Progr Dt_Produca Referencia Cor "
                           "ClassiCli Navalha Carimbo Observ1 Observ2 Observ3 Observ4 Situacao Posicao"));
    Rows osi(db, OSI(), cols("Filial NumOrdServ OrdComp Cod_Clifor Pedido Item Cod_Reduz Componente Quantidade Qtd_Operar "
                             "Aplicacao Utilizacao IMT Observ EmitirOrdServ ImprimirOS QtdCurso Setor"));
    // Orders draw on products that have sizes and a sheet, so the smaller of the two counts
    // applies.
    const int comGrade = qMin(produtos, opt.produtosComGrade);
    // Without such a product the branch ends here, with its registers filled but no orders or
    // invoices.
    if (comGrade == 0) return;
    int numOrdServ = 0;
    for (int n = 1; n <= opt.pedidos; ++n) {
        const Customer& c = kCustomers[(n - 1) % 5];
        const QDate emissao = emissaoDoPedido(hoje, n);
        // With five orders, 1 to 4 go into the programme and 5 gets 0. A single order is put in,
        // or the programme would be empty.
        const int programa = n < opt.pedidos || opt.pedidos == 1 ? DemoPrograma : 0;
        double total = 0;
        // Goes on over both lines, so an order of shoes has items 1 to 16; Sequencia tells which
        // line a row belongs to.
        int numItem = 0;
        for (int seq = 1; seq <= 2; ++seq) {
            const int p = produtoDoPedido(n, seq, comGrade);
            const QStringList sizes = sizesOf(p, bolsas, b.ate40);
            // Raised once per line and not per size, so all size rows of a line share one
            // production order.
            ++numOrdServ;
            for (int i = 0; i < sizes.size(); ++i) {
                const double pares = paresDoPedido(bolsas, n, seq, i, sizes.size());
                const double preco = 89.9 + p;
                total += pares * preco;
                // Saldo starts at the full quantity with nothing cancelled or delivered. The dates
                // hang on the day of the order: start after 30 days, forecast after 40, deadline
                // after 45.
                pdi.add({b.filial, QStringLiteral("0"), n, c.codigo, ++numItem, p, seq, kDepositoPrincipal, sizes[i], pares, 0.0,
                         0.0, preco, emissao.addDays(45), emissao.addDays(30), emissao.addDays(40),
                         bolsas ? QStringLiteral("BOLSA %1").arg(p) : QString::fromUtf8(kModelos[(p - 1) % 6]),
                         QString::fromUtf8(corDe(p)), kMainSheet, QStringLiteral("N"), pares, programa,
                         QStringLiteral("PR"), numOrdServ, pares, QStringLiteral("PR")});
            }
            // Item holds the line number, 1 or 2, and not Num_Item. The production date equals the
            // forecast date of the order items, both 40 days after the order.
            os.add({b.filial, numOrdServ, seq, n, c.codigo, p, programa, emissao.addDays(40), referenciaDe(p, bolsas),
                    QString::fromUtf8(corDe(p)), kVazio, kVazio, kVazio, QStringLiteral("FICHA DE DEMONSTRACAO"),
                    kVazio, kVazio, kVazio, QStringLiteral("0"), QStringLiteral("PC")});
            int ord = 0;
            for (const Line& l : kLines) {
                ++ord;
                // Repeats the sheet's component, quantity, application and capped sector, so the
                // production order matches what the sheet says.
                osi.add({b.filial, numOrdServ, ord, c.codigo, n, seq, p, componenteDe(l, p), l.quantidade, 0, l.aplicacao,
                         kVazio, kVazio, kVazio, kVazio, kVazio, 0.0, qMin(l.setor, nRails)});
            }
        }
        // Written after the items because VLR_PDCP is their sum. Situation 2 is the one
        // SituacaoPedido names Em Aberto.
        ped.add({b.filial, QStringLiteral("0"), n, c.codigo, programa, 1, emissao, emissao.addDays(30), emissao.addDays(45),
                 QStringLiteral("2"), QStringLiteral("REP"), QString::number(numeroPedidoCliente(n)), total, false});
    }
    // Has to follow the orders, since the sales mark order items inserted above as delivered.
    fillInvoices(db, b, opt, bolsas, comGrade);
}

// The size-grid register holds every size the company's products use, numbers in their order
// (33 before 100), then texts such as "U"; codes run 01, 02 ... in that order.
void fillSizeGrids(Database& db)
{
    QStringList sizes;
    pcp::db::Query q(db, QStringLiteral("SELECT DISTINCT TAMANHO FROM TAMANHO"));
    // Trimmed, so that padding in the column does not get into the register or upset the number
    // test.
    for (q.Open(); !q.Eof(); q.Next()) sizes << q.FieldByName(QStringLiteral("TAMANHO")).AsString().trimmed();
    std::sort(sizes.begin(), sizes.end(), [](const QString& a, const QString& b) {
        bool na = false, nb = false;
        const double x = a.toDouble(&na), y = b.toDouble(&nb);
        // One is a number and the other is not: the number goes first. Two numbers compare by
        // value and two texts by character, which gives std::sort the consistent order it needs.
        if (na != nb) return na;
        return na ? x < y : a < b;
    });
    Rows grade(db, GRADE(), cols("COD_GRADE DESC_GRADE"));
    // Codes are padded to two digits: sizes 33 to 41 become 01 to 09, and a tenth size would be
    // 10.
    for (int i = 0; i < sizes.size(); ++i)
        grade.add({QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), sizes[i]});
}

// The suppliers' codes of the sole, strap and insole of each finished product's reference, which
// the purchase map prints beside their materials.
void fillReferencias(Database& db)
{
    QStringList refs;
    // Producao = 'S' picks the finished products. DISTINCT is needed because the branches of a
    // company hold the same references.
    pcp::db::Query q(db, QStringLiteral("SELECT DISTINCT REFERENCIA FROM ESTPROMA WHERE Producao = 'S' ORDER BY REFERENCIA"));
    for (q.Open(); !q.Eof(); q.Next()) refs << q.FieldByName(QStringLiteral("REFERENCIA")).AsString().trimmed();
    q.Close();
    Rows ref(db, RefOskel(), cols("Referencia Sola Tira Palmilha"));
    for (const QString& r : refs) {
        // The part after the last dash: REF-0007 gives 0007, and so SL-0007, TR-0007 and PM-0007.
        const QString n = r.section(QLatin1Char('-'), -1);
        ref.add({r, QStringLiteral("SL-") + n, QStringLiteral("TR-") + n, QStringLiteral("PM-") + n});
    }
}

// A demo company: its row of the company table, its branches and what it holds.
struct DemoCompany {
    NovaEmpresa empresa;
    // The source for empresa.filiais, which demoCompany builds from it. The installer reads the
    // one and fillBranch the other, so both must describe the same branches.
    QList<Branch> branches;
    DemoOptions opt;
    bool bolsas;
    int produtos;
};

DemoCompany demoCompany(int codigo, const QString& nome, const QString& folder, int loja, bool multi,
                        const QList<Branch>& branches, const DemoOptions& opt, bool bolsas, int produtos)
{
    DemoCompany c{{}, branches, opt, bolsas, produtos};
    c.empresa.codigo = codigo;
    c.empresa.nome = nome;
    c.empresa.diretorio = folder;
    c.empresa.loja = loja;
    c.empresa.multiEmpresas = multi;
    for (const Branch& b : branches) c.empresa.filiais << branchRecord(b);
    return c;
}

void fillCompany(Database& db, const DemoCompany& c)
{
    // Applications, stock histories and the carrier are written once per company, not per branch,
    // because their rows carry no branch number.
    fillSharedRows(db);
    for (const Branch& b : c.branches) fillBranch(db, b, c.opt, c.bolsas, c.produtos);
    // After the branch loop, because this and the next call read the sizes and references that the
    // branches have written.
    fillSizeGrids(db);
    fillReferencias(db);
    // what a user's first days of work leave, by the program's own routines
    if (c.opt.completa)
        for (const Branch& b : c.branches) c.opt.completa(db, b.filial, b.fatModNf);
}

} // namespace

bool precisaInstalacaoDemo(const QString& installDir)
{
    // With a company table present, the answer is yes just for an installation of the demo's own
    // making that was left unfinished in its two folders.
    if (QFileInfo::exists(empresaFile(installDir)))
        return instalacaoInacabada(installDir, readAliasConfig(installDir),
                                   {QString::fromUtf8(DemoEmpresa1), QString::fromUtf8(DemoEmpresa2)}, Criador::Demo);
    if (!QFileInfo::exists(aliasConfigFile(installDir))) return true;
    const AliasConfig c = readAliasConfig(installDir);
    // An alias file without a company table calls for the demo if it was read without error and
    // names PostgreSQL; with another engine the answer is no.
    return c.erro.isEmpty() && c.engine == pcp::db::Engine::PostgreSQL;
}

void criaInstalacaoDemo(const QString& installDir, const QString& dataRoot, const QString& programDir,
                        const DemoOptions& opt)
{
    AliasConfig cfg;
    cfg.root = dataRoot;
    // The short form sets the data root and leaves the rest of the configuration at its defaults.
    criaInstalacaoDemo(installDir, cfg, programDir, opt);
}

void criaInstalacaoDemo(const QString& installDir, const AliasConfig& cfg, const QString& programDir,
                        const DemoOptions& opt)
{
    // Two fixed companies, shoes and bags, with the bags held to 12 products. Only the second shoe
    // branch sets ate40.
    QList<DemoCompany> companies{
        demoCompany(1, QStringLiteral("QUARVO CALCADOS"), QString::fromUtf8(DemoEmpresa1), 0, true,
                    {{1, instalacao::Tolvek, "TOLVEK CALCADOS LTDA", "TOLVEK"},
                     {2, instalacao::DVMorvenk, "DV MORVENK CALCADOS LTDA", "DV MORVENK", true}},
                    opt, false, opt.produtos),
        demoCompany(2, QStringLiteral("QUARVO BOLSAS"), QString::fromUtf8(DemoEmpresa2), 1, true,
                    {{1, instalacao::DVMorvenk, "MORVENK BOLSAS LTDA", "MORVENK BOLSAS"}}, opt, true, qMin(opt.produtos, 12))};
    // Extra companies continue the numbering: the first has code 3 and folder EMPRESA001. With 0
    // products, fillBranch stops before the orders, so they hold registers and no movement.
    for (int e = 1; e <= opt.empresasExtras; ++e)
        companies << demoCompany(2 + e, QStringLiteral("EMPRESA DE TESTE %1").arg(e, 3, 10, QLatin1Char('0')),
                                 QStringLiteral("EMPRESA%1").arg(e, 3, 10, QLatin1Char('0')), 2 + e, false,
                                 {{1, instalacao::Tolvek, "FILIAL UNICA", "UNICA"}}, DemoOptions{0, 0, 0, 0, {}, {}}, false, 0);
    QList<NovaEmpresa> empresas;
    for (const DemoCompany& c : companies) empresas << c.empresa;
    ComoCriar como;
    como.mantemExistentes = true;
    como.criador = Criador::Demo;
    como.depoisDe = opt.depoisDe;
    // Finds the description again by folder, which therefore has to be unique among the companies.
    // It refers to the local list, so it must not be called after this function returns.
    como.preenche = [&](Database& db, const NovaEmpresa& e) {
        for (const DemoCompany& c : companies)
            if (c.empresa.diretorio == e.diretorio) fillCompany(db, c);
    };
    criaInstalacao(installDir, cfg, empresas, como);

    // An empty programDir leaves Login.ini untouched. Otherwise the login file is written last,
    // once the installation has been made without an error.
    if (!programDir.isEmpty())
        GravaIni(QStringLiteral("QUARVO CALCADOS"), QStringLiteral("BaseDadosUltLogin"), QStringLiteral("Base"), programDir,
                 QStringLiteral("Login.ini"));
}

} // namespace pcp::data
