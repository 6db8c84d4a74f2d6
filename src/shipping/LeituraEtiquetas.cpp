#include "shipping/LeituraEtiquetas.h"
#include "platform/db/Database.h"
#include "platform/db/Linhas.h"

namespace pcp::shipping {

using db::FieldKind;

namespace {

using db::linhas;

// name, street, number, complement, district, postcode, city, state
const QList<FieldKind> kEndereco{FieldKind::String, FieldKind::String, FieldKind::Integer, FieldKind::String,
                                 FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String};

Endereco enderecoDe(const QVariantList& v)
{
    Endereco e;
    e.nome = v[0].toString();
    e.endereco = v[1].toString();
    e.numero = v[2].toInt();
    e.complemento = v[3].toString();
    e.bairro = v[4].toString();
    e.cep = v[5].toString();
    e.cidade = v[6].toString();
    e.estado = v[7].toString();
    return e;
}

} // namespace

QStringList Endereco::linhas() const
{
    QString rua = endereco;
    if (numero != 0) rua += QStringLiteral(", ") + QString::number(numero);
    if (!complemento.isEmpty()) rua += QLatin1Char(' ') + complemento;
    if (!bairro.isEmpty()) rua += QStringLiteral(" - ") + bairro;
    return {nome, rua, QStringLiteral("CEP: %1 - %2 - %3").arg(cep, cidade, estado)};
}

QHash<QString, CorDoItem> LeCoresDosItens(db::Database& db, int filial, const data::FaixaTaloes& f)
{
    QHash<QString, CorDoItem> out;
    const auto rows = linhas(
        db,
        QStringLiteral("SELECT i.Num_PdCp, i.Cod_Clifor, i.Num_Item, i.Cod_Deposi, c.Descricao FROM PDCPI i "
                       "LEFT JOIN CORES c ON c.Codigo = i.Cod_Deposi "
                       "WHERE i.Filial = ? AND i.SISTEMA = '0' AND EXISTS (SELECT 1 FROM LOTE2PCP l WHERE l.Filial = i.Filial "
                       "AND l.Num_PdCp = i.Num_PdCp AND l.Cod_Clifor = i.Cod_Clifor AND l.Num_Item = i.Num_Item "
                       "AND l.Num_Progr BETWEEN ? AND ? AND l.Num_Talao BETWEEN ? AND ?)"),
        {filial, f.programaIni, f.programaFim, f.talaoIni, f.talaoFim},
        {FieldKind::Integer, FieldKind::Integer, FieldKind::Integer, FieldKind::Integer, FieldKind::String});
    for (const QVariantList& v : rows)
        out.insert(data::chaveItem(v[0].toInt(), v[1].toInt(), v[2].toInt()), {v[3].toInt(), v[4].toString()});
    return out;
}

std::optional<Endereco> LeEnderecoCliente(db::Database& db, int filial, int cliente)
{
    const auto rows = linhas(db,
                             QStringLiteral("SELECT NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, COD_CEPEND, CIDADE, ESTADO FROM CLIFOR "
                                            "WHERE Filial = ? AND Cod_Clifor = ?"),
                             {filial, cliente}, kEndereco);
    if (rows.isEmpty()) return std::nullopt;
    return enderecoDe(rows.first());
}

std::optional<Endereco> LeEnderecoFilial(db::Database& db, int filial)
{
    const auto rows = linhas(db,
                             QStringLiteral("SELECT NOME, FIL_ENDERE, FIL_NUMERO, FIL_COMPLE, FIL_BAIRRO, FIL_CEP, FIL_CIDADE, FIL_ESTADO "
                                            "FROM FILIAL WHERE Filial = ?"),
                             {filial}, kEndereco);
    if (rows.isEmpty()) return std::nullopt;
    return enderecoDe(rows.first());
}

QHash<QString, QList<int>> LeTaloesDosPedidos(db::Database& db, int filial, int programa)
{
    QHash<QString, QList<int>> out;
    const auto rows = linhas(db,
                             QStringLiteral("SELECT DISTINCT Num_PdCp, Cod_Clifor, Num_Talao FROM LOTE2PCP WHERE Filial = ? AND Num_Progr = ? "
                                            "ORDER BY Num_PdCp, Cod_Clifor, Num_Talao"),
                             {filial, programa}, {FieldKind::Integer, FieldKind::Integer, FieldKind::Integer});
    for (const QVariantList& v : rows) out[data::chavePedido(v[0].toInt(), v[1].toInt())] << v[2].toInt();
    return out;
}

} // namespace pcp::shipping
