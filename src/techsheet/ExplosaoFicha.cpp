/*
 * Expands the sheet of a product into its components, level by level, and prints the result as one
 * of two text reports. ExplodeFicha asks a FonteExplosao for sheets and products;
 * FonteExplosaoBanco answers from the database. Filters only mark entries, and the reports skip
 * the marked ones and those deeper than the level asked. EscreveFichaTecnica prints one line per
 * entry by name, while EscreveFichaTecnicaReferencia adds up entries of equal reference and needs
 * the balances and division names that LeDadosReferencia gathers beforehand. Both reports and
 * their shared heading move through the page by rel.nLinhaAtual.
 */
#include "techsheet/ExplosaoFicha.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QSet>
#include <algorithm>

namespace pcp::techsheet {

// Joins the OrdComp of each level in two digits: the path 1, 12 gives "0112". A number above 99 is
// not cut, so 100, 2 gives "10002".
QString EntradaExplosao::chave() const
{
    QString k;
    for (int o : caminho) k += QString::number(o).rightJustified(2, QLatin1Char('0'));
    return k;
}

// The state tells the caller how far this got. A cycle empties the entries, while an unregistered
// component under semCadastroFalha stops the walk and leaves those gathered so far.
Explosao ExplodeFicha(FonteExplosao& fonte, qint64 produto, const FiltrosExplosao& filtros, bool semCadastroFalha)
{
    Explosao e;
    const auto ficha = fonte.ficha(produto);
    if (!ficha) {
        e.estado = Explosao::SemFicha;
        e.mensagem = QStringLiteral("Ficha nao cadastrada");
        return e;
    }
    const ProdutoExplosao* p = fonte.produto(produto);
    if (!p) {
        e.estado = Explosao::SemProduto;
        e.mensagem = QStringLiteral("Produto nao cadastrado: %1").arg(produto);
        return e;
    }
    e.produto = *p;
    // the sheets above each entry, to know a sheet that comes back into itself
    QList<QList<qint64>> acima;
    // Appends one entry per line of a sheet, and to `acima` the sheets above it. The two lists
    // must grow together, as the walk below uses one index for both. It gives false when the
    // explosion has to stop, with state and message already set.
    auto acrescenta = [&](const QList<LinhaExplosao>& linhas, qint64 dono, const QList<int>& caminho, const QList<qint64>& sobre) {
        for (const LinhaExplosao& l : linhas) {
            EntradaExplosao n;
            n.caminho = caminho;
            n.caminho << l.ordComp;
            n.produtoFicha = dono;
            n.linha = l;
            const ProdutoExplosao* c = fonte.produto(l.componente);
            if (!c) {
                if (semCadastroFalha) {
                    e.estado = Explosao::SemProduto;
                    e.mensagem = QStringLiteral("Produto nao cadastrado: %1").arg(l.componente);
                    return false;
                }
                // The entry stays in the list with a substitute name, so the missing component
                // shows in the print instead of vanishing.
                n.cadastrado = false;
                n.componente.nome1 = QStringLiteral("Componente nao cadastrado");
            } else {
                n.componente = *c;
            }
            // An empty filter lets everything through; a filled one marks the entries whose value
            // differs. One differing field is enough to mark the entry.
            auto difere = [](const QString& filtro, const QString& valor) { return !filtro.isEmpty() && filtro != valor; };
            n.marcada = difere(filtros.origem, n.componente.origem) || difere(filtros.nivel3, n.componente.nivel3)
                        || difere(filtros.nivel4, n.componente.nivel4) || difere(filtros.nivel5, n.componente.nivel5);
            e.entradas.append(n);
            acima.append(sobre);
        }
        return true;
    };
    if (!acrescenta(*ficha, produto, {}, {produto})) return e;
    // Entries from `inicio` up to `fim` form one level. Their components are appended after `fim`
    // and become the next level, and the loop ends when a level adds nothing. Marked entries are
    // expanded too, so a component below a filtered one still appears.
    int inicio = 0;
    while (inicio < e.entradas.size()) {
        const int fim = int(e.entradas.size());
        for (int i = inicio; i < fim; ++i) {
            const qint64 comp = e.entradas[i].linha.componente;
            const auto sub = fonte.ficha(comp);
            if (!sub) continue;
            // Only the path above this entry counts, so the same sub-assembly in two branches is
            // accepted. If sheet 10 holds 20 and sheet 20 holds 10, the inner 10 has 10 and 20
            // above it and stops here. Without this test the walk would never end.
            if (acima[i].contains(comp)) {
                e.estado = Explosao::Ciclo;
                e.mensagem = QStringLiteral("A ficha do produto %1 contém a si mesma (linha %2)").arg(comp).arg(e.entradas[i].chave());
                e.entradas.clear();
                return e;
            }
            // Both paths are copied because acrescenta appends to e.entradas and `acima`, which
            // may move their elements and leave a reference into them dangling.
            QList<qint64> sobre = acima[i];
            sobre << comp;
            const QList<int> caminho = e.entradas[i].caminho;
            if (!acrescenta(*sub, comp, caminho, sobre)) return e;
        }
        inicio = fim;
    }
    return e;
}

// The header is looked up first to tell a missing sheet, which gives nullopt, from a sheet without
// lines, which gives an empty list. ExplodeFicha refuses the first for the root product but
// accepts the second.
std::optional<QList<LinhaExplosao>> FonteExplosaoBanco::ficha(qint64 produto)
{
    db::Query h(db_, QStringLiteral("SELECT 1 FROM FICHATEC WHERE Filial = :fil AND Cod_Reduz = :p AND COMPLFICHA = ''"));
    h.SetParam(QStringLiteral("fil"), filial_);
    h.SetParam(QStringLiteral("p"), produto);
    h.Open();
    if (h.Eof()) return std::nullopt;
    h.Close();
    db::Query q(db_, QStringLiteral("SELECT OrdComp, Componente, QUANTIDADE, APLICACAO, CodCor FROM FICHATIT "
                                    "WHERE Filial = :fil AND Cod_Reduz = :p AND COMPLFICHA = '' ORDER BY OrdComp"));
    q.SetParam(QStringLiteral("fil"), filial_);
    q.SetParam(QStringLiteral("p"), produto);
    q.SetUniDirectional(true);
    QList<LinhaExplosao> out;
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.Fields(0).AsInteger(), q.Fields(1).AsLargeInt(), q.Fields(2).AsFloat(), q.Fields(3).AsInteger(),
                    q.Fields(4).AsString()});
    return out;
}

// Each code is queried once and its answer kept, a missing product included, as an empty optional.
// The pointer leads into that cache; ExplodeFicha copies the product before asking for the next
// one.
const ProdutoExplosao* FonteExplosaoBanco::produto(qint64 codigo)
{
    auto it = produtos_.find(codigo);
    if (it == produtos_.end()) {
        db::Query q(db_, QStringLiteral("SELECT NOME1, NOME2, REFERENCIA, Origem, Nivel3, Nivel4, Nivel5, UNID_PAD, MARCA, Din, PRECO_ENTR "
                                        "FROM ESTPROMA WHERE Filial = :fil AND Cod_Reduz = :p"));
        q.SetParam(QStringLiteral("fil"), filial_);
        q.SetParam(QStringLiteral("p"), codigo);
        q.Open();
        std::optional<ProdutoExplosao> p;
        if (!q.Eof()) {
            ProdutoExplosao v;
            // The order must match the first ten columns of the SELECT, since the loop pairs them
            // by position. Column 10, the price, is read apart because it is a number.
            QString* campos[] = {&v.nome1, &v.nome2, &v.referencia, &v.origem, &v.nivel3, &v.nivel4, &v.nivel5, &v.unidPad, &v.marca, &v.din};
            for (int i = 0; i < 10; ++i) *campos[i] = q.Fields(i).AsString();
            v.precoEntr = Currency::fromDouble(q.Fields(10).AsFloat());
            p = v;
        }
        it = produtos_.insert(codigo, p);
    }
    return it->has_value() ? &**it : nullptr;
}

QHash<int, QString> LeNomesAplicacoes(db::Database& db)
{
    QHash<int, QString> out;
    db::Query q(db, QStringLiteral("SELECT Cod_Aplica, DESC_APLIC FROM APLICA"));
    q.SetUniDirectional(true);
    for (q.Open(); !q.Eof(); q.Next()) out.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    return out;
}

QList<std::pair<QString, QString>> LeNiveis(db::Database& db, int filial, int nivel)
{
    // The level is part of table and column names, so it cannot be a bound parameter. qBound keeps
    // it on the three level tables: 7 reads ESTNIV5 and 1 reads ESTNIV3.
    db::Query q(db, QStringLiteral("SELECT Nivel%1, Descric%1 FROM ESTNIV%1 WHERE Filial = :fil ORDER BY Descric%1, Nivel%1").arg(qBound(3, nivel, 5)));
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetUniDirectional(true);
    QList<std::pair<QString, QString>> out;
    for (q.Open(); !q.Eof(); q.Next()) out.append({q.Fields(0).AsString(), q.Fields(1).AsString()});
    return out;
}

namespace {

QVariant cur(Currency c) { return QVariant::fromValue(c); }

// Leaves nLinhaAtual on the first free line below the rule. `titulos` gets the line to write on
// and may advance nLinhaAtual for further title lines; the rule goes under wherever it stopped.
void cabecalhoFicha(RelatorioTexto& rel, const Explosao& e, int largura, const std::function<void(int)>& titulos, const QString& quantidade, const QString& numOP)
{
    rel.CabecalhoPagina(QStringLiteral("FICHA TECNICA"), QString());
    ++rel.nLinhaAtual;
    rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("REFERENCIA: ") + e.produto.referencia);
    rel.Escreve(rel.nLinhaAtual, 40, quantidade);
    rel.Escreve(rel.nLinhaAtual, 60, numOP);
    rel.Escreve(++rel.nLinhaAtual, 1, QStringLiteral("DESCRICAO.: ") + e.produto.nome1);
    ++rel.nLinhaAtual;
    rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("EMITIDO POR:"));
    rel.Escreve(rel.nLinhaAtual, 40, QStringLiteral("DATA ENTREGA"));
    titulos(++rel.nLinhaAtual);
    rel.Escreve(++rel.nLinhaAtual, 1, QString(largura, QLatin1Char('-')));
    ++rel.nLinhaAtual;
}

} // namespace

void EscreveFichaTecnica(RelatorioTexto& rel, const Explosao& e, const QHash<int, QString>& aplicacoes, const OpcoesFicha& o)
{
    QList<EntradaExplosao> lista = e.entradas;
    // Sorts a copy, so the explosion keeps its order for other uses. The stable sort leaves
    // components of equal name in the order the levels were walked.
    std::stable_sort(lista.begin(), lista.end(), [](const EntradaExplosao& a, const EntradaExplosao& b) { return a.componente.nome1 < b.componente.nome1; });
    auto titulos = [&](int n) {
        rel.Escreve(n, 1, QStringLiteral("IT."));
        rel.Escreve(n, 5, QStringLiteral("QUANT."));
        rel.Escreve(n, 12, QStringLiteral("REFERENCIA"));
        rel.Escreve(n, 29, QStringLiteral("DESCRICAO DO COMPONENTE"));
        rel.Escreve(n, 59, QStringLiteral("APLICACAO"));
        if (o.custo) rel.Escreve(n, 71, QStringLiteral("ULT. PRECO"));
    };
    rel.IniciaRelatorio(80);
    for (const EntradaExplosao& x : lista) {
        if (x.marcada || x.nivel() > o.ateNivel) continue;
        // The heading moves nLinhaAtual, so the line number is taken only after it.
        if (rel.NovaLinha(4)) cabecalhoFicha(rel, e, 80, titulos, QStringLiteral("QUANTIDADE:"), QStringLiteral("PED/FEP N."));
        const int n = rel.nLinhaAtual;
        // the item column is four wide: a key of five digits (an OrdComp above 99 over a
        // sub-assembly) must not reach the quantity
        rel.Escreve(n, 1, Format(QStringLiteral("%3.3d"), {x.chave().toLongLong()}).left(4));
        rel.Escreve(n, 5, Format(QStringLiteral("%6.3f"), {x.linha.quantidade * o.multiplicador}));
        rel.Escreve(n, 12, x.componente.referencia);
        rel.Escreve(n, 29, x.recuo() + x.componente.nome1.left(25));
        rel.Escreve(n, 59, aplicacoes.value(x.linha.aplicacao).left(11));
        if (o.custo) rel.Escreve(n, 71, Format(QStringLiteral("%10.2n"), {cur(x.componente.precoEntr)}));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

// Builds a sort key in which the number after the first dash compares by value: "AB-9" becomes "AB
// 9" and "AB-10" becomes "AB   10", so 9 comes before 10, which plain text would reverse. The dash
// is dropped and up to 20 characters after the digits are kept. An empty reference gives only
// spaces, which the report by reference treats as no key.
QString ChaveReferencia(const QString& referencia)
{
    const int traco = referencia.indexOf(QLatin1Char('-'));
    if (traco < 0) return referencia + QString(5, QLatin1Char(' '));
    int i = traco + 1;
    QString digitos;
    while (i < referencia.size() && referencia[i].isDigit()) digitos += referencia[i++];
    return referencia.left(traco) + Format(QStringLiteral("%5.5s"), {digitos}) + referencia.mid(i, 20);
}

DadosReferencia LeDadosReferencia(db::Database& db, int filial, const Explosao& e, const QString& anoMes)
{
    DadosReferencia d;
    db::Query s(db, QStringLiteral("SELECT SUM(Fisico) FROM SLDPR WHERE Filial = :fil AND Ano_Mes = :am AND Cod_Reduz = :p"));
    s.SetParam(QStringLiteral("fil"), filial);
    s.SetParam(QStringLiteral("am"), anoMes);
    db::Query n(db, QStringLiteral("SELECT Descric4 FROM ESTNIV4 WHERE Filial = :fil AND Nivel4 = :n"));
    n.SetParam(QStringLiteral("fil"), filial);
    for (const EntradaExplosao& x : e.entradas) {
        // A component that appears in several entries is queried once. The two queries are reused
        // with only the last parameter changed, and closed before the next one is set.
        if (!d.saldos.contains(x.linha.componente)) {
            s.SetParam(QStringLiteral("p"), x.linha.componente);
            s.Open();
            d.saldos.insert(x.linha.componente, s.Eof() ? Currency() : Currency::fromDouble(s.Fields(0).AsFloat()));
            s.Close();
        }
        // A level without a name row is stored as an empty text, so it is not asked for again.
        if (!x.componente.nivel4.isEmpty() && !d.divisoes.contains(x.componente.nivel4)) {
            n.SetParam(QStringLiteral("n"), x.componente.nivel4);
            n.Open();
            d.divisoes.insert(x.componente.nivel4, n.Eof() ? QString() : n.Fields(0).AsString());
            n.Close();
        }
    }
    return d;
}

void EscreveFichaTecnicaReferencia(RelatorioTexto& rel, const Explosao& e, const DadosReferencia& d, const OpcoesFicha& o)
{
    // the level filter first: an entry too deep neither prints nor joins a group
    QList<EntradaExplosao> lista;
    for (const EntradaExplosao& x : e.entradas)
        if (!x.marcada && x.nivel() <= o.ateNivel) lista.append(x);
    // chaves[i] belongs to lista[i]. Only the indexes in `ordem` are sorted, so the pairing holds
    // and each key is built once.
    QList<QString> chaves;
    for (const EntradaExplosao& x : lista) chaves << ChaveReferencia(x.componente.referencia);
    QList<int> ordem(lista.size());
    for (int i = 0; i < ordem.size(); ++i) ordem[i] = i;
    // Stable, so the entries of one reference stay in explosion order and the last of them is the
    // one that gets printed.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return chaves[a] < chaves[b]; });
    auto titulos = [&](int n) {
        const std::pair<int, const char*> t[] = {{1, "ITEM"}, {6, "QUANTID."}, {17, "SALDO"}, {23, "UNP"}, {27, "REFERENCIA"},
                                                 {44, "DESCRICAO DO COMPONENTE"}, {90, "MARCA"}, {111, "O"}, {123, "TIP"}, {127, "DV"}, {130, "DIN"}};
        for (const auto& [c, s] : t) rel.Escreve(n, c, QString::fromLatin1(s));
        if (o.custo) rel.Escreve(n, 113, QStringLiteral("ULT.PRECO"));
        // This second title line advances nLinhaAtual itself, so that cabecalhoFicha draws the
        // rule below it and not over it.
        rel.Escreve(++rel.nLinhaAtual, 36, QStringLiteral("COMPLEMENTO"));
    };
    rel.IniciaRelatorio(132);
    double soma = 0;
    int numero = 0;
    for (int k = 0; k < ordem.size(); ++k) {
        const EntradaExplosao& x = lista[ordem[k]];
        const QString& chave = chaves[ordem[k]];
        soma += x.linha.quantidade;
        // A group ends at the last entry or where the next key differs; testing for the last entry
        // first keeps k + 1 within the list. Entries with a blank key close at once, so components
        // without a reference are never added together.
        const bool fecha = chave.trimmed().isEmpty() || k + 1 == ordem.size() || chaves[ordem[k + 1]] != chave;
        if (!fecha) continue;
        if (rel.NovaLinha(4))
            cabecalhoFicha(rel, e, 132, titulos, QStringLiteral("QUANTIDADE: ") + o.multiplicadorTexto, QStringLiteral("PED/FEP N.: ") + o.numOP);
        const int n = rel.nLinhaAtual;
        rel.Escreve(n, 1, Format(QStringLiteral("%4.4d"), {++numero}));
        // Quantities of 0.5 and 0.25 under one reference with a multiplier of 10 print as 7.500.
        // The other columns are not summed: they come from the last entry of the group.
        rel.Escreve(n, 6, Format(QStringLiteral("%8.3f"), {soma * o.multiplicador}));
        rel.Escreve(n, 15, Format(QStringLiteral("%7.2f"), {cur(d.saldos.value(x.linha.componente))}));
        rel.Escreve(n, 23, x.componente.unidPad);
        rel.Escreve(n, 27, x.componente.referencia);
        rel.Escreve(n, 44, x.recuo() + x.componente.nome1.left(45));
        rel.Escreve(n, 90, x.componente.marca);
        rel.Escreve(n, 111, x.componente.origem);
        // Both formats start at column 113 but differ in width: first-level prices end at column
        // 121 and deeper ones at 122.
        if (o.custo) rel.Escreve(n, 113, Format(x.nivel() == 1 ? QStringLiteral("%9.2n") : QStringLiteral("%10.2n"), {cur(x.componente.precoEntr)}));
        rel.Escreve(n, 123, x.linha.codCor);
        rel.Escreve(n, 127, d.divisoes.value(x.componente.nivel4));
        rel.Escreve(n, 130, x.componente.din);
        // The second name takes a line of its own; advancing nLinhaAtual here keeps the next entry
        // from being written over it.
        if (!x.componente.nome2.isEmpty()) rel.Escreve(++rel.nLinhaAtual, 44, x.recuo() + QStringLiteral("*** ") + x.componente.nome2);
        // Cleared only after a group is printed; entries that do not close a group skip this
        // through the `continue` and keep adding.
        soma = 0;
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
