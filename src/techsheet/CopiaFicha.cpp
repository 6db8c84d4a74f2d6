/*
 * Copies a technical sheet, with its lines and consumption rows, to another product or complement,
 * and provides the list and search used to choose the source. CopiaFicha checks the product and
 * both sheets, then copies FICHATEC, FICHATIT and CONSUMO in that order through copiaLinhas, which
 * builds its SQL from the declared fields of the table. It all shares one transaction, and a
 * database error raised while copying comes back as a refused result instead of an exception.
 * PosicaoFichaNaLista answers with an index that holds only for the list it was given, in that
 * order.
 */
#include "techsheet/CopiaFicha.h"
#include "platform/db/TextSearch.h"
#include "platform/text/Format.h"
#include <QHash>

namespace pcp::techsheet {

QList<FichaDaLista> ListaFichasParaCopia(db::Database& db, int filial, OrdemFichas ordem)
{
    QString ordenacao;
    switch (ordem) {
    case OrdemFichas::Codigo: ordenacao = QStringLiteral(" ORDER BY F.Cod_Reduz, F.COMPLFICHA"); break;
    case OrdemFichas::Nome: ordenacao = QStringLiteral(" ORDER BY E.Nome1, F.Cod_Reduz, F.COMPLFICHA"); break;
    case OrdemFichas::Referencia: ordenacao = QStringLiteral(" ORDER BY E.Referencia, F.Cod_Reduz, F.COMPLFICHA"); break;
    }
    // The inner join leaves out a sheet whose product has no ESTPROMA row in the same branch. The
    // ORDER BY is joined on as fixed text because a column name cannot be a bound value.
    QSqlQuery& q = db.prepared(QStringLiteral("SELECT F.Filial, F.Cod_Reduz, F.COMPLFICHA, E.Nome1, E.Referencia "
                                              "FROM FICHATEC F JOIN ESTPROMA E ON E.Filial = F.Filial AND E.Cod_Reduz = F.Cod_Reduz "
                                              "WHERE F.Filial = ?")
                               + ordenacao);
    db::Database::bindAll(q, {filial});
    if (!q.exec()) db.raise(q);
    QList<FichaDaLista> lista;
    while (q.next())
        lista.append({q.value(0).toInt(), q.value(1).toInt(), ComplementoFicha(q.value(2).toString()), q.value(3).toString(),
                      q.value(4).toString()});
    q.finish();
    return lista;
}

int PosicaoFichaNaLista(const QList<FichaDaLista>& lista, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return -1;
    // A number that is no product code in the list falls through to the prefix search: with no
    // product 120, the text "120" can still find the reference "1204".
    if (const auto codigo = StrToInt(t)) {
        for (int i = 0; i < lista.size(); ++i)
            if (lista[i].codReduz == *codigo) return i;
    }
    for (int i = 0; i < lista.size(); ++i)
        if (db::textMatches(lista[i].nome, t, db::TextMatch::Prefix, true)
            || db::textMatches(lista[i].referencia, t, db::TextMatch::Prefix, true))
            return i;
    return -1;
}

namespace {

const db::TableDef& declarada(db::Database& db, const QString& tabela)
{
    const db::TableDef* def = db.tableDef(tabela);
    if (!def) throw db::DbError(QStringLiteral("Tabela %1 não declarada").arg(tabela));
    return *def;
}

// Inserts a copy of each row of `tabela` that `onde` chooses, every declared field by name, with
// the fields of `novos` (upper-cased names) taking the values given. Gives the rows copied.
int copiaLinhas(db::Database& db, const QString& tabela, const QString& onde, const QVariantList& binds,
                const QHash<QString, QVariant>& novos)
{
    // `onde` is appended straight after the table name, so it must bring its own leading space and
    // WHERE, with `binds` in the order of its marks.
    const db::TableDef& def = declarada(db, tabela);
    QStringList campos, marcas;
    for (const db::FieldDef& f : def.fields) {
        campos << f.name;
        marcas << QStringLiteral("?");
    }
    // The rows are all read and the query finished before the first INSERT, so the copies, which
    // land in the same table, cannot turn up in the SELECT that feeds them.
    QList<QVariantList> linhas;
    {
        QSqlQuery& q = db.prepared(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela
                                   + onde + QStringLiteral(" ORDER BY ") + def.primaryKey.join(QStringLiteral(", ")));
        db::Database::bindAll(q, binds);
        if (!q.exec()) db.raise(q);
        while (q.next()) {
            QVariantList valores;
            for (int i = 0; i < def.fields.size(); ++i) {
                // The lookup is in upper case, so a lower-case key in `novos` would not match and
                // the old value would be copied. A replaced value is converted for the field's
                // kind; the others go back as they were read.
                const auto novo = novos.constFind(def.fields[i].name.toUpper());
                valores << (novo != novos.constEnd() ? db.toStorage(def.fields[i].kind, *novo) : q.value(i));
            }
            linhas.append(valores);
        }
        q.finish();
    }
    const QString insere = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + campos.join(QStringLiteral(", "))
                           + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    for (const QVariantList& valores : linhas) db.exec(insere, valores);
    return int(linhas.size());
}

// Starts from a fresh result, so a copy that fails halfway reports zero lines and consumptions
// even when some had been counted.
ResultadoCopia recusa(EstadoCopia estado, const QString& mensagem)
{
    ResultadoCopia r;
    r.estado = estado;
    r.mensagem = mensagem;
    return r;
}

} // namespace

ResultadoCopia CopiaFicha(db::Database& db, const ChaveFicha& origem, int produtoDestino, const QString& complementoDestino,
                          const QDate& hoje, const std::function<void(int, int)>& progresso)
{
    const ChaveFicha destino{origem.filial, produtoDestino, ComplementoFicha(complementoDestino)};
    const QString doOrigem = ComplementoFicha(origem.complemento);
    // Opened before the checks, so they run in the same transaction as the copy; the refusals
    // below return without a commit.
    db::Transaction t(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"), {destino.filial, produtoDestino})
            .toInt()
        == 0)
        return recusa(EstadoCopia::ProdutoNaoCadastrado, QStringLiteral("Produto não cadastrado"));
    if (!ExisteFicha(db, origem)) return recusa(EstadoCopia::FichaNaoCadastrada, QStringLiteral("Ficha não cadastrada"));
    if (ExisteFicha(db, destino)) return recusa(EstadoCopia::FichaJaExiste, QStringLiteral("Ficha já existe"));

    const QString daFicha = QStringLiteral(" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?");
    const QVariantList chaveOrigem{origem.filial, origem.codReduz, doOrigem};
    QHash<QString, QVariant> novos{{QStringLiteral("COD_REDUZ"), produtoDestino}, {QStringLiteral("COMPLFICHA"), destino.complemento}};
    ResultadoCopia r;
    try {
        {
            // The date goes into a separate set of values, so it is replaced in the header only
            // and not in the lines or consumptions.
            QHash<QString, QVariant> cabecalho = novos;
            cabecalho.insert(QStringLiteral("DATACAD"), hoje);
            copiaLinhas(db, QStringLiteral("FICHATEC"), daFicha, chaveOrigem, cabecalho);
        }
        QList<std::pair<int, int>> linhas;   // OrdComp, Componente
        {
            QSqlQuery& q = db.prepared(QStringLiteral("SELECT OrdComp, Componente FROM FICHATIT") + daFicha
                                       + QStringLiteral(" ORDER BY OrdComp"));
            db::Database::bindAll(q, chaveOrigem);
            if (!q.exec()) db.raise(q);
            while (q.next()) linhas.append({q.value(0).toInt(), q.value(1).toInt()});
            q.finish();
        }
        const QString daLinha = daFicha + QStringLiteral(" AND OrdComp = ?");
        for (const auto& [ord, componente] : linhas) {
            r.linhas += copiaLinhas(db, QStringLiteral("FICHATIT"), daLinha, chaveOrigem + QVariantList{ord}, novos);
            // rows left under the destination line (by a sheet deleted or cancelled before) give way
            db.exec(QStringLiteral("DELETE FROM CONSUMO") + daLinha, {destino.filial, destino.codReduz, destino.complemento, ord});
            r.consumos += copiaLinhas(db, QStringLiteral("CONSUMO"), daLinha + QStringLiteral(" AND Componente = ?"),
                                      chaveOrigem + QVariantList{ord, componente}, novos);
            if (progresso) progresso(ord, int(linhas.size()));
        }
        t.commit();
    } catch (const db::DbError& e) {
        // the transaction is undone when t goes: no header without its lines, no line without its header
        return recusa(EstadoCopia::Recusada, QStringLiteral("Erro ao copiar a ficha técnica - ") + e.message());
    }
    r.estado = EstadoCopia::Copiada;
    return r;
}

} // namespace pcp::techsheet
