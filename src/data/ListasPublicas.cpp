#include "data/ListasPublicas.h"
#include "platform/db/Database.h"

namespace pcp::data {

const QList<CodigoPublico>& OrigensMercadoria()
{
    static const QList<CodigoPublico> l{
        {"0", "Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8"},
        {"1", "Estrangeira - Importação direta, exceto a indicada no código 6"},
        {"2", "Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7"},
        {"3", "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%"},
        {"4", "Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos"},
        {"5", "Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"},
        {"6", "Estrangeira - Importação direta, sem similar nacional, constante em lista da CAMEX"},
        {"7", "Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista da CAMEX"},
        {"8", "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%"}};
    return l;
}

const QList<CodigoPublico>& TiposItemSped()
{
    static const QList<CodigoPublico> l{{"00", "Mercadoria para Revenda"}, {"01", "Matéria-prima"},
                                        {"02", "Embalagem"},               {"03", "Produto em Processo"},
                                        {"04", "Produto Acabado"},         {"05", "Subproduto"},
                                        {"06", "Produto Intermediário"},   {"07", "Material de Uso e Consumo"},
                                        {"08", "Ativo Imobilizado"},       {"09", "Serviços"},
                                        {"10", "Outros insumos"},          {"99", "Outras"}};
    return l;
}

namespace {

struct Estado {
    const char* sigla;
    const char* nome;
    const char* regiao;
};

// Region 1: the South and Southeast but Espírito Santo (12 % between them); region 2: the rest,
// which they ship to at 7 %.
const Estado kEstados[] = {
    {"AC", "ACRE", "2"},           {"AL", "ALAGOAS", "2"},          {"AM", "AMAZONAS", "2"},
    {"AP", "AMAPA", "2"},          {"BA", "BAHIA", "2"},            {"CE", "CEARA", "2"},
    {"DF", "DISTRITO FEDERAL", "2"}, {"ES", "ESPIRITO SANTO", "2"}, {"GO", "GOIAS", "2"},
    {"MA", "MARANHAO", "2"},       {"MG", "MINAS GERAIS", "1"},     {"MS", "MATO GROSSO DO SUL", "2"},
    {"MT", "MATO GROSSO", "2"},    {"PA", "PARA", "2"},             {"PB", "PARAIBA", "2"},
    {"PE", "PERNAMBUCO", "2"},     {"PI", "PIAUI", "2"},            {"PR", "PARANA", "1"},
    {"RJ", "RIO DE JANEIRO", "1"}, {"RN", "RIO GRANDE DO NORTE", "2"}, {"RO", "RONDONIA", "2"},
    {"RR", "RORAIMA", "2"},        {"RS", "RIO GRANDE DO SUL", "1"}, {"SC", "SANTA CATARINA", "1"},
    {"SE", "SERGIPE", "2"},        {"SP", "SAO PAULO", "1"},        {"TO", "TOCANTINS", "2"}};

void insere(pcp::db::Database& db, const QString& tabela, const QList<CodigoPublico>& l)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (Codigo, Descricao) VALUES (?, ?)").arg(tabela);
    for (const CodigoPublico& c : l) db.exec(sql, {QString::fromUtf8(c.codigo), QString::fromUtf8(c.descricao)});
}

} // namespace

void preencheListasPublicas(pcp::db::Database& db)
{
    insere(db, QStringLiteral("CST_Origem"), OrigensMercadoria());
    insere(db, QStringLiteral("EstProma_TipoProduto"), TiposItemSped());
    for (const Estado& e : kEstados)
        db.exec(QStringLiteral("INSERT INTO ESTADO (ESTADO, DESCRICAO, REGIAOFISC) VALUES (?, ?, ?)"),
                {QString::fromUtf8(e.sigla), QString::fromUtf8(e.nome), QString::fromUtf8(e.regiao)});
}

} // namespace pcp::data
