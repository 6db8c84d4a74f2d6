#include "data/CopiaParaPostgreSQL.h"
#include "core/TabelasMensais.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaPlan.h"
#include "platform/db/Statistics.h"
#include "platform/text/Currency.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <optional>

namespace pcp::data {

using pcp::db::Database;
using pcp::db::DbError;
using pcp::db::Engine;
using pcp::db::FieldDef;
using pcp::db::FieldKind;
using pcp::db::TableDef;

qint64 CopiaEmpresa::registros() const
{
    qint64 n = 0;
    for (const auto& c : contagens) n += c.origem;
    return n;
}

namespace {

// A value of the file that would not reach the server as itself; its message is the refusal.
class ValorRecusado : public DbError {
public:
    using DbError::DbError;
};

qint64 contaRegistros(Database& db, const QString& tabela)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toLongLong();
}

// The tables of an SQLite company database, apart from the engine's and the schema's own.
QStringList tabelasDoArquivo(Database& db)
{
    QStringList l;
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                       "AND lower(name) <> 'pcp_versao' ORDER BY name");
    if (!q.exec(sql)) db.raise(q, sql);
    while (q.next()) l << q.value(0).toString();
    return l;
}

// A table of the file and the declaration it is copied by: one of the company's tables, or one
// the program makes a month at a time (made on the server as the program makes it).
struct TabelaACopiar {
    TableDef def;
    const TabelaMensal* mensal = nullptr;
};

const TableDef* declarada(const QString& nome)
{
    for (const TableDef& t : esquemaEmpresa().tables())
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The tables to copy, the company's in the order of the schema and then those of the months;
// throws what of the source this program would not carry over: a table or column it does not know.
QList<TabelaACopiar> tabelasACopiar(Database& origem, const QString& arquivo)
{
    const QStringList presentes = tabelasDoArquivo(origem);
    QList<TabelaACopiar> l;
    for (const TableDef& t : esquemaEmpresa().tables())
        if (presentes.contains(t.name, Qt::CaseInsensitive)) l.append({t, nullptr});
    for (const QString& t : presentes) {
        if (declarada(t)) continue;
        const TabelaMensal* m = tabelaMensal(t);
        if (!m) throw DbError(QStringLiteral("Em %1, a tabela %2 não é conhecida deste programa.").arg(arquivo, t));
        l.append({m->declaracao(t), m});
    }
    for (const TabelaACopiar& t : std::as_const(l))
        for (const QString& c : origem.existingColumns(t.def.name))
            if (!t.def.field(c))
                throw DbError(QStringLiteral("Em %1, a coluna %2 da tabela %3 não é conhecida deste programa.")
                                  .arg(arquivo, c, t.def.name));
    return l;
}

// Characters as the server counts them (a character beyond 16 bits is one, not two).
qsizetype caracteres(const QString& s)
{
    qsizetype n = s.size();
    for (const QChar c : s)
        if (c.isLowSurrogate()) --n;
    return n;
}

// The text a value of the file holds, without a copy.
const QString& textoDe(const QVariant& v) { return *static_cast<const QString*>(v.constData()); }

// Why a value of the file (`v`, read by its field's kind as `lido`: Database::fromStorage) would
// not come back as itself; empty when it would. The program writes a boolean as 0 or 1 and a
// date, time or date-time as ISO text (Database::toStorage); the engine keeps what a column's
// affinity cannot convert as it came, so a number column holding text, or a text that is no
// date, is damage or foreign data.
QString naoCabe(const FieldDef& f, const QVariant& v, const QVariant& lido)
{
    if (v.isNull()) return {};
    const int tipo = v.typeId();
    const bool inteiro = tipo == QMetaType::LongLong || tipo == QMetaType::Int;
    const bool real = tipo == QMetaType::Double;
    const bool texto = tipo == QMetaType::QString;
    switch (f.kind) {
    case FieldKind::Integer: {
        if (!inteiro) return QStringLiteral("não é um número inteiro");
        const qint64 n = v.toLongLong();
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return QStringLiteral("não cabe num número inteiro (de -2147483648 a 2147483647)");
        return {};
    }
    case FieldKind::LargeInt: return inteiro ? QString() : QStringLiteral("não é um número inteiro");
    case FieldKind::Float:
    case FieldKind::Currency: {
        if (!inteiro && !real) return QStringLiteral("não é um número");
        if (inteiro && std::llabs(v.toLongLong()) > (qint64(1) << 53))
            return QStringLiteral("tem mais dígitos do que um número de ponto flutuante guarda");
        if (f.kind == FieldKind::Currency) {
            // the kind keeps four decimals; its largest amount fits the server's column
            static const double maior = Currency::fromRaw(std::numeric_limits<std::int64_t>::max()).toDouble();
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > maior) return QStringLiteral("passa do maior valor da coluna");
        }
        return {};
    }
    case FieldKind::Boolean:
        if (inteiro && (v.toLongLong() == 0 || v.toLongLong() == 1)) return {};
        // the text Database::fromStorage reads as a boolean too
        if (texto && (textoDe(v).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                      || textoDe(v).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0))
            return {};
        return QStringLiteral("não é um valor lógico (0 ou 1)");
    case FieldKind::Date:
        // read by its first ten characters: what follows them is a time of day or nothing
        if (!texto || !lido.toDate().isValid()
            || (textoDe(v).size() > 10 && !pcp::db::parseDateTime(textoDe(v)).isValid()))
            return QStringLiteral("não é uma data");
        return {};
    case FieldKind::Time:
        if (!texto || !lido.toTime().isValid()) return QStringLiteral("não é uma hora");
        return {};
    case FieldKind::DateTime:
        if (!texto || lido.isNull()) return QStringLiteral("não é uma data e hora");
        return {};
    case FieldKind::String:
    case FieldKind::Memo: {
        if (!texto) return QStringLiteral("não é um texto");
        const QString& s = textoDe(v);
        if (s.contains(QChar(0))) return QStringLiteral("tem um caractere nulo, que o servidor não guarda");
        if (f.kind == FieldKind::String && f.size > 0 && s.size() > f.size) {
            const qsizetype n = caracteres(s);
            if (n > f.size) return QStringLiteral("tem %1 caracteres, mais que os %2 da coluna").arg(n).arg(f.size);
        }
        return {};
    }
    case FieldKind::Blob: return {};
    }
    return {};
}

// A value as the refusal shows it.
QString mostra(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray: return QStringLiteral("(dados binários)");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString: {
        QString s = v.toString();
        if (s.size() > 40) s = s.left(40) + QStringLiteral("…");
        s.replace(QChar(0), QStringLiteral("\\0"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    default: return v.toString();
    }
}

// Rows of one table, in the order they were written (the keyless tables keep it on the server).
// A value that would not reach the server as itself stops the copy, naming its row.
qint64 copiaTabela(Database& origem, Database& destino, const TableDef& t, const QString& arquivo)
{
    QStringList cols;
    QList<FieldKind> kinds;
    for (const auto& f : t.fields) {
        cols << f.name;
        kinds << f.kind;
    }
    QList<int> chave;
    for (const QString& k : t.primaryKey) chave << t.fieldIndex(k);
    pcp::db::BulkInserter escritor(destino, t, cols);
    QSqlQuery q(origem.sql());
    q.setForwardOnly(true);
    // a keyless row is named by its number in the file
    const QString sql = QStringLiteral("SELECT %1%2 FROM %3 ORDER BY rowid")
                            .arg(cols.join(QStringLiteral(", ")), chave.isEmpty() ? QStringLiteral(", rowid") : QString(), t.name);
    if (!q.exec(sql)) origem.raise(q, sql);
    const auto registro = [&] {
        if (chave.isEmpty()) return QStringLiteral("registro %1").arg(q.value(cols.size()).toLongLong());
        QStringList l;
        for (const int k : std::as_const(chave)) l << QStringLiteral("%1 = %2").arg(cols[k], mostra(q.value(k)));
        return QStringLiteral("chave %1").arg(l.join(QStringLiteral(", ")));
    };
    QVariantList linha;
    linha.reserve(cols.size());
    try {
        while (q.next()) {
            linha.clear();
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant v = q.value(i);
                linha << origem.fromStorage(kinds[i], v);
                if (const QString motivo = naoCabe(t.fields[i], v, linha.constLast()); !motivo.isEmpty())
                    throw ValorRecusado(QStringLiteral("Em %1, tabela %2, %3: o valor %4 da coluna %5 %6; nada foi copiado.")
                                            .arg(arquivo, t.name, registro(), mostra(v), cols[i], motivo));
            }
            escritor.add(linha);
        }
        q.finish();
        escritor.flush();
    } catch (const ValorRecusado&) {
        throw;
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Em %1, tabela %2: o servidor recusou um registro (%3); nada foi copiado.")
                          .arg(arquivo, t.name, e.message()));
    }
    return escritor.written();
}

} // namespace

CopiaEmpresa copiaEmpresaParaPostgreSQL(const QString& raiz, const QString& pasta, const QString& conninfo,
                                        const Progresso& progresso)
{
    auto diz = [&](const QString& s) { if (progresso) progresso(s); };
    CopiaEmpresa r;
    r.pasta = pasta;
    r.esquema = pasta.toLower();
    std::unique_ptr<Database> destino;
    bool esquemaNovo = false;
    try {
        if (!pcp::db::isSafeIdentifier(pasta)) throw DbError(QStringLiteral("Pasta de empresa inválida: \"%1\"").arg(pasta));
        const QString arquivo = companyDatabaseFile(QDir(raiz).filePath(pasta));
        if (!QFileInfo::exists(arquivo)) throw DbError(QStringLiteral("Banco de dados da empresa %1 não encontrado (%2)")
                                                           .arg(pasta, QDir::toNativeSeparators(arquivo)));
        pcp::db::ConnectionParams po;
        po.file = arquivo;
        auto origem = abreBaseEmpresa(po, pasta);
        const QList<TabelaACopiar> tabelas = tabelasACopiar(*origem, QDir::toNativeSeparators(arquivo));

        pcp::db::ConnectionParams pd;
        pd.engine = Engine::PostgreSQL;
        pd.conninfo = conninfo;
        pd.schema = r.esquema;
        pd.mustExist = true;
        try {
            destino = std::make_unique<Database>(pd);
        } catch (const pcp::db::MissingDatabase&) {
            pd.mustExist = false;
            pd.schemaInTransaction = true;
            destino = std::make_unique<Database>(pd);
            esquemaNovo = true;
        }
        // the source is read in one snapshot while the server's side lands in one transaction,
        // the schema too: a copy that fails or is killed leaves no empty schema behind
        pcp::db::Transaction leitura(*origem);
        pcp::db::Transaction tr(*destino);
        if (esquemaNovo) destino->exec(QStringLiteral("CREATE SCHEMA %1").arg(r.esquema));
        pcp::db::applySchema(*destino, esquemaEmpresa(), true);
        for (const TabelaACopiar& t : tabelas)
            if (t.mensal) t.mensal->abre(*destino, t.def.name);
        QStringList comDados;
        for (const TableDef& t : esquemaEmpresa().tables()) comDados << t.name;
        for (const TabelaACopiar& t : tabelas)
            if (t.mensal) comDados << t.def.name;
        for (const QString& t : std::as_const(comDados)) {
            if (destino->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(t)).toBool())
                throw DbError(QStringLiteral("O esquema %1 do servidor já tem dados (tabela %2); nada foi copiado.")
                                  .arg(r.esquema, t));
        }
        diz(QStringLiteral("Empresa %1 -> esquema %2").arg(pasta, r.esquema));
        QList<std::pair<QString, qint64>> escritas;
        for (const TabelaACopiar& t : tabelas) {
            const qint64 n = copiaTabela(*origem, *destino, t.def, QDir::toNativeSeparators(arquivo));
            if (n > 0) {
                diz(QStringLiteral("  %1: %2 registros").arg(t.def.name).arg(n));
                escritas.append({t.def.name, n});
            }
            r.contagens.append({t.def.name, 0, 0});
        }
        // every table's count on both sides, before anything is committed
        QStringList diferentes;
        for (auto& c : r.contagens) {
            c.origem = contaRegistros(*origem, c.tabela);
            c.destino = contaRegistros(*destino, c.tabela);
            if (c.origem != c.destino) diferentes << QStringLiteral("%1 (%2 na origem, %3 no servidor)").arg(c.tabela).arg(c.origem).arg(c.destino);
        }
        if (!diferentes.isEmpty())
            throw DbError(QStringLiteral("Contagem de registros diferente: %1; nada foi copiado.").arg(diferentes.join(QStringLiteral(", "))));
        // the company's first queries on the server are planned on its real sizes
        for (const auto& [tabela, n] : std::as_const(escritas)) pcp::db::keepStatistics(*destino, tabela, n);
        tr.commit();
        leitura.rollback();
        r.ok = true;
        diz(QStringLiteral("Empresa %1 copiada: %2 tabelas, %3 registros, contagens conferidas.")
                .arg(pasta).arg(r.contagens.size()).arg(r.registros()));
    } catch (const DbError& e) {
        r.ok = false;
        r.contagens.clear();
        r.erro = e.message();
        diz(QStringLiteral("Empresa %1 não copiada: %2").arg(pasta, e.message()));
    }
    return r;
}

QStringList pastasDasEmpresas(const QString& installDir)
{
    Instalacao inst(installDir);
    QStringList l;
    pcp::db::Query q(inst.open(), QStringLiteral("SELECT Diretorio FROM EMPRESA ORDER BY Codigo"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString p = q.FieldByName(QStringLiteral("Diretorio")).AsString().trimmed();
        if (!p.isEmpty() && !l.contains(p, Qt::CaseInsensitive)) l << p;
    }
    return l;
}

} // namespace pcp::data
