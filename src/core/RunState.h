#pragma once
// The run state: one set of values that the company and branch choices fill and every screen
// reads. One thread, so no locking; `Run()` gives the single instance.
#include <QString>
#include <QStringList>
#include <QDate>
#include <array>

namespace pcp {

struct EmpresaEntry {
    QString Loja;        // two digits, "%2.2d"
    QString Diretorio;
    QString Nome;
};

struct RunState {
    // company and branch
    int nFilialAtual = 0;
    QString cFilialAtual;
    int nFatModNf = 0;
    QString cNomeFilial;
    QString cFantasiaFilial;
    bool lTermServ = false;
    QString cModulo;
    QString cSistemaAtivo;
    QString cDirDados;
    int nLoja = 0;
    bool lMatriz = false;
    QString cNomeEmpresa;
    int nTotEmpresas = 0;
    std::array<EmpresaEntry, 50> aEmpresas{};
    QString cDirLoja0;
    bool lMultiEmpresas = false, lClienteUnico = false, lProdutoUnico = false;
    QString cDirAlias;
    int nGrupoEmpresa = 0;
    bool lAbriuEmpresas = false;

    // user and launcher
    bool lOsExec = false;
    bool lUsuarioLogado = false;
    QString cUsuario;
    QString cNivelUsuario;
    QString cDirLogin;
    QString cSenhaRegistro, cSenhaTabela, cSenhaOperacao;

    // folders
    QString cDirImagens;
    QString cDirIni;
    QString cDirRelCfg;
    QString cDirTmpDb;
    QString cDirImpTmp, cDirImpTmpTS, cDirClienteTS, cDirImpTS;

    // the print dialog's last choice (a job's own line, page and title live in its RelatorioTexto)
    QString cArqImpressao;
    QString cImpressoraEscolhida;
    QString cFiltroRel;
    QString cDataRel;
    int nLinhaAmostra = 0;

    // small values
    QString cModoArredonda;
    int nQtdCopias = 0;
    bool lClonarFicha = false;
};

RunState& Run();
// Back to the start values (tests).
void ResetRunState();

} // namespace pcp
