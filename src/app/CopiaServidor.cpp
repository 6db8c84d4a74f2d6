#include "app/CopiaServidor.h"
#include "app/Console.h"
#include "data/Alias.h"
#include "data/CopiaParaPostgreSQL.h"
#include "platform/db/Errors.h"
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <utility>

namespace pcp::app {

int copiaParaPostgreSQL(const QString& installDir, const QStringList& args, QTextStream& out, QTextStream& err)
{
    const pcp::data::AliasConfig cfg = pcp::data::readAliasConfig(installDir);
    if (cfg.root.isEmpty() || !QFileInfo(cfg.root).isDir()) {
        err << QStringLiteral("Pasta dos dados não encontrada: %1\n").arg(QDir::toNativeSeparators(cfg.root));
        return 2;
    }
    QString servidor;
    QStringList pastas;
    for (const QString& a : args) {
        if (servidor.isEmpty() && pastas.isEmpty() && a.contains(QLatin1Char('='))) servidor = a;
        else pastas << a;
    }
    if (servidor.isEmpty()) servidor = cfg.conninfo;
    if (servidor.isEmpty()) {
        err << QStringLiteral("Informe o servidor PostgreSQL, por exemplo:\n  pcp %1 \"host=servidor port=5432 user=pcp dbname=quarvo\"\n"
                              "(a senha vem de PGPASSWORD ou de ~/.pgpass)\n")
                   .arg(QLatin1String(kOpcaoCopiaParaPostgreSQL));
        return 2;
    }
    for (const QString& p : servidor.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (p.startsWith(QLatin1String("password="), Qt::CaseInsensitive)) {
            err << QStringLiteral("A senha não vai na linha de comando: use PGPASSWORD ou ~/.pgpass.\n");
            return 2;
        }
    if (pastas.isEmpty()) {
        try {
            pastas = pcp::data::pastasDasEmpresas(installDir);
        } catch (const pcp::db::DbError& e) {
            err << e.message() << '\n';
            return 2;
        }
    }
    if (pastas.isEmpty()) {
        err << QStringLiteral("Nenhuma empresa a copiar.\n");
        return 2;
    }
    out << QStringLiteral("Copiando %1 empresa(s) de %2 para o servidor %3\n")
               .arg(pastas.size()).arg(QDir::toNativeSeparators(cfg.root), servidor);
    out.flush();
    int falhas = 0;
    for (int i = 0; i < pastas.size(); ++i) {
        // each line is held until the next one: the last of a company that failed is its failure,
        // which goes to the errors alone
        QString antes = QStringLiteral("[%1/%2] ").arg(i + 1).arg(pastas.size());
        QString guardada;
        const auto mostra = [&] {
            if (guardada.isNull()) return;
            out << std::exchange(antes, QString()) << guardada << '\n';
            out.flush();
        };
        const auto r = pcp::data::copiaEmpresaParaPostgreSQL(cfg.root, pastas[i], servidor, [&](const QString& linha) {
            mostra();
            guardada = linha;
        });
        if (r.ok) {
            mostra();
        } else {
            ++falhas;
            err << QStringLiteral("%1: %2\n").arg(pastas[i], r.erro);
            err.flush();
        }
    }
    if (falhas) {
        out << QStringLiteral("%1 de %2 empresa(s) não copiada(s); as copiadas ficam no servidor.\n").arg(falhas).arg(pastas.size());
        return 1;
    }
    out << QStringLiteral("Todas as empresas copiadas. Para usar o servidor, em %1, seção [Quarvo]:\n"
                          "  DRIVER=POSTGRESQL\n  SERVER=%2\n")
               .arg(QDir::toNativeSeparators(pcp::data::aliasConfigFile(installDir)), servidor);
    return 0;
}

int copiaParaPostgreSQLMain(int argc, char** argv)
{
    return rodaComando(argc, argv, kOpcaoCopiaParaPostgreSQL, copiaParaPostgreSQL);
}

} // namespace pcp::app
