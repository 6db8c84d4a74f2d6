#pragma once
// Talões in a test database: the tables the talão prints, remessa reports and labels read, and
// rows of talões, products, applications, sheet lines and rails.
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "platform/db/Database.h"

namespace pcptest::taloes {

using Qt::StringLiterals::operator""_s;

// The tables the prints read, empty.
inline void criaTabelas(pcp::db::Database& db)
{
    using namespace pcp::data;
    db.ensureTables({LOTE2PCP(), ESTPROMA(), FICHATEC(), FICHATIT(), APLICA(), TRILHO(), PDCPS(), PDCPI(), OS(), OSI(), CLIFOR(),
                     CONSUOSI(), TAMANHO(), VENDEDOR(), DEPOSITO()});
}

inline void lote(pcp::db::Database& db, int programa, int talao, const QString& tam, double qtd, int produto = 100, int pedido = 300,
                 int cliente = 20, int numItem = 1)
{
    db.exec(u"INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, Cod_Clifor, Num_PdCp, Sequencia, Num_Item, QUANTIDADE) "
            "VALUES (1, ?, ?, ?, ?, ?, ?, 1, ?, ?)"_s,
            {programa, talao, tam, produto, cliente, pedido, numItem, qtd});
}

inline void produto(pcp::db::Database& db, int codigo, const QString& ref, const QString& nome1, const QString& nome2 = {},
                    const QString& un = u"PR"_s)
{
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, REFERENCIA, NOME1, NOME2, UNID_PAD) VALUES (1, ?, ?, ?, ?, ?)"_s,
            {codigo, ref, nome1, nome2, un});
}

inline void aplica(pcp::db::Database& db, int codigo, const QString& desc)
{
    db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (?, ?)"_s, {codigo, desc});
}

inline void ficha(pcp::db::Database& db, int produto, const QString& compl_, int ord, int componente, int aplic, double qtd = 1,
                  int setor = 0)
{
    db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, APLICACAO, QUANTIDADE, Setor) "
            "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"_s,
            {produto, compl_, ord, componente, aplic, qtd, setor});
}

inline void trilho(pcp::db::Database& db, int filial, int codigo, const QString& desc, bool externo = false)
{
    db.exec(u"INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, Externo) VALUES (?, ?, ?, ?)"_s, {filial, codigo, desc, externo});
}

} // namespace pcptest::taloes
