/*
 * Planned order items are read from the database, filtered and summed into work rows in memory,
 * then narrowed to chosen customers, sorted and laid out as a report. PreencheTmp234 comes first,
 * since its rows feed both ClientesTmp234, which lists the customers to choose from, and
 * SelecionaTmp234, which picks and orders the rows. The codes parsed by ClientesEscolhidos go to
 * SelecionaTmp234, where an empty list means no restriction. RelatorioProgrEntregaVanx only needs
 * that result and does not touch the database. State passes between the steps as values, so one
 * filled table can serve several printings.
 */
#include "shipping/ProgrEntregaVanx.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "shipping/RelatorioPaisagem.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

Currency soma(db::Query& q, int i) { return Currency::fromDouble(q.Fields(i).AsFloat()); }

bool tipoAceito(TipoPedido t, const QString& tipo)
{
    switch (t) {
    case TipoPedido::Venda: return tipo != u"REP"_s && tipo != u"AMO"_s;
    case TipoPedido::Reposicao: return tipo == u"REP"_s;
    case TipoPedido::Amostra: return tipo == u"AMO"_s;
    case TipoPedido::Todos: break;
    }
    return true;
}

} // namespace

QList<LinhaTmp234> PreencheTmp234(db::Database& db, int filial, const CriteriosVanx& c)
{
    // Shared by both statements below, so each must bind :fil, :dini and :dfim. Both end dates are
    // included.
    const QString periodo = u"i.Filial = :fil AND i.SISTEMA = '0' AND i.DT_ENTPREV >= :dini AND i.DT_ENTPREV <= :dfim"_s;
    // the "MASSA" component of each product: its first sheet line of that application
    QHash<int, std::pair<QString, QString>> massa;
    {
        // Narrowed by branch and period only, so it can also load products that the order range or
        // the reference later leaves out. The outer branch has its own name, :fil2, beside the
        // :fil that comes with `periodo`. The LEFT JOIN keeps a sheet line whose component has no
        // ESTPROMA record.
        db::Query m(db, u"SELECT f.Cod_Reduz, a.DESC_APLIC, c.NOME1, c.NOME2 FROM FICHATIT f JOIN APLICA a ON a.Cod_Aplica = f.APLICACAO "
                        "LEFT JOIN ESTPROMA c ON c.Filial = f.Filial AND c.Cod_Reduz = f.Componente WHERE f.Filial = :fil2 "
                        "AND f.Cod_Reduz IN (SELECT i.Cod_Reduz FROM PDCPI i WHERE "_s + periodo +
                            u") ORDER BY f.Cod_Reduz, f.COMPLFICHA, f.OrdComp"_s);
        m.SetParam(u"fil2"_s, filial);
        m.SetParam(u"fil"_s, filial);
        m.SetParam(u"dini"_s, c.entregaIni);
        m.SetParam(u"dfim"_s, c.entregaFim);
        m.SetUniDirectional(true);
        for (m.Open(); !m.Eof(); m.Next()) {
            const int produto = m.Fields(0).AsInteger();
            // The contains() test makes the first line win, so the choice depends on the ORDER BY
            // over COMPLFICHA and OrdComp. The application name is compared without regard to
            // case.
            if (!massa.contains(produto) && m.Fields(1).AsString().toUpper() == u"MASSA"_s)
                massa.insert(produto, {m.Fields(2).AsString(), m.Fields(3).AsString()});
        }
    }
    // Fields 8 to 14 are the sums, read by position below. With 100 pairs ordered, 60 delivered
    // and 10 cancelled at a price of 2, they give 100, 60 and 30 pairs, then values of 180 (net of
    // cancellations), 120, 200 (as ordered) and 60 still open. Each COALESCE keeps one null column
    // from turning the whole expression null and dropping the item from the sum.
    QString sql = u"SELECT i.Cod_Clifor, i.Cod_Reduz, i.Sequencia, i.DT_ENTPREV, s.ORDCOMPCLI, s.Tipo, s.Est_Hist, p.REFERENCIA, "
                  "SUM(COALESCE(i.QUANTIDADE, 0)), SUM(COALESCE(i.QT_ENTREGE, 0)), "
                  "SUM(COALESCE(i.QUANTIDADE, 0) - (COALESCE(i.QT_ENTREGE, 0) + COALESCE(i.QT_CANCELA, 0))), "
                  "SUM((COALESCE(i.QUANTIDADE, 0) - COALESCE(i.QT_CANCELA, 0)) * COALESCE(i.PRECO_UNIT, 0)), "
                  "SUM(COALESCE(i.QT_ENTREGE, 0) * COALESCE(i.PRECO_UNIT, 0)), SUM(COALESCE(i.QUANTIDADE, 0) * COALESCE(i.PRECO_UNIT, 0)), "
                  "SUM((COALESCE(i.QUANTIDADE, 0) - (COALESCE(i.QT_ENTREGE, 0) + COALESCE(i.QT_CANCELA, 0))) * COALESCE(i.PRECO_UNIT, 0)) "
                  "FROM PDCPI i JOIN PDCPS s ON s.Filial = i.Filial AND s.SISTEMA = i.SISTEMA AND s.Num_PdCp = i.Num_Pdcp "
                  "AND s.Cod_Clifor = i.Cod_Clifor JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz WHERE "_s +
                  periodo + u" AND i.Num_Pdcp >= :pini AND i.Num_Pdcp <= :pfim "_s;
    if (!c.referencia.isEmpty()) sql += u"AND p.REFERENCIA = :ref "_s;
    // One text for GROUP BY and ORDER BY keeps the two in step. The order also settles which group
    // comes first when several merge into one row below.
    const QString grupo = u"i.Cod_Clifor, i.Cod_Reduz, i.Sequencia, i.DT_ENTPREV, s.ORDCOMPCLI, s.Tipo, s.Est_Hist, p.REFERENCIA"_s;
    db::Query q(db, sql + u"GROUP BY "_s + grupo + u" ORDER BY "_s + grupo);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"dini"_s, c.entregaIni);
    q.SetParam(u"dfim"_s, c.entregaFim);
    q.SetParam(u"pini"_s, c.pedidoIni);
    q.SetParam(u"pfim"_s, c.pedidoFim);
    // Bound under the same condition that added :ref to the statement.
    if (!c.referencia.isEmpty()) q.SetParam(u"ref"_s, c.referencia);
    q.SetUniDirectional(true);
    using Chave = std::tuple<int, QString, int, qint64, QString>;
    std::map<Chave, LinhaTmp234> tabela;
    for (q.Open(); !q.Eof(); q.Next()) {
        const Currency pedidos = soma(q, 8), faturados = soma(q, 9), abertos = soma(q, 10);
        // The filters from here on judge each database group before merging, so a merged row holds
        // the amounts of the groups that passed and no others. Without values, a group needs open
        // pairs above zero: 100 ordered with 60 delivered and 40 cancelled leaves 0 and is
        // skipped.
        if (!c.valores && abertos <= Currency()) continue;
        const QString tipo = q.Fields(5).AsString();
        if (!tipoAceito(c.tipo, tipo)) continue;
        if (c.historico != 0 && q.Fields(6).AsInteger() != c.historico) continue;
        const int produto = q.Fields(1).AsInteger();
        // A product without a "MASSA" line yields two empty names, so it drops out as soon as a
        // material is asked for.
        const auto m = massa.value(produto);
        if (!c.material.isEmpty() && m.first != c.material) continue;
        // Tests for exactly zero, so in a run with values a negative balance (more delivered and
        // cancelled than ordered) still counts as open.
        if (c.saldo == TipoSaldo::EmAberto && abertos.isZero()) continue;
        if (c.saldo == TipoSaldo::Faturados && faturados.isZero()) continue;
        LinhaTmp234 chave;
        chave.filial = filial;
        chave.codClifor = q.Fields(0).AsInteger();
        chave.referencia = q.Fields(7).AsString();
        // Zero gives all items the same sequence in the key. Items 1 and 2 of one purchase order,
        // with the same customer, reference and date and 30 and 20 pairs open, then become one row
        // of 50.
        chave.sequencia2 = c.agrupa ? 0 : q.Fields(2).AsInteger();
        chave.dtEntPrev = q.Fields(3).AsDate();
        chave.ordCompCli = q.Fields(4).AsString();
        // Product, type and history code are not part of the key, so groups that differ only in
        // those are added together even when `agrupa` is off.
        const Chave k{chave.codClifor, chave.referencia, chave.sequencia2, chave.dtEntPrev.toJulianDay(), chave.ordCompCli};
        auto [it, nova] = tabela.try_emplace(k, chave);
        LinhaTmp234& l = it->second;
        // Descriptive fields come from the group that opened the row. As the query sorts by
        // product within a customer, that is the lowest product code among the groups merged.
        if (nova) {
            l.codReduz = produto;
            l.tipo = tipo;
            l.material = m.first;
            l.massa = m.second;
        }
        l.quantidade += pedidos;
        l.quantFat += faturados;
        l.quantSaldo += abertos;
        l.valorPed += soma(q, 11);
        l.valorFat += soma(q, 12);
        l.valorTot += soma(q, 13);
        l.valorSaldo += soma(q, 14);
    }
    QList<LinhaTmp234> linhas;
    // The map hands the rows over in key order: customer, reference, sequence, date, purchase
    // order. The stable sort of SelecionaTmp234 falls back on this order for ties.
    for (auto& [k, l] : tabela) linhas << l;
    return linhas;
}

QList<ClienteVanx> ClientesTmp234(db::Database& db, int filial, const QList<LinhaTmp234>& linhas)
{
    QVariantList codigos;
    for (const LinhaTmp234& l : linhas)
        if (!codigos.contains(l.codClifor)) codigos << l.codClifor;
    QList<ClienteVanx> clientes;
    // Without codes there is nothing to put in the IN list, so the query is not run.
    if (codigos.isEmpty()) return clientes;
    db::Query q(db, u"SELECT Cod_Clifor, FANTASIA FROM CLIFOR WHERE Filial = :fil AND Cod_Clifor IN (:cods) "
                    "ORDER BY COALESCE(FANTASIA, ''), Cod_Clifor"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParamList(u"cods"_s, codigos);
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) clientes.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    return clientes;
}

std::optional<QList<int>> ClientesEscolhidos(const QString& texto, QString* erro, bool* todos)
{
    QString t = texto.trimmed();
    *todos = t.isEmpty() || t == u"0"_s;
    if (*todos) return QList<int>{};
    if (t.endsWith(u',')) t.chop(1);
    QList<int> codigos;
    for (const QString& parte : t.split(u',')) {
        const auto v = parseInteger(parte.trimmed());
        // The range is checked before the narrowing cast below, so 3000000000 is reported as
        // invalid instead of turning into another customer's code.
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
            *erro = invalidIntegerText(parte.trimmed());
            return std::nullopt;
        }
        codigos << int(*v);
    }
    return codigos;
}

ImpressaoVanx SelecionaTmp234(db::Database& db, int filial, const QList<LinhaTmp234>& linhas, const QList<int>& clientes, OrdemProgr ordem)
{
    ImpressaoVanx r;
    for (const LinhaTmp234& l : linhas)
        if (clientes.isEmpty() || clientes.contains(l.codClifor)) r.linhas << l;
    auto por = [ordem](const LinhaTmp234& a, const LinhaTmp234& b) {
        switch (ordem) {
        case OrdemProgr::DataEntrega: return std::tie(a.dtEntPrev, a.ordCompCli, a.referencia) < std::tie(b.dtEntPrev, b.ordCompCli, b.referencia);
        case OrdemProgr::Pedido: return std::tie(a.ordCompCli, a.referencia) < std::tie(b.ordCompCli, b.referencia);
        case OrdemProgr::Referencia: return std::tie(a.referencia, a.dtEntPrev, a.ordCompCli) < std::tie(b.referencia, b.dtEntPrev, b.ordCompCli);
        case OrdemProgr::Material: return std::tie(a.material, a.dtEntPrev, a.ordCompCli) < std::tie(b.material, b.dtEntPrev, b.ordCompCli);
        }
        // Reached only with a value outside the enumeration; calling all rows equal then leaves
        // their order as it was.
        return false;
    };
    // Stable, so rows equal under the chosen order keep their incoming sequence, which still has
    // the customers grouped when the rows come from PreencheTmp234.
    std::stable_sort(r.linhas.begin(), r.linhas.end(), por);
    QVariantList codigos;
    for (const LinhaTmp234& l : r.linhas)
        if (!codigos.contains(l.codClifor)) codigos << l.codClifor;
    if (codigos.isEmpty()) return r;
    db::Query q(db, u"SELECT Cod_Clifor, NOME FROM CLIFOR WHERE Filial = :fil AND Cod_Clifor IN (:cods)"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParamList(u"cods"_s, codigos);
    q.SetUniDirectional(true);
    // A code without a CLIFOR record gets no entry, and the report then shows an empty name for
    // it.
    for (q.Open(); !q.Eof(); q.Next()) r.nomes.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    return r;
}

std::unique_ptr<report::Report> RelatorioProgrEntregaVanx(const ImpressaoVanx& imp, bool valores)
{
    using namespace report;
    struct Coluna {
        QString titulo;
        double x;
        QString campo;
        Qt::Alignment align = Qt::AlignHCenter;
    };
    QList<Coluna> cols;
    if (valores)
        cols = {{u"CLIENTE"_s, 1.1, u"nome"_s, Qt::AlignLeft},   {u"ENTREGA"_s, 86.3, u"dt_entprev"_s},
                {u"VLR.PED."_s, 107.4, u"valorped"_s, Qt::AlignRight}, {u"VLR.FAT."_s, 129.4, u"valorfat"_s, Qt::AlignRight},
                {u"VLR.SDO."_s, 151.3, u"valorsdo"_s, Qt::AlignRight}, {u"PEDIDO"_s, 172.8, u"ordcompcli"_s},
                {u"REF"_s, 193.4, u"referencia"_s},              {u"PRS.PED."_s, 214.0, u"quantidade"_s},
                {u"PRS.FAT."_s, 232.6, u"quant_fat"_s},           {u"PRS.SDO."_s, 251.1, u"quant_saldo"_s}};
    else
        cols = {{u"CLIENTE"_s, 1.1, u"nome"_s, Qt::AlignLeft}, {u"ENTREGA"_s, 154.0, u"dt_entprev"_s},
                {u"PEDIDO"_s, 183.1, u"ordcompcli"_s},         {u"REF"_s, 212.2, u"referencia"_s},
                {u"PARES"_s, 241.3, u"quant_saldo"_s}};
    // All ten fields are supplied in both layouts, and the columns pick from them by name. The
    // order must match the values passed to addRow below.
    const QStringList campos{u"nome"_s, u"dt_entprev"_s, u"valorped"_s, u"valorfat"_s, u"valorsdo"_s, u"ordcompcli"_s,
                             u"referencia"_s, u"quantidade"_s, u"quant_fat"_s, u"quant_saldo"_s};
    auto fonte = std::make_shared<MemoryRowSource>(campos);
    Currency tPed, tFat, tQtd, tQFat, tSaldo;
    const QString mValor = u"#,###,##0.00"_s, mPares = u"#,###,##0"_s;
    for (const LinhaTmp234& l : imp.linhas) {
        // The open value is taken as ordered less invoiced, 180 - 120 = 60 in the example above,
        // so that the column agrees with its total, which is formed the same way from tPed and
        // tFat.
        const Currency aberto = l.valorPed - l.valorFat;
        fonte->addRow(QVariantList{imp.nomes.value(l.codClifor), l.dtEntPrev, FormatCurr(mValor, l.valorPed), FormatCurr(mValor, l.valorFat),
                                   Format(u"%12.2n"_s, {QVariant::fromValue(aberto)}), l.ordCompCli, l.referencia,
                                   l.quantidade.toDouble(), l.quantFat.toDouble(), l.quantSaldo.toDouble()});
        tPed += l.valorPed;
        tFat += l.valorFat;
        tQtd += l.quantidade;
        tQFat += l.quantFat;
        tSaldo += l.quantSaldo;
    }
    auto rep = RelatorioPaisagem(u"QuickRep1"_s, u"Programação de Entrega por Cliente"_s, Paper::Letter, fonte);
    // the last column starts 251.1 mm from the band's left edge: side margins of 5 mm give it
    // the width of the others
    rep->setMargins(5, 10, 5, 10);
    // Read after the margins are set, because the last column and the horizontal rules extend to
    // this width.
    const double w = rep->contentWidth();
    const FontSpec negrito{u"Arial"_s, 8, true};
    // A column reaches to the start of the next one, and the last to the right edge: CLIENTE in
    // the value layout is 86.3 - 1.1 = 85.2 mm wide.
    auto largura = [&](int i) { return (i + 1 < cols.size() ? cols[i + 1].x : w) - cols[i].x; };

    Band& titulo = rep->addBand(BandKind::Title, u"QRBandTitulo"_s, 8);
    TituloCentrado(titulo, u"QRLabelTitulo"_s, u"PROGRAMAÇÃO DE ENTREGA DE PEDIDOS"_s, 0, w, 12, 6);

    Band& cab = rep->addBand(BandKind::ColumnHeader, u"QRBandColunas"_s, 5);
    Band& det = rep->detail(u"QRBandDetalhe"_s, 4.5);
    cab.addHLine(u"QRShapeTopo"_s, 0, 0, w);
    cab.addHLine(u"QRShapeBase"_s, 0, 5, w);
    for (int i = 0; i < cols.size(); ++i) {
        const Coluna& c = cols[i];
        cab.addLabel(u"QRLabel"_s + c.campo, {c.x, 0.5, largura(i) - 1, 4}, c.titulo).font = negrito;
        // The rule of the next column stands 0.5 mm before its start, so taking off 1.5 mm leaves
        // a gap of 1 mm between the text and that rule.
        FieldText& f = det.addField(u"QRDBText"_s + c.campo, {c.x, 0.3, largura(i) - 1.5, 4}, c.campo);
        f.align = c.align;
        // the rules between the columns
        if (i > 0) {
            cab.addVLine(u"QRShapeTit"_s + c.campo, c.x - 0.5, 0, 5);
            det.addVLine(u"QRShapeDet"_s + c.campo, c.x - 0.5, 0, 4.5);
        }
    }

    // totals of the rows, as exact amounts
    Band& sum = rep->addBand(BandKind::Summary, u"QRBandTotais"_s, 6);
    // Finds the column by its field name, so a total takes over the position, width and alignment
    // of the figures above it; a field that has no column in the current layout prints nothing.
    auto total = [&](const QString& nome, const QString& campo, const QString& texto) {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].campo == campo) {
                Label& l = sum.addLabel(nome, {cols[i].x, 1, largura(i) - 1.5, 4}, texto);
                l.font = negrito;
                l.align = cols[i].align;
            }
    };
    if (valores) {
        sum.addLabel(u"QRLabelTotais"_s, {1.1, 1, 40, 4}, u"TOTAIS ==>"_s).font = negrito;
        total(u"QRExprValorPed"_s, u"valorped"_s, FormatCurr(mValor, tPed));
        total(u"QRExprValorFat"_s, u"valorfat"_s, FormatCurr(mValor, tFat));
        total(u"QRExprValorSdo"_s, u"valorsdo"_s, FormatCurr(mValor, tPed - tFat));
        total(u"QRExprQuant"_s, u"quantidade"_s, FormatCurr(mPares, tQtd));
        total(u"QRExprQuantFat"_s, u"quant_fat"_s, FormatCurr(mPares, tQFat));
    } else {
        sum.addLabel(u"QRLabelTotais"_s, {1.1, 1, 40, 4}, u"TOTAL ==>"_s).font = negrito;
    }
    // The open pairs are the one total common to both layouts, as `quant_saldo` is the last column
    // in each.
    total(u"QRExprQuantSaldo"_s, u"quant_saldo"_s, FormatCurr(mPares, tSaldo));
    return rep;
}

} // namespace pcp::shipping
