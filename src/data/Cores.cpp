/*
 * Defines the CORES table, finds where a colour is still in use and copies a saved colour into the
 * databases of other stores. UsosDaCor walks the companies that EmpresasDaCorDe took from the run
 * state and gathers their counts into one warning. ReplicaCoresLojas reads the row back from the
 * current database, so the colour must be saved before the call, and then writes it to the store
 * folders it is given. Both return an empty string when there is nothing to report.
 */
#include "data/Cores.h"
#include "data/BaseEmpresa.h"
#include "data/FieldList.h"
#include "core/RunState.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace pcp::data {

using db::DbError;

const db::TableDef& CORES()
{
    // Built once, on the first call, so the returned reference stays valid. ReplicaCoresLojas
    // takes its column list from here, so a field added here is replicated too.
    static const db::TableDef t = makeTable(QStringLiteral("CORES"), "Codigo:i Descricao:t35 ",
                                            {QStringLiteral("Codigo")},
                                            {db::IndexDef{QStringLiteral("Descricao"), {QStringLiteral("Descricao")}}});
    return t;
}

namespace {

struct UsoCor {
    const char* tabela;
    const char* texto;
};
// Each text starts with a blank because it is appended straight after the count.
const UsoCor kUsos[] = {
    {"NOTAI", " ocorrencia(s) da cor selecionada em itens de nota fiscal"},
    {"PDCPI", " ocorrencia(s) da cor selecionada em itens de pedidos"},
    {"SLDPR", " ocorrencia(s) da cor selecionada em itens de Saldo de estoque"},
};

// The lines of one company ("" when the colour is not used there).
QString usosNaBase(db::Database& base, int cor)
{
    QString linhas;
    for (const UsoCor& u : kUsos) {
        // A table name cannot be a bound parameter, so it is put into the text from the constants
        // above; the colour is bound.
        const qint64 n = base.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cod_Deposi = ?")
                                         .arg(QString::fromLatin1(u.tabela)),
                                     {cor})
                             .toLongLong();
        if (n > 0) linhas += u"\rEncontrada(s) "_s + QString::number(n) + QString::fromUtf8(u.texto);
    }
    return linhas;
}

} // namespace

EmpresasDaCor EmpresasDaCorDe(const RunState& run)
{
    EmpresasDaCor e;
    // Keeps the count within the entries that exist: a total of 5 with 3 entries gives 3, a
    // negative one gives 0.
    const int total = qBound(0, run.nTotEmpresas, int(run.aEmpresas.size()));
    for (int i = 0; i < total; ++i) e.lista << run.aEmpresas[i];
    e.nomeAtual = run.cNomeEmpresa;
    return e;
}

QString UsosDaCor(db::Database& db, int cor, const EmpresasDaCor& empresas)
{
    QString blocos;
    // A company without lines adds no heading, so blocos stays empty until a use is found.
    auto bloco = [&](const QString& nome, const QString& linhas) {
        if (!linhas.isEmpty()) blocos += u"\r\rBase : "_s + nome + u"\r"_s + linhas;
    };
    if (empresas.lista.isEmpty()) {
        // without a company list the colour is still looked for in the company itself
        bloco(empresas.nomeAtual, usosNaBase(db, cor));
    }
    for (const EmpresaEntry& e : empresas.lista) {
        BaseEmpresa base(db, e.Diretorio);
        bloco(e.Nome, usosNaBase(base.db(), cor));
    }
    if (blocos.isEmpty()) return QString();
    return u"Uma ou mais ocorrências impedem que a cor seja excluida : "_s + QStringLiteral("\r\r") + blocos;
}

QString ArquivoConfiguracaoCores() { return QDir(ProgramDir()).filePath(QStringLiteral("ConfigQuarvo.ini")); }

QStringList LojasReplicacaoCores()
{
    const IniFile ini(ArquivoConfiguracaoCores());
    // A missing key and an empty value differ: the first gives the default folders, the second
    // falls through to the split and yields an empty list.
    if (!ini.ValueExists(QStringLiteral("Cores"), QStringLiteral("LojasReplicacao"))) {
        QStringList lojas;
        for (int n = 1; n <= 7; ++n) lojas << QStringLiteral("Loja0%1").arg(n);
        return lojas;
    }
    QStringList lojas;
    // Blank pieces are dropped: "Loja01; ;Loja03" gives two folders.
    for (const QString& s : ini.ReadString(QStringLiteral("Cores"), QStringLiteral("LojasReplicacao")).split(u';'))
        if (!s.trimmed().isEmpty()) lojas << s.trimmed();
    return lojas;
}

QString ReplicaCoresLojas(db::Database& db, int codigo, const QStringList& lojas)
{
    const db::TableDef& def = CORES();
    QStringList campos;
    for (const db::FieldDef& f : def.fields) campos << f.name;
    const QString lista = campos.join(u", "_s);
    QVariantList valores;
    try {
        QSqlQuery& q = db.prepared(u"SELECT "_s + lista + u" FROM CORES WHERE Codigo = ?"_s);
        db::Database::bindAll(q, {codigo});
        if (!q.exec()) db.raise(q);
        if (!q.next()) {
            q.finish();
            return QString();   // nothing saved under that code: no store is touched
        }
        // Values are read by position, in the same field order that built lista, so the INSERT
        // below pairs them correctly.
        for (int i = 0; i < def.fields.size(); ++i) valores << q.value(i);
        q.finish();
    } catch (const DbError& e) {
        return e.message();
    }
    // One marker per column, so two fields give "?, ?".
    const QString marcas = QStringList(QList<QString>(campos.size(), QStringLiteral("?"))).join(u", "_s);
    for (const QString& loja : lojas) {
        try {
            BaseEmpresa base(db, loja);
            if (base.ehAtual()) continue;
            db::Database& d = base.db();
            // Opened inside the loop, so a failure in one store leaves the commits of earlier
            // stores standing.
            db::Transaction t(d);
            d.exec(QStringLiteral("DELETE FROM CORES WHERE Codigo = ?"), {codigo});
            d.exec(u"INSERT INTO CORES ("_s + lista + u") VALUES ("_s + marcas + u")"_s, valores);
            t.commit();
        } catch (const DbError& e) {
            return e.message();
        }
    }
    return QString();
}

QString ReplicaCoresLojas(db::Database& db, int codigo) { return ReplicaCoresLojas(db, codigo, LojasReplicacaoCores()); }

} // namespace pcp::data
