#pragma once
// A new installation: each company's database with its schema and first branches, the company
// table EMPRESA of the install folder and "Quarvo.ini". The set-up makes one for real use; the
// demo makes its own the same way and adds its data on top.
#include "data/Alias.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pcp::db {
class Database;
}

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
    EmpresasProntas,           // each new company no longer the unfinished one (its mark still there)
};

// Who makes an installation: what a killed one left is made again by the same kind only.
enum class Criador { Instalacao, Demo };

// How the set-up and the demo differ.
struct ComoCriar {
    // A company database that holds a branch already stays as it is (the demo made again on
    // another machine); otherwise it is refused.
    bool mantemExistentes = false;
    // Rows a company gets after its branches, in the same transaction.
    std::function<void(pcp::db::Database&, const NovaEmpresa&)> preenche;
    // Called after each step (a test stops the set-up there).
    std::function<void(PassoCriacao)> depoisDe;
    Criador criador = Criador::Instalacao;
};

// What is there already where these companies would go, one text each (empty: nothing): the
// company file or "Quarvo.ini" of the install folder, a company's database file, a schema with
// tables, a company folder holding files. What a set-up into this install folder that died
// half-way left (a company that still carries the identity of its set-up's mark, with the
// installation's files that set-up was writing; a file without tables, an empty schema) is not
// counted: the set-up makes it again. Reading a server can throw db::DbError.
QStringList dadosExistentes(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas);

// Whether a creation by `criador` of these company folders into this install folder stopped
// before its end: a company still carries the identity of the mark that names that folder, and
// one of the installation's files is not in place.
bool instalacaoInacabada(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas, Criador criador);

// What a set-up into this install folder left unfinished in the data folder besides these
// company folders, one text each: a company it made that no installation lists.
QStringList inacabadasAlemDe(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas);

// With both of the installation's files in place, the end of a set-up killed after them: each
// of these companies whose mark names the install folder stops being the unfinished one, its
// mark goes, and so does the folder the files were written in. Throws db::DbError.
void terminaInstalacao(const QString& installDir, const AliasConfig& cfg, const QStringList& pastas);

// A company opened for work is never again a set-up's unfinished one: the identity it carried
// for a mark goes (a failure leaves it, as a mark counts for nothing while the installation's
// files are in place).
void empresaEmUso(pcp::db::Database& db);

// The mark in the company's folder goes when the company's database `db` does not carry its
// identity: it counts for nothing any more.
void largaMarcaVencida(pcp::db::Database& db, const QString& pastaEmpresa);

// The install folder's company list is read: the folder an earlier set-up wrote its files in
// goes once both are in place.
void largaPastaTemporaria(const QString& installDir);

// Makes each company's database (folder and file, or schema) with every table, its branches and
// what `como` adds, in one transaction per company; then the company table with one row per
// company (when it has none) and "Quarvo.ini" (when missing, with `cfg`), each written under a
// temporary name and renamed into place. Each new company carries a mark in its folder until
// the end, and the mark's identity in its database until both files are in place, so that what
// a set-up killed half-way leaves is made again by the next one and nothing else is. When a
// step fails, what this call created is removed again. Throws db::DbError.
void criaInstalacao(const QString& installDir, const AliasConfig& cfg, const QList<NovaEmpresa>& empresas,
                    const ComoCriar& como = {});

} // namespace pcp::data
