#pragma once
// A new installation: each company's database with its schema and first branches, the company
// table EMPRESA of the install folder and "Quarvo.ini". The set-up makes one for real use; the
// demo makes its own the same way and adds its data on top.
#include "data/Alias.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pcp::data {

// A branch's first record (`FILIAL`) and its empty settings rows. Empty texts are stored NULL.
struct NovaFilial {
    int filial = 1;
    int fatModNf = 0;       // installation code
    QString nome;
    QString fantasia;
    QString cgc;
    QString inscEst;
    QString endereco;
    int numero = 0;         // 0: none
    QString bairro;
    QString cidade;
    QString estado;
    QString cep;
    QString fone;
};

// A row of the company table and what its database starts with.
struct NovaEmpresa {
    int codigo = 1;
    QString nome;
    QString diretorio;      // folder below the data root; on PostgreSQL also the schema's name
    double grupo = 1;
    int loja = 0;
    bool multiEmpresas = false;
    bool clienteUnico = false;
    bool produtoUnico = false;
    QList<NovaFilial> filiais;
};

// The steps of a creation after which something stays on disk, in their order.
enum class PassoCriacao {
    Marcas,                    // each new company's folder with its mark
    Empresa,                   // a company's database committed
    TabelaEmpresasTemporaria,  // the company table written under its temporary name
    TabelaEmpresas,            // ... and in place
    ConfiguracaoTemporaria,    // "Quarvo.ini" written under its temporary name
    Configuracao,              // ... and in place
};

// How the set-up and the demo differ.
struct ComoCriar {
    // A company database that holds a branch already stays as it is (the demo made again on
    // another machine); otherwise it is refused.
    bool mantemExistentes = false;
    // Rows a company gets after its branches, in the same transaction.
    std::function<void(pcp::db::Database&, const NovaEmpresa&)> preenche;
    // Called after each step (a test stops the set-up there).
    std::function<void(PassoCriacao)> depoisDe;
};

// What is there already where these companies would go, one text each (empty: nothing): the
// company file or "Quarvo.ini" of the install folder, a company's database file, a schema with
// tables, a company folder holding files. What a set-up that died half-way left (a company that
// still carries its mark and the installation's files it was writing, a file without tables, an
// empty schema) is not counted: the set-up makes it again. Reading a server can throw db::DbError.
QStringList dadosExistentes(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas);

// Whether a creation of these company folders into this install folder stopped before its end
// (a company still carries the mark that names it).
bool instalacaoInacabada(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas);

// Makes each company's database (folder and file, or schema) with every table, its branches and
// what `como` adds, in one transaction per company; then the company table with one row per
// company (when it has none) and "Quarvo.ini" (when missing, with `cfg`), each written under a
// temporary name and renamed into place. Each new company carries a mark in its folder until
// the end, so that what a set-up killed half-way leaves is made again by the next one. When a
// step fails, what this call created is removed again. Throws db::DbError.
void criaInstalacao(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas,
                    const ComoCriar& como = {});

} // namespace pcp::data
