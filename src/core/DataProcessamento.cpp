#include "core/DataProcessamento.h"
#include "platform/db/Schema.h"

namespace pcp {

namespace {

struct Modulo {
    const char* nome;
    const char* tabela;
    const char* mensagem;
};

const Modulo modulos[] = {
    {"ESTOQUE", "ESTOQCFG", "Lançamento no estoque menor que a data de processamento"},
    {"FATURAMENTO", "FATURCFG", "Lançamento no faturamento menor que a data de processamento"},
    {"FINANCEIRO", "CRECFG", "Lançamento no financeiro menor que a data de processamento"},
    {"ESCRITA", "ESCRICFG", "Lançamento na escrita fiscal menor que a data de processamento"},
    {"CONTABILIDADE", "CONTCFG", "Lançamento na contabilidade menor que a data de processamento"},
};

const Modulo* moduloDe(const QString& nome)
{
    for (const Modulo& m : modulos)
        if (nome == QLatin1String(m.nome)) return &m;
    return nullptr;
}

// The date column of the branch's row, invalid when empty or when there is no row.
QDate dataDe(db::Database& db, const QString& tabela, const QString& coluna, int filial)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Filial = ?").arg(coluna, tabela), {filial});
    return db.fromStorage(db::FieldKind::Date, v).toDate();
}

} // namespace

QString TabelaConfiguracaoModulo(const QString& Modulo)
{
    const auto* m = moduloDe(Modulo);
    return m ? QString::fromLatin1(m->tabela) : QString();
}

bool VerificaDataProcessamento(db::Database& db, int filial, const QString& Modulo, const QDate& Data, QStringList* mensagens)
{
    bool aceita = true;
    auto recusa = [&](const QString& texto) {
        aceita = false;
        if (mensagens) *mensagens << texto;
    };
    if (Modulo != QLatin1String("CONTABILIDADE")) {
        const QDate global = dataDe(db, QStringLiteral("FILIAL"), QStringLiteral("DATAPROCES"), filial);
        if (global.isValid() && global > Data) recusa(QStringLiteral("Lancamento menor que a data de processamento"));
    }
    if (const auto* m = moduloDe(Modulo)) {
        const QDate doModulo = dataDe(db, QString::fromLatin1(m->tabela), QStringLiteral("Data"), filial);
        if (doModulo.isValid() && Data < doModulo) recusa(QString::fromUtf8(m->mensagem));
    }
    return aceita;
}

} // namespace pcp
