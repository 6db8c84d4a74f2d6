#pragma once
// The branch data module: the branch register FILIAL and the per-branch settings of the suite's
// modules. After the branch choice `TFilial` stays on the chosen row: that row is the current
// branch record every subsystem reads (never move it; the talão generators edit and post
// `NumLotePcp` on it).
#include "data/DataModule.h"

namespace pcp::data {

class TDMFilial : public DataModule {
    Q_OBJECT
public:
    explicit TDMFilial(Alias& alias, QObject* parent = nullptr);
    ~TDMFilial() override;

    pcp::db::Table* TFilial = nullptr;          // the current branch record
    pcp::db::Table* TEscriCfg = nullptr;        // details of TFilial on Filial
    pcp::db::Table* TEstoqCfg = nullptr;
    pcp::db::Table* TCreCfg = nullptr;
    pcp::db::Table* TAcesso = nullptr;
    pcp::db::Table* TLimitCod = nullptr;
    pcp::db::Table* TFaturCfg = nullptr;
    pcp::db::Table* TPedidCfp = nullptr;
    pcp::db::Table* TFil = nullptr;             // second view of the current branch row
    pcp::db::Table* TContCfg = nullptr;
    pcp::db::Table* TDadosFilialCompl = nullptr;
    pcp::db::Table* TCodListServIss = nullptr;
    pcp::db::Table* TFaturCfgNumeracoes = nullptr;
    pcp::db::Table* TbContasEmail = nullptr;
    pcp::db::Table* TbEcfSociosTitulares = nullptr;
    pcp::db::Table* TbEcfRendimentos = nullptr;

    // The tables the branch choice opens on its show and closes on its close.
    QList<pcp::db::Table*> branchChoiceTables() const;

protected:
    void createTables(pcp::db::Database& db) override;
    void clearTables() override;
};

// The module created at start-up (nullptr before and in tests that do not make one).
extern TDMFilial* DMFilial;

// The current branch record; throws when no branch was chosen.
pcp::db::Table& FilialAtual();

// "Codigo - Nome" of the company list.
QString CalcCodNome(int codigo, const QString& nome);

} // namespace pcp::data
