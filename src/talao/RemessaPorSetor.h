#pragma once
// "Relatório de Remessas": each talão of a remessa with its pairs of sizes 33 to 41 and the
// components that the chosen sectors prepare for it, with the product's photo.
#include "talao/TalaoQuadro.h"
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::talao {

struct ComponenteSetor {
    QString setor;             // the sector's description, at most 30 characters
    int ordComp = 0;
    QString complemento;
    QString nome;              // the component's Nome1, at most 40 characters
};

struct LinhaRemessaSetor {
    int remessa = 0, talao = 0, produto = 0;
    QString referencia, nome1, foto;
    QVector<double> q = QVector<double>(9, 0);   // sizes 33 … 41
    double total() const;
    QList<ComponenteSetor> componentes;          // of the talão, by sector description then line
};

struct RemessaPorSetor {
    QList<LinhaRemessaSetor> linhas;   // by talão, then product
    QString erro;              // a sector list that is not a list of whole numbers
};

// `setores` lists rail codes ("1/2/5"); empty: the current branch's external rails. The
// reading needs the sheet lines and the branch's rails.
RemessaPorSetor MontaRemessaPorSetor(const LeituraTalao& l, const QString& setores);

struct ImpressaoRemessa {
    QString nomeFilial;
    QString programa;          // as typed
    QString dirDados;
};
std::unique_ptr<report::Report> RelatorioRemessaPorSetor(const RemessaPorSetor& r, const ImpressaoRemessa& i);

} // namespace pcp::talao
