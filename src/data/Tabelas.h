#pragma once
// The suite tables that several subsystems share, declared once. Each function gives the same
// declaration for the whole run. `sharedTables()` lists every table of a company's database;
// `installTables()` those of the install database (the company list). Index names are the
// suite's with blanks and slashes written as "_" ("Nome_do_Cliente_Fornecedo", "Nivel_Alfa"),
// so that they can name database objects.
#include "platform/db/Schema.h"

namespace pcp::data {

using pcp::db::TableDef;

// branch and configuration
const TableDef& FILIAL();
const TableDef& FILIAL2();
const TableDef& LIMITCOD();
const TableDef& ESTOQCFG();
const TableDef& ESCRICFG();
const TableDef& CRECFG();
const TableDef& FATURCFG();
const TableDef& PEDIDCFG();
const TableDef& CONTCFG();
const TableDef& ACESSO();
const TableDef& CODLISTASERVICOSISS();
const TableDef& FATURCFG_NUMERACOES();
const TableDef& EMAIL_CONTAS();
const TableDef& ECF_SOCIOSTITULARES();
const TableDef& ECF_RENDIMENTOSSOCIOS();

// products and sizes
const TableDef& ESTPROMA();
// The products of the lists "Ativos" and "Inativos" (`SITUACAO`) as the indexes of those lists
// state them: a statement whose conditions hold this text is read on them.
inline const QString kProdutosAtivos = QStringLiteral("SITUACAO = '1'");
inline const QString kProdutosInativos = QStringLiteral("(SITUACAO IS NULL OR SITUACAO <> '1')");
const TableDef& TAMANHO();
const TableDef& OBSEPROD();
const TableDef& NOMLISTA();
const TableDef& ALIQBASE();
const TableDef& ALIQBASE_IMPORTACAO();
const TableDef& ESTPROMA_FCI();
const TableDef& ESTPROMANCM();
const TableDef& PRECOCLI();
const TableDef& EMBALAGE();

// orders
const TableDef& PDCPS();
const TableDef& PDCPI();

// invoices
const TableDef& NOTAS();
const TableDef& NOTAI();
const TableDef& NOTAI3();

// customers and suppliers
const TableDef& CLIFOR();
const TableDef& SOCIOS();
const TableDef& FILHOS();
const TableDef& VENDEDOR();
const TableDef& TRANSPOR();
const TableDef& ESTADO();
const TableDef& PAISES();
const TableDef& MUNIC();
const TableDef& VENCTO();

// stock
const TableDef& SLDPR();
const TableDef& HISTEST();
const TableDef& DEPOSITO();
const TableDef& BENEF();

// classification, finance and others
const TableDef& ESTNIV(int level);     // 1 to 5
const TableDef& CONNIV(int level);     // 1 to 8
const TableDef& CARIMBO();
const TableDef& CODENQUADIPI();
const TableDef& CODLISTASERVICOS();
const TableDef& CONTAS();
const TableDef& DUPLICAT();
const TableDef& BAIXADPL();
const TableDef& FORMULA();
const TableDef& FORMULAI();
const TableDef& ORCAOFIC();
const TableDef& ORCAOFII();

// technical sheets, applications and rails
const TableDef& FICHATEC();
const TableDef& FICHATIT();
const TableDef& CONSUMO();
const TableDef& APLICA();
const TableDef& TRILHO();
const TableDef& Maquinas();

// production orders and production sheets
const TableDef& OS();
const TableDef& OSI();
const TableDef& CONSUOSI();
const TableDef& FICHAPROD();
const TableDef& FICHAPRODIT();

// install database
const TableDef& EMPRESA();

// Every shared table of a company's database.
const QList<TableDef>& sharedTables();
// The tables of the install database.
const QList<TableDef>& installTables();
// A shared table by name (case-insensitive); nullptr when not shared.
const TableDef* sharedTable(const QString& name);

} // namespace pcp::data
