/*
 * Explodes production orders into material consumption and gathers the amounts by application or
 * sector, component and group. LeConsumoGeral loads orders, order lines and size rows in bulk
 * through Leitor, crosses them under the rules from RegrasDoMembro and adds the accepted amounts
 * to an AcumuladorConsumo. The gathered rows can then be stored in the work table, sorted for
 * print and paired with names and component records. The programme filter parsed from the user's
 * text is applied to the size rows in memory, not in the SQL.
 */
#include "techsheet/ConsumoGeral.h"
#include "core/Instalacoes.h"
#include "core/WorkTables.h"
#include "data/FieldList.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"
#include "platform/text/Rounding.h"
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace pcp::techsheet {

// Built once and shared by the table's creation and the bulk insert, so both agree on the columns.
// GravaTrabalhoConsumo passes its values by position: a column added or moved here must be added
// or moved there too.
const db::TableDef& PCP40402()
{
    static const db::TableDef t = data::makeTable(QStringLiteral("PCP40402"),
        "Aplicacao:i Cod_Reduz:i Grupo:t4 Descricao:t45 ReferenciaPP:t20 ConsumoUnitario:f Quantidade:f Pares:i ConsReal:f ",
        {QStringLiteral("Aplicacao"), QStringLiteral("Cod_Reduz"), QStringLiteral("Grupo")});
    return t;
}

// Finds the row through `indice_`, which holds positions in `linhas_` and not pointers, because an
// append may move the rows. For the same reason the returned reference must be used before another
// row is asked for.
LinhaConsumo& AcumuladorConsumo::linha(const LinhaConsumo& nova)
{
    const Chave chave{nova.aplicacao, nova.codReduz, nova.grupo};
    auto it = indice_.constFind(chave);
    if (it != indice_.constEnd()) return linhas_[*it];
    indice_.insert(chave, int(linhas_.size()));
    linhas_.append(nova);
    LinhaConsumo& l = linhas_.last();
    // The totals start at zero whatever `nova` carried, since the caller adds the first amount
    // itself, just as it does for a row that already existed.
    l.quantidade = 0;
    l.consReal = 0;
    l.pares = 0;
    return l;
}

void GravaTrabalhoConsumo(db::Database& db, const QList<LinhaConsumo>& linhas)
{
    // The table is made before the transaction opens, so the transaction covers the inserts alone.
    CriaTabelaTemporaria(db, QStringLiteral("PCP40402"), PCP40402());
    db::Transaction t(db);
    db::BulkInserter ins(db, PCP40402());
    for (const LinhaConsumo& l : linhas)
        ins.add({l.aplicacao, l.codReduz, l.grupo, l.descricao, l.referenciaPP, l.consumoUnitario, l.quantidade, l.pares, l.consReal});
    // Rows still buffered in the inserter must go out before the commit, or they would miss the
    // transaction.
    ins.flush();
    t.commit();
}

// ------------------------------------------------------------------ programmes

bool FiltroProgramas::aceita(qint64 programa) const
{
    switch (tipo) {
    case Todos: return true;
    case Faixa: return programa >= ini && programa <= fim;
    case Lista: return lista.contains(programa);
    }
    return true;
}

namespace {

// Blanks around the number are ignored, but the error text quotes the piece as it was typed.
// `erro` is written only on failure and must not be null then.
std::optional<qint64> numero(const QString& texto, QString* erro)
{
    const auto n = parseInteger(texto.trimmed());
    if (!n) *erro = invalidIntegerText(texto);
    return n;
}

// The numbers of a range as the title lists them, or "first-last" when they run past its room.
QString tituloFaixa(qint64 ini, qint64 fim, int espaco)
{
    // With 8 characters of room, 10 to 12 reads "10,11,12"; with 7 it becomes "10-12". Testing the
    // length inside the loop also ends a very wide range after a few numbers instead of building
    // its whole list.
    QString l;
    for (qint64 p = ini; p <= fim; ++p) {
        if (p > ini) l += QLatin1Char(',');
        l += QString::number(p);
        if (l.size() > espaco) return QStringLiteral("%1-%2").arg(ini).arg(fim);
    }
    return l;
}

} // namespace

int EspacoTitulo(int colunas, const QString& inicio)
{
    // For 132 columns the page mark starts at 117, leaving 116 columns before it and 115 once the
    // blank is kept. An `inicio` of 40 characters therefore leaves 75, and one that is too long
    // leaves 0.
    const int pagina = colunas - 15;   // where CabecalhoPagina writes "PAG..:"
    return qMax(0, pagina - 2 - int(inicio.size()));
}

std::optional<FiltroProgramas> LeProgramas(const QString& texto, QString* erro, int espacoTitulo)
{
    FiltroProgramas f;
    if (texto.trimmed().isEmpty()) return f;
    // A dash anywhere makes the text a range, split at the first one, so a minus sign is read as
    // the separator and "10-15,20" is not taken as a mix of range and list.
    const int traco = texto.indexOf(QLatin1Char('-'));
    if (traco >= 0) {
        const auto ini = numero(texto.left(traco), erro);
        if (!ini) return std::nullopt;
        const auto fim = numero(texto.mid(traco + 1), erro);
        if (!fim) return std::nullopt;
        if (*fim < *ini) return f;   // no filter, an empty list in the title
        f.tipo = FiltroProgramas::Faixa;
        f.ini = *ini;
        f.fim = *fim;
        f.titulo = tituloFaixa(f.ini, f.fim, espacoTitulo);
        return f;
    }
    QStringList titulo;
    // One bad piece rejects the whole text. Repeated numbers stay in both the list and the title.
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        const auto n = numero(parte, erro);
        if (!n) return std::nullopt;
        f.lista << *n;
        titulo << QString::number(*n);
    }
    f.tipo = FiltroProgramas::Lista;
    f.titulo = titulo.join(QLatin1Char(','));
    return f;
}

FiltroProgramas ProgramasDosCampos(const QList<qint64>& programas)
{
    // The type is Lista even when no number was given, and such a filter accepts nothing. Repeats
    // are dropped, the first one keeping its place, so 12, 10, 12 gives the title "12/10".
    FiltroProgramas f;
    f.tipo = FiltroProgramas::Lista;
    for (qint64 p : programas)
        if (!f.lista.contains(p)) f.lista << p;
    QStringList t;
    for (qint64 p : f.lista) t << QString::number(p);
    f.titulo = t.join(QLatin1Char('/'));
    return f;
}

RegrasConsumo RegrasDoMembro(MembroConsumo m, int instalacao)
{
    // Each case states only how a member departs from the defaults in RegrasConsumo; a rule added
    // there reaches every member with its default value.
    RegrasConsumo r;
    switch (m) {
    case MembroConsumo::Geral:
        // The parameter has the same name as the namespace, but a name before `::` is looked up
        // among namespaces and types only, so the two do not clash. The installation matters to
        // this member alone.
        r.avisoGrupo = instalacao != instalacao::Instalacao192;
        r.pesoDobrado = instalacao == instalacao::Instalacao172;
        break;
    case MembroConsumo::Tolvek:
        r.mesmaOrdem = true;
        r.avisoGrupo = false;
        r.avisoZerado = true;
        r.referenciaAusente = true;
        break;
    case MembroConsumo::Zuli:
    case MembroConsumo::Brinor:
        r.porPecas = true;
        r.avisoGrupo = false;
        break;
    case MembroConsumo::Velstrandor:
        r.porSetor = true;
        r.grupoEmGrade = true;
        break;
    }
    return r;
}

// ------------------------------------------------------------------ the reading

namespace {

struct OrdemLida {
    qint64 numOrdServ = 0;
    QString item;
    qint64 pedido = 0, cliente = 0;
    QDate producao;
};

struct LinhaOrdemLida {
    int ordComp = 0;
    qint64 produto = 0, componente = 0;
    int aplicacao = 0, setor = 0;
};

struct TamanhoLido {
    qint64 produto = 0;
    QString complemento, tamanho;
    double pares = 0;           // halves occur
    qint64 programa = 0;
    qint64 numOrdServ = 0;
};

struct ConsumoTamanho {
    QString complemento, tamanho, grupo;
    double consumo = 0;
    qint64 componente = 0;
};

// `existe` tells a missing record from one whose fields are blank; the "*****" reference depends
// on it.
struct Produto {
    bool existe = false;
    QString nome1, referencia;
    double peso = 0;
};

// `consMater` "N" leaves the application out of the consumption; `agrupa` "P" groups by size and
// "S" by the group of the per-size row.
struct Aplicacao {
    QString consMater, agrupa;
    bool emGrade = false;
};

// The per-size consumption and the main sheet's lines of a product, read once.
struct FichaLida {
    QHash<int, QList<ConsumoTamanho>> consumos;   // by OrdComp
    QHash<int, double> quantidades;               // sheet lines without complement, by OrdComp
};

// The separators keep customer 1 with order 23 apart from customer 12 with order 3. Orders and
// size rows must both build their key here, as the sequence is compared as text.
QString chaveItem(qint64 cliente, qint64 pedido, const QString& seq)
{
    return QString::number(cliente) + QLatin1Char('/') + QString::number(pedido) + QLatin1Char('/') + seq;
}

// Holds the criteria by reference, so they must outlive the reader. Orders, lines and size rows
// are read in bulk, while sheets and products are fetched on first use and cached for the run.
class Leitor {
public:
    Leitor(db::Database& db, int filial, const CriteriosConsumo& c) : db_(db), filial_(filial), c_(c) {}

    // Adds a clause only for a criterion that is not zero. `parametros` repeats the same tests, so
    // that a parameter is bound exactly when its name is in the text; change the two together.
    QString filtroOrdens(const QString& alias) const
    {
        QString w = QStringLiteral("%1.Filial = :fil AND %1.Dt_Produca BETWEEN :dini AND :dfim").arg(alias);
        if (c_.cliente) w += QStringLiteral(" AND %1.Cod_Clifor = :cli").arg(alias);
        if (c_.pedido) w += QStringLiteral(" AND %1.Pedido = :ped").arg(alias);
        return w;
    }
    void parametros(db::Query& q) const
    {
        q.SetParam(QStringLiteral("fil"), filial_);
        q.SetParam(QStringLiteral("dini"), c_.dataIni);
        q.SetParam(QStringLiteral("dfim"), c_.dataFim);
        if (c_.cliente) q.SetParam(QStringLiteral("cli"), c_.cliente);
        if (c_.pedido) q.SetParam(QStringLiteral("ped"), c_.pedido);
    }

    QList<OrdemLida> ordens()
    {
        // This order is also the order in which the gathered rows are created, and so decides
        // which order gives a row its reference and unit consumption.
        db::Query q(db_, QStringLiteral("SELECT o.NumOrdServ, o.Item, o.Pedido, o.Cod_Clifor, o.Dt_Produca FROM OS o WHERE ") + filtroOrdens(QStringLiteral("o"))
                             + QStringLiteral(" ORDER BY o.Dt_Produca, o.NumOrdServ, o.Item"));
        parametros(q);
        q.SetUniDirectional(true);
        QList<OrdemLida> out;
        for (q.Open(); !q.Eof(); q.Next())
            out.append({q.Fields(0).AsLargeInt(), q.Fields(1).AsString(), q.Fields(2).AsLargeInt(), q.Fields(3).AsLargeInt(), q.Fields(4).AsDate()});
        return out;
    }

    // The lines and the size rows of the orders read, by their keys in slices, so that every
    // engine reads them through its indexes whatever it knows of the tables.
    static constexpr int kFatia = 500;
    // Passes at most 500 keys at a time: 1200 keys go as 500, 500 and 200. With no keys `f` is
    // never called, so no query runs with an empty list.
    template <class F>
    static void emFatias(const QList<qint64>& chaves, F&& f)
    {
        for (int i = 0; i < chaves.size(); i += kFatia) {
            QVariantList v;
            for (int j = i; j < qMin(i + kFatia, int(chaves.size())); ++j) v << chaves[j];
            f(v);
        }
    }

    QHash<qint64, QList<LinhaOrdemLida>> linhas(const QList<OrdemLida>& ordens)
    {
        QList<qint64> numeros;
        // An order number comes back once per item. Without this check the same number could fall
        // into two slices and have its lines appended twice, doubling its consumption.
        QSet<qint64> vistos;
        for (const OrdemLida& o : ordens)
            if (!vistos.contains(o.numOrdServ)) {
                vistos.insert(o.numOrdServ);
                numeros << o.numOrdServ;
            }
        QHash<qint64, QList<LinhaOrdemLida>> out;
        db::Query q(db_, QStringLiteral("SELECT NumOrdServ, OrdComp, Cod_Reduz, Componente, Aplicacao, Setor FROM OSI "
                                        "WHERE Filial = :fil AND NumOrdServ IN (:os) ORDER BY NumOrdServ, OrdComp"));
        q.SetParam(QStringLiteral("fil"), filial_);
        q.SetUniDirectional(true);
        emFatias(numeros, [&](const QVariantList& v) {
            q.SetParamList(QStringLiteral("os"), v);
            for (q.Open(); !q.Eof(); q.Next())
                out[q.Fields(0).AsLargeInt()].append({q.Fields(1).AsInteger(), q.Fields(2).AsLargeInt(), q.Fields(3).AsLargeInt(),
                                                      q.Fields(4).AsInteger(), q.Fields(5).AsInteger()});
            // The one query is opened again for the next slice with only the list changed, so it
            // is closed first; the branch stays bound.
            q.Close();
        });
        return out;
    }

    // The size rows of each order item of the orders, in row order.
    QHash<QString, QList<TamanhoLido>> tamanhos(const QList<OrdemLida>& ordens)
    {
        // The query selects by order number alone, so this set is what holds the result to the
        // customer and item of the orders read.
        QSet<QString> itens;
        QList<qint64> pedidos;
        QSet<qint64> vistos;
        for (const OrdemLida& o : ordens) {
            itens.insert(chaveItem(o.cliente, o.pedido, o.item));
            if (!vistos.contains(o.pedido)) {
                vistos.insert(o.pedido);
                pedidos << o.pedido;
            }
        }
        QHash<QString, QList<TamanhoLido>> out;
        db::Query q(db_, QStringLiteral("SELECT Cod_Clifor, Num_Pdcp, Sequencia, Cod_Reduz, COMPLFICHA, TAMANHO, QUANTIDADE, Num_Progr, NumOrdServ "
                                        "FROM PDCPI WHERE Filial = :fil AND SISTEMA = '0' AND Num_Pdcp IN (:ped) "
                                        "ORDER BY Num_Pdcp, Cod_Clifor, Sequencia, Num_Item"));
        q.SetParam(QStringLiteral("fil"), filial_);
        q.SetUniDirectional(true);
        emFatias(pedidos, [&](const QVariantList& v) {
            q.SetParamList(QStringLiteral("ped"), v);
            for (q.Open(); !q.Eof(); q.Next()) {
                const QString item = chaveItem(q.Fields(0).AsLargeInt(), q.Fields(1).AsLargeInt(), q.Fields(2).AsString());
                // The same order number may bring rows of another customer, or of items whose
                // production falls outside the period.
                if (!itens.contains(item)) continue;
                out[item].append({q.Fields(3).AsLargeInt(), q.Fields(4).AsString(), q.Fields(5).AsString(),
                                  q.Fields(6).AsFloat(), q.Fields(7).AsLargeInt(), q.Fields(8).AsLargeInt()});
            }
            q.Close();
        });
        return out;
    }

    QHash<int, Aplicacao> aplicacoes()
    {
        // Applications are read whole and without a branch, since this table is not filtered by
        // one here.
        db::Query q(db_, QStringLiteral("SELECT Cod_Aplica, CONSMATER, AGRUPA, ImprConsumoEmGrade FROM APLICA"));
        q.SetUniDirectional(true);
        QHash<int, Aplicacao> out;
        for (q.Open(); !q.Eof(); q.Next())
            out.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsBoolean()});
        return out;
    }

    // The caches hand out copies (their hashes are shared, not copied): a later look-up may
    // grow a cache and move what it holds.
    FichaLida ficha(qint64 produto)
    {
        // A product without any sheet rows is cached too, as an empty FichaLida, so it is not
        // queried again for each order line.
        auto it = fichas_.find(produto);
        if (it != fichas_.end()) return *it;
        FichaLida f;
        db::Query q(db_, QStringLiteral("SELECT OrdComp, COMPLFICHA, TAMANHO, CONSUMO, GRUPO, Componente FROM CONSUMO "
                                        "WHERE Filial = :fil AND Cod_Reduz = :p"));
        q.SetParam(QStringLiteral("fil"), filial_);
        q.SetParam(QStringLiteral("p"), produto);
        q.SetUniDirectional(true);
        // Values are placed in the member order of ConsumoTamanho, not the column order: GRUPO,
        // field 4, comes before CONSUMO, field 3.
        for (q.Open(); !q.Eof(); q.Next())
            f.consumos[q.Fields(0).AsInteger()].append({q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(4).AsString(),
                                                        q.Fields(3).AsFloat(), q.Fields(5).AsLargeInt()});
        q.Close();
        db::Query l(db_, QStringLiteral("SELECT OrdComp, QUANTIDADE FROM FICHATIT WHERE Filial = :fil AND Cod_Reduz = :p AND COMPLFICHA = ''"));
        l.SetParam(QStringLiteral("fil"), filial_);
        l.SetParam(QStringLiteral("p"), produto);
        l.SetUniDirectional(true);
        for (l.Open(); !l.Eof(); l.Next()) f.quantidades.insert(l.Fields(0).AsInteger(), l.Fields(1).AsFloat());
        return *fichas_.insert(produto, f);
    }

    Produto produto(qint64 codigo)
    {
        auto it = produtos_.find(codigo);
        if (it != produtos_.end()) return *it;
        Produto p;
        db::Query q(db_, QStringLiteral("SELECT NOME1, REFERENCIA, PESO FROM ESTPROMA WHERE Filial = :fil AND Cod_Reduz = :p"));
        q.SetParam(QStringLiteral("fil"), filial_);
        q.SetParam(QStringLiteral("p"), codigo);
        q.Open();
        // When there is no record `p` keeps existe = false and a weight of 0, and that answer is
        // cached as well.
        if (!q.Eof()) p = {true, q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsFloat()};
        return *produtos_.insert(codigo, p);
    }

private:
    db::Database& db_;
    int filial_;
    const CriteriosConsumo& c_;
    QHash<qint64, FichaLida> fichas_;
    QHash<qint64, Produto> produtos_;
};

// Size and complement must both match exactly, and the first match is taken. A size known only
// under another complement counts as missing; there is no fallback to the main sheet.
std::optional<ConsumoTamanho> consumoDe(const FichaLida& f, int ordComp, const QString& complemento, const QString& tamanho)
{
    auto it = f.consumos.constFind(ordComp);
    if (it == f.consumos.constEnd()) return std::nullopt;
    for (const ConsumoTamanho& c : *it)
        if (c.tamanho == tamanho && c.complemento == complemento) return c;
    return std::nullopt;
}

QString semLinhaFicha(qint64 produto, int ordComp)
{
    return QStringLiteral("Linha da ficha não encontrada: produto %1 componente: %2").arg(produto).arg(ordComp);
}

} // namespace

// Walks orders, then the lines of each order, then the size rows of its item. A filter or a
// missing datum skips a size row or a whole line, and what remains is multiplied out and added to
// the row of its key.
ResultadoConsumo LeConsumoGeral(db::Database& db, int filial, const CriteriosConsumo& c, const RegrasConsumo& r,
                                const AvisosConsumo& avisos)
{
    Leitor leitor(db, filial, c);
    const QList<OrdemLida> ordens = leitor.ordens();
    const QHash<qint64, QList<LinhaOrdemLida>> linhas = leitor.linhas(ordens);
    const QHash<QString, QList<TamanhoLido>> tamanhos = leitor.tamanhos(ordens);
    const QHash<int, Aplicacao> aplicacoes = leitor.aplicacoes();
    auto aviso = [&](const QString& t) { if (avisos.aviso) avisos.aviso(t); };

    AcumuladorConsumo acc;
    ResultadoConsumo res;
    for (const OrdemLida& o : ordens) {
        if (avisos.progresso) avisos.progresso(o.producao);
        const QList<TamanhoLido> vazio;
        // Refers to the hash's own list, or to the empty one declared above for an item without
        // size rows; both live until the end of this turn of the loop.
        const QList<TamanhoLido>& linhasTamanho = tamanhos.contains(chaveItem(o.cliente, o.pedido, o.item))
                                                      ? *tamanhos.constFind(chaveItem(o.cliente, o.pedido, o.item)) : vazio;
        for (const LinhaOrdemLida& l : linhas.value(o.numOrdServ)) {
            // The key that is filtered and gathered by may be the sector, but the application
            // record consulted further down is still that of `l.aplicacao`.
            const int chave = r.porSetor ? l.setor : l.aplicacao;
            if (c.aplicacao && chave != c.aplicacao) continue;
            const Produto componente = leitor.produto(l.componente);
            const Produto acabado = leitor.produto(l.produto);
            const FichaLida fichaLinha = leitor.ficha(l.produto);
            // Kept apart from the quantity because value() returns 0 both for a missing line and
            // for a line whose quantity is 0.
            const bool temLinhaFicha = fichaLinha.quantidades.contains(l.ordComp);
            const double qtdFicha = fichaLinha.quantidades.value(l.ordComp);
            for (const TamanhoLido& t : linhasTamanho) {
                if (!c.programas.aceita(t.programa)) continue;
                if (r.mesmaOrdem && t.numOrdServ != o.numOrdServ) continue;
                // Looked up after the programme and order filters, so an unregistered application
                // is reported only when a size row really counts. The break then limits the
                // warning to one per order line and item.
                const auto ap = aplicacoes.constFind(l.aplicacao);
                if (ap == aplicacoes.constEnd()) {
                    aviso(QStringLiteral("Aplicacao não cadastrada, produto: %1 componente: %2").arg(t.produto).arg(l.ordComp));
                    break;
                }
                // The application is the same for all size rows of the line, so the rest can be
                // left as well.
                if (ap->consMater == QLatin1String("N")) break;
                double porPar = 0;
                std::optional<ConsumoTamanho> ct;
                // A row with a size needs its own consumption record and never falls back on the
                // sheet quantity; a row without one takes the sheet line's quantity as the
                // consumption per pair. The record is sought under the size row's product, while
                // the sheet line belongs to the order line's product.
                if (!t.tamanho.isEmpty()) {
                    ct = consumoDe(leitor.ficha(t.produto), l.ordComp, t.complemento, t.tamanho);
                    if (!ct) {
                        const QString q = QStringLiteral("FALTA CONSUMO DO TAMANHO: %1 no produto: %2 Componente: %3  Pedido: %4 Item: %5")
                                              .arg(t.tamanho).arg(t.produto).arg(l.componente).arg(o.pedido).arg(o.item);
                        // With no callback the row is simply skipped and the reading goes on. When
                        // the answer is false, the rows gathered so far are returned with
                        // `cancelado` set, so the caller must test it before treating them as
                        // complete.
                        if (avisos.faltaConsumo && !avisos.faltaConsumo(q)) {
                            res.cancelado = true;
                            res.linhas = acc.linhas();
                            return res;
                        }
                        continue;
                    }
                    porPar = ct->consumo;
                } else if (temLinhaFicha) {
                    porPar = qtdFicha;
                } else {
                    // no per-size row and no sheet line to take a quantity from: left out, said
                    aviso(semLinhaFicha(l.produto, l.ordComp));
                    continue;
                }
                // the weight rule multiplies by the sheet line's quantity: without the line there is nothing to count
                if (r.pesoDobrado && !temLinhaFicha) {
                    aviso(semLinhaFicha(l.produto, l.ordComp));
                    continue;
                }
                const double wConsumo = porPar * t.pares;
                QString grupo;
                // Under "P" the group is the size itself, so each size gets its own row. For other
                // values, without a per-size row, it stays empty and the amounts share one row.
                if (ap->agrupa == QLatin1String("P")) grupo = t.tamanho;
                else if (ap->agrupa == QLatin1String("S") || (r.grupoEmGrade && ap->emGrade)) grupo = ct ? ct->grupo : QString();
                // The warning does not drop the amount: it is still added, under the empty group.
                // Only "S" is checked, not a group taken through `emGrade`.
                if (ap->agrupa == QLatin1String("S") && grupo.isEmpty() && r.avisoGrupo)
                    aviso(QStringLiteral("Grupo nao cadastrado na ficha:%1 Componente: %2 Os: %3")
                              .arg(l.produto).arg(ct ? ct->componente : l.componente).arg(o.numOrdServ));
                if (ct && r.avisoZerado && wConsumo == 0)
                    aviso(QStringLiteral("Consumo zerado: Prod: %1 Compo:%2").arg(t.produto).arg(l.ordComp));
                // These texts and the unit consumption take effect only if the key is new. If
                // sizes at 0.25 and 0.30 per pair share a key, the row keeps 0.25 while its total
                // includes both.
                LinhaConsumo nova;
                nova.aplicacao = chave;
                nova.codReduz = l.componente;
                nova.grupo = grupo;
                nova.descricao = componente.nome1;
                nova.referenciaPP = (r.referenciaAusente && !acabado.existe) ? QStringLiteral("*****") : acabado.referencia;
                if (!r.porPecas) nova.consumoUnitario = porPar;
                LinhaConsumo& w = acc.linha(nova);
                // For 12 pairs at 0.25, wConsumo is 3; with a sheet quantity of 2 and a weight of
                // 1.5 the weight rule gives 3 x 2 x 1.5 x 2 / 100 = 0.18. A component without
                // record has weight 0 and so adds 0.
                const double quanto = r.pesoDobrado ? wConsumo * qtdFicha * componente.peso * 2 / 100 : wConsumo;
                if (r.porPecas) {
                    w.consReal += quanto;
                    // Pieces are added uncut, unlike `pares`: two size rows of 2.5 bring 5 here
                    // and 4 there.
                    w.quantidade += t.pares;
                } else {
                    w.quantidade += quanto;
                }
                // the work table holds whole pairs: each size row's are cut
                w.pares += TruncaInteiro(t.pares);
            }
        }
    }
    res.linhas = acc.linhas();
    return res;
}

QStringList ItensSemOrdem(db::Database& db, int filial, const QList<qint64>& programas)
{
    QStringList out;
    // No programmes means no warnings, and the query is never given an empty IN list.
    if (programas.isEmpty()) return out;
    // An item has a row per size, so DISTINCT reduces it to one warning. An order counts as
    // present only if both its number and its item match within the same branch.
    db::Query q(db, QStringLiteral("SELECT DISTINCT p.Num_Pdcp, p.Cod_Clifor, p.Sequencia FROM PDCPI p WHERE p.Filial = :fil "
                                   "AND p.Num_Progr IN (:progs) AND NOT EXISTS (SELECT 1 FROM OS o WHERE o.Filial = p.Filial "
                                   "AND o.NumOrdServ = p.NumOrdServ AND o.Item = p.Sequencia) ORDER BY p.Num_Pdcp, p.Cod_Clifor, p.Sequencia"));
    q.SetParam(QStringLiteral("fil"), filial);
    QVariantList ps;
    for (qint64 p : programas) ps << p;
    q.SetParamList(QStringLiteral("progs"), ps);
    q.SetUniDirectional(true);
    // The three values go in through a single arg() call, which replaces all places at once, so a
    // percent sign inside a value is not taken for another place.
    for (q.Open(); !q.Eof(); q.Next())
        out << QStringLiteral("Não existe ordem de produção para o pedido: %1 / cliente: %2 / item: %3. Favor excluir o pedido e incluir novamente.")
                   .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString());
    return out;
}

} // namespace pcp::techsheet

namespace pcp::techsheet {

CadastrosConsumo LeCadastrosConsumo(db::Database& db, int filial, const QList<LinhaConsumo>& linhas, bool porSetor)
{
    CadastrosConsumo c;
    {
        // The codes in `nomes` are sectors or applications according to `porSetor`, which must be
        // the same choice the rows were gathered with, or the names will belong to other things.
        db::Query q(db, porSetor ? QStringLiteral("SELECT Cod_Trilho, Descricao FROM TRILHO WHERE Filial = :fil")
                                 : QStringLiteral("SELECT Cod_Aplica, DESC_APLIC FROM APLICA"));
        // Only the sector statement has this parameter.
        if (porSetor) q.SetParam(QStringLiteral("fil"), filial);
        q.SetUniDirectional(true);
        for (q.Open(); !q.Eof(); q.Next()) c.nomes.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    }
    db::Query q(db, QStringLiteral("SELECT UNID_PAD, ULTIMOCUST, Qtd_Conv, Unid_Consumo FROM ESTPROMA WHERE Filial = :fil AND Cod_Reduz = :p"));
    q.SetParam(QStringLiteral("fil"), filial);
    // One query serves all components, bound again and reopened for each. Components repeat across
    // applications and groups, so those already read are skipped.
    for (const LinhaConsumo& l : linhas) {
        if (c.componentes.contains(l.codReduz)) continue;
        q.SetParam(QStringLiteral("p"), l.codReduz);
        q.Open();
        // A component without record is stored with blank units and zero values, so it has an
        // entry and is not looked up again.
        ComponenteConsumo k;
        if (!q.Eof())
            k = {q.Fields(0).AsString(), q.Fields(3).AsString(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat()};
        q.Close();
        c.componentes.insert(l.codReduz, k);
    }
    return c;
}

// Sorts its own copy, leaving the caller's rows in the order they were created.
QList<LinhaConsumo> OrdenaConsumo(QList<LinhaConsumo> linhas, bool alfabetica, bool setorDesc)
{
    // Compares the same three fields the rows were gathered by, so two gathered rows never tie and
    // the result is fully determined even though std::sort is not stable. With `setorDesc`,
    // sectors 1, 2, 3 print as 3, 2, 1, while components and groups still ascend.
    auto chave = [&](const LinhaConsumo& a, const LinhaConsumo& b) {
        if (a.aplicacao != b.aplicacao) return setorDesc ? a.aplicacao > b.aplicacao : a.aplicacao < b.aplicacao;
        if (a.codReduz != b.codReduz) return a.codReduz < b.codReduz;
        return a.grupo < b.grupo;
    };
    std::sort(linhas.begin(), linhas.end(), [&](const LinhaConsumo& a, const LinhaConsumo& b) {
        // Here the application always ascends: `chave` is reached only when it is equal, so
        // `setorDesc` has no effect. Descriptions compare by character code and not by language
        // rules, so "Ábaco" comes after "Zinco".
        if (alfabetica) {
            if (a.descricao != b.descricao) return a.descricao < b.descricao;
            if (a.aplicacao != b.aplicacao) return a.aplicacao < b.aplicacao;
            if (a.referenciaPP != b.referenciaPP) return a.referenciaPP < b.referenciaPP;
        }
        return chave(a, b);
    });
    return linhas;
}

} // namespace pcp::techsheet

namespace pcp::techsheet {

namespace {
// Binds the values by position to p0, p1 and so on, which the statement must name in that order.
// Returns the first field of the first row; nullopt means no row, while a row with an empty field
// still gives a value.
std::optional<QString> primeiro(db::Database& db, const QString& sql, const QVariantList& binds)
{
    db::Query q(db, sql);
    for (int i = 0; i < binds.size(); ++i) q.SetParam(QStringLiteral("p%1").arg(i), binds[i]);
    q.Open();
    if (q.Eof()) return std::nullopt;
    return q.Fields(0).AsString();
}
} // namespace

std::optional<QString> NomeAplicacao(db::Database& db, int codigo)
{
    return primeiro(db, QStringLiteral("SELECT DESC_APLIC FROM APLICA WHERE Cod_Aplica = :p0"), {codigo});
}

// Sectors belong to a branch, so the same code may have another name elsewhere; applications are
// looked up by code alone.
std::optional<QString> NomeSetor(db::Database& db, int filial, int codigo)
{
    return primeiro(db, QStringLiteral("SELECT Descricao FROM TRILHO WHERE Filial = :p0 AND Cod_Trilho = :p1"), {filial, codigo});
}

bool ClienteDaFilial(db::Database& db, int filial, qint64 codigo)
{
    // Only the presence of a row counts, so a customer whose name is blank is still found.
    return primeiro(db, QStringLiteral("SELECT NOME FROM CLIFOR WHERE Filial = :p0 AND Cod_Clifor = :p1"), {filial, codigo}).has_value();
}

} // namespace pcp::techsheet
