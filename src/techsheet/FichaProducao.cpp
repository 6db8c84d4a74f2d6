/*
 * Copies a product's first technical sheet into a numbered production sheet, adds lines to it,
 * deletes it and lays it out for print. Units, names and prices of the components are stored in
 * FICHAPRODIT at creation, so the print takes them from there and later changes to the product
 * records do not reach it. New numbers start from the highest stored one plus one, and a key
 * violation is the sign that another user took the number. Printing has two steps: a database read
 * fills a plain structure, then the layout works from that structure alone.
 */
#include "techsheet/FichaProducao.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "techsheet/FichaTecnica.h"
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

// Stops at the first success, so `tenta` may do the insert itself. With inicial 8 and 50 attempts
// it goes through 8 to 57; with `tentativas` 0 or less it never calls `tenta`.
std::optional<int> ProximoNumeroLivre(int inicial, int tentativas, const std::function<bool(int)>& tenta)
{
    for (int i = 0; i < tentativas; ++i)
        if (tenta(inicial + i)) return inicial + i;
    return std::nullopt;
}

namespace {

// Inserts with the number as the last bound value; false on a key that someone else holds.
bool insereNumerado(db::Database& db, const QString& sql, QVariantList binds, int numero)
{
    // The statement must have its number placeholder last. `binds` is a copy, so the caller's list
    // does not grow from one attempt to the next.
    binds << numero;
    db.begin();
    // Each attempt has its own transaction, closed on every path, so the next number starts in a
    // new one. Just the key violation becomes false; other errors are rethrown with their type,
    // since a different number would not cure them.
    try {
        db.exec(sql, binds);
        db.commit();
        return true;
    } catch (const db::KeyViolation&) {
        db.rollback();
        return false;
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace

QString FalhaNumeroLinha()
{
    return u"Não foi possível numerar a nova linha da ficha de produção: outros usuários estão incluindo linhas. Tente de novo."_s;
}

// Header and lines are written in one transaction per attempt, and a collision on the code starts
// over with a new one.
int CriaFichaProducao(db::Database& db, int filial, qint64 produto, const QDate& hoje)
{
    const QString nome = db.scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, produto}).toString();
    for (int tentativa = 0; tentativa < kTentativasNumero; ++tentativa) {
        db::Transaction t(db);
        // Read again in each attempt, so it can follow codes committed meanwhile. There is no
        // branch filter: codes run through all branches. An empty table gives NULL, which becomes
        // 0, and the first code is 1.
        const int codigo = db.scalar(u"SELECT MAX(Codigo) FROM FICHAPROD"_s).toInt() + 1;
        // Covers the header insert alone. A key violation from a line insert leaves the function
        // at once, because another sheet code would not settle it.
        try {
            db.exec(u"INSERT INTO FICHAPROD (Filial, Codigo, DataCadastro, Cod_Reduz, Quantidade, Descricao) VALUES (?, ?, ?, ?, 1, ?)"_s,
                    {filial, codigo, db.toStorage(db::FieldKind::Date, hoje), produto, nome.isEmpty() ? u""_s : nome});
        } catch (const db::KeyViolation&) {
            continue;   // another user took the code: the next one
        }
        // the product's first sheet, its lines in OrdComp order
        const QVariant primeira = db.scalar(u"SELECT MIN(COMPLFICHA) FROM FICHATEC WHERE Filial = ? AND Cod_Reduz = ?"_s,
                                            {filial, produto});
        // Rows are collected and the query finished before the inserts begin, so no open result is
        // left on the connection while it writes. The LEFT JOIN keeps a line whose component has
        // no product record, with price 0; names are cut to 60 characters.
        QList<QVariantList> linhas;
        if (!primeira.isNull()) {   // a product without a sheet gives a sheet without lines
            const QString complemento = primeira.toString();
            QSqlQuery& q = db.prepared(u"SELECT t.OrdComp, t.Componente, c.UNID_PAD, c.NOME1, t.QUANTIDADE, c.LISTA1 FROM FICHATIT t "
                                       "LEFT JOIN ESTPROMA c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Componente "
                                       "WHERE t.Filial = ? AND t.Cod_Reduz = ? AND t.COMPLFICHA = ? ORDER BY t.OrdComp"_s);
            db::Database::bindAll(q, {filial, produto, complemento});
            if (!q.exec()) db.raise(q);
            while (q.next())
                linhas << QVariantList{filial, codigo, q.value(0), q.value(1), q.value(2).toString(), q.value(3).toString().left(60),
                                       q.value(4).toDouble(), Currency::fromDouble(q.value(5).toDouble()).toDouble()};
            q.finish();
        }
        for (const QVariantList& l : linhas)
            db.exec(u"INSERT INTO FICHAPRODIT (Filial, Cod_Ficha, Num_Item, Componente, UnidPad, Descricao, Quantidade, PrecoUnit) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    l);
        t.commit();
        return codigo;
    }
    // Reached when kTentativasNumero codes in a row were taken.
    throw db::KeyViolation();
}

std::optional<int> IncluiLinhaFichaProducao(db::Database& db, int filial, int codigo)
{
    const int ultimo = db.scalar(u"SELECT MAX(Num_Item) FROM FICHAPRODIT WHERE Filial = ? AND Cod_Ficha = ?"_s, {filial, codigo}).toInt();
    const QString sql = u"INSERT INTO FICHAPRODIT (Filial, Cod_Ficha, Num_Item) VALUES (?, ?, ?)"_s;
    return ProximoNumeroLivre(ultimo + 1, kTentativasNumero,
                              [&](int n) { return insereNumerado(db, sql, {filial, codigo}, n); });
}

bool ExcluiFichaProducao(db::Database& db, int filial, int codigo)
{
    db::Transaction t(db);
    const QVariantList ficha{filial, codigo};
    // Both reservations come before the first DELETE, so a header or line held by someone else
    // stops the work while the sheet is still whole.
    ReservaParaLote(db, u"FICHAPROD"_s, u"SELECT Filial, Codigo FROM FICHAPROD WHERE Filial = ? AND Codigo = ?"_s, ficha);
    ReservaParaLote(db, u"FICHAPRODIT"_s, u"SELECT Filial, Cod_Ficha, Num_Item FROM FICHAPRODIT WHERE Filial = ? AND Cod_Ficha = ?"_s,
                    ficha);
    db.exec(u"DELETE FROM FICHAPRODIT WHERE Filial = ? AND Cod_Ficha = ?"_s, ficha);
    // With no header row deleted, the function returns without committing, so the DELETE on the
    // lines is not committed either.
    if (db.exec(u"DELETE FROM FICHAPROD WHERE Filial = ? AND Codigo = ?"_s, ficha) == 0) return false;
    t.commit();
    return true;
}

// Steps through the query itself so that a missing product (no value) stays distinct from a
// product whose name is empty.
std::optional<QString> NomeDoComponente(db::Database& db, int filial, qint64 componente)
{
    QSqlQuery& q = db.prepared(u"SELECT NOME1 FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s);
    db::Database::bindAll(q, {filial, componente});
    if (!q.exec()) db.raise(q);
    std::optional<QString> nome;
    if (q.next()) nome = q.value(0).toString();
    q.finish();
    return nome;
}

ConsultaComponentes ConsultaComponentesFichaProducao()
{
    // The two pieces stay apart so that the caller can join them or add conditions. The select has
    // no branch filter, so a code present in two branches comes up twice.
    return {u" SELECT Cod_Reduz as Codigo, Nome1 as Descricao FROM ESTPROMA Estproma "_s, u"where SITUACAO = '1'"_s};
}

std::unique_ptr<db::Table> TabelaFichasProducao(db::Database& db)
{
    auto t = std::make_unique<db::Table>(db, u"FICHAPROD"_s);
    t->setObjectName(u"tbFichaProd"_s);
    return t;
}

std::unique_ptr<db::Table> TabelaLinhasFichaProducao(db::Database& db, db::Table& fichas)
{
    auto t = std::make_unique<db::Table>(db, u"FICHAPRODIT"_s);
    t->setObjectName(u"tbFichaProdIt"_s);
    // These are the header's field names; in the line table the sheet code is called Cod_Ficha.
    t->SetMasterSource(&fichas, {u"Filial"_s, u"Codigo"_s});
    return t;
}

// A product or branch without a record raises no error: its fields keep their defaults and the
// print goes on without them.
FichaProducaoImpressao LeFichaProducao(db::Database& db, int filial, int codigo)
{
    FichaProducaoImpressao f;
    f.codigo = codigo;
    f.produto = db.scalar(u"SELECT Cod_Reduz FROM FICHAPROD WHERE Filial = ? AND Codigo = ?"_s, {filial, codigo}).toLongLong();
    {
        QSqlQuery& q = db.prepared(u"SELECT REFERENCIA, NOME1 FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s);
        db::Database::bindAll(q, {filial, f.produto});
        if (!q.exec()) db.raise(q);
        if (q.next()) {
            f.referencia = q.value(0).toString();
            f.nome1 = q.value(1).toString();
        }
        q.finish();
    }
    {
        QSqlQuery& q = db.prepared(u"SELECT NOME, Logomarca FROM FILIAL WHERE Filial = ?"_s);
        db::Database::bindAll(q, {filial});
        if (!q.exec()) db.raise(q);
        if (q.next()) {
            f.nomeFilial = q.value(0).toString();
            // Data that is not a readable image leaves `logo` null, and RelatorioFichaProducao
            // then hides the picture.
            f.logo.loadFromData(db.fromStorage(db::FieldKind::Blob, q.value(1)).toByteArray());
        }
        q.finish();
    }
    QSqlQuery& q = db.prepared(u"SELECT Num_Item, Componente, Descricao, UnidPad, Quantidade, PrecoUnit FROM FICHAPRODIT "
                               "WHERE Filial = ? AND Cod_Ficha = ? ORDER BY Num_Item"_s);
    db::Database::bindAll(q, {filial, codigo});
    if (!q.exec()) db.raise(q);
    while (q.next())
        f.linhas << LinhaFichaProducao{q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                                       q.value(4).toDouble(), Currency::fromDouble(q.value(5).toDouble())};
    q.finish();
    return f;
}

std::unique_ptr<report::Report> RelatorioFichaProducao(const FichaProducaoImpressao& f)
{
    using namespace report;
    auto r = std::make_unique<Report>(u"rlFichaProducao"_s);
    r->title = u"Ficha de Produção"_s;
    r->previewSavesRtf = true;
    r->setPaper(Paper::A4);
    r->setMargins(10, 10, 10, 10);
    r->font.family = u"Arial"_s;
    r->font.pointSize = 8;
    // The names must stay in the order of the values given to addRow, and the detail fields and
    // the sum find their columns by these names.
    auto fonte = std::make_shared<MemoryRowSource>(
        QStringList{u"Num_Item"_s, u"Componente"_s, u"Descricao"_s, u"Quantidade"_s, u"UnidPad"_s, u"PrecoUnit"_s, u"Total"_s});
    for (const LinhaFichaProducao& l : f.linhas)
        fonte->addRow(QVariantList{l.numItem, l.componente, l.descricao, l.quantidade, l.unidade, l.precoUnit.toDouble(), l.total()});
    r->setSource(fonte);

    // Measures are in millimetres: A4 is 210 wide, less two margins of 10, which leaves the 190
    // that the header, the columns and the rule fill.
    Band& cab = r->addBand(BandKind::PageHeader, u"Cabecalho"_s, 30);
    Image& logo = cab.addImage(u"imgLogo"_s, {0, 0, 30, 15});
    logo.picture = f.logo;
    logo.fit = ImageFit::KeepAspect;
    logo.visible = !f.logo.isNull();
    cab.addLabel(u"lbNomeFilial"_s, {32, 0, 158, 6}, f.nomeFilial).font.bold = true;
    Label& titulo = cab.addLabel(u"lbTitulo"_s, {32, 7, 158, 7}, u"FICHA DE PRODUÇÃO"_s);
    titulo.font.pointSize = 12;
    titulo.font.bold = true;
    cab.addLabel(u"lbProduto"_s, {0, 17, 190, 5},
                 u"COD.: "_s + QString::number(f.produto) + u"  -  "_s + u"REF.: "_s + f.referencia + u"  -  "_s + u"DESCR.: "_s + f.nome1)
        .font.bold = true;
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        const char* mascara;
    };
    // Each column starts 1 after the end of the one before (0 + 8, then 9), and the last ends at
    // 162 + 28 = 190. `campo` must name a column of the row source.
    const QList<Coluna> colunas{{"It.", "Num_Item", 0, 8, "000"},
                                {"Codigo", "Componente", 9, 14, "000000"},
                                {"Descrição do Componente", "Descricao", 24, 78, ""},
                                {"Und", "UnidPad", 103, 10, ""},
                                {"Consumo", "Quantidade", 114, 22, "###,##0.000"},
                                {"Preço Un.", "PrecoUnit", 137, 24, "###,##0.00"},
                                {"Preço Tot.", "Total", 162, 28, "###,##0.00"}};
    Band& det = r->detail(u"Detalhe"_s, 5);
    // One pass places the heading in the page header and the value in the detail band with the
    // same x and width, so the two cannot drift apart.
    for (const Coluna& c : colunas) {
        const QString campo = QString::fromLatin1(c.campo);
        Label& t = cab.addLabel(u"lb"_s + campo, {c.x, 24, c.w, 5}, QString::fromUtf8(c.titulo));
        t.font.bold = true;
        FieldText& v = det.addField(u"db"_s + campo, {c.x, 0, c.w, 5}, campo, QString::fromLatin1(c.mascara));
        // A mask with a 0 marks a numeric column, whose heading and values go to the right; the
        // others keep the default alignment.
        if (QByteArray(c.mascara).contains('0')) t.align = v.align = Qt::AlignRight;
    }
    cab.addHLine(u"lnTitulos"_s, 0, 29.5, 190);
    Band& soma = r->addBand(BandKind::Summary, u"Resumo"_s, 7);
    soma.addLabel(u"lbTotalGeral"_s, {120, 1, 40, 5}, u"Total Geral: "_s).font.bold = true;
    // Adds the unrounded line totals, so it can differ by cents from the sum of the printed ones:
    // two lines of 0.004 print as 0.00 each but add up to 0.01. Its right edge, 160 + 30, meets
    // that of the Total column.
    soma.addSum(u"sumTotal"_s, {160, 1, 30, 5}, u"Total"_s, u"####,##0.00"_s).align = Qt::AlignRight;
    return r;
}

} // namespace pcp::techsheet
