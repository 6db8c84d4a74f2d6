/*
 * Reads and writes technical sheets by branch, product code and complement. The list functions
 * close a table, set its range and open it again, so one table object can serve sheet after sheet.
 * IniciaLinha begins a line in the caller's dataset and GravaLinha stores it; GravaFicha stores
 * the header and can rebuild the lines' consumption rows. ReplicaFichaEmpresas copies what the
 * database holds, not what a dataset has in edit, so it belongs after a committed save.
 */
#include "techsheet/CadFichaTecnicaDados.h"
#include "core/PostaRegistro.h"
#include "data/BaseEmpresa.h"
#include "data/Tabelas.h"
#include "platform/db/TextSearch.h"
#include "techsheet/FichaRegras.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using db::Database;

namespace {
// The three placeholders are filled by chaveDe in this same order. A statement with a further
// value before the WHERE binds it ahead of the key, and one with a condition after it binds it
// behind.
const QString kOndeFicha = u" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?"_s;
QVariantList chaveDe(const ChaveFicha& k) { return {k.filial, k.codReduz, ComplementoFicha(k.complemento)}; }

// After a save undone by its transaction: the dataset back in editing with what was typed, so
// that the screen never shows as saved what the database does not hold. A failure to get there
// leaves it browsing; the save's own failure is the one told.
void voltaAEditar(const EdicaoGuardada& digitado)
{
    try {
        digitado.volta();
    } catch (const db::DbError&) {
    }
}

// The order of def.fields is also the order in which ReplicaFichaEmpresas reads and inserts the
// values, so both must come from the same definition.
QString listaCampos(const db::TableDef& def)
{
    QStringList c;
    for (const db::FieldDef& f : def.fields) c << f.name;
    return c.join(u", "_s);
}
} // namespace

// The fields are read by position: a column added to the SELECT goes at the end, or the indexes
// below must move with it.
std::optional<ProdutoFicha> LeProdutoFicha(Database& db, int filial, int codigo)
{
    db::Query q(db, u"SELECT Cod_Reduz, REFERENCIA, NOME1, NOME2, Nivel1, UNID_PAD, GRADE, Qtd_Conv, LISTA1 "
                    "FROM ESTPROMA WHERE Filial = :fil AND Cod_Reduz = :cod"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"cod"_s, codigo);
    q.Open();
    if (q.Eof()) return std::nullopt;
    ProdutoFicha p;
    p.codigo = q.Fields(0).AsInteger();
    p.referencia = q.Fields(1).AsString();
    p.nome1 = q.Fields(2).AsString();
    p.nome2 = q.Fields(3).AsString();
    p.nivel1 = q.Fields(4).AsString();
    p.unidade = q.Fields(5).AsString();
    p.grade = q.Fields(6).AsString() == u"1"_s;
    p.qtdConv = q.Fields(7).AsFloat();
    p.lista1 = Currency::fromDouble(q.Fields(8).AsFloat());
    return p;
}

bool ProdutoTemFicha(Database& db, int filial, int produto)
{
    return db.scalar(u"SELECT COUNT(*) FROM FICHATEC WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, produto}).toLongLong() > 0;
}

bool MarcasFicha::temFicha(int produto)
{
    // A "no" is cached as well as a "yes", so after a sheet is created or deleted the old answer
    // stands until limpa().
    auto i = cache_.find(produto);
    if (i == cache_.end()) i = cache_.insert(produto, ProdutoTemFicha(db_, filial_, produto));
    return *i;
}

std::unique_ptr<db::Table> TabelaProdutos(Database& db)
{
    // the list reads the columns it shows, not the whole product record
    return std::make_unique<db::Table>(db, u"ESTPROMA"_s, QStringList{u"Cod_Reduz"_s, u"REFERENCIA"_s, u"NOME1"_s, u"NOME2"_s});
}
std::unique_ptr<db::Table> TabelaFichas(Database& db) { return std::make_unique<db::Table>(db, u"FICHATEC"_s); }
std::unique_ptr<db::Table> TabelaItens(Database& db) { return std::make_unique<db::Table>(db, u"FICHATIT"_s); }
std::unique_ptr<db::Table> TabelaConsumo(Database& db)
{
    // The index is set here because MostraConsumo gives a range of four values, the sheet's key
    // and then the line's OrdComp.
    auto t = std::make_unique<db::Table>(db, u"CONSUMO"_s);
    t->SetIndexName(u"Ordem_do_Componente"_s);
    return t;
}

void MontaListaProdutos(db::Table& lista, int filial, bool soComFicha, int ordem)
{
    lista.Close();
    // Any order other than 2 and 3 goes without a named index.
    lista.SetIndexName(ordem == 2 ? u"Nome"_s : ordem == 3 ? u"referencia_do_produto"_s : QString());
    lista.SetRange({filial}, {filial});
    // The filter is set in both cases: a table that showed only products with a sheet would
    // otherwise keep that condition when the full list is asked for.
    if (soComFicha)
        lista.SetSqlFilter(u"Cod_Reduz IN (SELECT Cod_Reduz FROM FICHATEC WHERE Filial = ?)"_s, {filial});
    else
        lista.SetSqlFilter(QString());
    lista.Open();
}

bool PosicionaListaProdutos(db::Table& lista, int ordem, const QString& texto)
{
    if (texto.isEmpty() || !lista.Active()) return false;
    if (ordem == 1) {
        // A code must match whole: " 120 " finds product 120, while "12" does not stop at it. Text
        // that is not a whole number gives false without touching the list's position.
        bool ok = false;
        const qlonglong n = texto.trimmed().toLongLong(&ok);
        return ok && lista.Locate(u"Cod_Reduz"_s, n);
    }
    return lista.Locate(ordem == 3 ? u"REFERENCIA"_s : u"NOME1"_s, texto, db::LoPartialKey | db::LoCaseInsensitive);
}

void MostraFichas(db::Table& fichas, int filial, int produto)
{
    fichas.Close();
    // The range gives two values of the key and leaves the complement open, so all the product's
    // sheets show.
    fichas.SetRange({filial, produto}, {filial, produto});
    fichas.Open();
}

void MostraItens(db::Table& itens, const ChaveFicha& k)
{
    itens.Close();
    const QVariantList c = chaveDe(k);
    itens.SetRange(c, c);
    itens.Open();
}

void MostraConsumo(db::Table& consumo, const ChaveFicha& k, int ordComp)
{
    consumo.Close();
    const QVariantList c = chaveDe(k) + QVariantList{ordComp};
    consumo.SetRange(c, c);
    consumo.Open();
}

QList<Opcao> LeAplicacoes(Database& db)
{
    // Applications are read without a branch, unlike the rails below. The code breaks ties, so
    // equal descriptions keep a steady order.
    db::Query q(db, u"SELECT Cod_Aplica, DESC_APLIC FROM APLICA ORDER BY DESC_APLIC, Cod_Aplica"_s);
    q.SetUniDirectional(true);
    QList<Opcao> l;
    for (q.Open(); !q.Eof(); q.Next()) l << Opcao{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    return l;
}

QList<Opcao> LeTrilhos(Database& db, int filial)
{
    db::Query q(db, u"SELECT Cod_Trilho, Descricao FROM TRILHO WHERE Filial = :fil ORDER BY Descricao, Cod_Trilho"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetUniDirectional(true);
    QList<Opcao> l;
    for (q.Open(); !q.Eof(); q.Next()) l << Opcao{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    return l;
}

bool CriaFicha(Database& db, const ChaveFicha& k, const QString& trilhos)
{
    // The check, the header and its rails share one transaction, so a failure in the UPDATE does
    // not leave a header without its rails. The early return leaves before anything is written.
    db::Transaction t(db);
    if (ExisteFicha(db, k)) return false;
    InsereCabecalhoFicha(db, k);
    if (!trilhos.isEmpty()) db.exec(u"UPDATE FICHATEC SET Trilhos = ?"_s + kOndeFicha, QVariantList{trilhos} + chaveDe(k));
    t.commit();
    return true;
}

int ProximaOrdem(Database& db, const ChaveFicha& k)
{
    const QVariant m = db.scalar(u"SELECT MAX(OrdComp) FROM FICHATIT"_s + kOndeFicha, chaveDe(k));
    return m.isNull() ? 1 : m.toInt() + 1;
}

bool ExisteLinha(Database& db, const ChaveFicha& k, int ordComp)
{
    return db.scalar(u"SELECT COUNT(*) FROM FICHATIT"_s + kOndeFicha + u" AND OrdComp = ?"_s, chaveDe(k) + QVariantList{ordComp})
               .toLongLong()
           > 0;
}

// TipoItem is not set here. The quantity starts at 0, which GravaLinha answers with SemConsumo for
// a "COMP" line of a product without grid, and with ConsumoPorTamanho for a gridded one.
void IniciaLinha(db::Dataset& itens, const ChaveFicha& k, int ordComp, bool comOrdemImpressao, int aplicacao)
{
    itens.Append();
    itens.FieldByName(u"Filial"_s).SetValue(k.filial);
    itens.FieldByName(u"Cod_Reduz"_s).SetValue(k.codReduz);
    itens.FieldByName(u"COMPLFICHA"_s).SetValue(ComplementoFicha(k.complemento));
    itens.FieldByName(u"OrdComp"_s).SetValue(ordComp);
    if (comOrdemImpressao) itens.FieldByName(u"OrdemImpressao"_s).SetValue(ordComp);
    itens.FieldByName(u"APLICACAO"_s).SetValue(aplicacao);
    itens.FieldByName(u"Componente"_s).SetValue(0);
    itens.FieldByName(u"QUANTIDADE"_s).SetValue(0.0);
}

// The result is decided from the typed values before the post, and a quantity of 0 does not stop
// the save. For a gridded product, 0.25 gives Pronta and generates the consumption rows; 0 posts
// the line, generates none and gives ConsumoPorTamanho.
DepoisDaLinha GravaLinha(Database& db, db::Dataset& itens, const ChaveFicha& k, bool gradeProduto)
{
    const int ord = itens.FieldByName(u"OrdComp"_s).AsInteger();
    const double qtd = itens.FieldByName(u"QUANTIDADE"_s).AsFloat();
    DepoisDaLinha d = DepoisDaLinha::Pronta;
    if (!gradeProduto) {
        if (qtd == 0 && itens.FieldByName(u"TipoItem"_s).AsString() == u"COMP"_s) d = DepoisDaLinha::SemConsumo;
    } else if (qtd == 0) {
        d = DepoisDaLinha::ConsumoPorTamanho;
    }
    // Taken before Post, which ends the edit and with it the typed values that voltaAEditar needs.
    const EdicaoGuardada digitado(itens);
    try {
        db::Transaction t(db);
        itens.Post();
        // GeraConsumoGrade gets the line's key and not its quantity, so the line must be posted
        // first.
        if (gradeProduto && qtd != 0) GeraConsumoGrade(db, k, ord);
        t.commit();
    } catch (const db::DbError&) {
        // The transaction lives inside the try block, so it has already ended when the dataset
        // goes back to editing.
        voltaAEditar(digitado);
        throw;
    }
    return d;
}

// The checks that can refuse the save come before Post, so a returned message leaves the header in
// edit as it was. A nullopt means that all was committed.
std::optional<QString> GravaFicha(Database& db, db::Dataset& fichas, const ChaveFicha& k, const GravacaoFicha& g)
{
    QList<int> comQuantidade;
    Currency soma;
    {
        db::Query q(db, u"SELECT OrdComp, QUANTIDADE FROM FICHATIT WHERE Filial = :fil AND Cod_Reduz = :prod "
                        "AND COMPLFICHA = :compl ORDER BY OrdComp"_s);
        q.SetParam(u"fil"_s, k.filial);
        q.SetParam(u"prod"_s, k.codReduz);
        q.SetParam(u"compl"_s, ComplementoFicha(k.complemento));
        q.SetUniDirectional(true);
        for (q.Open(); !q.Eof(); q.Next()) {
            // Lines without a quantity are kept off this list, so that consumption typed by size
            // is not generated over. The sum takes in every line.
            if (q.Fields(1).AsFloat() > 0) comQuantidade << q.Fields(0).AsInteger();
            soma += q.Fields(1).AsCurrency();
        }
    }
    std::optional<PesoPlaca> placa;
    // Worked out before the transaction opens: a sum of 0 yields no value and ends the save here.
    if (g.calculaPlaca) {
        placa = PecasPorPlaca(soma);
        if (!placa) return u"A soma das quantidades da ficha é zero: os metros por kg não podem ser calculados."_s;
    }
    // Taken before PecasPorPlaca is filled in, so a failed save brings back the typed header
    // without the computed value.
    const EdicaoGuardada digitado(fichas);
    try {
        db::Transaction t(db);
        // a header that another user deleted meanwhile is not written again, nor copied elsewhere
        if (!ExisteFicha(db, k)) return FichaExcluida();
        // Must come before Post to be stored with the header.
        if (placa) fichas.FieldByName(u"PecasPorPlaca"_s).SetValue(placa->pecasPorPlaca.toDouble());
        fichas.Post();
        // A new sheet skips this step; GravaLinha generates the rows of a gridded line with a
        // quantity when that line is saved.
        if (g.alteracao && g.gradeProduto)
            for (int ord : comQuantidade) GeraConsumoGrade(db, k, ord);
        if (placa)
            db.exec(u"UPDATE ESTPROMA SET PESO = ? WHERE Filial = ? AND Cod_Reduz = ?"_s, {placa->peso.toDouble(), k.filial, k.codReduz});
        t.commit();
    } catch (const db::DbError&) {
        voltaAEditar(digitado);
        throw;
    }
    return std::nullopt;
}

// The text says that nothing was written, so it may be returned only before the first write.
QString FichaExcluida() { return u"Ficha não cadastrada: outro usuário a excluiu. Nada foi gravado."_s; }

void DescartaFichaNova(Database& db, const ChaveFicha& k) { ExcluiFicha(db, k); }

// The three tables are read into memory once, then written to one company after another. A failure
// while reading the source is thrown to the caller; one in a company, opening its database
// included, is added to the result and the loop goes on. The values are copied unchanged, Filial
// among them, so the same key finds the sheet in every company.
QStringList ReplicaFichaEmpresas(Database& db, const ChaveFicha& k, bool alteracao, const QList<EmpresaEntry>& empresas,
                                 int lojaAtual)
{
    struct Copia {
        const db::TableDef* def;
        QString campos, marcas;
        QList<QVariantList> linhas;
    };
    QList<Copia> copias;
    // Header, lines, consumption rows: the inserts follow this order, the deletes reverse it, and
    // the check for a missing sheet relies on the header being first.
    for (const db::TableDef* def : {&data::FICHATEC(), &data::FICHATIT(), &data::CONSUMO()}) {
        Copia c{def, listaCampos(*def), {}, {}};
        // One mark per column: a table of three fields gives "?, ?, ?".
        c.marcas = QStringList(QList<QString>(def->fields.size(), u"?"_s)).join(u", "_s);
        QSqlQuery& q = db.prepared(u"SELECT "_s + c.campos + u" FROM "_s + def->name + kOndeFicha);
        Database::bindAll(q, chaveDe(k));
        if (!q.exec()) db.raise(q);
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < def->fields.size(); ++i) v << q.value(i);
            c.linhas << v;
        }
        // Ends the result set, so that the prepared statement does not stay active while the
        // copies are written.
        q.finish();
        copias << c;
    }
    // a sheet that is gone has nothing to copy: the copies elsewhere stay as they are
    if (copias.first().linhas.isEmpty()) return {};
    QStringList falhas;
    for (const EmpresaEntry& e : empresas) {
        // Compared as numbers, so a Loja of "02" is skipped when the current store is 2.
        if (e.Loja.trimmed().toInt() == lojaAtual) continue;
        try {
            data::BaseEmpresa base(db, e.Diretorio);
            // A second guard beside the store number: with alteracao, the rows would otherwise be
            // deleted and inserted again in the source itself.
            if (base.ehAtual()) continue;
            Database& d = base.db();
            db::Transaction t(d);
            // the lines and rows go first, the header last; the copy comes in the other order
            if (alteracao)
                for (auto c = copias.crbegin(); c != copias.crend(); ++c)
                    d.exec(u"DELETE FROM "_s + c->def->name + kOndeFicha, chaveDe(k));
            for (const Copia& c : copias)
                for (const QVariantList& v : c.linhas)
                    d.exec(u"INSERT INTO "_s + c.def->name + u" ("_s + c.campos + u") VALUES ("_s + c.marcas + u")"_s, v);
            t.commit();
        } catch (const db::DbError& err) {
            // The directory stands in for a company without a name, so the message still tells
            // which one failed.
            falhas << (e.Nome.isEmpty() ? e.Diretorio : e.Nome) + u": "_s + err.message();
        }
    }
    return falhas;
}

void MontaConsultaComponentes(db::Query& q, const FiltroComponentes& f)
{
    QStringList sql{u"SELECT COD_REDUZ, REFERENCIA, NOME1"_s, u"  FROM ESTPROMA"_s, u" WHERE FILIAL = :fil"_s};
    q.Close();
    q.ClearParams();
    q.SetParam(u"fil"_s, f.filial);
    if (f.operacao) {
        // Level 90 marks an operation. NULL <> '90' is not true in SQL, so products without a
        // level need their own test to count as materials.
        sql << (*f.operacao ? u"AND NIVEL1 = :nivel"_s : u"AND (NIVEL1 IS NULL OR NIVEL1 <> :nivel)"_s);
        q.SetParam(u"nivel"_s, u"90"_s);
    }
    if (f.semFicha) sql << u"AND COD_REDUZ NOT IN (SELECT DISTINCT COD_REDUZ FROM FICHATEC WHERE FILIAL = :fil2)"_s;
    if (f.semFicha) q.SetParam(u"fil2"_s, f.filial);
    // Counts only the texts that were typed: with contendo2 alone its parameter is cont1, with
    // both they are cont1 and cont2, and a name must contain the two.
    int n = 0;
    for (const QString& texto : {f.contendo1, f.contendo2}) {
        if (texto.isEmpty()) continue;
        const QString p = u"cont%1"_s.arg(++n);
        sql << u"AND "_s + db::foldedLikeSql(q.database(), u"NOME1"_s, u":"_s + p);
        q.SetParam(p, db::likePattern(texto, db::TextMatch::Contains));
    }
    // an empty reference or name first on both engines (each puts NULL at its own end)
    sql << (f.ordem == 0   ? u"ORDER BY COD_REDUZ"_s
            : f.ordem == 1 ? u"ORDER BY REFERENCIA NULLS FIRST, COD_REDUZ"_s
                           : u"ORDER BY NOME1 NULLS FIRST, COD_REDUZ"_s);
    q.SetSQL(sql.join(u'\n'));
    q.Open();
}

// A product without a positive balance is absent from the hash rather than present with 0.
// Negative rows are left out, not subtracted: balances of 5, -2 and 3 give 8.
QHash<int, double> SaldosBenef(Database& db)
{
    db::Query q(db, u"SELECT Cod_Reduz, SUM(Saldo) FROM BENEF WHERE DCodClifor = 0 AND Saldo > 0 GROUP BY Cod_Reduz"_s);
    q.SetUniDirectional(true);
    QHash<int, double> s;
    for (q.Open(); !q.Eof(); q.Next()) s.insert(q.Fields(0).AsInteger(), q.Fields(1).AsFloat());
    return s;
}

} // namespace pcp::techsheet
